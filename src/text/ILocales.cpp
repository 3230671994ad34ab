// The locale interfaces' vtables live here, and the program-wide pointer that the start sets.
#include "text/ILocales.h"

#include "text/ILocale.h"

ILocale::~ILocale() = default;

ILocales::~ILocales() = default;

ILocales* pGlLocales = nullptr;
