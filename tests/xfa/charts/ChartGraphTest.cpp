// The chart graph, its axes and the 3-D pie settings: fixed pairs of children, the fill colour reset,
// the axis attributes and locale, the limits of the 3-D pie.
#include "ChartTestSupport.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "xfa/charts/XDesign_Chart.h"

#include <gtest/gtest.h>

namespace {

using chart_test::ChartXdp;
using chart_test::u8;

// Most tests read a graph or axis as part of a whole chart, because the font and locale come down
// from the chart; the 3-D settings need neither and are read alone. The helpers return by value,
// since their documents end with the call.
class ChartGraph : public chart_test::ChartTest
{
  protected:
    XDesign_Chart readChart(const std::string& body)
    {
        ChartXdp xdp(body);
        return XDesign_Chart(xdp.element(), xdp.stack, StringC(u"en_US"));
    }
    // A prototype has to stand in front of the chart that uses it, so it is passed separately and
    // not as part of the attributes.
    XDesign_ChartAxis readAxis(const std::string& attributes, const std::string& proto = "")
    {
        return readChart(proto + "<chart><graph><axis " + attributes + "/></graph></chart>").graph.axis[0];
    }
    XDesign_ChartCircle3D readCircle(const std::string& attributes)
    {
        ChartXdp xdp("<circle3D " + attributes + "/>");
        return XDesign_ChartCircle3D(xdp.element(), xdp.stack);
    }
};

TEST_F(ChartGraph, AxesAndGridLinesTakeTheFirstTwoChildrenOfEachGraphElement)
{
    // The two kinds are counted separately, so grid lines between the axes do not shift them: a2
    // is the second axis although a grid line stands before it. a3 and g3 find no place and are
    // passed over.
    XDesign_Chart chart = readChart(R"(<chart><graph presence="invisible">
        <axis id="a1"/><gridLine id="g1"/><axis id="a2"/><axis id="a3"/><gridLine id="g2"/><gridLine id="g3"/>
        <edge id="frame"/><circle3D radius="1in"/></graph></chart>)");
    const XDesign_ChartGraph& graph = chart.graph;
    EXPECT_EQ(u8(graph.axis[0].id), "a1");
    EXPECT_EQ(u8(graph.axis[1].id), "a2");
    EXPECT_EQ(u8(graph.gridLine[0].id), "g1");
    EXPECT_EQ(u8(graph.gridLine[1].id), "g2");
    EXPECT_EQ(u8(graph.edge.id), "frame");
    EXPECT_FLOAT_EQ(graph.circle3D.radius, 72);
    // The presence keywords are kept as numbers: 1 is invisible, and "hidden" gives 2 in the tests
    // below.
    EXPECT_EQ(graph.presence, 1);

    // The count starts again with every graph element: both single axes go to the first axis.
    XDesign_Chart twice = readChart(R"(<chart><graph><axis min="1" max="9"/></graph>
        <graph><axis min="2"/></graph></chart>)");
    EXPECT_EQ(u8(twice.graph.axis[0].min), "2");
    EXPECT_EQ(u8(twice.graph.axis[0].max), "9") << "the second applies on top of the first";
    EXPECT_EQ(twice.graph.axis[1].min, StringC()) << "the second axis keeps its defaults";
    EXPECT_EQ(twice.graph.axis[1].gap, 70);
}

TEST_F(ChartGraph, EveryGraphElementResetsTheFillColourToAnUnsetWhite)
{
    struct Case
    {
        const char* graphs;
        // 256 lies one above the highest value of a colour component, so an unset colour can be
        // told from a white that was written as 255,255,255.
        int red, green, blue;
        const char* why;
    } cases[] = {
        {"<graph/>", 256, 256, 256, "no fill"},
        {"<graph><fill/></graph>", 256, 256, 256, "a fill without colour"},
        {R"(<graph><fill><color value="10,20,30"/></fill></graph>)", 10, 20, 30, "a colour of its own"},
        {R"(<graph><fill><color value="10,20,30"/></fill></graph><graph/>)", 256, 256, 256,
         "a second graph forgets the first one's colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The reference is bound to a member of the returned temporary, which keeps the whole
        // chart alive to the end of the loop body. That holds only while the path consists of
        // plain member access; a function call in between would leave the reference dangling.
        const BasicColorC& color =
            readChart(std::string("<chart>") + c.graphs + "</chart>").graph.fill.color.color;
        EXPECT_EQ(color.kind, ColorSpaceRGB);
        EXPECT_EQ(color.red, c.red);
        EXPECT_EQ(color.green, c.green);
        EXPECT_EQ(color.blue, c.blue);
        EXPECT_EQ(color.component4, 0);
        EXPECT_EQ(color.name, StringC());
    }
    // The reset belongs to reading a graph element, not to building the object. Without such an
    // element the colour keeps the 0 it was constructed with.
    EXPECT_EQ(readChart("<chart/>").graph.fill.color.color.red, 0) << "a graph never read keeps black";
}

TEST_F(ChartGraph, AxisAttributesTakeTheirKeywordsAndRanges)
{
    struct Case
    {
        const char* attributes;
        // The gap is read as a leading integer first and checked against 0 to 500 afterwards.
        // "abc" therefore reads as 0, which is in range and replaces the default of 70, while 501
        // and -1 are dropped and leave the 70.
        int gap, fit, presence;
        const char* why;
    } cases[] = {
        {"", 70, 0, 0, "defaults"},
        {R"(gap="500")", 500, 0, 0, "the upper end"},
        {R"(gap="0")", 0, 0, 0, "the lower end"},
        {R"(gap="501")", 70, 0, 0, "past the range: unchanged"},
        {R"(gap="-1")", 70, 0, 0, "negative: unchanged"},
        {R"(gap="abc")", 0, 0, 0, "no number reads as 0"},
        {R"(gap="12.9")", 12, 0, 0, "the leading integer"},
        {R"(fit="size" presence="hidden")", 70, 1, 2, "keywords"},
        {R"(fit="Size" presence="Hidden")", 70, 0, 0, "keywords are case-sensitive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const XDesign_ChartAxis axis = readAxis(c.attributes);
        EXPECT_EQ(axis.gap, c.gap);
        EXPECT_EQ(axis.fit, c.fit);
        EXPECT_EQ(axis.presence, c.presence);
    }
    // The range attributes are stored as text, without trimming or parsing: the decimal comma, the
    // blanks and the trailing x all survive. A number that cannot be read goes unnoticed at this
    // stage.
    const XDesign_ChartAxis range = readAxis(R"(min="-1,5" max=" 10 " interval="2.5x")");
    EXPECT_EQ(u8(range.min), "-1,5") << "kept as written";
    EXPECT_EQ(u8(range.max), " 10 ");
    EXPECT_EQ(u8(range.interval), "2.5x");
}

TEST_F(ChartGraph, AnAxisKeepsTheChartsFontAndLocaleOverItsPrototypes)
{
    const std::string proto = R"(<proto><axis id="p" min="3" gap="10" locale="de_DE" fit="size">
        <font typeface="Proto" size="20pt"/><picture>num{z9}</picture></axis></proto>)";
    // Both axes use the same prototype and differ in one thing each: the first has a font of its
    // own, the second a locale. The prototype's 20 pt font must reach neither, so the sizes are 6
    // from the child and 8 from the chart.
    XDesign_Chart chart = readChart(proto + R"(<chart><font typeface="Chart" size="8pt"/>
        <graph><axis use="#p"><font size="6pt"/></axis><axis use="#p" locale="ambient"/></graph></chart>)");
    const XDesign_ChartAxis& axis = chart.graph.axis[0];
    EXPECT_EQ(u8(axis.font.typeface), "Chart");
    EXPECT_FLOAT_EQ(axis.font.size, 6) << "its own font child on top of the chart's font";
    EXPECT_FLOAT_EQ(chart.graph.axis[1].font.size, 8);
    EXPECT_EQ(u8(axis.locale), "en_US") << "the chart's locale, not the prototype's";
    EXPECT_EQ(u8(chart.graph.axis[1].locale), "ambient");
    // From here on the values come from the prototype, as the axis sets none of them itself. Only
    // font, locale and id are kept from being taken over.
    EXPECT_EQ(u8(axis.min), "3");
    EXPECT_EQ(axis.gap, 10);
    EXPECT_EQ(axis.fit, 1);
    EXPECT_EQ(u8(axis.picture.pattern), "num{z9}");
    EXPECT_EQ(axis.id, StringC());

    // A prototype axis read inside "proto" gets a default font: no chart hands one down.
    ChartXdp xdp(R"(<proto><axis id="q"/></proto><axis/>)");
    // The assertion must come before the next line, which follows the pointer. The prototype is
    // looked up in its store directly, since using it from a chart would replace its font.
    ASSERT_NE(xdp.stack.at(0)->FindChartAxis(StringC(u"q")), nullptr);
    EXPECT_FLOAT_EQ(xdp.stack.at(0)->FindChartAxis(StringC(u"q"))->font.size, 10);
}

TEST_F(ChartGraph, AnAxisLocaleTheTableLacksEndsTheRun)
{
    ScratchDirectory directory;
    RunEndCatcher catcher(directory);
    // An unknown locale has no fallback: the run ends with code -4001, so the read happens inside
    // the catcher. "unkown" is the spelling of the message itself and has to match.
    catcher.expectRunEnds([&] { readAxis(R"(locale="xx_YY")"); }, -4001, "unkown locale name 'xx_YY'");
}

TEST_F(ChartGraph, TheThreeDPieSettingsAreLimitedToTheirRanges)
{
    struct Case
    {
        const char* attributes;
        bool clockwise;
        // Values past a limit are moved to it: 120 degrees become 90, a ratio of 1.5 becomes 1 and
        // a brightness of -2 becomes 0. The gap of an axis behaves differently and keeps its old
        // value.
        float ratio, angle, brightness, radius;
        const char* why;
    } cases[] = {
        {"", true, 0.1f, 45, 0.5f, 0, "defaults"},
        {R"(angleOfView="120")", true, 0.1f, 90, 0.5f, 0, "above 90"},
        {R"(angleOfView="-5")", true, 0.1f, 0, 0.5f, 0, "below 0"},
        {R"(ratioOfBorderHeightToRadius="1.5" borderColorBrightness="-2")", true, 1, 45, 0, 0, "ratios"},
        {R"(ratioOfBorderHeightToRadius="0.25" borderColorBrightness="0.75")", true, 0.25f, 45, 0.75f, 0,
         "in range"},
        {R"(radius="1in")", true, 0.1f, 45, 0.5f, 72, "inches"},
        {R"(radius="10mm")", true, 0.1f, 45, 0.5f, 28.346457f, "millimetres"},
        {R"(radius="2")", true, 0.1f, 45, 0.5f, 144, "a bare number counts as inches"},
        {R"(radius="-1cm")", true, 0.1f, 45, 0.5f, 0, "negative: 0"},
        {R"(orientation="counterclockwise")", false, 0.1f, 45, 0.5f, 0, "counter-clockwise"},
        {R"(orientation="anticlockwise")", true, 0.1f, 45, 0.5f, 0, "unknown keyword"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const XDesign_ChartCircle3D circle = readCircle(c.attributes);
        EXPECT_EQ(circle.clockwise, c.clockwise);
        EXPECT_FLOAT_EQ(circle.ratioOfBorderHeightToRadius, c.ratio);
        EXPECT_FLOAT_EQ(circle.angleOfView, c.angle);
        EXPECT_FLOAT_EQ(circle.borderColorBrightness, c.brightness);
        // Lengths are turned into points at 72 to the inch, so 10 mm give 10 / 25.4 * 72 =
        // 28.3465. The tolerance allows for rounding in that conversion.
        EXPECT_NEAR(circle.radius, c.radius, 0.001);
    }
}

TEST_F(ChartGraph, AGraphPrototypeBringsEverythingButItsId)
{
    XDesign_Chart chart = readChart(R"(<proto>
        <graph id="g" presence="hidden"><axis max="7"/><axis gap="5"/><gridLine id="line"/>
          <circle3D angleOfView="30"/><fill><color value="1,1,1"/></fill></graph></proto>
        <chart><graph use="#g"/></chart>)");
    // The prototype's two axes keep their places, max="7" on the first and gap="5" on the second,
    // although the using element has no axis child itself.
    const XDesign_ChartGraph& graph = chart.graph;
    EXPECT_EQ(graph.presence, 2);
    EXPECT_EQ(u8(graph.axis[0].max), "7");
    EXPECT_EQ(graph.axis[1].gap, 5);
    EXPECT_EQ(u8(graph.gridLine[0].id), "line");
    EXPECT_FLOAT_EQ(graph.circle3D.angleOfView, 30);
    // Reading the graph element sets the colour to 256 and then applies the prototype, which
    // writes 1. In the opposite order the reset would wipe out the prototype's colour.
    EXPECT_EQ(graph.fill.color.color.red, 1) << "the reset comes before the prototype";
    EXPECT_EQ(graph.id, StringC());
}

} // namespace
