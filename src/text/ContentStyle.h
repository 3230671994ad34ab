#pragma once
// What a rich text is built and laid out with, as plain data of the text layout: the rendering
// type that picks the height rules, a font (link and baseline shift), a run of template rich text,
// a paragraph style with its tab stops, and the place the text is laid out in.
//
// The template elements (para, font, rich-text runs, the box of a field or draw) sit above the text
// layout and hand their values down in these forms; the text layout never reads a template element
// itself. A paragraph style's borders are template elements: the style only carries them to the
// renderer and never looks inside, so they are held as immutable shared objects, which a copied
// style shares instead of copying.
#include "core/StringC.h"
#include "text/XFE_FontLinkC.h"

#include <memory>
#include <vector>

class XDesign_Border;

// The height rules of layout. The placing method of the PDF settings chooses one of 0 to 3 for XDP
// designs; legacy XFT designs use RenderingXft. 4 is not used; every value above 3 acts as
// RenderingXft.
enum TextRenderingTypeE : int {
    RenderingFovra52 = 0,
    RenderingAdobe6 = 1,
    RenderingAdobe7 = 2,
    RenderingQolm = 3,
    RenderingXft = 5,
};

// One tab stop: its kind (0 left, 1 center, 2 right, 3 decimal) and its position in points from
// the left edge of the place.
struct ContentTabStop
{
    enum KindE : int { Left = 0, Center = 1, Right = 2, Decimal = 3 };

    int alignment = Left;
    float position = 0;
};

// The tab stops of a paragraph, in strictly increasing position, and the interval of the default
// stops beyond them.
class ContentTabStops
{
  public:
    // No stops; the interval of the TABINTERVAL setting.
    ContentTabStops();

    // The TABINTERVAL setting of the PDF texts. An interval of 0.001 points or less could not move
    // a tab anywhere: it is replaced by 36 points and a warning is written once per run.
    static float settingInterval();

    // Appends a stop when it lies above 0.001 points and beyond the last stop; false when skipped.
    bool add(int alignment, float position);
    void flush();

    std::vector<ContentTabStop> stops;
    float defaultInterval;
};

// The style of a paragraph (a copy of the template's "para"): lengths in points, alignments
// horizontal 0 left, 1 center, 2 right, 3 justify, 4 justify all; vertical 0 top, 1 middle,
// 2 bottom.
struct ContentParaStyle
{
    StringC id;
    float lineHeight = 0;
    float spaceAbove = 0;
    float spaceBelow = 0;
    float marginLeft = 0;
    float marginRight = 0;
    float textIndent = 0;    // first-line indent, never negative
    float hangingIndent = 0; // the magnitude of a negative text indent
    int hAlign = 0;
    int vAlign = 0;
    ContentTabStops tabStops;
    std::vector<std::shared_ptr<const XDesign_Border>> borders;
};

// A font as the builders take it: the font link of a template font (XDesign_Font::linkFont) and
// the font's baseline shift (points, positive upwards).
struct ContentFont
{
    XFE_FontLinkC link;
    float baselineShift = 0;
};

// One run of template rich text with every property a span takes from it.
struct ContentRun
{
    ContentFont font;
    StringC text;
    bool spaceRun = false;
    float baselineShift = 0;
    float lineHeight = 0;
    int tabCount = 0;
    StringC link;
};

// One paragraph of template rich text: its font, its style, the tab stops its own style attributes
// produced, and its runs in order.
struct ContentTemplateParagraph
{
    ContentFont font;
    ContentParaStyle para;
    ContentTabStops tabStops;
    std::vector<ContentRun> runs;
};

// The rich-text content of a template value or caption, paragraph by paragraph.
struct ContentTemplateContent
{
    std::vector<ContentTemplateParagraph> paragraphs;
};

// The place a text is laid out in (the box of a field, draw or caption), in points. A value below
// 0.0001 is not set; a width or height below 0.0001 grows with the text. Layout fixes a growable
// size and clears the limits.
struct ContentPlace
{
    // Whether a character ending at x fits: x <= maxW when maxW is set, else x <= w.
    bool isXPlace(float x) const;

    float w = 0;
    float h = 0;
    float minW = 0;
    float maxW = 0;
    float minH = 0;
    float maxH = 0;
};
