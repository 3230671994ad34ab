// The spellings of Germany, upper case, in the order the list keeps them (one appears twice).
#include "statements/GermanCountryNamesC.h"

#include <array>

namespace {


// New spellings must be upper case, because contains() converts only the key. The size is written
// out and has to grow with the list: too many entries do not compile, too few leave null pointers
// at the end.
constexpr std::array<char16_t const*, 41> kGermanCountryNames{
    u"DEUTSCHLAND", u"GERMANY",   u"D",          u"DE",           u"004",          u"DEUT",
    u"ALLEMANGNE",  u"NIEMCY",    u"DUITSLAND",  u"NEMECKO",      u"ALMAENWYR",    u"SAKSA",
    u"TYSKLAND",    u"GERMANINA", u"ALEMANIA",   u"ALMANYA",      u"NEMECKO",      u"GERMANIA",
    u"SAKSAMAA",    u"VOKIETIJA", u"ALEMANHA",   u"YR ALMAEN",    u"ALMAEN",       u"ALMAEN YN",
    u"ГЕРМАНИЯ",    u"ALEMAÑA",   u"ΓΕΡΜΑΝΊΑ",   u"ÞÝSKALAND",    u"NJEMAČKA",     u"VĀCIJA",
    u"ГЕРМАНИЈА",   u"НЕМАЧКА",   u"NEMČIJI",    u"НІМЕЧЧИНА",    u"NÉMETORSZÁG",  u"ГЕРМАНІ",
    u"NĚMECKO",     u"AN GHEARMÁIN", u"GHEARMÁIN", u"GEARMÁINE",  u"NGEARMÁIN",
};

} // namespace

// The span points at static storage and stays valid throughout the run.
std::span<char16_t const* const> germanCountrySpellings()
{
    return kGermanCountryNames;
}
