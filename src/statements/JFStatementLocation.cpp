#include "statements/JFStatementLocation.h"

#include <climits>

#include "statements/JFStatementListReferenceList.h"
#include "statements/LocationFaults.h"

namespace
{

bool isDecimalDigits(StringC const& text)
{
    if (text.is_null())
        return false;
    for (char16_t c : text.view())
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The decimal value of a text of digits; -1 when it does not fit a 32-bit index, which the step
// check then rejects like a negative index.
int32_t decimalValue(StringC const& digits)
{
    long long value = 0;
    for (char16_t c : digits.view()) {
        value = value * 10 + (c - u'0');
        if (value > INT32_MAX)
            return -1;
    }
    return static_cast<int32_t>(value);
}

// Splits at every `separator` outside brackets (separator '.') or at every one ('['); empty pieces
// are kept, so a leading, trailing or doubled separator gives an empty piece.
template <class Piece> void splitPath(StringC const& text, char16_t separator, bool bracketAware, Piece piece)
{
    int depth = 0;
    int start = 0;
    for (int i = 0; i < text.length(); ++i) {
        char16_t c = text[i];
        if (bracketAware && c == u'[')
            ++depth;
        else if (bracketAware && c == u']' && depth > 0)
            --depth;
        else if (c == separator && depth == 0) {
            piece(StringC(text.wc_str() + start, text.wc_str() + i));
            start = i + 1;
        }
    }
    piece(StringC(text.wc_str() + start, text.wc_str() + text.length()));
}

// The occurrence index written in brackets: digits, or (with scopes) a variable holding digits.
int32_t bracketIndex(StringC inBrackets, StringC const& path, JFStatementListReferenceList const* scopes)
{
    if (inBrackets.is_null())
        return 0;
    if (inBrackets.endsWith(StringC(u"]")))
        inBrackets.remove(inBrackets.length() - 1, 1);
    // "[]" holds no unit that is not a digit: index 0, like no brackets at all.
    if (inBrackets.is_null())
        return 0;
    if (isDecimalDigits(inBrackets))
        return decimalValue(inBrackets);
    if (scopes == nullptr)
        endRunIncorrectLocation(path);
    StringC value = scopes->FindField(inBrackets);
    if (!isDecimalDigits(value))
        endRunIncorrectLocation(path);
    return decimalValue(value);
}

} // namespace

JFStatementLocation::JFStatementLocation(StringC const& name, int32_t index) { set(name, index); }

void JFStatementLocation::set(StringC const& stepName, int32_t stepIndex)
{
    if (stepName.is_null() || stepIndex < 0)
        endRunIncorrectLocationStep();
    name = stepName;
    index = stepIndex;
}

void JFStatementLocationList::set(StringC const& path) { parse(path, nullptr); }

void JFStatementLocationList::set(StringC const& path, JFStatementListReferenceList const& scopes)
{
    parse(path, &scopes);
}

StringC JFStatementLocationList::GetLastName() const
{
    return steps.count() == 0 ? StringC() : steps[steps.count() - 1].name;
}

void JFStatementLocationList::parse(StringC const& path, JFStatementListReferenceList const* scopes)
{
    splitPath(path, u'.', /*bracketAware=*/true, [&](StringC piece) {
        piece.trim();
        if (piece.is_null())
            endRunIncorrectLocation(path);
        StringC stepName;
        StringC inBrackets;
        int part = 0;
        splitPath(piece, u'[', /*bracketAware=*/false, [&](StringC text) {
            // Only the name and the first bracket count; further brackets are ignored.
            if (part == 0)
                stepName = text.trim().to_upper();
            else if (part == 1)
                inBrackets = text.trim().to_upper();
            ++part;
        });
        int32_t stepIndex = part > 1 ? bracketIndex(inBrackets, path, scopes) : 0;
        steps.AddAsPointer(std::make_unique<JFStatementLocation>(stepName, stepIndex));
    });
}
