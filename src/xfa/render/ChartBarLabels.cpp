/*
 * Composes the text of a bar's label, works out where it goes and draws it. drawChartBarLabel
 * leads: it takes the text first, since an empty one ends the job, then measures it in the label's
 * font and hands the measures to the placement functions, which only calculate. A vertical bar
 * gets y from the placement and x from the alignment, a horizontal bar gets x from both together.
 * The offsets are relative to the plot or the bar until plotOrigin and across are added. Only the
 * horizontal path calls back to shorten the text, and that changes the very span that is drawn.
 */
#include "xfa/render/ChartBarLabels.h"

#include "statements/ILocale.h"
#include "text/ContentSpan.h"
#include "xfa/charts/XDesign_ChartLabel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Label = XDesign_ChartLabel;

// A bar at most this long counts as zero for `suppressZeroLabels`.
constexpr double kZeroLength = 0.001;

// Labels are measured in the font height of the rendering type that adds a fifth of the size.
constexpr TextRenderingTypeE kLabelRendering = RenderingQolm;

// The three regions a label can take: beyond the bar's end (above, or right), on the bar, and on the
// other side of the zero line (below, or left).
enum Region : int { Beyond = 0, Inside = 1, Before = 2 };

// The room of each region, indexed by Region.
using Rooms = std::array<float, 3>;

// The region with the most room; on a tie beyond wins over inside and before, inside over before.
Region largestRoom(const Rooms& r)
{
    if (r[Beyond] >= r[Inside])
        return r[Beyond] < r[Before] ? Before : Beyond;
    return r[Inside] >= r[Before] ? Inside : Before;
}

// The orders of the placements that try regions in turn (vertical names; the horizontal chart reads
// beyond as right and before as left).
constexpr std::array<std::array<Region, 3>, 4> kOrders{{
    {Before, Inside, Beyond}, // leftToRight, bottomToTop
    {Beyond, Inside, Before}, // rightToLeft, topToBottom
    {Inside, Beyond, Before}, // insideToOutside
    {Beyond, Before, Inside}, // outsideToInside
}};

// The region an ordered placement takes for a text that needs `need`: the first of its order with
// room enough, else the one with the most room, which is also what auto takes.
Region chooseRegion(int placement, const Rooms& rooms, float need)
{
    // The range test also guards the index into kOrders, whose rows must stand in the order of the
    // placement constants. Other placements fall through to the region with the most room.
    if (placement >= Label::PlacementLeftToRight && placement <= Label::PlacementOutsideToInside)
        for (Region region : kOrders[placement - Label::PlacementLeftToRight])
            if (rooms[region] >= need)
                return region;
    return largestRoom(rooms);
}

} // namespace

namespace chart_bar_labels {

StringC composeText(const XDesign_ChartLabel& label, const ChartBarValue& bar, const ILocale& locale,
                    const StringC& labelPicture)
{
    StringC text;
    auto add = [&](const StringC& part) {
        // The separator goes in front of a part only when text is already there, so a label
        // showing a single part gets none.
        if (!text.is_null())
            text.append(label.separator);
        text.append(part);
    };
    if (label.showRowName)
        add(bar.rowName);
    if (label.showSeriesName)
        add(bar.columnName);
    if (label.showValue) {
        const StringC& picture = label.picture.pattern.is_null() ? labelPicture : label.picture.pattern;
        StringC value = locale.getNumberOutput(bar.value, picture, bar.unit);
        add(value.trim());
    }
    return text;
}

// Places the lower edge of the text's box and adds the descent to it, which gives the height the
// span is drawn at. A negative length needs no separate case where z + h already means the bar's
// far end.
float verticalOffset(int placement, const ChartBar& bar, const ChartLabelMeasures& m)
{
    const float z = bar.zero;
    const float h = bar.length;
    const float p = bar.plotLength;
    const float th = m.height;
    const float d = m.descent;
    const bool up = h >= 0;
    const float lower = up ? z : z + h;
    switch (placement) {
    case Label::PlacementInside:
        // Centres the box on the bar for either sign: with zero 60, length -40, height 10 and
        // descent 2 the bar covers 20 to 60 and the result is 60 - 25 + 2 = 37.
        return z + (h - th) * 0.5f + d;
    case Label::PlacementOutside:
        return up ? z + h + d : z + h - th + d;
    case Label::PlacementIntermediate: {
        const float top = z + h;
        // Centred on the bar's end, but the test asks for the whole text height on both sides, not
        // half: in a plot of 100 with the end at 95, a text 10 high is moved to 90 plus descent.
        if (th > top)
            return 0;
        if (th > p - top)
            return p - th + d;
        return top - th * 0.5f + d;
    }
    case Label::PlacementLeft:
        return d;
    case Label::PlacementRight:
        return p - th + d;
    default:
        break;
    }
    // For a negative bar the first room is the space above the zero line and the last the space
    // below the bar's end: plot 100, zero 40 and length -30 give 60, 30 and 10.
    const Rooms rooms{{up ? p - z - h : p - z, std::fabs(h), up ? z : z + h}};
    switch (chooseRegion(placement, rooms, th)) {
    case Beyond:
        return up ? z + h + d : z + d;
    case Inside:
        return th <= std::fabs(h) ? lower + (std::fabs(h) - th) * 0.5f + d : lower;
    case Before:
        return th > rooms[Before] ? d : lower - th + d;
    }
    return d;
}

// A label wider than its bar gets a negative offset when centred, and the floor limits how far it
// sticks out to the left: thickness 20 and text 30 give -5, which a floor of -4 raises to -4.
float alignmentOffset(int barTextAlign, const ChartBar& bar, const ChartLabelMeasures& m)
{
    float offset = 0;
    switch (barTextAlign) {
    case Label::BarTextAlignLeft:
    case Label::BarTextAlignBegin:
        offset = m.blank;
        break;
    case Label::BarTextAlignRight:
    case Label::BarTextAlignEnd:
        offset = bar.thickness - m.blank - m.text;
        break;
    default:
        offset = (bar.thickness - m.text) * 0.5f;
        break;
    }
    return std::max(bar.alignmentFloor, offset);
}

// After cutTo the width in `m` is out of date, so the branches that cut return a position that
// does not depend on it or use the width cutTo returns.
float horizontalOffset(int placement, int barTextAlign, const ChartBar& bar, const ChartLabelMeasures& m,
                       const std::function<float(float)>& cutTo)
{
    const float z = bar.zero;
    const float l = bar.length;
    const float p = bar.plotLength;
    const float bw = m.blank;
    const float tw = m.text;
    const float need = tw + bw;
    const float a = std::fabs(l);
    const bool right = l >= 0;
    const float leftEnd = right ? z : z + l;
    const float rightEnd = right ? z + l : z;
    const Rooms rooms{{right ? p - z - l : p - z, a, right ? z : z + l}};
    switch (placement) {
    case Label::PlacementInside:
        if (tw > a) {
            cutTo(a);
            return leftEnd;
        }
        return leftEnd + (a - tw) * 0.5f;
    case Label::PlacementOutside: {
        if (right) {
            if (tw > rooms[Beyond])
                cutTo(rooms[Beyond] - bw);
            return z + l + bw;
        }
        // The text must end one blank before the bar's end, so its start depends on the width left
        // after cutting. With the end at 15, a blank of 3 and a text of 30, cutTo(12) may return
        // 11, and the text starts at 1.
        const float cut = tw > z + l ? cutTo(z + l - bw) : tw;
        return z + l - cut - bw;
    }
    case Label::PlacementIntermediate: {
        const float end = z + l;
        if (tw > p) {
            cutTo(p);
            return 0;
        }
        if (tw > end)
            return 0;
        if (tw > p - end)
            return p - tw;
        return end - tw * 0.5f;
    }
    case Label::PlacementLeft:
        // Left and right mean the sides of the bar here, while verticalOffset takes them as the
        // bottom and top of the plot.
        if (need > leftEnd) {
            cutTo(leftEnd - bw);
            return 0;
        }
        return leftEnd - bw - tw;
    case Label::PlacementRight:
        if (need > rooms[Beyond])
            cutTo(rooms[Beyond] - bw);
        return rightEnd + bw;
    default:
        break;
    }
    switch (chooseRegion(placement, rooms, need)) {
    case Beyond:
        if (need > rooms[Beyond])
            cutTo(rooms[Beyond] - bw);
        return rightEnd + bw;
    case Before:
        if (need > rooms[Before]) {
            cutTo(rooms[Before] - bw);
            return 0;
        }
        return leftEnd - bw - tw;
    case Inside:
        break;
    }
    if (need > a) {
        cutTo(a);
        return leftEnd;
    }
    // Left and right are fixed sides, while begin is the zero line and end the bar's far end. For
    // zero 50, length -30, text 10 and blank 2, begin gives 38 and end gives 22.
    switch (barTextAlign) {
    case Label::BarTextAlignLeft:
        return leftEnd + bw;
    case Label::BarTextAlignRight:
        return rightEnd - tw - bw;
    case Label::BarTextAlignBegin:
        return right ? z + bw : z - tw - bw;
    case Label::BarTextAlignEnd:
        return right ? z + a - tw - bw : z + l + bw;
    default:
        return leftEnd + (a - tw) * 0.5f;
    }
}

} // namespace chart_bar_labels

void drawChartBarLabel(PDFFileC& pdf, XDesign_ChartLabel& label, const ChartBarValue& value,
                       const ChartBar& bar, bool horizontal, const ILocale& locale,
                       const StringC& labelPicture)
{
    const StringC text = chart_bar_labels::composeText(label, value, locale, labelPicture);
    // The negated comparison makes a length that is not a number count as zero too.
    if (text.is_null() ||
        (label.suppressZeroLabels && !(std::fabs(static_cast<double>(bar.length)) > kZeroLength)))
        return;
    ContentSpan span;
    label.font.linkFont(span.font);
    ChartLabelMeasures m;
    // The blank is measured first because the span must hold the label's text from here on, for
    // cutting and drawing.
    span.SetVolume(StringC(u" "));
    m.blank = span.getWidth();
    m.height = span.getFontHeight(kLabelRendering);
    m.descent = span.font.getDescender();
    m.ascent = span.font.getAscender();
    span.SetVolume(text);
    m.text = span.getWidth();
    float x = 0;
    float y = 0;
    if (horizontal) {
        auto cutTo = [&](float width) {
            span.reduceText(width);
            return span.getWidth();
        };
        x = bar.plotOrigin +
            chart_bar_labels::horizontalOffset(label.placement, label.barTextAlign, bar, m, cutTo);
        y = bar.across + std::max(0.0f, (bar.thickness - m.ascent) * 0.5f);
    } else {
        x = bar.across + chart_bar_labels::alignmentOffset(label.barTextAlign, bar, m);
        y = bar.plotOrigin + chart_bar_labels::verticalOffset(label.placement, bar, m);
    }
    if (span.VolumeIsEmpty())
        return;
    if (span.font.hasWordLines())
        span.cutToWords();
    span.apply(pdf, x, y);
}
