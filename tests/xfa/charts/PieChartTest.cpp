// Pie and stacked bar charts: the pie geometry (label directions, painting keys, the cut at the top,
// the walls neighbours hide), the flat pie's segments and its missing room, the 3-D pie's painting
// order and its stop for a negative radius, and the stacked chart's layers, positions and level lines,
// all drawn on the recording adapter.
#include "ChartTestSupport.h"
#include "xfa/render/RenderTesting.h"

#include "core/EventLogC.h"
#include "xfa/charts/XDesign_ChartLabel.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/render/ChartBarLabels.h"
#include "xfa/render/CircleChartSegments.h"
#include "xfa/template/XDesign_DrawField.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Nothing but the plot: no frame, no axes, no legend.
const std::string kBare =
    R"(<graph><edge presence="hidden"/><axis presence="hidden"/><axis presence="hidden"/></graph>
    <legend presence="hidden"/>)";

// An orientation covers the same direction whatever whole turn the angle is written in. -270 must
// give the result of 90 and 225 that of -135, because segments run clockwise from 90 down to -270
// and their middles can lie anywhere in that range.
TEST(PieGeometry, LabelDirectionsFollowTheMiddleAngle)
{
    const std::vector<std::pair<float, int>> cases{
        {45, CHART_AngleC::UpperRight}, {90, CHART_AngleC::Above},       {135, CHART_AngleC::UpperLeft},
        {0, CHART_AngleC::Right},       {180, CHART_AngleC::Left},       {-90, CHART_AngleC::Below},
        {-270, CHART_AngleC::Above},    {-135, CHART_AngleC::LowerLeft}, {-45, CHART_AngleC::LowerRight},
        {225, CHART_AngleC::LowerLeft},
    };
    for (const auto& [angle, direction] : cases)
        EXPECT_EQ(CHART_AngleC(angle).getOrientation(), direction) << angle;
}

// Angles are in degrees and a segment runs clockwise, so start must be larger than stop for the
// sweep to be positive. segment(90, -30) gets a sweep of 120 and its middle at 90 - 60 = 30. The
// middle is stored rather than derived later, so it has to be set here along with the ends.
CircleChartSegmentC segment(float start, float stop, float altitude = 0)
{
    CircleChartSegmentC s;
    s.startAngle.angle = start;
    s.stopAngle.angle = stop;
    s.sweep = start - stop;
    s.middleAngle.angle = start - s.sweep / 2;
    s.altitude = altitude;
    return s;
}

TEST(PieGeometry, ThreeEqualSegmentsPaintFromTheBackToTheFront)
{
    CircleChartSegmentSetC set;
    // Add returns a reference to the stored element, so the column set here stays with the segment
    // through the sort and identifies it afterwards.
    set.Add(segment(90, -30)).column = 1;
    set.Add(segment(-30, -150)).column = 2;
    set.Add(segment(-150, -270)).column = 3;
    EXPECT_EQ(set[0].paintingKey(), -5000);
    EXPECT_EQ(set[1].paintingKey(), -10000);
    EXPECT_EQ(set[2].paintingKey(), 10000);
    // The top is both 90 and -270. Here it is only the start of the first segment and the stop of
    // the last, so there is nothing to cut and the count stays at 3.
    set.splitRightLeftSegments();
    ASSERT_EQ(set.count(), 3) << "none runs through the top";
    // With false as the last argument the keys come out falling: 10000, -5000, -10000. Column 2,
    // whose middle of -90 is the bottom of the pie, is therefore painted last and covers what lies
    // behind it.
    set.quickAsc(0, set.count() - 1, false);
    EXPECT_EQ(set[0].column, 3);
    EXPECT_EQ(set[1].column, 1);
    EXPECT_EQ(set[2].column, 2);
}

TEST(PieGeometry, ASegmentThroughTheTopIsCutThereWithoutAnEdge)
{
    CircleChartSegmentSetC set;
    set.Add(segment(120, 60));
    set.Add(segment(60, -30));
    // 120 .. 60 contains 90 and is cut in two. The first half stays at index 0 and the second is
    // appended at index 2, so the untouched segment keeps its index 1.
    set.splitRightLeftSegments();
    ASSERT_EQ(set.count(), 3);
    EXPECT_FLOAT_EQ(set[0].startAngle.angle, 120);
    EXPECT_FLOAT_EQ(set[0].stopAngle.angle, 90);
    // The cut is no real border of the segment, so neither half may draw an edge along it. The
    // outer ends at 120 and 60 keep theirs.
    EXPECT_FALSE(set[0].drawStopEdge);
    EXPECT_TRUE(set[0].drawStartEdge);
    EXPECT_FLOAT_EQ(set[1].stopAngle.angle, -30) << "60 .. -30 stays whole";
    EXPECT_FLOAT_EQ(set[2].startAngle.angle, 90);
    EXPECT_FLOAT_EQ(set[2].stopAngle.angle, 60);
    EXPECT_FALSE(set[2].drawStartEdge);
    // The middle is (120 + 60) / 2 = 90 for both halves. With middles of their own, 105 and 75,
    // the halves would drift apart when the segment is pulled out, since points move along the
    // middle angle.
    EXPECT_FLOAT_EQ(set[2].middleAngle.angle, 90) << "both parts keep the middle of the whole";
}

TEST(PieGeometry, NeighboursInThePieHideTheWallsTheyShare)
{
    CircleChartSegmentSetC set;
    set.Add(segment(90, -30, 0));
    set.Add(segment(-30, -150, 5));
    set.Add(segment(-150, -270, 0));
    set.calculateDetached();
    // The stop of the third segment at -270 meets the start of the first at 90, and both have
    // altitude 0, so this wall is hidden from either side. The second segment has altitude 5, so
    // both its walls show, and so do the neighbours' walls facing it. The set is treated as a
    // ring: last and first are neighbours too.
    EXPECT_FALSE(set[2].showStopWall);
    EXPECT_FALSE(set[0].showStartWall);
    EXPECT_TRUE(set[0].showStopWall);
    EXPECT_TRUE(set[1].showStartWall);
    EXPECT_TRUE(set[1].showStopWall);
    EXPECT_TRUE(set[2].showStartWall);
    // Pulled out, the segment's points move along its middle angle.
    set[1].radius = 10;
    const XDesign_Point mid = set[1].getAltitudeMidPoint();
    // The middle of -30 and -150 is -90, so an altitude of 5 shifts the segment straight down to
    // (0, -5). The shift has no horizontal part, which leaves the point at angle 0 with x equal to
    // the radius of 10.
    EXPECT_NEAR(mid.x, 0, 1e-4);
    EXPECT_NEAR(mid.y, -5, 1e-4);
    EXPECT_NEAR(set[1].getPoint(0).x, 10, 1e-4);
}

// Each test draws a chart from template text and tab-separated data, then judges it by the calls
// left in the recorder or by the text in the log file.
class PieChart : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        SysLog.reset();
        // The log goes to a file in the scratch directory so that log() can read back the warnings
        // of this test alone.
        SysLog.setOutputChannel(StringC::fromUtf8String(dir_.path("charts.log")));
        chart_test::registerMonoFont(dir_.path("fonts.ini"));
        openRecordedFile("pies.pdf", 600, 600);
    }
    void TearDown() override
    {
        RenderTest::TearDown();
        // The fonts and the log are global objects. They are reset here so that the registered
        // font and the log file do not reach into the next test.
        FontEnquire.reset();
        SysLog.reset();
    }
    // The children go into the chart element after its 10 point font. In the value, the first line
    // holds the corner cell and the column names, and each further line a row name and its
    // numbers.
    void draw(const std::string& type, const std::string& children, const char16_t* value, float w = 300,
              float h = 200)
    {
        // The template keeps 300 by 200 points whatever w and h are. Only the box handed to
        // applyChartField changes, which is how a test makes the room too small or wider.
        xfa_test::Xdp xdp(R"(<field name="pie" w="300pt" h="200pt"><ui><chart type=")" + type +
                          R"("><font typeface="Mono" size="10pt"/>)" + children + "</chart></ui></field>");
        ProtoPointerList stack;
        XDesign_DrawField field(xdp.root(), stack, true, StringC(u"en_US"));
        field.buildRefNames(StringC());
        XDesign_Place box;
        box.w = w;
        box.h = h;
        StringC text(value);
        // Clearing right before the drawing means that counts and sequences cover the last draw
        // only, even when a test draws several times.
        recorder_.clear();
        field.applyChartField(file_, box, text, XDesign_Point(0, 0));
    }
    // The arcs of paths that begin at a segment's centre (faces, not walls): start and stop angle,
    // each once although fill and edge draw the same path.
    std::vector<std::pair<int, int>> faceArcs() const
    {
        std::vector<std::pair<int, int>> arcs;
        std::string previous;
        for (const KitCallC& call : recorder_.calls) {
            // Only an arc straight after a moveto counts. previous is updated for every call, so
            // any other operation in between rules the arc out.
            if (call.operation == "arcn" && previous == "moveto") {
                // The numbers of arcn are centre x, centre y, radius, start and stop. The angles
                // are rounded to whole degrees so that they can be compared exactly.
                const std::pair<int, int> arc{static_cast<int>(std::lround(call.numbers[3])),
                                              static_cast<int>(std::lround(call.numbers[4]))};
                // Only the last entry is compared, so an arc that returns after a different one is
                // listed again. Repeated painting out of order would thus be noticed.
                if (arcs.empty() || arcs.back() != arc)
                    arcs.push_back(arc);
            }
            previous = call.operation;
        }
        return arcs;
    }
    std::string log() const { return ScratchDirectory::read(dir_.path("charts.log")); }
};

TEST_F(PieChart, FlatSegmentsRunClockwiseFromTheTop)
{
    draw("circle", kBare, u"x\tA\tB\tC\nr1\t1\t1\t2\nr2\t9\t9\t9");
    // The shares 1, 1 and 2 of 4 give sweeps of 90, 90 and 180 degrees, laid end to end from 90 to
    // -270. The 9s of the second row leave no trace, as a pie takes its values from the first row.
    EXPECT_EQ(faceArcs(), (std::vector<std::pair<int, int>>{{90, 0}, {0, -90}, {-90, -270}}));
    // The plot's 200 points of height less two label font sizes and 5.
    const std::vector<std::string> arcs = recordedCalls({"arcn"});
    ASSERT_FALSE(arcs.empty());
    // The centre is half of 300 by 200. Half the height is 100, and 100 - 2 * 10 - 5 leaves the
    // radius of 75.
    EXPECT_EQ(arcs.front(), "arcn 150 100 75 90 0");

    draw("circle", kBare + R"(<series firstAngle="90"/>)", u"x\tA\tB\nr1\t0\t1");
    // The turn of 90 is taken off the top, 90 - 90 = 0, and B holds the whole sum, so it sweeps
    // 360 degrees from there.
    EXPECT_EQ(faceArcs(), (std::vector<std::pair<int, int>>{{0, -360}}))
        << "an empty column draws nothing and the turn applies to the whole pie";
}

TEST_F(PieChart, LabelsJoinPercentNameAndValueOnTheirSide)
{
    // The display attribute names the parts in the reverse of the order they are printed in. It
    // selects the parts and the label's own order stays fixed.
    draw("circle", kBare + R"(<series><label display="value,seriesName,percent" separator="/"/></series>)",
         u"x\tA\tB\nr1\t1\t3");
    std::vector<std::string> texts;
    std::vector<double> xs;
    for (const KitCallC& call : recorder_.calls) {
        if (call.operation == "show")
            texts.push_back(StringC(call.texts.front()).toStdUtf8String());
        if (call.operation == "set_text_pos")
            xs.push_back(call.numbers[0]);
    }
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "25%/A/1 x") << "the value in the corner cell's unit";
    EXPECT_EQ(texts[1], "75%/B/3 x");
    ASSERT_EQ(xs.size(), 2u);
    // 150 is the x of the pie's centre, so the position of the text shows which side the label was
    // put on.
    EXPECT_GT(xs[0], 150) << "A's middle at 45 degrees: upper right";
    EXPECT_LT(xs[1], 150) << "B's middle at -180 degrees: left";
}

TEST_F(PieChart, AFlatPieWithoutRoomKeepsItsLegendAndWarnsOnce)
{
    const std::string small = R"(<graph><edge presence="hidden"/></graph><series><label display="value"><font
        typeface="Mono" size="20pt"/></label></series>)";
    draw("circle", small, u"x\tA\tB\nr1\t1\t3", 60, 40);
    draw("circle", small, u"x\tA\tB\nr1\t1\t3", 60, 40);
    // Half of the 40 points of height less two sizes of 20 and 5 is 20 - 40 - 5 = -25, so no
    // radius is left. The recorder holds the second drawing only, which shows that the legend is
    // still drawn when the warning is no longer repeated.
    EXPECT_EQ(recorder_.count("arcn"), 0);
    EXPECT_GT(recorder_.count("show"), 0) << "the legend's names";
    const std::string text = log();
    // The template calls the field "pie"; messages carry the name in capitals.
    const std::string line = "pie chart in field 'PIE' has no room for its radius; only the legend is drawn";
    const auto first = text.find(line);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "once per run";
}

TEST_F(PieChart, ThreeDSegmentsPaintBackToFrontUnderTheViewScale)
{
    draw("circle3D", kBare, u"x\tA\tB\tC\nr1\t1\t1\t1");
    // Three equal columns have the same angles as in the painting key test, and the faces appear
    // in the same order: third, first, second.
    EXPECT_EQ(faceArcs(), (std::vector<std::pair<int, int>>{{-150, -270}, {90, -30}, {-30, -150}}));
    const std::vector<std::string> scales = recordedCalls({"scale"});
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_EQ(scales[0], "scale 1 0.707");
    // Every scale has to be undone by its restore, or the flattened view would carry over to
    // whatever is drawn next.
    EXPECT_EQ(recorder_.count("save"), recorder_.count("restore"));

    draw("circle3D", kBare + R"(<graph><circle3D orientation="counterclockwise"/></graph>)",
         u"x\tA\tB\nr1\t1\t3");
    // B takes 270 degrees from the top, 90 to -180, and A the remaining 90 up to -270. The columns
    // are laid out in reverse while the angles themselves still fall.
    EXPECT_EQ(faceArcs(), (std::vector<std::pair<int, int>>{{-180, -270}, {90, -180}}))
        << "counterclockwise the last column starts at the top; the back segment comes first";
}

TEST_F(PieChart, AThreeDPieWithANegativeRadiusEndsTheRun)
{
    SysLog.setResponseFileTypeJetForm();
    try {
        // The box and font size are those that only bring a warning for the flat pie. The 3-D pie
        // ends the run instead, which arrives here as a RunEnded exception.
        draw("circle3D",
             R"(<series><label display="value"><font typeface="Mono" size="20pt"/></label></series>)",
             u"x\tA\tB\nr1\t1\t3", 60, 40);
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -1202);
        EXPECT_NE(
            catcher_.finalMessage().find("radius is too small in field \"PIE\" from type circle3D chart"),
            std::string::npos)
            << catcher_.finalMessage();
    }
}

class StackedChart : public PieChart
{
  protected:
    // A fill is credited to the last rect before it, so a rect that is only stroked is left out. A
    // fill of some other path would repeat the previous rect, so this suits only charts that fill
    // nothing but rectangles.
    std::vector<std::vector<double>> filledRects() const
    {
        std::vector<std::vector<double>> rects;
        std::vector<double> last;
        for (const KitCallC& call : recorder_.calls) {
            if (call.operation == "rect")
                last = call.numbers;
            else if (call.operation == "fill")
                rects.push_back(last);
        }
        return rects;
    }
};

TEST_F(StackedChart, TheTallestLayerIsPaintedFirst)
{
    draw("verticalStaple", kBare, u"x\tA\tB\tC\nr1\t30\t50\t20");
    const std::vector<std::vector<double>> rects = filledRects();
    ASSERT_EQ(rects.size(), 3u);
    // All three at one position; heights in the order 50, 30, 20 of the axis.
    for (const std::vector<double>& rect : rects)
        EXPECT_DOUBLE_EQ(rect[0], rects[0][0]);
    // The layers overlap at one position, so the taller ones must come first or they would hide
    // the shorter. The heights relate as the values do: 30 / 50 = 0.6 and 20 / 50 = 0.4.
    EXPECT_NEAR(rects[1][3] / rects[0][3], 0.6, 1e-4);
    EXPECT_NEAR(rects[2][3] / rects[0][3], 0.4, 1e-4);

    draw("verticalStaple", kBare, u"x\tA\tB\nr1\t-40\t10");
    const std::vector<std::vector<double>> signs = filledRects();
    ASSERT_EQ(signs.size(), 2u);
    // The fourth number of a rect is its height, and a negative one reaches downwards from its y.
    // That lets both signs start at the same y.
    EXPECT_LT(signs[0][3], 0) << "-40 first, downwards";
    EXPECT_GT(signs[1][3], 0);
    EXPECT_DOUBLE_EQ(signs[0][1], signs[1][1]) << "both from the zero line";
}

TEST(StackedLabels, AWideLabelMayStartInTheHalfGapBeforeItsBar)
{
    ChartBar bar;
    bar.thickness = 10;
    ChartLabelMeasures m;
    m.blank = 2;
    m.text = 30;
    const int centre = XDesign_ChartLabel::BarTextAlignCenter;
    const int right = XDesign_ChartLabel::BarTextAlignRight;
    // Centring gives (10 - 30) / 2 = -10. Without a floor set on the bar, the offset is raised to
    // 0, so a label too wide for its bar starts at the bar's edge.
    EXPECT_FLOAT_EQ(chart_bar_labels::alignmentOffset(centre, bar, m), 0) << "grouped bars stop at the bar";
    bar.alignmentFloor = -5;
    EXPECT_FLOAT_EQ(chart_bar_labels::alignmentOffset(centre, bar, m), -5) << "(10 - 30) / 2 raised to -hg";
    m.text = 4;
    // A text of 4 fits into the bar, (10 - 4) / 2 = 3, so the floor plays no part.
    EXPECT_FLOAT_EQ(chart_bar_labels::alignmentOffset(centre, bar, m), 3);
    EXPECT_FLOAT_EQ(chart_bar_labels::alignmentOffset(right, bar, m), 4) << "10 - 2 - 4";
}

TEST_F(StackedChart, PositionsShareThePlotWithHalfGaps)
{
    draw("verticalStaple", kBare, u"x\tA\nr1\t1\nr2\t2\nr3\t3\nr4\t4", 340, 200);
    const std::vector<std::vector<double>> rects = filledRects();
    ASSERT_EQ(rects.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // Four rows share 340 points, 85 each. The bar takes 50 of them and the remaining 35 are
        // split into 17.5 before and after it, so the last bar ends at 322.5 with its half gap
        // still inside the plot.
        EXPECT_NEAR(rects[i][0], 17.5 + 85 * i, 1e-3) << i;
        EXPECT_NEAR(rects[i][2], 50, 1e-3) << i;
    }
}

TEST_F(StackedChart, LevelLinesCrossThePlotAndAHiddenGraphKeepsItsFrame)
{
    const std::string levels = R"(<graph><edge thickness="1pt"/><axis presence="hidden"/>
        <axis presence="hidden" min="-10"/></graph><legend presence="hidden"/>
        <series><level thickness="1pt"/></series>)";
    draw("verticalStaple", levels, u"x\tA\nr1\t10\nr2\t15");
    // The axis runs -10 .. 20: after the grid lines at its ticks, the level lines at 10 and 15.
    const std::vector<std::string> lines = recordedCalls({"moveto", "lineto"});
    ASSERT_GE(lines.size(), 4u);
    // 30 units on 200 points make 6.667 points a unit. The level at 10 is 20 units above -10, at
    // 133.333, and the one at 15 is 25 units above, at 166.667. Each row brings a level line of
    // its own, and they come after the grid, hence the last four calls.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"moveto 0 133.333", "lineto 300 133.333", "moveto 0 166.667",
                                        "lineto 300 166.667"}));

    draw("verticalStaple",
         R"(<graph presence="hidden"><fill><color value="9,9,9"/></fill></graph>)" +
             std::string(R"(<legend presence="hidden"/>)"),
         u"x\tA\nr1\t10");
    EXPECT_EQ(filledRects().size(), 1u) << "the plot's background, no bar";
    EXPECT_EQ(recorder_.count("rect"), 2) << "and its frame";
}

} // namespace
