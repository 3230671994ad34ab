#pragma once
// One paragraph of rich text: its lines, its font, a copy of its style, its effective tab stops and
// the size layout gives it. The paragraph owns its lines (and they their spans).
#include "core/ListT.h"
#include "core/StringC.h"
#include "text/ContentLine.h"
#include "text/ContentStyle.h"
#include "text/XFE_FontLinkC.h"

#include <memory>

class BVFieldList;
class PDFFileC;
class XML_Bit;
class XDesign_Border;

class ContentParagraph
{
  public:
    // Lines are added five at a time.
    static constexpr int kLineGrowth = 5;

    ContentParagraph() = default;
    ContentParagraph(const ContentParagraph&) = delete;
    ContentParagraph& operator=(const ContentParagraph&) = delete;

    // The lines' texts joined by U+2028.
    StringC getAsString() const;
    // The first border of the style; null when it has none.
    const XDesign_Border* getBorder() const;
    bool is_used() const;
    // The paragraph as a p element (line -1: all lines, joined by spans holding a br), or one of
    // its lines as a paragraph of its own; null (empty) when there are no lines or no such line.
    std::unique_ptr<XML_Bit> getAsHTMLBit(int line) const;
    StringC getAsHTMLString(int line) const;
    // Puts the line before the line at the index (outside 0..count-1: appends); the paragraph owns
    // it. Returns the line.
    ContentLine& InsertLine(std::unique_ptr<ContentLine> line, int index);

    // --- building ---
    // Fills an empty paragraph from plain text in the style and font; cleans the caller's string.
    void setFromString(const ContentParaStyle& style, const ContentFont& font, StringC& text, bool inlineCommands);
    // Fills an empty paragraph from template rich text: every LF of a run starts a new line, and the
    // line it ends gets a hard break.
    ContentParagraph& operator=(const ContentTemplateParagraph& source);
    // Re-reads every line's commands, then starts a new line at every span beginning with a line feed.
    void resolveInlineSequenzes();
    // Puts every line into visual order (right-to-left and mixed text); a line that is already in
    // order stays as it is. A separator (CR) inside a line ends it there.
    void reorderBiDi();
    // Splits lines at line-end spans (U+2028, VT).
    void realizeEndCharacters();

    // Replaces the field references of every line.
    void substituteFields(const BVFieldList& first, const BVFieldList& second);

    // --- layout ---
    void resolveTabs();
    void trimSpaceRun();
    // Breaks and measures the paragraph in the place. True when a line holding text had to be
    // emptied because its first character is wider than the place.
    bool calculateDimensionAndLineBreaks(const ContentPlace& place, TextRenderingTypeE type, bool firstParagraph,
                                         char16_t decimalSeparator);
    float getLastBaseLinePosition() const;

    // --- drawing ---
    // Draws the shown lines; y goes in as the paragraph's top and comes out as its bottom.
    void apply(PDFFileC& file, const ContentPlace& place, TextRenderingTypeE type, float& y, float originX);

    ListT<ContentLine> lines{kLineGrowth};
    XFE_FontLinkC font;
    ContentParaStyle para;
    ContentTabStops tabStops;
    float height = 0;
    float width = 0;
    int lineCount = 0;
};
