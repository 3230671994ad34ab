// The reader of inline text commands: a backslash and a command word switch the font of the text
// that follows (weight, posture, lines, size, typeface, shift, colour), set the link of the text
// that follows or the line height of the paragraph, or insert a character.
#include "text/ContentLine.h"

#include "core/EventLogC.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace {

// One unit of a baseline shift or line height command, in points (a millimetre).
constexpr double kCommandUnit = 0.3527777777777778;
// An "up" or "dn" command without a number shifts by this many units.
constexpr int kDefaultShiftUnits = 3;
// "fs" sizes below this many points leave the size as it was.
constexpr double kSmallestSize = 0.0001;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isSeparator(char32_t c)
{
    return c == u'\n' || c == u'\u2029' || c == u'\u2028' || c == u'\v' || c == u'\u0085';
}

StringC restAfter(const StringC& word, int prefixLength)
{
    return StringC(word.view().substr(static_cast<size_t>(prefixLength)));
}

StringC withoutQuotes(StringC text)
{
    text.remove_all(u'"');
    return text;
}

// The rest of a "u+" word as a code point: hexadecimal digits, white space skipped. Zero for
// anything that is no code point of text (no digits, a foreign character, a surrogate, too large).
char32_t codePointOf(const StringC& hex)
{
    char32_t value = 0;
    bool digits = false;
    for (char16_t c : hex.view()) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v')
            continue;
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return 0;
        value = value * 16 + static_cast<char32_t>(digit);
        if (value > kLastCodePoint)
            return 0;
        digits = true;
    }
    if (!digits || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return value;
}

// A line kind command ("ul", "sl", "ol") with its rest.
void applyLine(ContentInlineFont::Line& line, const StringC& rest)
{
    if (rest.contains(u"db")) {
        line.kind = 2;
    } else if (rest.contains(u'w')) {
        line.wordsOnly = true;
        if (line.kind == 0)
            line.kind = 1;
    } else if (rest.startsWith(u"0")) {
        line.kind = 0;
        line.wordsOnly = false;
    } else {
        line.kind = 1;
    }
}

float shiftOf(const StringC& rest)
{
    const int units = rest.length() == 0 ? kDefaultShiftUnits : rest.to_int();
    return static_cast<float>(units * kCommandUnit);
}

void logUnsupported(const StringC& word)
{
    SysLog.Error2NotRepeat(StringC(u"unsupported inline command '%1%' was found"),
                           StringC(u"Es wurde ein nicht unterstuetztes Inline Kommando '%1%' entdeckt"), word,
                           StringC(), StringC(), StringC());
}

void appendCodePoint(StringC& text, char32_t c)
{
    if (c <= 0xFFFF) {
        text.append(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    text.append(static_cast<char16_t>(0xD800 + (c >> 10)));
    text.append(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

// Applies the word and tells what it inserts.
char32_t applyCommand(const StringC& word, ContentParaStyle& style, ContentInlineFont& working,
                      const ContentInlineFont& base, StringC& link)
{
    if (word == StringC(u"n"))
        return u'\n';
    if (word == StringC(u"t"))
        return u'\t';
    if (word.startsWith(u"u+")) {
        const char32_t c = codePointOf(restAfter(word, 2));
        if (c == 0)
            logUnsupported(word);
        return c;
    }
    if (word.startsWith(u"b")) {
        working.bold = restAfter(word, 1) != StringC(u"0");
    } else if (word.startsWith(u"i")) {
        working.italic = restAfter(word, 1) != StringC(u"0");
    } else if (word.startsWith(u"ul")) {
        applyLine(working.underline, restAfter(word, 2));
    } else if (word.startsWith(u"sl")) {
        applyLine(working.lineThrough, restAfter(word, 2));
    } else if (word.startsWith(u"ol")) {
        applyLine(working.overline, restAfter(word, 2));
    } else if (word.startsWith(u"normal")) {
        working.setNormal();
    } else if (word.startsWith(u"plain")) {
        working = base;
    } else if (word.startsWith(u"fs")) {
        const double tenths = restAfter(word, 2).to_double();
        if (std::isfinite(tenths) && tenths >= kSmallestSize)
            working.size = static_cast<float>(tenths / 10);
    } else if (word.startsWith(u"fn")) {
        working.typeface = withoutQuotes(restAfter(word, 2));
    } else if (word.startsWith(u"f")) {
        working.typeface = restAfter(word, 1);
    } else if (word.startsWith(u"up")) {
        working.baselineShift = shiftOf(restAfter(word, 2));
    } else if (word.startsWith(u"dn")) {
        working.baselineShift = -shiftOf(restAfter(word, 2));
    } else if (word.startsWith(u"cn")) {
        // The writer quotes colour texts that hold points or blanks.
        working.color.setFromHTMLAttribute(withoutQuotes(restAfter(word, 2)));
    } else if (word.startsWith(u"lh")) {
        const double thousandths = restAfter(word, 2).to_double();
        if (std::isfinite(thousandths))
            style.lineHeight = static_cast<float>(thousandths / 1000 * kCommandUnit);
    } else if (word.startsWith(u"link")) {
        link = withoutQuotes(restAfter(word, 4));
    } else {
        logUnsupported(word);
    }
    return 0;
}

} // namespace

char32_t ContentLine::setParaFontFromInline(StringC& word, ContentParaStyle& style,
                                            ContentInlineFont& working, const ContentInlineFont& base,
                                            StringC& link)
{
    const char32_t inserted = applyCommand(word, style, working, base, link);
    word.flush();
    return inserted;
}

void ContentLine::setWithInlineFromString(ContentParaStyle& style, const ContentFont& font,
                                          const StringC& text)
{
    const ContentInlineFont base(font);
    ContentInlineFont working = base;
    StringC link;
    StringC pending;
    auto emit = [&](StringC piece) {
        if (piece.length() > 0)
            setFromTabString(working.linked(), piece, link);
    };
    auto emitPending = [&]() {
        if (pending.length() == 0)
            return;
        emit(std::move(pending));
        pending = StringC();
    };
    auto insert = [&](char32_t c) {
        if (c == 0)
            return;
        if (isSeparator(c)) {
            emitPending();
            emit(StringC(static_cast<char16_t>(c)));
        } else {
            appendCodePoint(pending, c);
        }
    };

    // Plain characters are taken into the pending text a run at a time, from runStart to the
    // character that interrupts them.
    const std::u16string_view units = text.view();
    const size_t n = units.size();
    size_t runStart = 0;
    auto takeRun = [&](size_t end) {
        if (end > runStart)
            pending += StringC(units.substr(runStart, end - runStart));
    };
    size_t i = 0;
    while (i < n) {
        const char16_t c = units[i];
        if (c != u'\\') {
            if (isSeparator(c)) {
                takeRun(i);
                emitPending();
                emit(StringC(c));
                runStart = i + 1;
            }
            ++i;
            continue;
        }
        takeRun(i);
        if (i + 1 < n && units[i + 1] == u'\\') {
            pending.append(u'\\');
            i += 2;
            runStart = i;
            continue;
        }
        if (i + 1 == n) {
            runStart = n; // a lone backslash at the end has no word to apply
            break;
        }
        emitPending();
        size_t wordStart = ++i;
        bool quoted = false;
        size_t wordEnd = n;
        for (; i < n; ++i) {
            const char16_t u = units[i];
            if (isSeparator(u) || (!quoted && (u == u' ' || u == u'.'))) {
                wordEnd = i++;
                break;
            }
            if (!quoted && u == u'\\') {
                wordEnd = i;
                break;
            }
            if (u == u'"')
                quoted = !quoted;
        }
        StringC word(units.substr(wordStart, wordEnd - wordStart));
        insert(setParaFontFromInline(word, style, working, base, link));
        runStart = i;
    }
    takeRun(n);
    emitPending();
}
