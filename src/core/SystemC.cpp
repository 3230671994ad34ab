#include "core/SystemC.h"

#include <bit>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

// Constructed ahead of the ordinary program-wide objects (the event log among them), which may read
// the platform language while they are constructed themselves.
SystemC OSSystem __attribute__((init_priority(200)));

namespace {

// Platform names that the rest of the program knows by their English words: the event log and the
// font enquiry test the language for "GER...", and German addresses are recognised by "Germany".
constexpr std::string_view kGermanLanguageCode = "de";
constexpr std::string_view kGermanLanguage = "German";
constexpr std::string_view kGermanyCountryCode = "DE";
constexpr std::string_view kGermany = "Germany";

// Programs started without LANG or LC_CTYPE (cron, job systems) get the C locale, whose character
// set is ASCII. Their arguments, file names and messages are UTF-8 all the same, so character types
// then follow C.UTF-8: the C locale in every other respect.
constexpr std::string_view kCLocale = "C";
constexpr std::string_view kPosixLocale = "POSIX";
constexpr const char* kCUtf8Locale = "C.UTF-8";

// One unit per byte: environment values are taken byte for byte, whatever their character set.
StringC bytesAsText(std::string_view bytes)
{
    return StringC(std::string(bytes));
}

} // namespace

void SystemLoacalC::setFromPlatform()
{
    setFromEnvironmentValues(std::getenv("LC_CTYPE"), std::getenv("LANG"));
    setUpProcessLocale();
}

void SystemLoacalC::setFromEnvironmentValues(const char* lcCtype, const char* lang)
{
    std::string_view value;
    if (lcCtype != nullptr && *lcCtype != '\0')
        value = lcCtype;
    else if (lang != nullptr)
        value = lang;

    // "language_COUNTRY.charset": the character set is not used.
    const std::string_view locale_name = value.substr(0, value.find('.'));
    const std::size_t underscore = locale_name.find('_');
    std::string_view language = locale_name.substr(0, underscore);
    std::string_view country;
    if (underscore != std::string_view::npos) {
        country = locale_name.substr(underscore + 1);
        country = country.substr(0, country.find(' '));
    }

    if (language == kGermanLanguageCode)
        language = kGermanLanguage;
    if (country == kGermanyCountryCode)
        country = kGermany;
    language_ = bytesAsText(language);
    country_ = bytesAsText(country);
}

void SystemLoacalC::setUpProcessLocale()
{
    // The name is copied at once: the next setlocale call may overwrite the text it points to.
    const char* environment_ctype = std::setlocale(LC_CTYPE, "");
    std::string ctype_name = environment_ctype != nullptr ? environment_ctype : "";
    std::setlocale(LC_ALL, "POSIX");
    if (ctype_name == kCLocale || ctype_name == kPosixLocale)
        ctype_name = kCUtf8Locale;
    // An environment naming a locale the machine lacks leaves character types POSIX as well; so
    // does a machine without C.UTF-8, where the byte-string encoders still write UTF-8.
    if (!ctype_name.empty())
        std::setlocale(LC_CTYPE, ctype_name.c_str());
}

SystemC::SystemC() : little_endian_(std::endian::native == std::endian::little)
{
    setFromPlatform();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}
