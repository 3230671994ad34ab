#pragma once
// The program's locale table: the built-in en_US and de_DE, refined or extended by the application
// ini file's LOCALES object and by the localeSet elements of designs. Locales are never removed,
// so the references findLocale hands out stay valid for the run. The table owns its locales.
#include <memory>

#include "core/HashListT.h"
#include "core/StringC.h"
#include "statements/ILocales.h"
#include "text/locales/LocaleC.h"

class LocalesC : public ILocales, public HashListT<StringC, LocaleC>
{
  public:
    // Language English, default "en_US", the built-in en_US and then de_DE.
    LocalesC();
    ~LocalesC() override;
    LocalesC(const LocalesC&) = delete;
    LocalesC& operator=(const LocalesC&) = delete;

    int GetLanguage() const override { return language_; }
    StringC GetDefaultLocale() const override { return defaultLocale_; }
    void set(XML_Bit& localeSet) override;
    void read(ILineReader& reader) override;
    const ILocale& findLocale(const StringC& name) const override;
    void setLanguageGER() override { language_ = 1; }
    void setLanguageENG() override { language_ = 0; }

  private:
    // The locale of that name, added default-constructed when there is none yet.
    LocaleC& localeNamed(const StringC& name);
    [[noreturn]] static void unknownLocale(const StringC& name);

    int32_t language_ = 0;
    StringC defaultLocale_ = u"en_US";
};

// A new table, as the program start creates it; the caller owns it.
std::unique_ptr<LocalesC> CreateLocales();
