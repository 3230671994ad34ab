// The chart element and the pattern every chart element is read by: the type keywords, the two
// passes over the children, prototypes with their series, missing prototypes, deep copies.
#include "ChartTestSupport.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/elements/XDesign_UI.h"

#include <gtest/gtest.h>

namespace {

using chart_test::ChartXdp;
using chart_test::u8;

// Reads whole chart elements, with their prototypes in front, and checks the finished objects.
// Each read starts from a document of its own, while the log gathers the messages of all reads in
// a test, which the test for missing prototypes relies on.
class ChartElement : public chart_test::ChartTest
{
  protected:
    // The document ends with this call and the chart is returned by value, so the tests can only
    // see what the chart has taken over for itself. The de_DE locale stands for the one the
    // surrounding field hands down.
    XDesign_Chart read(const std::string& body)
    {
        ChartXdp xdp(body);
        return XDesign_Chart(xdp.element(), xdp.stack, StringC(u"de_DE"));
    }
};

TEST_F(ChartElement, TheTypeTakesItsKeywordsExactly)
{
    struct Case
    {
        const char* type;
        int expected;
    } cases[] = {
        {"horizontalBar", 0},
        {"verticalBar", 1},
        {"horizontalStaple", 2},
        {"verticalStaple", 3},
        {"line", 4},
        {"area", 5},
        {"circle", 6},
        {"circle3d", 7},
        {"circle3D", 7},
        // Anything else leaves the type as it was: unset here.
        {"Circle3D", XDesign_ChartTypeNone},
        {"pie", XDesign_ChartTypeNone},
        {"", XDesign_ChartTypeNone},
    };
    // The keywords are matched by case, and only the 3-D circle has two spellings, "circle3d" and
    // "circle3D". "Circle3D" is no keyword.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(read(std::string("<chart type=\"") + c.type + "\"/>").type, c.expected);
    }
    EXPECT_EQ(read("<chart/>").type, XDesign_ChartTypeNone);
    // The prototype sets type 6 first and the element's own attributes are read after it. "pie"
    // then changes nothing, where a reset to the unset type would lose the 6.
    EXPECT_EQ(read(R"(<proto><chart id="p" type="circle"/></proto><chart use="#p" type="pie"/>)").type, 6)
        << "an unknown keyword keeps the prototype's type";
}

TEST_F(ChartElement, AFontAfterTheSeriesStillGovernsEveryPart)
{
    // The fonts stand last on purpose. Read in plain document order, the axis, legend and labels
    // would be built before any font was known, so the fonts must be gathered in a pass of their
    // own. The second font gives only a size, so Mono stays from the first and 9 replaces 8.
    XDesign_Chart chart = read(R"(<chart>
        <graph><axis/></graph><legend/>
        <series name="a"><label/><dataPoint><label/></dataPoint></series>
        <font typeface="Mono" size="8pt"/><font size="9pt"/></chart>)");
    EXPECT_EQ(u8(chart.font.typeface), "Mono");
    EXPECT_FLOAT_EQ(chart.font.size, 9) << "fonts apply one on top of the other";
    ASSERT_EQ(chart.series.count(), 1);
    const XDesign_ChartSeries& series = chart.series[0];
    EXPECT_EQ(u8(series.label.font.typeface), "Mono");
    EXPECT_FLOAT_EQ(series.label.font.size, 9);
    EXPECT_FLOAT_EQ(series.dataPoints[0].label.font.size, 9);
    EXPECT_FLOAT_EQ(chart.graph.axis[0].font.size, 9);
    EXPECT_FLOAT_EQ(chart.legend.font.size, 9);
    EXPECT_EQ(chart.legend.locale, StringC(u"de_DE")) << "the field's locale reaches the legend";
    EXPECT_EQ(chart.graph.axis[0].locale, StringC(u"de_DE")) << "and the axes";
}

TEST_F(ChartElement, APrototypesSeriesComeFirstAndTheIdIsAlwaysTheElementsOwn)
{
    const std::string proto = R"(<proto>
        <chart id="two" type="verticalBar"><font size="7pt"/><series name="p1"/><series name="p2"/></chart>
      </proto>)";
    // Own series are appended to the prototype's, not merged with them by position: two and three
    // make five, and o1 becomes the third.
    XDesign_Chart chart = read(
        proto + R"(<chart use="#two"><series name="o1"/><series name="o2"/><series name="o3"/></chart>)");
    ASSERT_EQ(chart.series.count(), 5);
    const char* names[] = {"p1", "p2", "o1", "o2", "o3"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(u8(chart.series[i].name), names[i]) << i;
    EXPECT_EQ(chart.type, 1);
    EXPECT_FLOAT_EQ(chart.font.size, 7);
    EXPECT_EQ(chart.id, StringC()) << "never the prototype's id";
    EXPECT_EQ(read(proto + R"(<chart use="#two" id="own"/>)").id, StringC(u"own"));
    // "protype" is how the log message spells it, and the search must use that spelling. Finding
    // none shows that "#two" was resolved in both reads.
    EXPECT_EQ(logged().find("protype"), std::string::npos) << logged();
}

TEST_F(ChartElement, TheNewestStoreWinsAndWithinAStoreTheFirst)
{
    // Three charts share the id "c". The later proto element is searched before the earlier one,
    // which rules out the line (4), and inside it the area (5) stands before the circle (6).
    XDesign_Chart chart = read(R"(<proto><chart id="c" type="line"/></proto>
        <proto><chart id="c" type="area"/><chart id="c" type="circle"/></proto><chart use="#c"/>)");
    EXPECT_EQ(chart.type, 5);
}

TEST_F(ChartElement, EachMissingPrototypeIsReportedOncePerIdAndKind)
{
    // "gone" is asked for in two separate reads, so a single message shows that the report is
    // remembered beyond one document. "other" is a new id and gets a message of its own.
    read(R"(<chart use="#gone" type="line"><series name="s"/></chart>)");
    XDesign_Chart second = read(R"(<chart use="#gone"/>)");
    read(R"(<chart use="#other"/>)");
    // Each element kind refers to an id of its own, so one read yields one message per kind. The
    // elements are still read after the miss, otherwise the axis, label and data point nested in
    // them would report nothing.
    read(R"(<chart><graph use="#g"><axis use="#a"><font/></axis><circle3D use="#c3"/></graph>
        <legend use="#l"/><series use="#s"><label use="#lb"/><dataPoint use="#dp"/></series></chart>)");
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "chart protype 'gone' not found"), 1) << log;
    EXPECT_EQ(occurrences(log, "chart protype 'other' not found"), 1) << log;
    const char* kinds[] = {"graph protype 'g'",     "axis protype 'a'",   "circle3D protype 'c3'",
                           "legend protype 'l'",    "series protype 's'", "label protype 'lb'",
                           "dataPoint protype 'dp'"};
    for (const char* kind : kinds)
        EXPECT_EQ(occurrences(log, std::string(kind) + " not found"), 1) << kind;
    // A missing prototype does not stop the reading: the chart is built from its own attributes,
    // and this one has none.
    EXPECT_EQ(second.type, XDesign_ChartTypeNone) << "a miss keeps the defaults";
}

TEST_F(ChartElement, ACopySharesNothingWithItsSource)
{
    XDesign_Chart source = read(R"(<chart type="verticalBar"><font typeface="Mono"/>
        <graph><axis min="0"/><fill><color value="1,2,3"/></fill></graph>
        <series name="a"><fill><color value="9,9,9"/></fill><dataPoint altitude="1pt"/></series></chart>)");
    // The changes below touch each depth of the copy: a string, the axis array, a nested colour, a
    // list entry and a list inside a list entry. A level that was copied as a mere reference would
    // show up in the source.
    XDesign_Chart copy(source);
    copy.font.typeface = u"Other";
    copy.graph.axis[0].min = u"5";
    copy.graph.fill.color.color.red = 200;
    copy.series[0].name = u"b";
    copy.series[0].fill.color.color.red = 200;
    copy.series[0].dataPoints[0].altitude = 7;
    // A new entry checks the list itself, not just its elements: the source must still count one
    // series.
    copy.series.AddNew();
    EXPECT_EQ(u8(source.font.typeface), "Mono");
    EXPECT_EQ(u8(source.graph.axis[0].min), "0");
    EXPECT_EQ(source.graph.fill.color.color.red, 1);
    EXPECT_EQ(u8(source.series[0].name), "a");
    EXPECT_EQ(source.series[0].fill.color.color.red, 9);
    EXPECT_FLOAT_EQ(source.series[0].dataPoints[0].altitude, 1);
    EXPECT_EQ(source.series.count(), 1);

    XDesign_Chart assigned;
    assigned = source;
    // Assignment is checked in the other direction, by changing the source afterwards. The
    // source's altitude was still 1 when it was assigned, since the 7 went to the copy only.
    source.series[0].dataPoints[0].altitude = 3;
    EXPECT_FLOAT_EQ(assigned.series[0].dataPoints[0].altitude, 1);
}

TEST_F(ChartElement, AUiHoldsItsChartOnlyOnceOneWasReadAndCopiesItDeeply)
{
    chart_test::Xdp plain("<ui><textEdit/></ui>");
    ProtoPointerList stack;
    // This object without a chart is used again at the end, as the source of the last assignment.
    XDesign_UI text(plain.root(), stack, StringC());
    EXPECT_EQ(text.chart.get(), nullptr);

    // The picture after the chart goes to the chart as well, which takes the picture's id.
    chart_test::Xdp xdp(
        R"(<ui><chart id="c" type="circle"><series name="s"/></chart><picture id="pic"/></ui>)");
    XDesign_UI ui(xdp.root(), stack, StringC(u"de_DE"));
    ASSERT_NE(ui.chart.get(), nullptr);
    EXPECT_EQ(ui.chart.get()->type, 6);
    EXPECT_EQ(ui.chart.get()->id, StringC(u"pic"));
    XDesign_UI copy(ui);
    ASSERT_NE(copy.chart.get(), ui.chart.get());
    EXPECT_EQ(u8(copy.chart.get()->series[0].name), "s");
    XDesign_UI assigned;
    assigned = ui;
    EXPECT_NE(assigned.chart.get(), ui.chart.get());
    // Assigning from an object without a chart must drop the chart held so far, not leave the old
    // one in place.
    assigned = text;
    EXPECT_EQ(assigned.chart.get(), nullptr);
}

} // namespace
