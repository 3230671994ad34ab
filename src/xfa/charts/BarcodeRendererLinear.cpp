// Linear symbols: bars and spaces of up to four width classes with one centred text line, and the
// EAN/UPC family with guard bars, digit groups printed into the gaps between the bars and add-ons.
#include "xfa/charts/BarcodeRendererC.h"

#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontLinkC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeResultC.h"

#include <vector>

namespace {

// The numbers are compared with textPlace of the definition. kPlaceStandard does not reach the
// layout code, because draw1DSimple first replaces it with kPlaceBelow and drawEANUPC with
// kPlaceBelowEmbedded.
enum TextPlacementE : int {
    kPlaceStandard = 0,
    kPlaceNone = 1,
    kPlaceFull = 2,
    kPlaceBelow = 3,
    kPlaceAbove = 4,
    kPlaceBelowEmbedded = 5,
    kPlaceAboveEmbedded = 6,
    kPlaceBelowPartially = 7,
    kPlaceAbovePartially = 8,
};

// These markers stand between the element letters of a row and have no width. drawEANUPC uses them
// to find where a digit group may be printed; draw1DSimple skips them.
constexpr char16_t kGapOpens = 0xFF;
constexpr char16_t kAddOnGapOpens = 0xFD;
constexpr char16_t kGapCloses = 0xFE;
constexpr int kUPC12 = 17;

// A vertical span of bars above the page's origin, in points; a second piece when `split`.
struct BarSpan
{
    float from = 0;
    float to = 0;
    bool split = false;
    float from2 = 0;
    float to2 = 0;
};

// How a placement of the simple renderer sets its bars and its text.
struct SimpleLayout
{
    BarSpan outside; // bars outside the text gap
    BarSpan inside;  // bars within it
    bool gap = false;
    float baseline = 0;
};

// The caller passes 0 as bottomDescender to set the text on the area's lower edge; only the three
// placements below the bars use it. With y0 = 0, H = 50, s = 10 and a descender of 2, kPlaceBelow
// gives bars from 12 to 50 and a baseline at 2.
SimpleLayout simpleLayout(int placement, float y0, float H, float s, float descender, float bottomDescender)
{
    SimpleLayout l;
    l.outside = {y0, y0 + H};
    switch (placement) {
    case kPlaceFull:
        l.gap = true;
        // The bars are cut in two around a strip one font size high. With y0 = 0, H = 50 and s =
        // 10 the pieces run from 0 to 20 and from 30 to 50, and the text stands between them.
        l.inside = {y0, y0 + (H - s) / 2, true, y0 + (H + s) / 2, y0 + H};
        l.baseline = y0 + (H - s) / 2 + descender;
        break;
    case kPlaceBelow:
        l.outside = {y0 + 1.2f * s, y0 + H};
        l.baseline = y0 + bottomDescender;
        break;
    case kPlaceAbove:
        l.outside = {y0, y0 + H - 1.2f * s};
        l.baseline = y0 + H - 1.2f * s + 1.2f * descender;
        break;
    case kPlaceBelowEmbedded:
        l.gap = true;
        l.inside = {y0 + s, y0 + H};
        l.baseline = y0 + bottomDescender;
        break;
    case kPlaceAboveEmbedded:
        l.gap = true;
        l.inside = {y0, y0 + H - s};
        l.baseline = y0 + H - s + descender;
        break;
    case kPlaceBelowPartially:
        l.gap = true;
        // Bars beside the text reach halfway into the text line, while those above it stop a full
        // font size up.
        l.outside = {y0 + s / 2, y0 + H};
        l.inside = {y0 + s, y0 + H};
        l.baseline = y0 + bottomDescender;
        break;
    case kPlaceAbovePartially:
        l.gap = true;
        l.outside = {y0, y0 + H - s / 2};
        l.inside = {y0, y0 + H - s};
        l.baseline = y0 + H - s + descender;
        break;
    // kPlaceNone lands here as well. Its baseline goes unused, since draw1DSimple then prints no
    // text.
    default: // LEFT, RIGHT
        l.baseline = y0;
        break;
    }
    return l;
}

// The EAN group prints its digits a little lower and starts its guard bars half a font size up.
bool isEANGroup(int type)
{
    return type != kUPC12;
}

// One piece of the display text: `length` characters starting at `from` go into the gap with index
// `gap`. Index 0 is the space before the first guard bars.
struct GapText
{
    int gap;
    int from;
    int length;
    bool addOn;
};

// `needs` must stay above the highest gap index in `texts`, because fillGapTexts checks nothing
// else before it indexes the gaps.
struct GapTable
{
    std::vector<int> types;
    int needs;
    std::vector<GapText> texts;
};

const std::vector<GapTable>& gapTables()
{
    static const std::vector<GapTable> tables = {
        {{10}, 3, {{1, 0, 4, false}, {2, 4, 4, false}}},
        {{11, 12}, 5, {{1, 0, 4, false}, {2, 4, 4, false}, {4, 8, 5, true}}},
        {{13, 68}, 3, {{0, 0, 1, false}, {1, 1, 6, false}, {2, 7, 6, false}}},
        {{14, 15, 69}, 5, {{0, 0, 1, false}, {1, 1, 6, false}, {2, 7, 6, false}, {4, 13, 5, true}}},
        {{17, 34}, 4, {{0, 0, 1, false}, {1, 1, 5, false}, {2, 6, 5, false}, {3, 11, 1, false}}},
        {{35, 36}, 5, {{0, 0, 1, false}, {1, 1, 5, false}, {2, 6, 5, false}, {4, 12, 5, true}}},
        {{37}, 3, {{0, 0, 1, false}, {1, 1, 6, false}, {2, 7, 1, false}}},
        {{38, 39}, 4, {{0, 0, 1, false}, {1, 1, 6, false}, {3, 8, 5, true}}},
    };
    return tables;
}

// Cuts the display text into the gaps; with fewer gaps than the type needs no gap gets a text.
void fillGapTexts(int type, const StringC& display, std::vector<KVBarcodeGapC>& gaps)
{
    for (const GapTable& table : gapTables()) {
        bool matches = false;
        for (int t : table.types)
            matches = matches || t == type;
        if (!matches)
            continue;
        // Leaving here keeps the gap texts as they were, so the symbol is drawn without its digits
        // instead of with misplaced ones.
        if (static_cast<int>(gaps.size()) < table.needs)
            return;
        for (const GapText& text : table.texts) {
            KVBarcodeGapC& gap = gaps[static_cast<std::size_t>(text.gap)];
            // For type 13 the text 4006381333931 is cut into 4 for gap 0, 006381 for gap 1 and
            // 333931 for gap 2.
            gap.text.substring(display, text.from, text.length);
            gap.addOn = gap.addOn || text.addOn;
        }
        return;
    }
}

} // namespace

void BarcodeRendererC::draw1DSimple(const KVBarcodeResultC& result)
{
    if (definition_.textPlace == kPlaceStandard)
        definition_.textPlace = kPlaceBelow;
    const StringC& row = result.getMetaDataItem(0);
    // W goes in as the available width and comes back as the width of the symbol. The text is
    // therefore centred on the bars, not on the area.
    float W = widthBudget();
    BarWidths widths;
    if (!resolveWidths(row, true, W, widths))
        return;

    const float x0 = frame_.x;
    const float y0 = frame_.y;
    const float H = heightBudget();
    const float s = font_.GetSize();
    const float descender = font_.getDescender(false);
    const int placement = definition_.textPlace;
    const SimpleLayout layout =
        simpleLayout(placement, y0, H, s, descender, definition_.allignBottomText ? 0.0f : descender);

    // The text is measured before the bars are drawn, because the gap placements shorten the bars
    // that its extent touches.
    float gapStart = 0;
    float gapEnd = 0;
    if (placement != kPlaceNone) {
        font_.apply(file_);
        const StringC& text = result.getDisplayText();
        const float textWidth = font_.stringWidth(text.view());
        if (W < textWidth)
            textDoesNotFit();
        else
            showText(text, x0 + (W - textWidth) / 2, layout.baseline);
        const float blank = font_.stringWidth(u" ");
        // A sixth of a blank is kept free on both sides. With x0 = 0, W = 100, a text width of 40
        // and a blank of 3, the gap runs from 29.5 to 70.5.
        gapStart = x0 + W / 2 - textWidth / 2 - blank / 6;
        gapEnd = x0 + W / 2 + textWidth / 2 + blank / 6;
    }

    // Bars are stroked lines, so butt caps matter: other caps would lengthen a bar by half its
    // width at both ends.
    beginPaths();
    strokeInFontColour();
    float x = x0;
    for (char16_t code : row.view()) {
        const bool bar = code >= u'A' && code <= u'D';
        const bool space = code >= u'a' && code <= u'd';
        if (!bar && !space)
            continue;
        const float w = bar ? widths.bar[code - u'A'] : widths.space[code - u'a'];
        if (bar) {
            // A bar that overlaps the gap even partly counts as inside. With a gap from 29.5 to
            // 70.5, a bar from 29 to 30 is shortened.
            const bool inGap = layout.gap && x + w > gapStart && !(x > gapEnd);
            const BarSpan& span = inGap ? layout.inside : layout.outside;
            PDFlibAdapter& kit = file_.getAdapter();
            // The line runs through the middle of the bar, so its stroke covers x to x + w. Widths
            // differ between bars and a path is stroked with one line width, hence a stroke per
            // bar.
            file_.setlinewidth(w);
            kit.moveto(x + w / 2, span.from);
            kit.lineto(x + w / 2, span.to);
            if (span.split) {
                kit.moveto(x + w / 2, span.from2);
                kit.lineto(x + w / 2, span.to2);
            }
            kit.stroke();
        }
        x += w;
    }
}

void BarcodeRendererC::drawEANUPC(const KVBarcodeResultC& result)
{
    if (definition_.textPlace == kPlaceStandard)
        definition_.textPlace = kPlaceBelowEmbedded;
    const int placement = definition_.textPlace;
    const float x0 = frame_.x;
    const float y0 = frame_.y;
    const float H = heightBudget();
    const float s = font_.GetSize();
    // Height of the strip kept free for digits under the bars; other placements leave the bars
    // inside gaps at full height.
    const float t = placement == kPlaceBelowEmbedded ? s : 0.0f;
    const float h = H - t;

    // Offsets from y0 for the add-on's bars. With kPlaceBelowEmbedded, H = 60 and s = 10 they run
    // from 10 to 60 by default, 10 to 35 for format 1, 0 to 50 for format 2 and 10 to 50 for
    // format 3.
    float addOnFrom = t;
    float addOnTo = H;
    switch (definition_.addOnFormat) {
    case 1:
        addOnTo = t + h / 2;
        break;
    case 2:
        addOnFrom = 0;
        addOnTo = H - s;
        break;
    case 3:
        addOnTo = H - s;
        break;
    default:
        break;
    }

    const StringC& row = result.getMetaDataItem(0);
    float W = widthBudget();
    BarWidths widths;
    if (!resolveWidths(row, false, W, widths))
        return;
    beginPaths();
    strokeInFontColour();

    const bool eanGroup = isEANGroup(definition_.type);
    float x = x0;
    // Without text the gap markers have no effect, and the add-on's bars get the full height
    // whatever the add-on format.
    if (placement == kPlaceNone) {
        for (char16_t code : row.view()) {
            const bool bar = code >= u'A' && code <= u'D';
            if (bar)
                drawVerticalBar(x, widths.bar[code - u'A'], y0, y0 + H);
            if (code >= u'a' && code <= u'd')
                x += widths.space[code - u'a'];
            else if (bar)
                x += widths.bar[code - u'A'];
        }
        return;
    }

    // The row starts inside gap 0, opened at the left edge, so that a leading digit can stand
    // before the first guard bars. The list is thus never empty when a marker refers to its last
    // entry.
    bool inGap = true;
    bool inAddOn = false;
    std::vector<KVBarcodeGapC> gaps{KVBarcodeGapC(x0)};
    for (char16_t code : row.view()) {
        if (code == kGapOpens || code == kAddOnGapOpens) {
            gaps.emplace_back(x);
            inGap = true;
            // Once set, the flag stays set: later gaps in the row belong to the add-on too.
            inAddOn = inAddOn || code == kAddOnGapOpens;
            continue;
        }
        if (code == kGapCloses) {
            gaps.back().end = x;
            inGap = false;
            continue;
        }
        if (code >= u'a' && code <= u'd') {
            x += widths.space[code - u'a'];
            continue;
        }
        if (code < u'A' || code > u'D')
            continue;
        const float w = widths.bar[code - u'A'];
        // Bars within a gap carry data and leave room for the digits. The others are guard bars
        // and reach further down, to y0 or, for the EAN group with embedded text, to half a font
        // size above it.
        if (inGap && inAddOn)
            drawVerticalBar(x, w, y0 + addOnFrom, y0 + addOnTo);
        else if (inGap)
            drawVerticalBar(x, w, y0 + t, y0 + t + h);
        else
            drawVerticalBar(x, w, eanGroup && placement == kPlaceBelowEmbedded ? y0 + s / 2 : y0, y0 + H);
        x += w;
    }
    gaps.back().end = x;

    fillGapTexts(definition_.type, result.getDisplayText(), gaps);
    font_.apply(file_);
    const float descender = font_.getDescender(false);
    float baseline = y0 + (definition_.allignBottomText ? 0.0f : descender);
    if (eanGroup)
        baseline += 2 * font_.getDescender(true);
    const bool addOnOnTop = definition_.addOnFormat == 2 || definition_.addOnFormat == 3;
    for (const KVBarcodeGapC& gap : gaps) {
        // The raised baseline is not set back for later gaps. This works because the tables give
        // the add-on the highest gap index of its type.
        if (addOnOnTop && gap.addOn)
            baseline = y0 + H - s + descender;
        if (gap.text.length() == 0)
            continue;
        const float textWidth = font_.stringWidth(gap.text.view());
        const float gapWidth = gap.end - gap.start;
        // A group that is too wide is left out on its own, and the remaining groups are still
        // printed. A group exactly as wide as its gap fits.
        if (textWidth > gapWidth) {
            textDoesNotFit();
            continue;
        }
        showText(gap.text, gap.start + (gapWidth - textWidth) / 2, baseline);
    }
}
