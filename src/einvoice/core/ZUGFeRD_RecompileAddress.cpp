/*
 * Takes an address text apart from the bottom up. The text is cut into lines, the lines are
 * searched upwards for country, postcode and city, and what stands above the postcode line is
 * spread over the address lines. The word rules depend on whether a lower line has already given
 * the country, so the direction of the search matters.
 */
#include "einvoice/core/ZUGFeRD_RecompileAddress.h"

#include "core/CharClasses.h"

#include <vector>

namespace {

// Refers to the caller's output strings, so a country taken from a lower line is seen while the
// postcode line is read.
struct AddressFields
{
    StringC& country;
    StringC& postcode;
    StringC& city;
};

std::vector<StringC> nonEmptyLines(const StringC& text)
{
    std::vector<StringC> lines;
    for (const StringC& line : text.split(StringC(u'\n'))) {
        if (line.is_null())
            continue;
        StringC stripped(line);
        lines.push_back(StringC(stripped.strip(StringC::stripBoth, u' ')));
    }
    return lines;
}

// A word such as 'D-12345': the digits are the postcode, the rest (without "-") the country.
bool splitCountryAndPostcode(const StringC& word, AddressFields& fields)
{
    StringC digits;
    StringC others;
    for (int i = 0; i < word.length(); ++i) {
        if (isDigit(word[i]))
            digits += word[i];
        else if (word[i] != u'-')
            others += word[i];
    }
    if (digits.is_used())
        fields.postcode = digits;
    if (others.is_used())
        fields.country = others;
    return digits.is_used();
}

// Reads postcode, city and perhaps the country from the words of one line; true when any was found.
bool readPostcodeLine(const StringC& line, AddressFields& fields)
{
    bool found = false;
    int position = 0;
    for (const StringC& word : line.split(StringC(u' '))) {
        if (word.is_null())
            continue;
        // Counts the words that are not empty, those with digits included, so in '12345 Berlin'
        // the city is word 1.
        const int wordPosition = position++;
        if (word.contains_digits()) {
            // Splitting is tried only while no country is known; afterwards a mixed word of four
            // or more characters is kept whole as the postcode.
            if (fields.country.is_null() && !word.is_digit() && isAlpha(word[0])) {
                // The call stands before `found`, so it runs even when an earlier word has already
                // matched.
                found = splitCountryAndPostcode(word, fields) || found;
                continue;
            }
            // Short numbers are house numbers or box numbers, not postcodes.
            if (word.length() < 4)
                continue;
            fields.postcode = word;
            found = true;
        } else if (wordPosition > 0) {
            // The lone dash of 'D - 12345 Berlin' is not part of the city.
            if (wordPosition == 1 && word == u"-")
                continue;
            if (fields.city.is_used())
                fields.city += u' ';
            fields.city += word;
            found = true;
        } else {
            // A leading word without digits is the country if none is known yet, as in 'D 12345
            // Berlin', and otherwise begins the city.
            if (fields.country.is_null())
                fields.country = word;
            else if (isAlpha(word[0]))
                fields.city = word;
            found = true;
        }
    }
    return found;
}

StringC joined(const std::vector<StringC>& lines, size_t first, size_t last)
{
    StringC text;
    for (size_t i = first; i < last; ++i) {
        if (i > first)
            text += u' ';
        text += lines[i];
    }
    return text;
}

} // namespace

bool ZUGFeRD_RecompileAddress(const StringC& addressText, StringC& country, StringC& postcode, StringC& city,
                              StringC& lineOne, StringC& lineTwo, StringC& lineThree, bool threeLines)
{
    // The search tests whether the country is still empty, so old contents would mislead it. When
    // the result is false, the fields found so far stay filled.
    country.flush();
    postcode.flush();
    city.flush();
    lineOne.flush();
    lineTwo.flush();
    lineThree.flush();
    const std::vector<StringC> lines = nonEmptyLines(addressText);
    if (lines.empty())
        return false;

    // Upwards from the last line: digit-free lines name the country; the first line with a digit
    // gives postcode and city, or, when it gives nothing, the search goes on above it.
    AddressFields fields{country, postcode, city};
    size_t addressLineCount = 0;
    for (size_t below = lines.size(); below > 0;) {
        const size_t at = below - 1;
        if (!lines[at].contains_digits()) {
            country = lines[at];
            below = at;
            continue;
        }
        // The index of this line is also the number of lines above it. For 'Example Ltd', 'Main
        // Street 1', '12345 Berlin', 'Germany' it is 2, and those two become the address lines.
        addressLineCount = at;
        if (readPostcodeLine(lines[at], fields))
            break;
        below = at;
    }

    if (addressLineCount == 1) {
        lineOne = lines[0];
    } else if (addressLineCount == 2) {
        lineOne = lines[0];
        lineTwo = lines[1];
    } else if (addressLineCount == 3 && threeLines) {
        lineOne = lines[0];
        lineTwo = lines[1];
        lineThree = lines[2];
    } else if (addressLineCount > 0) {
        const size_t split = addressLineCount / 2 + 1;
        lineOne = joined(lines, 0, split);
        lineTwo = joined(lines, split, addressLineCount);
    }
    country.to_upper();
    return lineOne.is_used() && postcode.is_used() && city.is_used();
}
