// Bar charts drawn on the recording adapter: the bars of one group with their gaps, bars below the
// zero line, a zero value's label, the palette of series the chart lacks, the order of the
// horizontal chart; and the dispatch by chart type.
#include "ChartTestSupport.h"
#include "xfa/render/RenderTesting.h"

#include "core/EventLogC.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/template/XDesign_DrawField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using chart_test::u8;

// Nothing but the plot and its bars: hidden axes and legend leave the whole field to the plot, and
// the plot has no frame or grid lines.
const std::string kBare =
    R"(<graph><edge presence="hidden"/><axis presence="hidden"/><axis presence="hidden"/></graph>
    <legend presence="hidden"/>)";

class BarChart : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        SysLog.reset();
        SysLog.setOutputChannel(StringC::fromUtf8String(dir_.path("charts.log")));
        chart_test::registerMonoFont(dir_.path("fonts.ini"));
        openRecordedFile("bars.pdf", 600, 600);
    }
    void TearDown() override
    {
        RenderTest::TearDown();
        FontEnquire.reset();
        SysLog.reset();
    }
    // A chart field 300 wide and 200 high of the chart's type and children, drawn at the origin with
    // `value` (TAB and LF written as \t and \n).
    void draw(const std::string& type, const std::string& children, const char16_t* value)
    {
        xfa_test::Xdp xdp(R"(<field name="sales" w="300pt" h="200pt"><ui><chart type=")" + type +
                          R"("><font typeface="Mono" size="10pt"/>)" + children + "</chart></ui></field>");
        ProtoPointerList stack;
        XDesign_DrawField field(xdp.root(), stack, true, StringC(u"en_US"));
        field.buildRefNames(StringC());
        XDesign_Place box;
        box.w = 300;
        box.h = 200;
        StringC text(value);
        recorder_.clear();
        field.applyChartField(file_, box, text, XDesign_Point(0, 0));
    }
    // The rectangles painted with a fill (the rect before each fill).
    std::vector<std::string> filledRects() const
    {
        std::vector<std::string> rects;
        std::string last;
        for (const KitCallC& call : recorder_.calls) {
            if (call.operation == "rect")
                last = describeRounded(call);
            else if (call.operation == "fill")
                rects.push_back(last);
        }
        return rects;
    }
};

TEST_F(BarChart, OneGroupOfThreeBarsBetweenHalfGaps)
{
    draw("verticalBar", kBare, u"x\tA\tB\tC\nr1\t10\t20\t37");
    // Gap 70: slots 3.7, bars 300 / 3.7 = 81.081 wide with half gaps of 0.35 bars (28.378); the
    // value axis runs 0 .. 40, so 10 is 50 of the plot's 200.
    EXPECT_EQ(filledRects(), (std::vector<std::string>{"rect 28.378 0 81.081 50", "rect 109.459 0 81.081 100",
                                                       "rect 190.541 0 81.081 185"}));
    // Default series in the first palette colours.
    const std::vector<std::string> colours = recordedCalls({"setcolor"});
    EXPECT_NE(std::find(colours.begin(), colours.end(), "setcolor fill rgb 0.627 0.627 0.992 0"),
              colours.end());
    EXPECT_NE(std::find(colours.begin(), colours.end(), "setcolor fill rgb 0.259 0.396 0.431 0"),
              colours.end());
}

TEST_F(BarChart, NegativeBarsHangBelowTheZeroLineAndZeroBarsKeepTheirLabel)
{
    draw("verticalBar", kBare + R"(<series><fill/><label display="value"/></series>)",
         u"x\tA\tB\nr1\t-10\t0");
    // Data -10 .. 0: interval 2, the axis -12 .. 0, the zero line at the top of the plot; bars
    // 300 / 2.7 = 111.111 wide after a half gap of 38.889; -10 is 10 / 12 of the plot below the line.
    EXPECT_EQ(filledRects(), (std::vector<std::string>{"rect 38.889 200 111.111 -166.667"}))
        << "the zero bar is not painted";
    EXPECT_EQ(recorder_.count("show"), 2) << "but both bars have their label";
}

TEST_F(BarChart, SeriesTheChartLacksCopyItsLastInPaletteColours)
{
    draw("verticalBar", kBare + R"(<series><fill><color value="1,1,1"/></fill></series>
        <series><fill><color value="2,2,2"/></fill></series><series><fill><color value="3,3,3"/></fill></series>)",
         u"x\tA\tB\tC\tD\tE\nr1\t1\t2\t3\t4\t5");
    std::vector<std::string> fills;
    for (const std::string& call : recordedCalls({"setcolor"}))
        if (call.rfind("setcolor fill", 0) == 0)
            fills.push_back(call);
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills[3], "setcolor fill rgb 0.361 0.133 0.055 0") << "palette colour 3: 92, 34, 14";
    EXPECT_EQ(fills[4], "setcolor fill rgb 0.639 0.953 0.875 0") << "palette colour 4: 163, 243, 223";
}

TEST_F(BarChart, TheHorizontalChartPutsTheFirstRowAndColumnOnTop)
{
    draw("horizontalBar", kBare, u"x\tA\tB\nr1\t1\t2\nr2\t3\t4");
    // Two groups of two bars in the plot's 200 points of height, 200 / (2 * 2.7) = 37.037 thick; the
    // bottom bar is row 2's column B, the top one row 1's column A; values over the axis 0 .. 4.5.
    const std::vector<std::string> rects = filledRects();
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects.front(), "rect 0 12.963 266.667 37.037") << "row 2, column B (4 of 4.5)";
    EXPECT_EQ(rects.back(), "rect 0 150 66.667 37.037") << "row 1, column A (1 of 4.5)";
}

TEST_F(BarChart, TheTypeChoosesTheRenderer)
{
    const char16_t* table = u"x\tA\nr1\t5";
    for (const char* nothing : {"line", "area", "horizontalStaple"}) {
        draw(nothing, "", table);
        EXPECT_TRUE(recorder_.calls.empty()) << nothing;
    }
    draw("verticalBar", "", u"x\tA\tB");
    EXPECT_TRUE(recorder_.calls.empty()) << "a single line is no chart";
    draw("verticalBar", "", u"");
    EXPECT_TRUE(recorder_.calls.empty()) << "nor an empty value";
    draw("horizontalBar", "", table);
    EXPECT_GT(recorder_.count("fill"), 0);
    for (const char* drawn : {"verticalStaple", "circle", "circle3D"}) {
        draw(drawn, "", table);
        EXPECT_GT(recorder_.count("fill"), 0) << drawn;
    }
    EXPECT_EQ(ScratchDirectory::read(dir_.path("charts.log")).find("not supported yet"), std::string::npos);
}

TEST_F(BarChart, AxisLabelsAndGridLinesFollowTheirAxes)
{
    // Two rows over a value axis 0 .. 4.5 (ten ticks): row names below the plot, values left of it, the
    // legend's column names right of it; grid line 0 between the two categories, grid line 1 at each
    // value tick.
    const std::string graph =
        R"(<graph><axis %s/><axis/><gridLine thickness="1pt"/><gridLine thickness="1pt"/></graph>)";
    const char16_t* table = u"x\tA\tB\nNorth\t1\t2\nSouth\t3\t4";
    auto strokedLines = [&] { return recorder_.count("lineto"); };
    char shown[200];
    std::snprintf(shown, sizeof shown, graph.c_str(), "");
    draw("verticalBar", shown, table);
    std::string texts;
    for (const KitCallC& call : recorder_.of("show"))
        texts += StringC(call.texts.front()).toStdUtf8String() + "|";
    // The values carry the corner cell's text as their unit.
    for (const char* expected : {"North|", "South|", "|0 x|", "|4.5 x|", "A|", "B|"})
        EXPECT_NE(texts.find(expected), std::string::npos) << expected << " in " << texts;
    EXPECT_EQ(strokedLines(), 1 + 10);

    std::snprintf(shown, sizeof shown, graph.c_str(), R"(presence="hidden")");
    draw("verticalBar", shown, table);
    texts.clear();
    for (const KitCallC& call : recorder_.of("show"))
        texts += StringC(call.texts.front()).toStdUtf8String() + "|";
    EXPECT_EQ(texts.find("North|"), std::string::npos) << "a hidden category axis has no labels";
    EXPECT_EQ(strokedLines(), 10) << "and no lines between categories";
}

} // namespace
