#pragma once
// The program's locales by name, reached through pGlLocales. The program start creates the table;
// until then the pointer is null.
#include "core/StringC.h"

class ILocale;
class ILineReader;
class XML_Bit;

class ILocales
{
  public:
    virtual ~ILocales();

    // The language of the locale errors' texts: 0 English, 1 German.
    virtual int GetLanguage() const = 0;
    // The name used for the empty name and for "ambient".
    virtual StringC GetDefaultLocale() const = 0;
    // Adds or updates the locales of a design's localeSet element.
    virtual void set(XML_Bit& localeSet) = 0;
    // Reads the body of the application ini file's LOCALES object, up to its closing line.
    virtual void read(ILineReader& reader) = 0;
    // The locale of that name (exact comparison); the empty name and "ambient" give the default
    // locale. A name that no locale bears ends the run with -4001 "unkown locale name '%1%'".
    virtual const ILocale& findLocale(const StringC& name) const = 0;
    virtual void setLanguageGER() = 0;
    virtual void setLanguageENG() = 0;
};

extern ILocales* pGlLocales;
