#pragma once
// The program's locales by name, reached through pGlLocales. The program start creates the table;
// until then the pointer is null.
#include "core/StringC.h"

class ILocale;

class ILocales
{
  public:
    virtual ~ILocales();

    // The name used for the empty name and for "ambient".
    virtual StringC GetDefaultLocale() const = 0;
    // The locale of that name (exact comparison); the empty name and "ambient" give the default
    // locale. A name that no locale bears ends the run with -4001 "unkown locale name '%1%'".
    virtual const ILocale& findLocale(const StringC& name) const = 0;
};

extern ILocales* pGlLocales;
