// The Calc functions that take address blocks apart and check German countries and postcodes.
// Every argument is stripped of blanks at both ends; truth values are "1" and "0".
#include "statements/CalcLookupFunctions.h"

#include <vector>

#include "statements/AddressBlock.h"
#include "statements/CalcCall.h"
#include "statements/GermanCountryNamesC.h"

namespace {

using calc_lookup::stripBlanks;

// A German postcode has exactly five digits and is above this value (00000 to 00999 are unused).
constexpr int kGermanPostcodeLength = 5;
constexpr int kLowestGermanPostcode = 1000;

struct AddressFields
{
    StringC country;
    StringC postcode;
    StringC city;
    StringC street;
    StringC houseNumber;
    StringC nameLines;
};

AddressFields splitArgument(CalcCall& call)
{
    AddressFields fields;
    RecompileAddress(stripBlanks(call.arg(0)), fields.country, fields.postcode, fields.city, fields.street,
                     fields.houseNumber, fields.nameLines);
    return fields;
}

// The country list of GETZIPFROMADDRESS: upper case, split at "," with empty pieces kept.
std::vector<StringC> countryList(StringC& text)
{
    std::vector<StringC> pieces;
    stripBlanks(text).to_upper().trim();
    if (text.is_null())
        return pieces;
    int start = 0;
    for (;;) {
        int comma = text.find(u',', start);
        int end = comma < 0 ? text.length() : comma;
        StringC piece(text.view().substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
        pieces.push_back(stripBlanks(piece));
        if (comma < 0)
            return pieces;
        start = comma + 1;
    }
}

bool isGermanPostcode(StringC const& postcode)
{
    return postcode.length() == kGermanPostcodeLength && postcode.is_digit() &&
           postcode.to_int() >= kLowestGermanPostcode;
}

void setTruth(StringC& result, bool value)
{
    result = value ? u"1" : u"0";
}

} // namespace

namespace calc_lookup {

void evalGetCountryFromAddress(CalcCall& call)
{
    call.result() = splitArgument(call).country;
}

void evalGetZipFromAddress(CalcCall& call)
{
    std::vector<StringC> countries = countryList(call.arg(1));
    AddressFields fields = splitArgument(call);
    if (countries.empty()) {
        call.result() = fields.postcode;
        return;
    }
    for (StringC const& country : countries) {
        if (country == fields.country) {
            call.result() = fields.postcode;
            return;
        }
    }
}

void evalGetCityFromAddress(CalcCall& call)
{
    call.result() = splitArgument(call).city;
}

void evalGetStreetFromAddress(CalcCall& call)
{
    call.result() = splitArgument(call).street;
}

void evalGetHouseNoFromAddress(CalcCall& call)
{
    call.result() = splitArgument(call).houseNumber;
}

void evalGetNameLinesFromAddress(CalcCall& call)
{
    call.result() = splitArgument(call).nameLines;
}

void evalCheckGermanCountry(CalcCall& call)
{
    setTruth(call.result(), GermanCountryNames.contains(stripBlanks(call.arg(0))));
}

void evalCheckGermanZip(CalcCall& call)
{
    if (!GermanCountryNames.contains(stripBlanks(call.arg(0)))) {
        setTruth(call.result(), true);
        return;
    }
    setTruth(call.result(), isGermanPostcode(stripBlanks(call.arg(1))));
}

} // namespace calc_lookup
