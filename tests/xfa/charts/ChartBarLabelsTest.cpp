// Bar labels: the text from row name, column name and value; the regions, orders and fixed places
// of the vertical chart with its alignment; the offsets and cuts of the horizontal chart; and labels
// drawn on the recording adapter.
#include "ChartTestSupport.h"
#include "xfa/render/RenderTesting.h"

#include "statements/ILocale.h"
#include "statements/ILocales.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/render/ChartBarLabels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using chart_test::ChartXdp;
using chart_test::u8;
using Label = XDesign_ChartLabel;

// Serves as the chart-wide picture for a value's text. A label with a picture child of its own
// overrides it: num{zz9.99} turns 12 into "12.00" in the text test below.
const StringC kLabelPicture(u"sz,zzz,zzz,zzz,zz9.zzzzzzzzzze+u");

// A label read from a chart in the 10 pt mono font.
Label readLabel(const std::string& attributes, const std::string& children = "")
{
    // The label is read as part of a whole chart because the mono font sits on the chart and
    // reaches the label from there. The label is returned by value, so it outlives the document
    // and the chart, which both end with this function.
    ChartXdp xdp(R"(<chart><font typeface="Mono" size="10pt"/><series><label )" + attributes + ">" +
                 children + "</label></series></chart>");
    return XDesign_Chart(xdp.element(), xdp.stack, StringC(u"en_US")).series[0].label;
}

// A negative length makes a bar that hangs below its zero line. The offsets tested with this bar
// count from the start of the plot and leave out plotOrigin: a bar from 0 to 5 gives 9, not 59.
// The origin of 50 only shows once a label is drawn.
ChartBar verticalBar(float zero, float length, float plot = 100)
{
    ChartBar bar;
    bar.across = 10;
    bar.thickness = 40;
    bar.zero = zero;
    bar.length = length;
    bar.plotLength = plot;
    bar.plotOrigin = 50;
    return bar;
}

class ChartBarLabels : public chart_test::ChartTest
{
};

TEST_F(ChartBarLabels, TheTextJoinsRowNameColumnNameAndValue)
{
    const ILocale& english = pGlLocales->findLocale(StringC(u"en_US"));
    ChartBarValue north{StringC(u"North"), StringC(u"2024"), 12, StringC()};
    // The value as the chart's label picture writes it, trimmed.
    StringC written = english.getNumberOutput(12.0L, kLabelPicture, StringC());
    // The expected number is taken from the locale itself, so the cases check how the parts are
    // picked and joined, not how a number is formatted.
    const std::string twelve = u8(written.trim());
    struct Case
    {
        const char* attributes;
        const char* picture;
        // The parts come in the fixed order row, column, value, whatever order the display
        // attribute lists them in: "value,seriesName,rowName" still starts with North. A
        // percentage adds nothing to a bar's text, so alone it leaves the text empty.
        std::string text;
    } cases[] = {
        {R"(display="rowName,value")", "", "North " + twelve},
        {R"(display="value,seriesName,rowName" separator=" / ")", "", "North / 2024 / " + twelve},
        {R"(display="percent")", "", ""},
        {R"(display="value")", "<picture>num{zz9.99}</picture>", "12.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const Label label = readLabel(c.attributes, c.picture);
        EXPECT_EQ(u8(chart_bar_labels::composeText(label, north, english, kLabelPicture)), c.text);
    }
}

TEST_F(ChartBarLabels, VerticalLabelsTakeTheirRegionByPlacement)
{
    // A line 12 high with a descent of 4 in a plot 100 high.
    ChartLabelMeasures m;
    // Each expected offset is a baseline, which is the bottom of the line plus the descent. Above
    // a bar ending at 5 that is 5 + 4 = 9; below a zero line at 80 it is 80 - 12 + 4 = 72; centred
    // in a bar of 95 it is (95 - 12) / 2 + 4 = 45.5.
    m.height = 12;
    m.descent = 4;
    struct Case
    {
        // The placements that name an order take the first region that can hold the line of 12,
        // while auto takes the largest. A bar from 50 to 70 has 50 below and 30 above: LeftToRight
        // tries below first and gives 50 - 12 + 4 = 42.
        int placement;
        // The regions follow the bar's real ends, not its sign. With zero 50 and length -20 the
        // bar covers 30 to 50, so "above" starts at the zero line and gives 50 + 4 = 54.
        float zero, length;
        float offset;
        const char* why;
    } cases[] = {
        {Label::PlacementAuto, 0, 5, 9, "auto: above has the most room, a descent over the bar's top"},
        {Label::PlacementAuto, 80, 10, 72, "auto: below has the most room"},
        {Label::PlacementAuto, 0, 95, 45.5f, "auto: inside, centred"},
        {Label::PlacementInsideToOutside, 0, 20, 8, "inside first when the bar is a line long"},
        {Label::PlacementInsideToOutside, 0, 5, 9, "else above"},
        {Label::PlacementInsideToOutside, 92, 5, 84, "else below"},
        {Label::PlacementLeftToRight, 50, 20, 42, "below first"},
        {Label::PlacementRightToLeft, 50, -20, 54, "above first, over the zero line of a negative bar"},
        {Label::PlacementOutsideToInside, 0, 95, 45.5f, "above and below too small: inside"},
        {Label::PlacementInside, 0, 5, 0.5f, "inside: centred even when the bar is too short"},
        {Label::PlacementOutside, 50, -10, 32, "outside: under a negative bar"},
        {Label::PlacementOutside, 50, 10, 64, "outside: over a positive bar"},
        {Label::PlacementIntermediate, 0, 50, 48, "intermediate: centred on the bar's end"},
        {Label::PlacementIntermediate, 0, 5, 0, "intermediate: at the bottom below a line"},
        {Label::PlacementIntermediate, 0, 95, 92, "intermediate: at the top"},
        {Label::PlacementLeft, 50, 10, 4, "bottom of the plot"},
        {Label::PlacementRight, 50, 10, 92, "top of the plot"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FLOAT_EQ(chart_bar_labels::verticalOffset(c.placement, verticalBar(c.zero, c.length), m),
                        c.offset);
    }
    // No region has room for the line: the one with the most.
    const ChartBar tight = verticalBar(0, 5, 10);
    // In a plot of 10 the bar leaves 5 above, 5 inside and nothing below. The tie goes to above, 5
    // + 4 = 9, although inside comes first in this placement's order; centring inside would give
    // 0.5.
    EXPECT_FLOAT_EQ(chart_bar_labels::verticalOffset(Label::PlacementInsideToOutside, tight, m), 9);
}

TEST_F(ChartBarLabels, VerticalLabelsAlignAcrossTheirBar)
{
    ChartLabelMeasures m;
    m.blank = 3;
    m.text = 20;
    // The offsets count from the bar's own edge, so its across of 10 plays no part. With a
    // thickness of 40, right is 40 - 20 - 3 = 17 and centre is (40 - 20) / 2 = 10, which needs no
    // blank.
    const ChartBar bar = verticalBar(0, 10);
    struct Case
    {
        int align;
        float offset;
    } cases[] = {
        {Label::BarTextAlignLeft, 3}, {Label::BarTextAlignBegin, 3},   {Label::BarTextAlignRight, 17},
        {Label::BarTextAlignEnd, 17}, {Label::BarTextAlignCenter, 10},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(chart_bar_labels::alignmentOffset(c.align, bar, m), c.offset) << c.align;
    // A text of 50 on a bar of 40 would centre at -5. The offset stops at 0, so the text runs over
    // the far edge only.
    m.text = 50;
    EXPECT_FLOAT_EQ(chart_bar_labels::alignmentOffset(Label::BarTextAlignCenter, bar, m), 0)
        << "never below 0";
}

TEST_F(ChartBarLabels, HorizontalLabelsAreCutToTheirRoom)
{
    struct Case
    {
        // Begin and end (3 and 4) follow the bar's direction, left and right (0 and 1) do not. A
        // bar from 150 back to 50 begins at its right end, 150 - 30 - 3 = 117, and ends at its
        // left, 50 + 3 = 53.
        int placement, align;
        float zero, length, text;
        // Outside the bar a blank separates text and bar, and it also comes off the room. A bar
        // ending at 180 in a plot of 200 leaves 20, so the text is cut to 17 and starts at 183. To
        // the left of a bar end at 10, the cut text of 7 starts at 10 - 3 - 7 = 0.
        float offset;
        std::vector<float> cuts;
        const char* why;
    } cases[] = {
        {Label::PlacementAuto, 2, 0, 10, 30, 13, {}, "auto: right of the bar"},
        {Label::PlacementRight, 2, 0, 180, 30, 183, {17}, "right: cut to the room less a blank"},
        {Label::PlacementLeft, 2, 20, -10, 30, 0, {7}, "left: cut to the bar's left end less a blank"},
        {Label::PlacementLeft, 2, 100, -10, 30, 57, {}, "left: beside the bar's left end"},
        {Label::PlacementInside, 2, 0, 20, 30, 0, {20}, "inside: cut to the bar"},
        {Label::PlacementInside, 0, 0, 100, 30, 35, {}, "inside: centred whatever the alignment"},
        {Label::PlacementOutside, 2, 100, -90, 30, 0, {7}, "outside a negative bar: cut, then left of it"},
        {Label::PlacementOutside, 2, 0, 190, 30, 193, {7}, "outside a positive bar: cut to the room right"},
        {Label::PlacementIntermediate, 2, 0, 100, 30, 85, {}, "intermediate: centred on the end"},
        {Label::PlacementIntermediate, 2, 0, 20, 30, 0, {}, "intermediate: at the left"},
        {Label::PlacementIntermediate, 2, 0, 190, 30, 170, {}, "intermediate: at the right"},
        {Label::PlacementIntermediate, 2, 0, 100, 250, 0, {200}, "intermediate: cut to the plot"},
        {Label::PlacementAuto, 0, 0, 150, 30, 3, {}, "inside, left"},
        {Label::PlacementAuto, 1, 0, 150, 30, 117, {}, "inside, right"},
        {Label::PlacementAuto, 3, 0, 150, 30, 3, {}, "inside, begin: by the zero line"},
        {Label::PlacementAuto, 4, 0, 150, 30, 117, {}, "inside, end: by the far end"},
        {Label::PlacementAuto, 3, 150, -100, 30, 117, {}, "a negative bar's begin"},
        {Label::PlacementAuto, 4, 150, -100, 30, 53, {}, "a negative bar's end"},
        {Label::PlacementAuto, 2, 0, 160, 170, 0, {160}, "inside has the most room but not enough: cut"},
        {Label::PlacementRightToLeft, 2, 0, 100, 30, 103, {}, "right first"},
        {Label::PlacementLeftToRight, 2, 150, 10, 30, 117, {}, "left first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ChartBar bar;
        bar.zero = c.zero;
        bar.length = c.length;
        bar.plotLength = 200;
        ChartLabelMeasures m;
        m.blank = 3;
        m.text = c.text;
        std::vector<float> cuts;
        const float offset =
            chart_bar_labels::horizontalOffset(c.placement, c.align, bar, m, [&](float width) {
                // The callback stands for the shortening of the text: it gets the room and returns
                // the width the text then has. Returning the room unchanged means a text that
                // fills it exactly, and the offset is worked out from that returned width, not
                // from m.text.
                cuts.push_back(width);
                return width;
            });
        EXPECT_FLOAT_EQ(offset, c.offset);
        // An empty list is a check too: a text that fits must not reach the callback. Where a cut
        // is due it is asked for once.
        EXPECT_EQ(cuts, c.cuts);
    }
}

// Labels drawn in the mono font: a blank and each character about 6 wide, a line 12 high, a
// descender of 2 (the font ini's 0.2 at 10 pt) and an ascender of 8.
class ChartBarLabelDrawing : public render_test::RenderTest
{
  protected:
    // The mono font has to be registered before a test draws, because readLabel asks for the
    // typeface "Mono" and the expected coordinates rest on its widths.
    void SetUp() override
    {
        RenderTest::SetUp();
        chart_test::registerMonoFont(dir_.path("fonts.ini"));
        openRecordedFile("labels.pdf", 600, 600);
    }
    void TearDown() override
    {
        RenderTest::TearDown();
        // The font table is global, so it is reset here to keep the mono font out of the tests
        // that follow.
        FontEnquire.reset();
    }
    // The value is 12 whatever the bar's length, so a test can vary the bar without changing the
    // text. The recorder is cleared just before drawing, so the recorded calls belong to this one
    // label.
    void draw(const std::string& attributes, const ChartBar& bar, bool horizontal,
              const char16_t* row = u"North")
    {
        Label label = readLabel(attributes);
        recorder_.clear();
        drawChartBarLabel(file_, label, ChartBarValue{StringC(row), StringC(u"2024"), 12, StringC()}, bar,
                          horizontal, pGlLocales->findLocale(StringC(u"en_US")), kLabelPicture);
    }
};

TEST_F(ChartBarLabelDrawing, LabelsAreDrawnWhereTheyArePlaced)
{
    // Vertical, auto over a short bar, centred across it: x = 10 + (40 - 5 characters) / 2, y = 50 + 5 + 2.
    draw(R"(display="rowName")", verticalBar(0, 5), false);
    // A character is slightly wider than 6, about 6.001, so five of them take a little over 30 and
    // x comes out as 14.998 instead of 15.
    EXPECT_EQ(recordedCalls({"set_text_pos", "show"}),
              (std::vector<std::string>{"set_text_pos 14.998 57", "show North"}));

    // Horizontal, right of a long bar: 20 points of room less a blank hold one character and "…";
    // x = 30 + 180 + a blank, y = 100 + (20 - 8) / 2.
    ChartBar bar;
    bar.across = 100;
    bar.thickness = 20;
    // The bar's zero keeps its default, the start of the plot, so the bar ends at 180 and the room
    // to its right is 200 - 180 = 20.
    bar.length = 180;
    bar.plotLength = 200;
    bar.plotOrigin = 30;
    draw(R"(display="rowName" placement="right")", bar, true);
    EXPECT_EQ(recordedCalls({"set_text_pos", "show"}),
              (std::vector<std::string>{"set_text_pos 216.001 106", "show N…"}));
}

TEST_F(ChartBarLabelDrawing, ZeroBarsKeepTheirLabelUnlessSuppressed)
{
    // A bar of length 0 is labelled like others as long as the label does not ask for suppression.
    draw(R"(display="value")", verticalBar(50, 0), false);
    EXPECT_EQ(recorder_.count("show"), 1);
    // Suppression goes by the bar's length, not by its value, which is still 12 here. A length of
    // 0.0005 counts as zero although it is not exactly 0.
    draw(R"(display="value" suppressZeroLabels="true")", verticalBar(50, 0.0005f), false);
    EXPECT_EQ(recorder_.count("show"), 0);
    // A length of -0.01 is no longer zero: the size of the length decides, and a negative bar is
    // not taken for an empty one.
    draw(R"(display="value" suppressZeroLabels="true")", verticalBar(50, -0.01f), false);
    EXPECT_EQ(recorder_.count("show"), 1);
    draw(R"(display="percent")", verticalBar(50, 10), false);
    EXPECT_TRUE(recorder_.calls.empty()) << "a percentage alone is no bar label";
}

} // namespace
