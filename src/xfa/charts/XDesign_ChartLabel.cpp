/*
 * Reads a value label: after the prototype is taken over come the attributes, then the chart font,
 * then the font and picture children. Keywords are looked up in tables where several spellings may
 * share one value. The display attribute is a comma-separated list whose words switch on separate
 * flags, so one label can show several texts at once.
 */
#include "xfa/charts/XDesign_ChartLabel.h"

#include "xfa/charts/XDesign_ChartPattern.h"

#include <array>

namespace {

// Synonyms map to one value: "inside" and "center" both centre the text, "start" equals "begin"
// and "stop" equals "end".
constexpr std::array<XDesign_ChartKeyword, 8> kBarTextAligns{{
    {u"left", XDesign_ChartLabel::BarTextAlignLeft},
    {u"right", XDesign_ChartLabel::BarTextAlignRight},
    {u"inside", XDesign_ChartLabel::BarTextAlignCenter},
    {u"center", XDesign_ChartLabel::BarTextAlignCenter},
    {u"begin", XDesign_ChartLabel::BarTextAlignBegin},
    {u"start", XDesign_ChartLabel::BarTextAlignBegin},
    {u"end", XDesign_ChartLabel::BarTextAlignEnd},
    {u"stop", XDesign_ChartLabel::BarTextAlignEnd},
}};

constexpr std::array<XDesign_ChartKeyword, 24> kPlacements{{
    {u"auto", XDesign_ChartLabel::PlacementAuto},
    {u"inside", XDesign_ChartLabel::PlacementInside},
    {u"outside", XDesign_ChartLabel::PlacementOutside},
    {u"intermediate", XDesign_ChartLabel::PlacementIntermediate},
    {u"left", XDesign_ChartLabel::PlacementLeft},
    {u"bottom", XDesign_ChartLabel::PlacementLeft},
    {u"right", XDesign_ChartLabel::PlacementRight},
    {u"top", XDesign_ChartLabel::PlacementRight},
    {u"leftToRight", XDesign_ChartLabel::PlacementLeftToRight},
    {u"bottomToTop", XDesign_ChartLabel::PlacementLeftToRight},
    {u"left2Right", XDesign_ChartLabel::PlacementLeftToRight},
    {u"bottom2Top", XDesign_ChartLabel::PlacementLeftToRight},
    {u"rightToLeft", XDesign_ChartLabel::PlacementRightToLeft},
    {u"topToBottom", XDesign_ChartLabel::PlacementRightToLeft},
    {u"right2Left", XDesign_ChartLabel::PlacementRightToLeft},
    {u"top2Bottom", XDesign_ChartLabel::PlacementRightToLeft},
    {u"insideToOutside", XDesign_ChartLabel::PlacementInsideToOutside},
    {u"centerToOutside", XDesign_ChartLabel::PlacementInsideToOutside},
    {u"inside2Outside", XDesign_ChartLabel::PlacementInsideToOutside},
    {u"center2Outside", XDesign_ChartLabel::PlacementInsideToOutside},
    {u"outsideToInside", XDesign_ChartLabel::PlacementOutsideToInside},
    {u"outsideToCenter", XDesign_ChartLabel::PlacementOutsideToInside},
    {u"outside2Inside", XDesign_ChartLabel::PlacementOutsideToInside},
    {u"outside2Center", XDesign_ChartLabel::PlacementOutsideToInside},
}};

constexpr std::array<XDesign_ChartKeyword, 2> kBooleans{{
    {u"false", 0},
    {u"true", 1},
}};

// The display words of a label and the flag each sets.
struct DisplayWord
{
    std::u16string_view word;
    // A pointer to member lets one loop set whichever flag belongs to the word; a new word needs a
    // row here and a bool in the class.
    bool XDesign_ChartLabel::*flag;
};

constexpr std::array<DisplayWord, 4> kDisplayWords{{
    {u"value", &XDesign_ChartLabel::showValue},
    {u"seriesName", &XDesign_ChartLabel::showSeriesName},
    {u"rowName", &XDesign_ChartLabel::showRowName},
    {u"percent", &XDesign_ChartLabel::showPercent},
}};

} // namespace

XDesign_ChartLabel::XDesign_ChartLabel(XML_Bit& element, ProtoPointerList& stack)
{
    // No init call is needed first, as the member initializers in the class give the same
    // defaults. A default changed in one place must be changed in the other too.
    XDesign_Font defaultFont;
    set(element, stack, defaultFont);
}

// Leaves id, font and picture as they are, so calling this on a label already read does not bring
// it back to a fresh state.
void XDesign_ChartLabel::init()
{
    suppressZeroLabels = false;
    showValue = false;
    showSeriesName = false;
    showRowName = false;
    showPercent = false;
    separator = u" ";
    barTextAlign = BarTextAlignCenter;
    placement = PlacementAuto;
}

void XDesign_ChartLabel::set(XML_Bit& element, ProtoPointerList& stack, XDesign_Font& inherited)
{
    // Has to come first: the attributes and children that follow are meant to change what the
    // prototype brought.
    beginChartElement(*this, element, stack);
    readAttributes(element);
    font = inherited;
    forEachChartChild(element, [&](XML_Bit& child) {
        if (child.name == u"font")
            font.set(child, stack);
        else if (child.name == u"picture")
            picture.set(child, stack);
    });
}

void XDesign_ChartLabel::readAttributes(const XML_Bit& element)
{
    const XML_AttributList& a = element.attributes;
    readDisplay(a.Find(u"display"));
    // An empty separator attribute is treated as absent, so the parts of a label cannot be joined
    // with nothing between them this way.
    if (const StringC& text = a.Find(u"separator"); text.length() > 0)
        separator = text;
    applyChartKeyword(kPlacements, a.Find(u"placement"), placement);
    applyChartKeyword(kBarTextAligns, a.Find(u"barTextAlign"), barTextAlign);
    // Seeding the int with the current flag keeps a prototype's setting when the attribute is
    // missing; "false" can switch it off again, unlike the display flags.
    int suppress = suppressZeroLabels ? 1 : 0;
    applyChartKeyword(kBooleans, a.Find(u"suppressZeroLabels"), suppress);
    suppressZeroLabels = suppress == 1;
}

// The words are compared as written, blanks included, and only ever switch a flag on, so the
// flags a prototype set stay set.
void XDesign_ChartLabel::readDisplay(const StringC& display)
{
    // A view into the attribute's text, shortened from the front as words are consumed; the text
    // itself is neither copied nor changed.
    std::u16string_view rest = display.view();
    while (!rest.empty()) {
        const std::size_t comma = rest.find(u',');
        // With no comma left the count is npos, and substr then returns the whole remainder as the
        // last word.
        const std::u16string_view piece = rest.substr(0, comma);
        // For "value,percent" the first piece is "value" and the second "percent", so two flags go
        // on. In "value, percent" the second piece begins with a blank and matches no row; unknown
        // and empty pieces are passed over the same way.
        for (const DisplayWord& row : kDisplayWords)
            if (piece == row.word)
                this->*row.flag = true;
        // Needed before the step below: npos + 1 wraps to 0, so nothing would be removed and the
        // loop would never end.
        if (comma == std::u16string_view::npos)
            break;
        // Drops the word and its comma: in "value,percent" the comma is at 5, so 6 characters go.
        // After a trailing comma the rest is empty and the loop stops.
        rest.remove_prefix(comma + 1);
    }
}

void XDesign_ChartLabel::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    takeChartPrototype(*this, use, stack, &XDesign_Proto::FindChartLabel, XDESIGN_MISSING("label", "Label"));
}
