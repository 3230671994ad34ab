#pragma once
// The error a locale throws from its picture operations, as the locale's users see it: the message
// in the language of the locale table. The locales themselves throw LocaleException
// (text/locales/), which carries the code beside it.
#include "core/StringC.h"

class ILocaleException
{
  public:
    virtual ~ILocaleException();
    virtual StringC get_errmsg() const = 0;
};
