#pragma once
// The platform object: the language and country of the environment, the byte order, and the process
// locale set up once at start-up. The event log takes its message language from the language text,
// the byte-string readers the byte order of UTF-16 without a byte-order mark.
#include "core/StringC.h"

// Language and country as the environment names them, and the process locale built from it.
class SystemLoacalC
{
  public:
    // Reads the language and country from LC_CTYPE, else LANG, and sets up the process locale.
    void setFromPlatform();
    // The language and country reading alone, from the given values of LC_CTYPE and LANG (null for
    // an unset variable), so that tests can run it with any environment.
    void setFromEnvironmentValues(const char* lcCtype, const char* lang);
    // Multibyte conversion (local text and file names) follows the environment, where a C or POSIX
    // locale (nothing set) is taken as C.UTF-8; every other category, number formatting above all, is
    // POSIX (a decimal point). Classes and case of characters do not depend on it (CharClasses.h).
    static void setUpProcessLocale();

    // The event log upper-cases the language in place when it picks its message language.
    StringC& language() { return language_; }
    const StringC& language() const { return language_; }
    StringC& country() { return country_; }
    const StringC& country() const { return country_; }

  private:
    StringC country_;
    StringC language_;
};

class SystemC : public SystemLoacalC
{
  public:
    // Reads the platform (setFromPlatform) and seeds rand() with the current time in seconds.
    SystemC();

    bool isLittleEndian() const { return little_endian_; }

  private:
    bool little_endian_;
};

// The program's one platform object, constructed during static initialisation.
extern SystemC OSSystem;
