#pragma once
// One line of a paragraph of rich text: its spans in logical order and the metrics layout gives it.
// The line owns its spans. Spans change owner only through AddSpan(std::unique_ptr), InsertSpans,
// MoveSpanFrom and GetSpanAsPointerToNull, each of which checks its indexes.
#include "core/ListT.h"
#include "core/StringC.h"
#include "text/ContentInlineFont.h"
#include "text/ContentSpan.h"
#include "text/ContentStyle.h"

#include <memory>

class BVFieldList;
class PDFFileC;

// A position inside a line: a span and a code unit of its text. (-1, -1) is undefined; positions
// compare span first.
class SpanPos
{
  public:
    SpanPos() = default;
    SpanPos(int span, int character) : spanIndex(span), charIndex(character) {}

    void reset() { spanIndex = charIndex = -1; }
    void set(int span, int character)
    {
        spanIndex = span;
        charIndex = character;
    }
    bool isUndefined() const { return spanIndex == -1 || charIndex == -1; }
    bool operator<(const SpanPos& other) const
    {
        return spanIndex < other.spanIndex || (spanIndex == other.spanIndex && charIndex < other.charIndex);
    }

    int spanIndex = -1;
    int charIndex = -1;
};

class ContentLine
{
  public:
    enum TrimType : int { TrimLeading = 0, TrimTrailing = 1, TrimBoth = 2, TrimNone = 3 };
    // Spans are added five at a time.
    static constexpr int kSpanGrowth = 5;

    ContentLine() = default;
    ContentLine(const ContentLine&) = delete;
    ContentLine& operator=(const ContentLine&) = delete;
    // A line without spans with the metrics, alignment and hard break of the other.
    static std::unique_ptr<ContentLine> withFieldsOf(const ContentLine& other);

    // --- builders ---
    // A span from a template run with the given text; a span of plain text; a tab span.
    ContentSpan& AppendSpan(const ContentRun& run, const StringC& text);
    ContentSpan& AppendSpan(const ContentFont& font, const StringC& text, const StringC& link);
    ContentSpan& AppendSpan(const ContentFont& font, const StringC& link);
    // The spans of one piece of text: text spans between tab spans. Cleans the text in place.
    void setFromTabString(const ContentFont& font, StringC& text, const StringC& link);
    // The spans of a plain text; every line or paragraph separator gets a span of its own.
    void setWithOutInlineFromString(const ContentFont& font, const StringC& text);
    // The inline-command reader when allowed and the text holds a backslash, else the plain text.
    // The style is the paragraph's own: a line-height command changes it.
    void setFromString(ContentParaStyle& style, const ContentFont& font, const StringC& text,
                       bool inlineCommands);
    // The spans of a text with inline commands (ContentLine_inline.cpp): a backslash and a command
    // word, ended by a blank, a point, a line separator or the next backslash, switch the font of
    // the text that follows or insert a character; two backslashes stand for one.
    void setWithInlineFromString(ContentParaStyle& style, const ContentFont& font, const StringC& text);
    // Re-reads every span whose text holds a backslash or a line feed (a field value may have
    // brought them in): the inline-command reader in the span's font, else the plain builder.
    void resolveInlineSequenzes();
    // Applies one command word (without its backslash) and empties it. Returns the code point to
    // insert, 0 for none. A word that is no command is logged once per run.
    static char32_t setParaFontFromInline(StringC& word, ContentParaStyle& style, ContentInlineFont& working,
                                          const ContentInlineFont& base, StringC& link);

    // --- the span list ---
    // Appends a deep copy and returns it.
    ContentSpan& AddSpan(const ContentSpan& span);
    // Appends the span; the line owns it.
    ContentSpan& AddSpan(std::unique_ptr<ContentSpan> span);
    // Moves every span of the list, in order, before the span at the index (outside 0..count-1:
    // appends). The list is left empty.
    void InsertSpans(ListT<ContentSpan>& list, int index);
    // Takes the span at `from` out of the other line and puts it before the span at `to` of this
    // line (outside 0..count-1: appends). False, and nothing moves, when `from` is not in the other
    // line.
    bool MoveSpanFrom(ContentLine& other, int from, int to);
    void ClearSpans() { spans.Flush(); }
    int SpanCount() const { return spans.count(); }
    // The index must be valid (std::out_of_range otherwise); LastSpan needs a span.
    ContentSpan& SpanAt(int index);
    const ContentSpan& SpanAt(int index) const;
    ContentSpan& LastSpan();
    // Hands the span at the index to the caller; an empty span keeps its slot until RemoveSpan.
    // Null when the index is not valid.
    std::unique_ptr<ContentSpan> GetSpanAsPointerToNull(int index);
    // Deletes the span at the index; an index outside the line does nothing.
    void RemoveSpan(int index) { spans.RemoveEntry(index); }

    // The spans' texts in order, without separators.
    StringC getAsString() const;
    // Some span has text (a line of tab spans only is not used).
    bool is_used() const;

    // Replaces the field references of every span, each with an empty expansion stack.
    void substituteFields(const BVFieldList& first, const BVFieldList& second);

    // --- tabs ---
    // Replaces every span holding TAB characters by text spans and tab spans.
    void resolveTabs();
    // Width of the text from the span up to the next blank, no-break space or tab span.
    float getDistanceToNextSpace(int fromSpan);
    // Width of the text from the span up to the decimal separator that aligns on a decimal stop.
    float getDistanceToDecimalSeparator(char16_t separator, int fromSpan);

    // --- layout ---
    // Trims the line's ends and collapses blank runs.
    void trimSpaceRun();
    // Measures the line in the place and tells where it must end (breakPos) and where the next
    // line starts (nextPos, undefined when nothing but blanks follows). Both must be undefined on
    // entry. breakPos stays undefined when the first character does not fit the place.
    void calculateLineBreak(const ContentPlace& place, TextRenderingTypeE type, const ContentParaStyle& style,
                            SpanPos& breakPos, SpanPos& nextPos, const ContentTabStops& tabStops,
                            char16_t decimalSeparator, bool firstLine);
    void trimLine(TrimType trim, TextRenderingTypeE type);
    void calculateHeight(TextRenderingTypeE type, bool fontHeightOnly);
    // The line's descent (the first span's); the height of a line without spans.
    float getBaselinePos() const;
    // indentLeft + marginRight + the widths of the spans.
    float getWidth();

    // --- drawing ---
    // Draws the line; y goes in as its top and comes out as its bottom. The place gives the width,
    // originX the x of its left edge.
    void apply(PDFFileC& file, const ContentPlace& place, TextRenderingTypeE type, float& y, float originX);

    int alignment = 0; // 0 left, 1 center, 2 right, 3 justify
    float height = 0;
    float textHeight = 0;
    float lineWidth = 0;
    float indentLeft = 0;
    float marginRight = 0;
    bool hardBreak = false;
    ListT<ContentSpan> spans{kSpanGrowth};

  private:
    // Where the tab span at index k moves the pen: its stop position and its width.
    struct TabPlacement
    {
        float stop;
        float width;
    };
    TabPlacement placeTab(int k, float x, float textEnd, float lastStop, const ContentTabStops& tabStops,
                          char16_t decimalSeparator);
};
