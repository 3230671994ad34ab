// The address rules. The block is read from its last line up, in three states: looking for the
// postcode and city line (lines without a digit above it are the country), then the street line,
// then the name lines. Everything the rules assign is kept, also for blocks of other layouts.
#include "statements/AddressBlock.h"

#include <vector>

#include "core/CharClasses.h"
#include "statements/CalcLookupFunctions.h"

namespace {

using calc_lookup::stripBlanks;

// Postcode tokens of at most this many characters that are all digits are ignored (house-number
// remnants such as "12" before a city); longer tokens with a digit are postcodes.
constexpr int kShortTokenLength = 3;

enum class AddressState { PostcodeLine, StreetLine, NameLines };

bool isDecimal(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool hasDigit(StringC const& text)
{
    for (char16_t c : text.view())
        if (isDecimal(c))
            return true;
    return false;
}

bool allDigits(StringC const& text)
{
    for (char16_t c : text.view())
        if (!isDecimal(c))
            return false;
    return true;
}

// Pieces of text between any of the separators, empty pieces skipped.
std::vector<StringC> piecesOf(StringC const& text, std::u16string_view separators)
{
    std::vector<StringC> pieces;
    std::u16string_view rest = text.view();
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find_first_of(separators, start);
        if (end == std::u16string_view::npos)
            end = rest.size();
        if (end > start)
            pieces.emplace_back(rest.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

void appendWithBlank(StringC& target, StringC const& piece)
{
    if (target.is_used())
        target.append(u' ');
    target.append(piece);
}

struct AddressParts
{
    StringC& country;
    StringC& postcode;
    StringC& city;
    StringC& street;
    StringC& houseNumber;
    std::vector<StringC> nameLines; // bottom-up while reading
};

// A token such as "D-12345": the country in front of the postcode. Returns whether it gave a
// postcode.
bool takeCountryPrefixedPostcode(StringC const& token, AddressParts& parts)
{
    StringC digits;
    StringC others;
    for (char16_t c : token.view())
        (isDecimal(c) ? digits : others).append(c);
    others.remove_all(u'-');
    if (others.is_used())
        parts.country = others;
    if (digits.is_used())
        parts.postcode = digits;
    return parts.postcode.is_used();
}

// One token of a line with a digit; returns whether it marks the line as the postcode line.
bool takePostcodeLineToken(StringC const& token, int position, AddressParts& parts)
{
    if (hasDigit(token)) {
        if (parts.country.is_null() && !allDigits(token) && isAlpha(token[0]))
            return takeCountryPrefixedPostcode(token, parts);
        if (token.length() > kShortTokenLength) {
            parts.postcode = token;
            return true;
        }
        if (allDigits(token))
            return false;
        appendWithBlank(parts.postcode, token);
        return true;
    }
    if (position == 0) {
        if (parts.country.is_null())
            parts.country = token;
        else if (isAlpha(token[0]))
            parts.city = token;
        return true;
    }
    if (position == 1 && token == u"-")
        return false;
    appendWithBlank(parts.city, token);
    return true;
}

AddressState readPostcodeLine(StringC const& line, AddressParts& parts)
{
    if (!hasDigit(line)) {
        parts.country = line;
        return AddressState::PostcodeLine;
    }
    bool found = false;
    std::vector<StringC> tokens = piecesOf(line, u" ");
    for (size_t j = 0; j < tokens.size(); ++j)
        found = takePostcodeLineToken(tokens[j], static_cast<int>(j), parts) || found;
    return found ? AddressState::StreetLine : AddressState::PostcodeLine;
}

AddressState readStreetLine(StringC const& line, AddressParts& parts)
{
    if (parts.city.is_null()) {
        parts.city = line;
        return AddressState::StreetLine;
    }
    int firstDigit = 0;
    while (firstDigit < line.length() && !isDecimal(line[firstDigit]))
        ++firstDigit;
    parts.street = StringC(line.view().substr(0, static_cast<size_t>(firstDigit)));
    parts.houseNumber = StringC(line.view().substr(static_cast<size_t>(firstDigit)));
    stripBlanks(parts.street);
    stripBlanks(parts.houseNumber);
    if (parts.street.is_null() && parts.houseNumber.is_used()) {
        // "1600 Main Street": the number comes first, the street after it.
        std::vector<StringC> pieces = piecesOf(parts.houseNumber, u" ,");
        parts.houseNumber = pieces.front();
        for (size_t i = 1; i < pieces.size(); ++i)
            appendWithBlank(parts.street, pieces[i]);
    }
    return AddressState::NameLines;
}

} // namespace

void RecompileAddress(StringC const& address, StringC& country, StringC& postcode, StringC& city,
                      StringC& street, StringC& houseNumber, StringC& nameLines)
{
    country.flush();
    postcode.flush();
    city.flush();
    street.flush();
    nameLines.flush();

    std::vector<StringC> lines;
    for (StringC& line : piecesOf(address, u"\n"))
        if (stripBlanks(line).is_used())
            lines.push_back(line);

    AddressParts parts{country, postcode, city, street, houseNumber, {}};
    AddressState state = AddressState::PostcodeLine;
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        switch (state) {
        case AddressState::PostcodeLine:
            state = readPostcodeLine(*line, parts);
            break;
        case AddressState::StreetLine:
            state = readStreetLine(*line, parts);
            break;
        case AddressState::NameLines:
            parts.nameLines.push_back(*line);
            break;
        }
    }
    country.to_upper();
    for (auto line = parts.nameLines.rbegin(); line != parts.nameLines.rend(); ++line) {
        if (nameLines.is_used())
            nameLines.append(u'\n');
        nameLines.append(*line);
    }
}
