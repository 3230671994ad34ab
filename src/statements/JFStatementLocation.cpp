#include "statements/JFStatementLocation.h"

#include <climits>

#include "statements/JFStatementListReferenceList.h"
#include "statements/LocationFaults.h"

namespace {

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

bool isTrimmedUnit(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}

std::u16string_view trimmed(std::u16string_view text)
{
    while (!text.empty() && isTrimmedUnit(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isTrimmedUnit(text.back()))
        text.remove_suffix(1);
    return text;
}

StringC upperCased(std::u16string_view text)
{
    StringC upper(text);
    upper.to_upper();
    return upper;
}

// Calls piece(view) for each piece of the path between dots outside brackets; empty pieces are kept,
// so a leading, trailing or doubled dot gives an empty piece. Paths are parsed on every field
// reference, so the pieces are views, not copies.
template <class Piece> void splitSteps(std::u16string_view path, Piece piece)
{
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        char16_t c = path[i];
        if (c == u'[')
            ++depth;
        else if (c == u']' && depth > 0)
            --depth;
        else if (c == u'.' && depth == 0) {
            piece(path.substr(start, i - start));
            start = i + 1;
        }
    }
    piece(path.substr(start));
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

JFStatementLocation::JFStatementLocation(StringC const& name, int32_t index)
{
    set(name, index);
}

void JFStatementLocation::set(StringC const& stepName, int32_t stepIndex)
{
    if (stepName.is_null() || stepIndex < 0)
        endRunIncorrectLocationStep();
    name = stepName;
    index = stepIndex;
}

void JFStatementLocationList::set(StringC const& path)
{
    parse(path, nullptr);
}

void JFStatementLocationList::set(StringC const& path, JFStatementListReferenceList const& scopes)
{
    parse(path, &scopes);
}

StringC JFStatementLocationList::GetLastName() const
{
    return steps.count() == 0 ? StringC() : steps[steps.count() - 1].name;
}

bool JFStatementLocationList::isPlainStep(StringC const& path, JFStatementLocation& step)
{
    const std::u16string_view text = path.view();
    if (text.find_first_of(u".[") != std::u16string_view::npos)
        return false;
    const std::u16string_view name = trimmed(text);
    // An empty step ends the run, which the full parse reports with its own message.
    if (name.empty())
        return false;
    step.name = upperCased(name);
    step.index = 0;
    return true;
}

bool JFStatementLocationList::hasNamelessStep(StringC const& path)
{
    bool nameless = false;
    splitSteps(path.view(), [&](std::u16string_view piece) {
        nameless = nameless || trimmed(piece.substr(0, piece.find(u'['))).empty();
    });
    return nameless;
}

void JFStatementLocationList::parse(StringC const& path, JFStatementListReferenceList const* scopes)
{
    splitSteps(path.view(), [&](std::u16string_view piece) {
        piece = trimmed(piece);
        if (piece.empty())
            endRunIncorrectLocation(path);
        // The name, and the text of the first bracket; further brackets are ignored.
        size_t open = piece.find(u'[');
        StringC stepName = upperCased(trimmed(piece.substr(0, open)));
        int32_t stepIndex = 0;
        if (open != std::u16string_view::npos) {
            std::u16string_view inBrackets = piece.substr(open + 1);
            inBrackets = inBrackets.substr(0, inBrackets.find(u'['));
            stepIndex = bracketIndex(upperCased(trimmed(inBrackets)), path, scopes);
        }
        steps.AddAsPointer(std::make_unique<JFStatementLocation>(stepName, stepIndex));
    });
}
