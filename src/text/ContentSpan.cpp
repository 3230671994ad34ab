// A span: its text operations, the builders that fill it, its measures (width, heights, words,
// ellipsis) and its drawing.
#include "text/ContentSpan.h"

#include "config/PDFSettingsC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

#include <algorithm>
#include <cmath>

namespace {

// Baseline shifts and line heights at or below this many points are none.
constexpr float kNoLength = 0.0001f;
// The font height of the QOLM rendering adds this much of the font size to the font's own height,
// and at least one font size is taken for the font's own height.
constexpr double kQolmExtraHeight = 0.2;
constexpr double kQolmSmallestHeight = 1.0;
constexpr char16_t kEllipsis = u'\u2026';
constexpr char16_t kNoBreakSpace = u'\u00A0';

// U+00A0 is missing on purpose of the trimming functions: no-break spaces at either end of a text
// stay.
bool isWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r'; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Empty text and a single blank are not worth showing; two blanks are.
bool isWorthShowing(const StringC& text) { return text.length() > 1 || (text.length() == 1 && text[0] != u' '); }

} // namespace

// A member added to the class has to be added here and in operator= as well, or copies leave it
// behind.
ContentSpan::ContentSpan(const ContentSpan& other)
    : words(other.words), font(other.font), spaceRun(other.spaceRun), baselineShift(other.baselineShift),
      descent(other.descent), lineHeight(other.lineHeight), width(other.width), tabCount(other.tabCount),
      link(other.link), volume(other.volume)
{
}

ContentSpan& ContentSpan::operator=(const ContentSpan& other)
{
    if (this == &other)
        return *this;
    words = other.words;
    font = other.font;
    spaceRun = other.spaceRun;
    baselineShift = other.baselineShift;
    descent = other.descent;
    lineHeight = other.lineHeight;
    width = other.width;
    tabCount = other.tabCount;
    link = other.link;
    volume = other.volume;
    return *this;
}

// --- builders ---------------------------------------------------------------------------------

void ContentSpan::set(const ContentRun& run, const StringC& text)
{
    // Only what the run describes is set. Words, width and descent keep their old values until the
    // span is measured again.
    volume = text;
    font = run.font.link;
    tabCount = static_cast<int16_t>(run.tabCount);
    baselineShift = run.baselineShift;
    spaceRun = run.spaceRun;
    lineHeight = run.lineHeight;
    link = run.link;
}

void ContentSpan::setFromString(const ContentFont& source, const StringC& text, const StringC& target)
{
    // Marked as a space run, so trimSpaceRun() leaves repeated blanks in this text alone. The tab
    // count is not reset; on a span that was a tab, the text would stay hidden behind it.
    font = source.link;
    volume = text;
    spaceRun = true;
    link = target;
    baselineShift = source.baselineShift;
}

void ContentSpan::setTab(const ContentFont& source, const StringC& target)
{
    // From here on the tab count decides: getAsString(), getWidth() and cutToWords() no longer
    // look at the text.
    font = source.link;
    tabCount = 1;
    link = target;
}

// --- text --------------------------------------------------------------------------------------

void ContentSpan::TrimInVolumeLeadingWhitespace()
{
    int first = 0;
    while (first < volume.length() && isWhite(volume[first]))
        ++first;
    if (first > 0)
        volume.remove(0, first);
}

void ContentSpan::TrimInVolumeTrailingWhitespace()
{
    int last = volume.length();
    while (last > 0 && isWhite(volume[last - 1]))
        --last;
    if (last < volume.length())
        volume.remove(last, volume.length() - last);
}

void ContentSpan::RemoveFromVolume(int position, int count)
{
    // A position outside the text changes nothing. A negative or too large count means up to the
    // end: position 4, count 5 in "abcdef" leaves "abcd". Comparing with length - position avoids
    // an overflow of position + count.
    if (position < 0 || position >= volume.length())
        return;
    if (count < 0 || count > volume.length() - position)
        count = volume.length() - position;
    volume.remove(position, count);
}

StringC ContentSpan::getAsString() const
{
    if (tabCount > 0)
        return StringC(u'\t', tabCount);
    return volume;
}

// --- measures ----------------------------------------------------------------------------------

void ContentSpan::trimSpaceRun()
{
    if (spaceRun)
        return;
    // Compacts in place: kept never passes i, so no unread character is overwritten. "a", three
    // blanks, "b" shrinks from 5 to 3 units, and a run at the start keeps one blank.
    int kept = 0;
    for (int i = 0; i < volume.length(); ++i) {
        if (volume[i] == u' ' && kept > 0 && volume[kept - 1] == u' ')
            continue;
        volume[kept++] = volume[i];
    }
    if (kept < volume.length())
        volume.remove(kept, volume.length() - kept);
}

float ContentSpan::getWidth()
{
    // A tab's width depends on where it stands, so it is set from outside and only handed back
    // here.
    if (tabCount > 0)
        return width;
    width = font.stringWidth(volume.view());
    return width;
}

float ContentSpan::getFontHeight(TextRenderingTypeE type, bool)
{
    // Besides returning the height, this sets descent, the part of it below the baseline. Font
    // values are per unit of font size and are multiplied by the size at the end.
    const float size = font.GetSize();
    switch (type) {
    case RenderingFovra52:
        descent = font.getDescender(true) * size;
        return (font.getAscender(true) + font.getDescender(true)) * size;
    case RenderingAdobe6:
        descent = font.getDescender(true) * size;
        return (font.getAscender(true) + font.getDescender(true) + font.getLineGap(true)) * size;
    case RenderingAdobe7: {
        // With a factor of 1.2, size 10, no leading and a descender of 0.2, the height is 12 and
        // the descent 4. With a leading of 0.1 and an ascender of 0.9, the height is 13 and the
        // descent again 4.
        const float factor = static_cast<float>(GlPDFSettings.xdpLineHeightFactor);
        const float lead = font.getLeading(true);
        if (lead > 0) {
            descent = (lead + factor - font.getAscender(true)) * size;
            return (lead + factor) * size;
        }
        descent = (factor - 1 + font.getDescender(true)) * size;
        return factor * size;
    }
    case RenderingQolm: {
        // Ascender 0.7 and descender 0.2 add up to 0.9, which is raised to 1.0; at size 10 the
        // height is 12 and the descent 4.
        const double asc = font.getAscender(true);
        const double desc = font.getDescender(true);
        descent = static_cast<float>((desc + kQolmExtraHeight) * size);
        return static_cast<float>((std::max(asc + desc, kQolmSmallestHeight) + kQolmExtraHeight) * size);
    }
    case RenderingXft:
        break;
    }
    return 0;
}

float ContentSpan::getLineSpaceHeight(TextRenderingTypeE type)
{
    if (lineHeight <= kNoLength)
        return getFontHeight(type);
    // getFontHeight() has to run first because it sets the descent that is corrected next. The
    // whole difference goes below the baseline: a font height of 12 with descent 4 in a line
    // height of 15 gives descent 7, and the baseline stays 8 below the top.
    const float font_height = getFontHeight(type);
    descent += lineHeight - font_height;
    return lineHeight;
}

float ContentSpan::cutToWords()
{
    // A tab becomes one word as wide as the span, so its width has to be known before this call.
    words.Flush();
    if (tabCount > 0) {
        words.AddAsPointer(std::make_unique<ContentWord>(width));
        return width;
    }
    // Negative means not measured yet; one measurement serves all runs of blanks in the span.
    float blank = -1; // measured at the first run of blanks
    float blanks_before = 0;
    float total = 0;
    const int length = volume.length();
    int i = 0;
    // Blanks belong to the word that follows them. "ab", two blanks, "cd", one blank gives three
    // words: "ab" with nothing before it, "cd" with two blanks before it, and one without text for
    // the last blank. Only U+0020 separates words.
    while (i < length) {
        int end = i;
        if (volume[i] == u' ') {
            while (end < length && volume[end] == u' ')
                ++end;
            if (blank < 0)
                blank = font.stringWidth(u" ");
            blanks_before = static_cast<float>(end - i) * blank;
            if (end == length) {
                total += words.AddAsPointer(std::make_unique<ContentWord>(font, blanks_before))->getWidth();
                break;
            }
        } else {
            while (end < length && volume[end] != u' ')
                ++end;
            StringC word;
            word.substring(volume, i, end - i);
            total += words.AddAsPointer(std::make_unique<ContentWord>(font, blanks_before, word))->getWidth();
            blanks_before = 0;
        }
        i = end;
    }
    return total;
}

void ContentSpan::reduceText(float maxWidth)
{
    if (maxWidth <= 0) {
        volume.flush();
        return;
    }
    // Text that fits keeps its wording and gets no ellipsis. Words cut earlier are not renewed by
    // this function, and apply() prefers them to the text, so cutToWords() has to follow.
    float current = getWidth();
    if (current <= maxWidth)
        return;
    const float ellipsis = font.stringWidth(std::u16string_view(&kEllipsis, 1));
    // A limit no wider than the ellipsis empties the text. Just above it, the loop may remove
    // every character and leave the ellipsis alone.
    if (maxWidth <= ellipsis) {
        volume.flush();
        return;
    }
    // Whole code points go, so that no half of a surrogate pair stays behind.
    while (volume.length() > 0 && current > maxWidth - ellipsis) {
        int units = 1;
        const int last = volume.length() - 1;
        if (last > 0 && isLowSurrogate(volume[last]) && isHighSurrogate(volume[last - 1]))
            units = 2;
        // Subtracts the width of the removed end instead of measuring the rest again, so it must
        // be measured before it is removed.
        current -= font.stringWidth(volume.view().substr(static_cast<size_t>(last + 1 - units)));
        volume.remove(last + 1 - units, units);
    }
    volume.append(kEllipsis);
    // Stores the true width of the shortened text, since the running value leaves out the
    // ellipsis.
    getWidth();
}

// --- drawing -----------------------------------------------------------------------------------

void ContentSpan::apply(PDFFileC& file, float& x, float& y)
{
    // The link look goes into the span's own font, and has to be there before font.apply() hands
    // the font to the page.
    if (link.is_used()) {
        if (GlPDFSettings.linkUnderline)
            font.setUnderline(1, /*wordsOnly=*/false);
        if (GlPDFSettings.linkColor.is_used())
            font.color.setFromHTMLAttribute(GlPDFSettings.linkColor);
    }
    font.apply(file);
    PDFlibAdapter& kit = file.getAdapter();
    const float x0 = x;
    // The shift applies to this span only; y stays as it is for the spans that follow. Each word
    // gets its own copy of the baseline for the same reason.
    const float baseline = (baselineShift > kNoLength || baselineShift < -kNoLength) ? y + baselineShift : y;
    if (words.count() > 0) {
        for (int i = 0; i < words.count(); ++i) {
            float word_baseline = baseline;
            words[i].apply(file, font, x, word_baseline);
        }
    } else {
        // Replaced first, so a lone no-break space is also treated as not worth showing. x moves
        // on by the stored width in either case, which requires an earlier measurement.
        volume.replace_all(kNoBreakSpace, u' ');
        if (isWorthShowing(volume)) {
            kit.set_text_pos(x, baseline);
            file.showText(volume);
        } else {
            kit.insert_empty_pdfua_table_cell();
        }
        x += width;
    }
    if (font.hasSpanLines())
        font.applyAttributes(file, x0, x, baseline, /*words=*/false);
    if (link.is_used()) {
        const int action = file.link_actions.findOrCreateID(link, kit);
        // A negative number means there is no action to attach, and the text stays without an
        // annotation.
        if (action >= 0) {
            const float d = font.getDescender();
            const float size = font.GetSize();
            kit.add_link_annotation(x0, baseline - d, x0 + width, baseline - d + size, action,
                                    GlPDFSettings.linkBorder);
        }
    }
}
