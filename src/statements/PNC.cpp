// The Calc compiler: from a text to a tree of PNC nodes.
//
// The parser reads the assignment's target name, then one element of the expression; an element is a
// literal, a field reference or a function call, whose arguments are elements again. Each element
// parse works on a view of the remaining text and answers the index of its last character within that
// view; the caller moves on behind it. The first syntax error ends the whole parse with code 2; what
// was built so far is incomplete and is never evaluated.
//
// The rules are old and loose in places (a name may contain ":", arguments need no separator, an
// unterminated literal at the end of a text becomes a field reference) and control files in use rely
// on them, so they are kept as they are. Only the first PNC::kMaxElementText characters of an
// expression are read: an element that ends behind them fails at once with the limit's message, and
// every parse takes time in proportion to its text.
#include "statements/PNC.h"

#include <algorithm>

#include "statements/CalcFunctionTable.h"
#include "statements/CalcKeywords.h"
#include "statements/CalcMessages.h"

namespace {

// Everything up to the blank counts as white space, control characters included.
bool isWhite(char16_t c)
{
    return c <= u' ';
}

bool endsTargetWithError(char16_t c)
{
    return c == u')' || c == u'{' || c == u'}' || c == u',' || c == u';' || c == u'\\';
}

bool isParenthesis(char16_t c)
{
    return c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

bool endsName(char16_t c)
{
    return isWhite(c) || c == u')' || c == u',' || c == u';';
}

bool isArgumentSeparator(char16_t c)
{
    return c == u',' || c == u':' || c == u';';
}

bool isQuote(char16_t c)
{
    return c == u'"' || c == u'\'';
}

// What a backslash and the next character stand for in a literal; false for an unknown escape.
// `drop` is set where the pair stands for nothing.
bool escapedCharacter(char16_t c, char16_t& out, bool& drop)
{
    drop = false;
    switch (c) {
    case u'"':
    case u'\'':
    case u'\\':
        out = c;
        return true;
    case u'c':
    case u'C':
        out = u'^';
        return true;
    case u'f':
    case u'F':
        out = u'\f';
        return true;
    case u'l':
    case u'L':
    case u'n':
    case u'N':
    case u'r':
    case u'R':
        // There is no carriage-return escape: every line escape gives a line feed.
        out = u'\n';
        return true;
    case u't':
    case u'T':
        drop = true;
        return true;
    default:
        return false;
    }
}

// A message text in the run's language followed by the location part (" at line <location>"),
// which is left out for an empty location.
class MessageBuilder
{
  public:
    explicit MessageBuilder(StringC const& location) : location_(location) {}

    MessageBuilder& text(CalcMessage const& message)
    {
        out_.append(calcText(message));
        return *this;
    }
    MessageBuilder& plain(StringC const& s)
    {
        out_.append(s);
        return *this;
    }
    MessageBuilder& plain(std::u16string_view s)
    {
        out_.append(s.data(), static_cast<int>(s.size()));
        return *this;
    }
    MessageBuilder& quoted(std::u16string_view s)
    {
        out_.append(u'"');
        plain(s);
        out_.append(u'"');
        return *this;
    }
    MessageBuilder& locationPart()
    {
        if (location_.is_used())
            out_.append(calcText(calc_messages::atLine)).append(location_);
        return *this;
    }
    void failInto(PNError& error)
    {
        error.code = PNError::kSyntaxError;
        error.message = out_;
    }

  private:
    StringC const& location_;
    StringC out_;
};

std::u16string_view elementText(std::u16string_view text, std::size_t start)
{
    return text.substr(std::min(start, text.size()), PNC::kMaxElementText);
}

// How the characters of a literal end.
struct LiteralEnd
{
    enum Kind { Closed, UnknownEscape, RanOut } kind;
    std::size_t index; // the closing quote, or the backslash of the unknown escape
};

// Reads the literal whose quote stands at `open`; what its characters stand for goes to `out` when
// one is given. Collecting into a standard string keeps a long literal from being copied once per
// character as it grows.
LiteralEnd scanLiteral(std::u16string_view source, std::size_t open, std::u16string* out)
{
    for (std::size_t j = open + 1; j < source.size(); ++j) {
        char16_t c = source[j];
        // Either quote ends the literal, whichever opened it.
        if (isQuote(c))
            return {LiteralEnd::Closed, j};
        if (c != u'\\') {
            if (out)
                out->push_back(c);
            continue;
        }
        if (j + 1 >= source.size())
            break;
        char16_t replacement = 0;
        bool drop = false;
        if (!escapedCharacter(source[j + 1], replacement, drop))
            return {LiteralEnd::UnknownEscape, j};
        ++j;
        if (out && !drop)
            out->push_back(replacement);
    }
    return {LiteralEnd::RanOut, source.size()};
}

} // namespace

// --- the assignment -------------------------------------------------------------------------------

PNError PNC::BuildPNStructur(StringC const& source, StringC const& where)
{
    PNError error;
    location = where;
    std::u16string_view all = source.view();

    // The target name: white space is skipped, not part of the name.
    StringC target;
    std::u16string_view expression;
    bool found = false;
    for (std::size_t i = 0; i < all.size() && !found; ++i) {
        char16_t c = all[i];
        if (c == u'=') {
            expression = all.substr(i + 1);
            found = true;
        } else if (c == u'(') {
            target = kRemoveTarget;
            expression = all;
            found = true;
        } else if (endsTargetWithError(c)) {
            MessageBuilder(location)
                .text(calc_messages::unexpectedCharacterInName)
                .locationPart()
                .plain(source)
                .failInto(error);
            return error;
        } else if (!isWhite(c)) {
            target.append(c);
        }
    }
    if (!found) {
        MessageBuilder(location)
            .text(calc_messages::missingAssignment)
            .locationPart()
            .plain(source)
            .failInto(error);
        return error;
    }

    kind = PN_ASSIGNMENT;
    text = target;
    PNC& root = arguments.AddNew();
    root.location = location;
    const bool cut = expression.size() > static_cast<std::size_t>(kMaxElementText);
    int last = root.parseElement(elementText(expression, 0), cut, error);
    if (error.code != PNError::kEndedAtTerminator)
        return error;

    StringC rest(expression.substr(std::min<std::size_t>(last + 1, expression.size())));
    rest.trimLeading();
    if (rest.is_used())
        MessageBuilder(location)
            .text(calc_messages::additionalCharacters)
            .plain(rest)
            .locationPart()
            .failInto(error);
    return error;
}

// --- elements -------------------------------------------------------------------------------------

int PNC::BuildPNStructurIntern(StringC const& source, PNError& error, StringC const& where)
{
    location = where;
    const bool cut = source.length() > kMaxElementText;
    const int last = parseElement(elementText(source.view(), 0), cut, error);
    return last == kRanOut ? 0 : last;
}

int PNC::parseElement(std::u16string_view source, bool cut, PNError& error)
{
    std::size_t i = 0;
    while (i < source.size() && isWhite(source[i]))
        ++i;
    if (i == source.size()) {
        kind = PN_EMPTY;
        error.code = PNError::kEndedAtTerminator;
        return static_cast<int>(source.size());
    }
    char16_t first = source[i];
    if (isQuote(first))
        return parseLiteral(source, static_cast<int>(i), cut, error);
    if (isParenthesis(first)) {
        kind = PN_EMPTY;
        MessageBuilder(location)
            .text(calc_messages::unexpectedParenthesis)
            .quoted({&source[i], 1})
            .locationPart()
            .failInto(error);
        return 0;
    }
    return parseName(source, static_cast<int>(i), cut, error);
}

int PNC::parseLiteral(std::u16string_view source, int open, bool cut, PNError& error)
{
    std::u16string collected;
    const LiteralEnd end = scanLiteral(source, static_cast<std::size_t>(open), &collected);
    if (end.kind == LiteralEnd::UnknownEscape) {
        kind = PN_EMPTY;
        text.flush();
        char16_t shown[2] = {u'\\', source[end.index + 1]};
        MessageBuilder(location)
            .text(calc_messages::unknownEscape)
            .quoted({shown, 2})
            .locationPart()
            .failInto(error);
        return 0;
    }
    if (end.kind == LiteralEnd::RanOut && cut) {
        failTooLong(error);
        return 0;
    }
    text = StringC(collected);
    if (end.kind == LiteralEnd::Closed) {
        kind = PN_LITERAL;
        error.code = PNError::kEndedAtTerminator;
        return static_cast<int>(end.index);
    }
    // No closing quote: the characters name a field. At the top of an assignment that is accepted;
    // inside a call reading goes on behind the quote.
    kind = PN_FIELD;
    return kRanOut;
}

int PNC::parseName(std::u16string_view source, int start, bool cut, PNError& error)
{
    kind = PN_FIELD;
    std::u16string collected;
    int n = static_cast<int>(source.size());
    for (int j = start; j < n; ++j) {
        char16_t c = source[j];
        if (endsName(c)) {
            text = StringC(collected);
            error.code = PNError::kEndedAtTerminator;
            return j - 1;
        }
        if (c == u'\\')
            continue;
        if (c == u'(') {
            text = StringC(collected);
            return parseCall(source, j, cut, error);
        }
        collected.push_back(c);
    }
    if (cut) {
        failTooLong(error);
        return 0;
    }
    // A name at the very end of the text; the code stays as it was.
    text = StringC(collected);
    return kRanOut;
}

int PNC::parseCall(std::u16string_view source, int open, bool cut, PNError& error)
{
    text.to_upper();
    int32_t code = ToKestrovaneLanguageCommandCode(text);
    if (code < 0) {
        kind = PN_EMPTY;
        MessageBuilder(location)
            .text(calc_messages::unknownFunction)
            .quoted(text.view())
            .locationPart()
            .failInto(error);
        return 0;
    }
    // A keyword whose function is not part of this program must not compile into a call that would
    // quietly give an empty text.
    if (!CalcFunctionTable::isAvailable(code)) {
        kind = PN_EMPTY;
        MessageBuilder(location)
            .text(calc_messages::functionNotAvailable)
            .quoted(text.view())
            .locationPart()
            .failInto(error);
        return 0;
    }
    kind = static_cast<PNTypeE>(code);

    bool expectingArgument = true;
    int n = static_cast<int>(source.size());
    int j = open + 1;
    while (j < n) {
        char16_t c = source[j];
        if (c == u')') {
            error.code = PNError::kEndedAtTerminator;
            return j;
        }
        if (isArgumentSeparator(c)) {
            // Two separators in a row, or one right behind "(", stand for an empty argument.
            if (expectingArgument) {
                PNC& empty = arguments.AddNew();
                empty.kind = PN_LITERAL;
                empty.location = location;
            }
            expectingArgument = true;
            ++j;
            continue;
        }
        if (isWhite(c)) {
            ++j;
            continue;
        }
        PNC& argument = arguments.AddNew();
        argument.location = location;
        int last = argument.parseElement(elementText(source, j), cut, error);
        if (error.code == PNError::kSyntaxError)
            return 0;
        if (last == kRanOut) {
            // A name that ran to the end of the text leaves no ")" behind it.
            if (!isQuote(c)) {
                failUnclosedCall(source, static_cast<std::size_t>(j) + 1, error);
                return 0;
            }
            // An unterminated literal: reading goes on one character behind its quote.
            last = 0;
        }
        if (error.code == PNError::kRanToEnd || argument.kind == PN_EMPTY)
            arguments.RemoveEntry(arguments.count() - 1);
        j += last + 1;
        expectingArgument = false;
    }
    if (cut) {
        failTooLong(error);
        return 0;
    }
    failUnexpectedEnd(error);
    return 0;
}

// The call can no longer close: from `from` to the end the text holds no "(", ")", white space, ","
// or ";". The loose rules read on one character behind every argument that runs to the end, which
// takes time by the square of the rest; the first failure that reading meets is found in one pass.
// Every character starts an argument but those a closed literal takes; once one literal has run to the
// end, every later one runs to the end the same way.
void PNC::failUnclosedCall(std::u16string_view source, std::size_t from, PNError& error)
{
    bool literalsRunOut = false;
    std::size_t q = from;
    while (q < source.size()) {
        char16_t c = source[q];
        if (isQuote(c) && !literalsRunOut) {
            const LiteralEnd end = scanLiteral(source, q, nullptr);
            if (end.kind == LiteralEnd::Closed) {
                q = end.index + 1;
                continue;
            }
            if (end.kind == LiteralEnd::UnknownEscape) {
                char16_t shown[2] = {u'\\', source[end.index + 1]};
                MessageBuilder(location)
                    .text(calc_messages::unknownEscape)
                    .quoted({shown, 2})
                    .locationPart()
                    .failInto(error);
                return;
            }
            literalsRunOut = true;
        } else if (isParenthesis(c)) {
            MessageBuilder(location)
                .text(calc_messages::unexpectedParenthesis)
                .quoted({&source[q], 1})
                .locationPart()
                .failInto(error);
            return;
        }
        ++q;
    }
    failUnexpectedEnd(error);
}

void PNC::failUnexpectedEnd(PNError& error)
{
    kind = PN_EMPTY;
    MessageBuilder(location)
        .text(calc_messages::unexpectedEndFirst)
        .quoted(text.view())
        .text(calc_messages::unexpectedEndSecond)
        .locationPart()
        .failInto(error);
}

void PNC::failTooLong(PNError& error)
{
    kind = PN_EMPTY;
    MessageBuilder(location).text(calc_messages::expressionTooLong).locationPart().failInto(error);
}

// --- tree helpers ---------------------------------------------------------------------------------

void PNC::flush()
{
    kind = PN_EMPTY;
    text.flush();
    arguments.Flush();
    location.flush();
}

bool PNC::isCompleteAssignment() const
{
    return kind == PN_ASSIGNMENT && text.is_used() && arguments.count() == 1 && arguments[0].kind != PN_EMPTY;
}

void PNC::getFieldDependence(ListT<StringC>& names) const
{
    switch (kind) {
    case PN_FIELD: {
        StringC name(text);
        name.to_upper().trim();
        if (name.is_null())
            return;
        for (int i = 0; i < names.count(); ++i)
            if (names[i] == name)
                return;
        names.Add(name);
        return;
    }
    case PN_EMPTY:
    case PN_LITERAL:
        return;
    default:
        arguments.getFieldDependence(names);
        return;
    }
}

void PNListC::getFieldDependence(ListT<StringC>& names) const
{
    for (int i = 0; i < count(); ++i)
        (*this)[i].getFieldDependence(names);
}
