// The program-wide list of the spellings of Germany.
#include "statements/GermanCountryNamesC.h"

// The spelling table is a compile-time constant, so it is ready whenever this constructor runs.
GermanCountryNamesC const GermanCountryNames;

GermanCountryNamesC::GermanCountryNamesC()
{
    for (char16_t const* name : germanCountrySpellings())
        names.Add(StringC(name));
}

bool GermanCountryNamesC::contains(StringC const& key) const
{
    // Only the key is converted, so "Germany" matches the entry "GERMANY".
    StringC upper(key);
    upper.to_upper();
    for (int i = 0; i < names.count(); ++i)
        if (names[i] == upper)
            return true;
    return false;
}
