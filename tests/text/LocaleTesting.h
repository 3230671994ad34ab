#pragma once
// The program's locale table as the start installs it, removed again after each test, with the
// picture cache emptied, so that no test sees another's locales or pictures. Local time is
// Central European, so that conversions to local time show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/StringC.h"
#include "statements/ILocales.h"
#include "text/locales/LocaleC.h"
#include "text/locales/LocalesSetup.h"

class LocaleTest : public ::testing::Test
{
  protected:
    LocaleTest()
    {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        InstallLocales();
    }
    ~LocaleTest() override { RemoveLocales(); }

    static const LocaleC& locale(const char16_t* name)
    {
        return static_cast<const LocaleC&>(pGlLocales->findLocale(StringC(name)));
    }
};

// Pictures write no-break spaces; the tables write them as '~' to stay readable.
inline std::u16string readable(const StringC& text)
{
    std::u16string out(text.view());
    for (char16_t& c : out)
        if (c == u'\u00A0')
            c = u'~';
    return out;
}

inline std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

inline std::string utf8(const std::u16string& text)
{
    return StringC(text).toStdUtf8String();
}
