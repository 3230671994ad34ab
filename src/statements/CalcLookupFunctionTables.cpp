// The rows of the look-up functions: substitution objects and table files, address blocks, Lua.
#include <array>

#include "statements/CalcFunctionTable.h"
#include "statements/CalcLookupFunctions.h"

namespace {

using namespace calc_lookup;
constexpr int kAny = CalcFunctionRow::kAnyNumber;

constexpr std::array kRows{
    // Substitution: both need a name and a key; fewer arguments give the empty text unevaluated.
    CalcFunctionRow{.code = PN_SUBSTITUTE, .min_args = 2, .max_args = 2, .eval = &evalSubstitute},
    CalcFunctionRow{.code = PN_CONVERTVARSINFILE, .min_args = 2, .max_args = kAny, .eval = &evalConvertVarsInFile},

    // Address blocks: a missing block reads as an empty one.
    CalcFunctionRow{.code = PN_GETCOUNTRYFROMADDRESS, .min_args = 0, .max_args = 1, .eval = &evalGetCountryFromAddress},
    CalcFunctionRow{.code = PN_GETZIPFROMADDRESS, .min_args = 0, .max_args = 2, .eval = &evalGetZipFromAddress},
    CalcFunctionRow{.code = PN_GETCITYFROMADDRESS, .min_args = 0, .max_args = 1, .eval = &evalGetCityFromAddress},
    CalcFunctionRow{.code = PN_GETSTREETFROMADDRESS, .min_args = 0, .max_args = 1, .eval = &evalGetStreetFromAddress},
    CalcFunctionRow{.code = PN_GETHOUSENOFROMADDRESS, .min_args = 0, .max_args = 1, .eval = &evalGetHouseNoFromAddress},
    CalcFunctionRow{.code = PN_GETNAMELINESFROMADDRESS, .min_args = 0, .max_args = 1,
                    .eval = &evalGetNameLinesFromAddress},
    CalcFunctionRow{.code = PN_CHECKGERMANCOUNTRY, .min_args = 1, .max_args = 1, .short_result = u"0",
                    .eval = &evalCheckGermanCountry},
    CalcFunctionRow{.code = PN_CHECKGERMANZIP, .min_args = 2, .max_args = 2, .short_result = u"0",
                    .eval = &evalCheckGermanZip},

    // Lua: the handler itself ends the run on a call without arguments.
    CalcFunctionRow{.code = PN_LUACALL, .min_args = 0, .max_args = kAny, .eval = &evalLuaCall},
};

} // namespace

std::span<CalcFunctionRow const> calcLookupFunctionRows()
{
    return kRows;
}
