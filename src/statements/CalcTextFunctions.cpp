// The Calc functions on texts: joining, cutting, filling, masking, searching, splitting, placeholders,
// case, Base64 and hexadecimal forms, random choice, identifiers, clock texts and indirect field
// access.
//
// Each handler relies on its row: the dispatcher has already answered calls with too few arguments,
// and arguments beyond the row's maximum are never evaluated. Handlers never fail; odd input gives
// the documented fallback text. Positions count UTF-16 units.
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "core/BytestringC.h"
#include "core/DateTimeC.h"
#include "core/StringC.h"
#include "core/SystemServices.h"
#include "statements/CalcCall.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcStartPoint.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

namespace {

// The clock text of NOWS and STARTPOINTS without a format argument.
constexpr char16_t const* kDefaultClockFormat = u"$DAY$ $DD$.$MM$.$YYYY$ $HOUR$:$MIN$:$SEC$";

// --- small helpers ----------------------------------------------------------------------------------

// Removes blanks (only the blank itself) at both ends, in place.
StringC& stripBlanks(StringC& s)
{
    int end = s.length();
    while (end > 0 && s[end - 1] == u' ')
        --end;
    if (end < s.length())
        s.remove(end, s.length() - end);
    int start = 0;
    while (start < s.length() && s[start] == u' ')
        ++start;
    return s.remove(0, start);
}

// The first character of a text, or the blank for an empty one.
char16_t firstOrBlank(StringC const& s)
{
    return s.is_used() ? s[0] : u' ';
}

bool hasVisibleCharacter(std::u16string_view line)
{
    for (char16_t c : line)
        if (c > u' ')
            return true;
    return false;
}

void setNumber(StringC& out, int value)
{
    out = StringC(value, 10);
}

// Appends the argument texts from `first` on, trimmed after each part: the name of an indirect field.
void joinNameParts(CalcCall& call, int first, StringC& name)
{
    for (int i = first; i < call.count(); ++i) {
        name.append(call.arg(i));
        name.trim();
    }
}

// --- the handlers -------------------------------------------------------------------------------------

void evalAt(CalcCall& call)
{
    StringC& name = call.scratch();
    joinNameParts(call, 0, name);
    call.result() = call.scopes().FindField(name);
}

void evalClears(CalcCall& call)
{
    static constexpr std::u16string_view kForbidden = u" \t\n\r\f?:|\\/*<>\"";
    StringC& text = call.arg(0);
    StringC& out = call.result();
    for (int i = 0; i < text.length(); ++i)
        if (kForbidden.find(text[i]) == std::u16string_view::npos)
            out.append(text[i]);
}

void evalConcats(CalcCall& call)
{
    for (int i = 0; i < call.count(); ++i)
        call.result().append(call.arg(i));
}

void evalDecodeBase64(CalcCall& call)
{
    StringC& text = stripBlanks(call.arg(0));
    if (text.is_null())
        return;
    BytestringC bytes;
    bytes.decodeBase64(text);
    StringC& codePage = stripBlanks(call.arg(1));
    if (codePage.is_null()) {
        call.result().from_Latin1(bytes);
        return;
    }
    // Read by the code page's own reader: the table conversion alone knows only the numbered
    // single- and double-byte pages and would give nothing for UTF-8 or UTF-16.
    bytes.setCodePage(codePage);
    // Bytes that are not what the code page says (malformed UTF-8) read as U+FFFD, since a Calc
    // function has no failure of its own.
    bool replaced = false;
    call.result().from_Bytestring(bytes, replaced);
}

void evalEmptys(CalcCall& call)
{
    call.result() = call.arg(0).is_null() ? u"1" : u"0";
}

void evalEncodeBase64(CalcCall& call)
{
    StringC& text = stripBlanks(call.arg(0));
    if (text.is_null())
        return;
    StringC& codePage = stripBlanks(call.arg(1));
    BytestringC bytes;
    if (codePage.is_null()) {
        bytes = text.to_Latin1();
    } else {
        bytes.setCodePage(codePage);
        bytes.fromUCS(text);
    }
    BytestringC encoded;
    encoded.encodeBase64(bytes, /*lineBreaks=*/true);
    call.result().set(encoded.c_str());
}

void evalFills(CalcCall& call)
{
    StringC& text = call.arg(0);
    char16_t fill = firstOrBlank(call.arg(1));
    bool right = call.arg(2).to_upper() == u"RIGHT";
    int length = call.arg(3).to_int();
    StringC& out = call.result();
    // A negative length leaves nothing to keep, on either side.
    if (length <= 0)
        return;
    if (text.length() >= length) {
        if (right)
            out.substring(text, 0, length);
        else
            out.substring(text, text.length() - length, length);
        return;
    }
    out = text;
    out.fillup(fill, length, right ? StringC::fillupBack : StringC::fillupFront);
}

void evalGetUuid(CalcCall& call)
{
    call.result() = GetUUID();
}

void evalHexStrings(CalcCall& call)
{
    StringC& digits = stripBlanks(call.arg(0)).to_lower();
    StringC& out = call.result();
    int pending = 0; // digits of the current pair written so far
    for (int i = 0; i < digits.length(); ++i) {
        char16_t c = digits[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            continue;
        if (pending == 0)
            out.append(u"\\x");
        out.append(c);
        pending = 1 - pending;
    }
    // An odd last digit is a byte of its own: \x0d.
    if (pending == 1)
        out.insert(u'0', out.length() - 1);
}

void evalIndexs(CalcCall& call)
{
    StringC& text = call.arg(0);
    StringC& search = call.arg(1);
    int wanted = call.count() > 2 ? stripBlanks(call.arg(2)).to_int() : 1;
    if (wanted < 1)
        wanted = 1;
    int found = -1;
    if (search.is_used()) {
        int from = 0;
        for (int n = 0; n < wanted; ++n) {
            found = from <= text.length() ? text.find(search, from) : -1;
            if (found < 0)
                break;
            // Occurrences may overlap: the next search starts one unit behind this match.
            from = found + 1;
        }
    }
    setNumber(call.result(), found);
}

void evalLengths(CalcCall& call)
{
    setNumber(call.result(), call.arg(0).length());
}

void evalMasks(CalcCall& call)
{
    StringC& out = call.result();
    out = call.arg(0);
    int start = call.count() > 1 ? call.arg(1).to_int() : 0;
    int count = call.count() > 2 ? call.arg(2).to_int() : out.length();
    char16_t mask = u'*';
    if (call.count() > 3) {
        StringC& maskText = call.arg(3);
        if (maskText.is_used())
            mask = maskText[0];
    }
    if (start < 0)
        start = 0;
    for (int i = start; count > 0 && i < out.length(); ++i, --count)
        out.put_at(i, mask);
}

void writeClock(CalcCall& call, DateTimeC const& when)
{
    if (call.count() > 0)
        call.result() = when.GetAsString(call.arg(0));
    else
        call.result() = when.GetAsString(StringC(kDefaultClockFormat));
}

void evalNows(CalcCall& call)
{
    DateTimeC now;
    now.Now();
    writeClock(call, now);
}

void evalStartPoints(CalcCall& call)
{
    writeClock(call, CalcStartPoint());
}

void evalPlaceholders(CalcCall& call)
{
    StringC& out = call.result();
    out = call.arg(0);
    StringC& placeholder = call.scratch();
    for (int n = 1; n < call.count(); ++n) {
        placeholder.assign(u"%", 1);
        placeholder.append(StringC(n, 10)).append(u'%');
        StringC& value = call.arg(n);
        if (value.is_null()) {
            out.remove_all(placeholder);
            continue;
        }
        // A value never brings back its own placeholder; it may bring a later one, which its own
        // round replaces.
        value.remove_all(placeholder);
        out.replace_all(placeholder, value);
    }
}

void evalRandoms(CalcCall& call)
{
    // Every argument gives one candidate, or several when it holds commas (empty pieces included).
    std::vector<StringC const*> values;
    values.reserve(call.count());
    int total = 0;
    for (int i = 0; i < call.count(); ++i) {
        StringC& value = stripBlanks(call.arg(i));
        values.push_back(&value);
        total += 1 + static_cast<int>(std::count(value.view().begin(), value.view().end(), u','));
    }
    int chosen = std::rand() % total;
    for (StringC const* value : values) {
        std::u16string_view rest = value->view();
        for (;;) {
            std::size_t comma = rest.find(u',');
            if (chosen == 0) {
                std::u16string_view piece = rest.substr(0, comma);
                call.result().assign(piece.data(), static_cast<int>(piece.size()));
                return;
            }
            --chosen;
            if (comma == std::u16string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
}

void evalRemoveAlls(CalcCall& call)
{
    StringC& out = call.result();
    out = call.arg(0);
    out.remove_all(call.arg(1));
}

void evalReplaceAlls(CalcCall& call)
{
    StringC& out = call.result();
    out = call.arg(0);
    StringC& from = call.arg(1);
    out.replace_all(from, call.arg(2));
}

bool isNumberCharacter(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'.' || c == u',' || c == u'\'';
}

void evalSepSign(CalcCall& call)
{
    StringC& text = call.arg(0);
    bool wantNumber = call.arg(1).to_int() == 0;
    StringC& out = call.result();
    for (int i = 0; i < text.length(); ++i)
        if (isNumberCharacter(text[i]) == wantNumber)
            out.append(text[i]);
    if (wantNumber)
        out.trim();
    else
        stripBlanks(out);
}

void evalSetAt(CalcCall& call)
{
    // The value is evaluated before the parts of the name.
    StringC& value = call.arg(0);
    StringC& name = call.result();
    joinNameParts(call, 1, name);
    if (name.is_used())
        call.scopes().SetField(name, value, /*atFront=*/false);
}

// Joins the lines of each paragraph; white lines separate paragraphs and stay.
void evalStretchs(CalcCall& call)
{
    StringC& text = stripBlanks(call.arg(0));
    std::vector<StringC> lines;
    std::u16string_view rest = text.view();
    for (;;) {
        std::size_t feed = rest.find(u'\n');
        lines.emplace_back(rest.substr(0, feed));
        if (feed == std::u16string_view::npos)
            break;
        rest.remove_prefix(feed + 1);
    }
    std::size_t i = 0;
    while (i < lines.size()) {
        if (!hasVisibleCharacter(lines[i].view()) || i + 1 == lines.size() ||
            !hasVisibleCharacter(lines[i + 1].view())) {
            ++i;
            continue;
        }
        StringC& line = lines[i];
        StringC& next = lines[i + 1];
        if (!line.endsWith(StringC(u' ')) && !next.startsWith(u" "))
            line.append(u' ');
        line.append(next);
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    StringC& out = call.result();
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0)
            out.append(u'\n');
        out.append(lines[k]);
    }
}

void evalSubs(CalcCall& call)
{
    StringC& text = call.arg(0);
    int start = call.arg(1).to_int();
    int length = call.arg(2).to_int();
    if (length < 1 || start < 0 || start >= text.length())
        return;
    if (length > text.length() - start)
        length = text.length() - start;
    call.result().substring(text, start, length);
}

// Splits text at every separator; with the blank, runs of blanks separate once.
void splitPieces(std::u16string_view text, char16_t separator, std::vector<std::u16string_view>& pieces)
{
    bool dropEmpty = separator == u' ';
    for (;;) {
        std::size_t at = text.find(separator);
        std::u16string_view piece = text.substr(0, at);
        if (!(dropEmpty && piece.empty()))
            pieces.push_back(piece);
        if (at == std::u16string_view::npos)
            return;
        text.remove_prefix(at + 1);
    }
}

void evalTokenizer(CalcCall& call)
{
    StringC& text = call.arg(0);
    char16_t separator = firstOrBlank(call.arg(1));
    int targets = call.count() - 2;
    // Every target is known before anything is stored, so a target may name a field that the text
    // itself was read from.
    std::vector<StringC const*> names;
    names.reserve(targets);
    for (int i = 2; i < call.count(); ++i) {
        PNC const& target = call.argNode(i);
        if (target.kind == PN_FIELD)
            names.push_back(&target.text);
        else
            names.push_back(&call.arg(i));
    }
    std::vector<std::u16string_view> pieces;
    splitPieces(text.view(), separator, pieces);
    StringC& piece = call.scratch();
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k]->is_null())
            continue;
        if (k < pieces.size())
            piece.assign(pieces[k].data(), static_cast<int>(pieces[k].size()));
        else
            piece.assign(u"", 0);
        call.scopes().SetField(*names[k], piece, /*atFront=*/true);
    }
    setNumber(call.result(), targets);
}

void evalTokens(CalcCall& call)
{
    std::u16string_view text = call.arg(0).view();
    int wanted = call.arg(1).to_int();
    char16_t separator = firstOrBlank(call.arg(2));
    if (text.empty() || wanted < 1)
        return;
    for (int n = 1; n < wanted; ++n) {
        std::size_t at = text.find(separator);
        if (at == std::u16string_view::npos)
            return; // fewer pieces than asked for
        text.remove_prefix(at + 1);
    }
    text = text.substr(0, text.find(separator));
    call.result().assign(text.data(), static_cast<int>(text.size()));
}

void evalToLowers(CalcCall& call)
{
    call.result() = call.arg(0);
    stripBlanks(call.result()).to_lower();
}

void evalToUppers(CalcCall& call)
{
    call.result() = call.arg(0);
    stripBlanks(call.result()).to_upper();
}

void evalTrims(CalcCall& call)
{
    StringC& out = call.result();
    out = call.arg(0);
    StringC& side = call.arg(1).to_upper().trim();
    char16_t c = firstOrBlank(call.arg(2));
    bool front = side != u"RIGHT";
    bool back = side != u"LEFT";
    if (back) {
        int end = out.length();
        while (end > 0 && out[end - 1] == c)
            --end;
        out.remove(end, out.length() - end);
    }
    if (front) {
        int start = 0;
        while (start < out.length() && out[start] == c)
            ++start;
        out.remove(0, start);
    }
}

constexpr int kAny = CalcFunctionRow::kAnyNumber;

constexpr CalcFunctionRow kTextRows[] = {
    {.code = PN_AT, .min_args = 1, .max_args = kAny, .eval = &evalAt},
    {.code = PN_CLEARS, .min_args = 1, .max_args = 1, .eval = &evalClears},
    {.code = PN_CONCATS, .min_args = 0, .max_args = kAny, .eval = &evalConcats},
    {.code = PN_DECODEBASE64, .min_args = 1, .max_args = 2, .eval = &evalDecodeBase64},
    {.code = PN_EMPTYS, .min_args = 1, .max_args = 1, .short_result = u"1", .eval = &evalEmptys},
    {.code = PN_ENCODEBASE64, .min_args = 1, .max_args = 2, .eval = &evalEncodeBase64},
    {.code = PN_FILLS, .min_args = 4, .max_args = 4, .eval = &evalFills},
    {.code = PN_GETUUID, .min_args = 0, .max_args = 0, .eval = &evalGetUuid},
    {.code = PN_HEXSTRINGS, .min_args = 1, .max_args = 1, .eval = &evalHexStrings},
    {.code = PN_INDEXS, .min_args = 2, .max_args = 3, .eval = &evalIndexs},
    {.code = PN_LENGTHS, .min_args = 1, .max_args = 1, .short_result = u"0", .eval = &evalLengths},
    {.code = PN_MASKS, .min_args = 1, .max_args = 4, .eval = &evalMasks},
    {.code = PN_NOWS, .min_args = 0, .max_args = 1, .eval = &evalNows},
    {.code = PN_PLACEHOLDERS, .min_args = 2, .max_args = kAny, .eval = &evalPlaceholders},
    {.code = PN_RANDOMS, .min_args = 1, .max_args = kAny, .eval = &evalRandoms},
    {.code = PN_REMOVEALLS, .min_args = 2, .max_args = 2, .eval = &evalRemoveAlls},
    {.code = PN_REPLACEALLS, .min_args = 3, .max_args = 3, .eval = &evalReplaceAlls},
    {.code = PN_SEPSIGN, .min_args = 2, .max_args = 2, .eval = &evalSepSign},
    {.code = PN_SETAT, .min_args = 1, .max_args = kAny, .eval = &evalSetAt},
    {.code = PN_STARTPOINTS, .min_args = 0, .max_args = 1, .eval = &evalStartPoints},
    {.code = PN_STRETCHS, .min_args = 1, .max_args = 1, .eval = &evalStretchs},
    {.code = PN_SUBS, .min_args = 3, .max_args = 3, .eval = &evalSubs},
    {.code = PN_TOKENIZER, .min_args = 4, .max_args = kAny, .short_result = u"0", .eval = &evalTokenizer},
    {.code = PN_TOKENS, .min_args = 3, .max_args = 3, .eval = &evalTokens},
    {.code = PN_TOLOWERS, .min_args = 1, .max_args = 1, .eval = &evalToLowers},
    {.code = PN_TOUPPERS, .min_args = 1, .max_args = 1, .eval = &evalToUppers},
    {.code = PN_TRIMS, .min_args = 1, .max_args = 3, .eval = &evalTrims},
};

} // namespace

std::span<CalcFunctionRow const> calcTextFunctionRows()
{
    return kTextRows;
}
