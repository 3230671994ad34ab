// Chart series, data points and labels: the display words, the label keywords and separator, the
// fonts handed down over prototypes, what a series takes from its prototype, the has* flags, and
// the level line that only a "level" child shows.
#include "ChartTestSupport.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/elements/XDesign_Presence.h"

#include <gtest/gtest.h>

namespace {

using chart_test::ChartXdp;
using chart_test::u8;

// Reads whole charts from XDP texts and checks what ends up in their series, data points and
// labels. readChart parses a body and returns the chart by value, and readLabel builds on it for
// tests that need just the label of a single series. Many cases put a prototype in front of the
// chart, because the rules differ by part: some values are inherited, some are added to, and some
// are replaced by the chart's or the element's own. The remaining cases check the defaults and the
// keywords.
class ChartSeries : public chart_test::ChartTest
{
  protected:
    XDesign_Chart readChart(const std::string& body)
    {
        ChartXdp xdp(body);
        // The XDP text is gone once this returns, so the tests look at values held by the chart
        // and not at the parsed elements.
        return XDesign_Chart(xdp.element(), xdp.stack, StringC());
    }
    XDesign_ChartLabel readLabel(const std::string& attributes, const std::string& proto = "")
    {
        // The prototypes go in front of the chart, since a store has to be read before the label
        // that refers to it with use.
        XDesign_Chart chart =
            readChart(proto + "<chart><series><label " + attributes + "/></series></chart>");
        return chart.series[0].label;
    }
};

TEST_F(ChartSeries, DisplayWordsAreSplitAtCommasAndComparedAsWritten)
{
    // The text is cut at commas and each piece is compared whole. In "value, percent" the second
    // piece is " percent" with its leading blank, which matches no word, so only showValue is set.
    struct Case
    {
        const char* display;
        bool value, seriesName, rowName, percent;
        const char* why;
    } cases[] = {
        {"value,,percent", true, false, false, true, "an empty piece is skipped"},
        {"Value", false, false, false, false, "case-sensitive"},
        {"value, percent", true, false, false, false, "pieces are not trimmed"},
        {"rowName,seriesName", false, true, true, false, "both names"},
        {",value,", true, false, false, false, "commas at both ends"},
        {"value;percent", false, false, false, false, "only commas separate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const XDesign_ChartLabel label = readLabel(std::string("display=\"") + c.display + "\"");
        EXPECT_EQ(label.showValue, c.value);
        EXPECT_EQ(label.showSeriesName, c.seriesName);
        EXPECT_EQ(label.showRowName, c.rowName);
        EXPECT_EQ(label.showPercent, c.percent);
    }
    // Display words add up over the prototype: "value" is set first and "rowName" joins it. A
    // label therefore cannot switch off a prototype's word by listing others.
    const XDesign_ChartLabel both =
        readLabel(R"(use="#v" display="rowName")", R"(<proto><label id="v" display="value"/></proto>)");
    EXPECT_TRUE(both.showValue) << "a prototype's flags stay set";
    EXPECT_TRUE(both.showRowName);
}

TEST_F(ChartSeries, LabelKeywordsSeparatorAndSuppression)
{
    // A row sets at most one attribute, so the other columns must show the defaults: placement 0,
    // alignment 2, no suppression and a separator of one blank. Several words share a number, such
    // as "bottom" and "left" with 4.
    struct Case
    {
        const char* attributes;
        int placement, align;
        bool suppress;
        const char* separator;
        const char* why;
    } cases[] = {
        {"", 0, 2, false, " ", "defaults"},
        {R"(separator="")", 0, 2, false, " ", "an empty separator keeps one blank"},
        {R"(separator=" / ")", 0, 2, false, " / ", "taken with its blanks"},
        {R"(placement="top2Bottom")", 7, 2, false, " ", "placement synonyms"},
        {R"(placement="topToBottom")", 7, 2, false, " ", "placement synonyms"},
        {R"(placement="bottom")", 4, 2, false, " ", "bottom is left"},
        {R"(placement="left")", 4, 2, false, " ", "left"},
        {R"(placement="top")", 5, 2, false, " ", "top is right"},
        {R"(placement="center2Outside")", 8, 2, false, " ", "inside to outside"},
        {R"(placement="outsideToCenter")", 9, 2, false, " ", "outside to inside"},
        {R"(placement="intermediate")", 3, 2, false, " ", "intermediate"},
        {R"(placement="Auto")", 0, 2, false, " ", "case-sensitive"},
        {R"(barTextAlign="start")", 0, 3, false, " ", "start is begin"},
        {R"(barTextAlign="stop")", 0, 4, false, " ", "stop is end"},
        {R"(barTextAlign="right")", 0, 1, false, " ", "right"},
        {R"(barTextAlign="inside")", 0, 2, false, " ", "inside is center"},
        {R"(suppressZeroLabels="true")", 0, 2, true, " ", "suppressed"},
        {R"(suppressZeroLabels="1")", 0, 2, false, " ", "only true and false count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const XDesign_ChartLabel label = readLabel(c.attributes);
        EXPECT_EQ(label.placement, c.placement);
        EXPECT_EQ(label.barTextAlign, c.align);
        EXPECT_EQ(label.suppressZeroLabels, c.suppress);
        EXPECT_EQ(u8(label.separator), c.separator);
    }
    // Unlike the display words, this flag can be taken back: an explicit "false" on the label
    // overrules the prototype's "true".
    EXPECT_FALSE(readLabel(R"(use="#t" suppressZeroLabels="false")",
                           R"(<proto><label id="t" suppressZeroLabels="true"/></proto>)")
                     .suppressZeroLabels);
}

TEST_F(ChartSeries, ALabelIsWrittenInTheChartsFontWhateverItsPrototypeHad)
{
    const std::string proto =
        R"(<proto><label id="big"><font typeface="Proto" size="30pt"/><picture>num{9}</picture></label></proto>)";
    XDesign_Chart chart = readChart(proto + R"(<chart><font typeface="Chart" size="9pt" weight="bold"/>
        <series><label use="#big"/></series><series><label><font size="12pt"/></label></series></chart>)");
    // The prototype's 30pt Proto font must give way to the chart's 9pt one, while its picture
    // stays. Only the font is handed down again after the prototype was taken.
    const XDesign_ChartLabel& fromProto = chart.series[0].label;
    EXPECT_EQ(u8(fromProto.font.typeface), "Chart");
    EXPECT_FLOAT_EQ(fromProto.font.size, 9);
    EXPECT_EQ(u8(fromProto.picture.pattern), "num{9}") << "the picture comes with the prototype";
    // The label's own font child is applied on top of the chart's font, so the size becomes 12
    // while the typeface and the bold weight remain.
    const XDesign_ChartLabel& sized = chart.series[1].label;
    EXPECT_EQ(u8(sized.font.typeface), "Chart") << "a font child with a size only keeps the rest";
    EXPECT_EQ(sized.font.weight, 1);
    EXPECT_FLOAT_EQ(sized.font.size, 12);
}

TEST_F(ChartSeries, ASeriesTakesItsPartsFromThePrototypeButNeverItsNameOrAngles)
{
    // The first series refers to the prototype and adds one data point. The second has no
    // prototype and shows that the name, angle and altitude are read when written on the series
    // itself.
    XDesign_Chart chart = readChart(R"(<proto>
        <series id="s" name="Proto" firstAngle="30" altitude="1in">
          <fill><color value="1,2,3"/></fill><edge id="e"/><level id="lv"/><label display="value"/>
          <dataPoint altitude="1pt"/><dataPoint altitude="2pt"/></series></proto>
        <chart><series use="#s"><dataPoint altitude="3pt"/></series>
          <series name="Own" firstAngle="12.5deg" altitude="0.5in"/></chart>)");
    const XDesign_ChartSeries& used = chart.series[0];
    EXPECT_EQ(used.name, StringC());
    EXPECT_EQ(used.id, StringC());
    // The prototype's 30 degrees and 1in do not come along. A series without these attributes has
    // 0 for both.
    EXPECT_FLOAT_EQ(used.firstAngle, 0);
    EXPECT_FLOAT_EQ(used.altitude, 0);
    EXPECT_EQ(used.fill.fillType, XDesign_FillSolid);
    EXPECT_EQ(used.fill.color.color.blue, 3);
    // The ids "e" and "lv" serve as markers: they show that the edge and level were taken over
    // from the prototype, even though the series' own id stays empty.
    EXPECT_EQ(u8(used.edge.id), "e");
    EXPECT_EQ(u8(used.level.id), "lv");
    EXPECT_TRUE(used.label.showValue);
    // This has to stop the test on a wrong count, since the lines below index three points. The
    // altitudes 1, 2 and 3 then tell which point came from where.
    ASSERT_EQ(used.dataPoints.count(), 3) << "its own data points follow the prototype's";
    EXPECT_FLOAT_EQ(used.dataPoints[0].altitude, 1);
    EXPECT_FLOAT_EQ(used.dataPoints[1].altitude, 2);
    EXPECT_FLOAT_EQ(used.dataPoints[2].altitude, 3);

    const XDesign_ChartSeries& own = chart.series[1];
    EXPECT_EQ(u8(own.name), "Own");
    EXPECT_FLOAT_EQ(own.firstAngle, 12.5f) << "the leading number";
    // Altitudes are held in points: 0.5in * 72 = 36.
    EXPECT_FLOAT_EQ(own.altitude, 36);
    EXPECT_EQ(own.fill.fillType, XDesign_FillNone) << "no fill child: nothing painted";
}

TEST_F(ChartSeries, ADataPointFlagsExactlyThePartsItGave)
{
    // A flag says that the child element was present, whatever it contains: an empty fill already
    // sets hasFill. An unknown child sets none.
    struct Case
    {
        const char* children;
        bool fill, edge, level, label;
    } cases[] = {
        {"<fill/>", true, false, false, false},
        {"<edge/><level/>", false, true, true, false},
        {R"(<label display="percent"/>)", false, false, false, true},
        {"<unknown/>", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        XDesign_Chart chart = readChart(std::string("<chart><series><dataPoint>") + c.children +
                                        "</dataPoint></series></chart>");
        const XDesign_ChartDataPoint& point = chart.series[0].dataPoints[0];
        EXPECT_EQ(point.hasFill, c.fill);
        EXPECT_EQ(point.hasEdge, c.edge);
        EXPECT_EQ(point.hasLevel, c.level);
        EXPECT_EQ(point.hasLabel, c.label);
    }
    // A prototype brings its flags; the altitude is always the element's own.
    XDesign_Chart chart = readChart(R"(<proto><dataPoint id="d" altitude="1in"><fill/></dataPoint></proto>
        <chart><series><dataPoint use="#d"/></series></chart>)");
    // The prototype's fill sets the flag although this data point has no fill child, but its
    // altitude of 1in is not inherited and reads as 0.
    const XDesign_ChartDataPoint& point = chart.series[0].dataPoints[0];
    EXPECT_TRUE(point.hasFill);
    EXPECT_FLOAT_EQ(point.altitude, 0);
}

TEST_F(ChartSeries, TheLevelLineIsHiddenUntilALevelChildShowsIt)
{
    // The default must be the same for a series just constructed and for one read without a level
    // child. The list holds copies, so the second series outlives the temporary chart it was read
    // from.
    for (const XDesign_ChartSeries& fresh :
         {XDesign_ChartSeries(), readChart("<chart><series/></chart>").series[0]}) {
        EXPECT_EQ(fresh.level.presence, XDesign_PresenceHidden);
        EXPECT_EQ(fresh.level.cap, XDesign_CapButt);
    }
    const XDesign_ChartDataPoint point;
    EXPECT_EQ(point.level.presence, XDesign_PresenceHidden);
    EXPECT_EQ(point.level.cap, XDesign_CapButt);

    // Taken from a default edge, so the cases follow whatever thickness edges start with.
    const float standard = XDesign_Edge().thickness;
    struct Case
    {
        const char* level;
        int presence, cap;
        float thickness;
        const char* why;
    } cases[] = {
        {"", XDesign_PresenceHidden, XDesign_CapButt, standard, "no level child"},
        {"<level/>", XDesign_PresenceVisible, XDesign_CapButt, standard, "an empty level shows the line"},
        {R"(<level cap="round" thickness="2pt"/>)", XDesign_PresenceVisible, XDesign_CapRound, 2,
         "its own cap"},
        {R"(<level presence="invisible"/>)", XDesign_PresenceInvisible, XDesign_CapButt, standard,
         "a presence of its own wins"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The same level text goes into the series and into its data point, since both must follow
        // the same rule.
        XDesign_Chart chart = readChart(std::string("<chart><series>") + c.level + "<dataPoint>" + c.level +
                                        "</dataPoint></series></chart>");
        // Pointers into the chart, which lives until the end of this pass, let one set of checks
        // serve both lines.
        for (const XDesign_Edge* level : {&chart.series[0].level, &chart.series[0].dataPoints[0].level}) {
            EXPECT_EQ(level->presence, c.presence);
            EXPECT_EQ(level->cap, c.cap);
            EXPECT_FLOAT_EQ(level->thickness, c.thickness);
        }
    }
    // A prototype's hidden default travels with it; its level child shows it in every user.
    XDesign_Chart chart = readChart(R"(<proto><series id="plain"/><series id="shown"><level/></series></proto>
        <chart><series use="#plain"/><series use="#shown"/></chart>)");
    EXPECT_EQ(chart.series[0].level.presence, XDesign_PresenceHidden);
    // The user has no level child of its own here; the visible state comes over with the
    // prototype's level.
    EXPECT_EQ(chart.series[1].level.presence, XDesign_PresenceVisible);
}

} // namespace
