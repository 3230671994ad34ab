// The locale interfaces' vtables live here, and the program-wide pointer that the start sets.
#include "statements/ILocales.h"

#include "statements/ILocale.h"
#include "statements/ILocaleException.h"

ILocale::~ILocale() = default;

ILocaleException::~ILocaleException() = default;

ILocales::~ILocales() = default;

ILocales* pGlLocales = nullptr;
