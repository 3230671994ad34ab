// The chart legend drawn on the recording adapter: its border, one square per series in the
// series' fill and edge, and the names shortened to the text column; what a box too small, a
// presence or the names' count leave out; and which fills paint their background first.
#include "ChartTestSupport.h"
#include "xfa/render/RenderTesting.h"

#include "config/PDFSettingsC.h"
#include "text/XFE_FontEnquireC.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/template/XDesign_Place.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using chart_test::ChartXdp;

constexpr float kHash = chart_test::kMonoHash;
constexpr float kLine = chart_test::kMonoLine;
constexpr float kDescent = chart_test::kMonoDescent;

class ChartLegendDrawing : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        chart_test::registerMonoFont(dir_.path("fonts.ini"));
        openRecordedFile("legend.pdf", 600, 600);
    }
    void TearDown() override
    {
        RenderTest::TearDown();
        FontEnquire.reset();
    }
    // A chart in the 10 pt mono font with the legend and series given.
    static XDesign_Chart readChart(const std::string& legendAndSeries)
    {
        ChartXdp xdp(R"(<chart><font typeface="Mono" size="10pt"/>)" + legendAndSeries + "</chart>");
        return XDesign_Chart(xdp.element(), xdp.stack, StringC(u"en_US"));
    }
    static ListT<StringC> namesOf(std::initializer_list<const char16_t*> texts)
    {
        ListT<StringC> names;
        for (const char16_t* text : texts)
            names.AddNew() = text;
        return names;
    }
    static XDesign_Place place(float x, float y, float w, float h)
    {
        XDesign_Place box;
        box.x = x;
        box.y = y;
        box.w = w;
        box.h = h;
        return box;
    }
    // Draws the chart's legend into `box` with the square symbol and records it afresh.
    void draw(XDesign_Chart& chart, XDesign_Place box, ListT<StringC> names,
              XDesign_ChartLegend::SymbolT symbol = XDesign_ChartLegend::SymbolSquare)
    {
        recorder_.clear();
        chart.legend.apply(file_, box, names, chart.series, symbol);
    }
    // The texts shown, joined by "|".
    std::string shown() const
    {
        std::string texts;
        for (const KitCallC& call : recorder_.of("show"))
            texts += (texts.empty() ? "" : "|") + StringC(call.texts.front()).toStdUtf8String();
        return texts;
    }
};

TEST_F(ChartLegendDrawing, EachNameHasASquareInItsSeriesFillAndEdge)
{
    XDesign_Chart chart = readChart(R"(<legend/>
      <series><fill><color value="255,0,0"/></fill><edge thickness="1pt"><color value="0,0,255"/></edge></series>
      <series><fill><color value="0,255,0"/></fill><edge thickness="2pt"/></series>
      <series><edge thickness="0"/></series>)");
    ListT<StringC> names = namesOf({u"North", u"South-West", u"East"});
    // Sized by the measuring: the widest name and four hashes wide, three lines and a descent high.
    XDesign_Place outer = place(0, 0, 500, 500);
    XDesign_Place box = place(100, 200, 0, 0);
    float spacing = 0;
    chart.legend.calculate(outer, box, names, XDesign_ChartLegend::SymbolSquare, spacing, true);
    ASSERT_NEAR(box.w, 14 * kHash, 0.001);
    ASSERT_NEAR(box.h, 3 * kLine + kDescent, 0.001);
    draw(chart, box, names);

    // The first line's baseline lies 0.666 descents and a line below the top, plus the descent:
    // 240 - 2.664 - 12 + 4 = 229.336. The square starts one hash in (106.001), the names three
    // (118.003); its bottom is the baseline raised by (ascender - hash) / 3 = 0.666.
    EXPECT_EQ(recordedCalls({"setcolor", "rect", "fill", "stroke", "set_text_pos", "show"}),
              (std::vector<std::string>{
                  // the default border: white, framed by its top edge
                  "setcolor fill rgb 1 1 1 0", "rect 100 200 84.014 40", "fill",
                  "setcolor stroke rgb 0 0 0 0", "rect 100 200 84.014 40", "stroke",
                  // red, outlined in blue
                  "setcolor fill rgb 1 0 0 0", "rect 106.001 230.002 6.001 6.001", "fill",
                  "setcolor stroke rgb 0 0 1 0", "rect 106.001 230.002 6.001 6.001", "stroke",
                  "setcolor fillstroke rgb 0 0 0 0", "set_text_pos 118.003 229.336", "show North",
                  // green, outlined in black, a line lower
                  "setcolor fill rgb 0 1 0 0", "rect 106.001 218.002 6.001 6.001", "fill",
                  "rect 106.001 218.002 6.001 6.001", "stroke", "setcolor fillstroke rgb 0 0 0 0",
                  "set_text_pos 118.003 217.336", "show South-West",
                  // no fill and an edge of no thickness: the name alone; the last line ends a third
                  // of a descent above the bottom
                  "set_text_pos 118.003 205.336", "show East"}));
    EXPECT_EQ(recordedCalls({"setlinewidth"}),
              (std::vector<std::string>{"setlinewidth 1", "setlinewidth 1", "setlinewidth 2"}))
        << "the border's edge, then each square's (the fills' hairline is below what the kit is told)";
}

TEST_F(ChartLegendDrawing, WhatTheBoxTheNamesAndThePresenceLeaveOut)
{
    const std::string twoSeries =
        R"(<series><fill/><edge thickness="0"/></series><series><fill/><edge thickness="0"/></series>)";
    const float fullWidth = 14 * kHash;
    const float fullHeight = 3 * kLine + kDescent;
    const auto square = XDesign_ChartLegend::SymbolSquare;
    struct Case
    {
        const char* legend;
        int names;
        float w, h;
        XDesign_ChartLegend::SymbolT symbol;
        int squares;
        const char* shown; // the names drawn, joined by "|"
        bool border;
        const char* why;
    } cases[] = {
        {"<legend/>", 3, fullWidth, fullHeight, square, 2, "North|South-West|East", true,
         "more names than series: the last has no square"},
        {"<legend/>", 1, fullWidth, fullHeight, square, 1, "North", true,
         "more series than names: the extra series are not shown"},
        {"<legend/>", 3, fullWidth, 2 * kLine + 3, square, 2, "North|South-West", true, "room for two lines"},
        {"<legend/>", 3, fullWidth, fullHeight, XDesign_ChartLegend::SymbolNone, 0, "North|South-West|East",
         true, "no symbol: names only"},
        {"<legend/>", 0, fullWidth, fullHeight, square, 0, "", true, "no names: the border only"},
        {"<legend/>", 3, 4 * kHash - 0.01f, fullHeight, square, 0, "", true,
         "narrower than four hashes: the border only"},
        {"<legend/>", 3, 4 * kHash, fullHeight, square, 2, "", true,
         "four hashes: the squares; a column of one hash shortens every name away"},
        {R"(<legend><border presence="hidden"/></legend>)", 1, fullWidth, fullHeight, square, 1, "North",
         false, "a hidden border"},
        {R"(<legend presence="invisible"/>)", 3, fullWidth, fullHeight, square, 0, "", false,
         "invisible: nothing"},
        {R"(<legend presence="hidden"/>)", 3, fullWidth, fullHeight, square, 0, "", false, "hidden: nothing"},
    };
    const ListT<StringC> all = namesOf({u"North", u"South-West", u"East"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XDesign_Chart chart = readChart(c.legend + twoSeries);
        ListT<StringC> names;
        for (int i = 0; i < c.names; ++i)
            names.AddNew() = all[i];
        draw(chart, place(100, 200, c.w, c.h), names, c.symbol);
        const int borderRects = c.border ? 2 : 0;
        EXPECT_EQ(recorder_.count("rect"), borderRects + c.squares);
        EXPECT_EQ(shown(), c.shown);
        if (!c.border && c.squares == 0)
            EXPECT_TRUE(recorder_.calls.empty());
    }
}

TEST_F(ChartLegendDrawing, NamesWiderThanTheColumnEndInAnEllipsis)
{
    XDesign_Chart chart = readChart("<legend/>");
    // A text column of four hashes holds four mono characters: longer names keep three and "…".
    draw(chart, place(0, 0, 7 * kHash, 100), namesOf({u"North", u"Ost", u"Südwest", u"Nord"}));
    EXPECT_EQ(shown(), "Nor…|Ost|Süd…|Nord");
}

TEST_F(ChartLegendDrawing, WordOnlyLinesDrawTheNameWordByWord)
{
    XDesign_Chart chart = readChart(R"(<legend><font underline="1" underlinePeriod="word"/></legend>)");
    draw(chart, place(0, 0, 300, 100), namesOf({u"New York"}), XDesign_ChartLegend::SymbolNone);
    EXPECT_EQ(shown(), "New|York");
}

TEST_F(ChartLegendDrawing, PatternsAndStipplesPaintTheirBackgroundFirst)
{
    struct Case
    {
        const char* fill;
        bool mixedStipples;
        int fills;
        const char* why;
    } cases[] = {
        {R"(<pattern type="crossHatch"/>)", true, 2, "hatching always"},
        {R"(<stipple rate="50"/>)", false, 2, "stipples drawn as a pattern"},
        {R"(<stipple rate="50"/>)", true, 1, "stipples mixed into one colour"},
        {R"(<color value="255,0,0"/><stipple rate="50"><color value="0,0,0,100"/></stipple>)", true, 2,
         "dots of another colour space mix into no one colour: a pattern after all"},
        {"<solid/>", false, 1, "solid"},
        {R"(<linear type="toRight"/>)", false, 1, "linear"},
        {R"(<radial type="toEdge"/>)", false, 1, "radial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GlPDFSettings.stippleAsMixedColor = c.mixedStipples;
        XDesign_Chart chart =
            readChart(std::string(R"(<legend><border presence="hidden"/></legend>)") + "<series><fill>" +
                      c.fill + R"(</fill><edge thickness="0"/></series>)");
        draw(chart, place(0, 0, 300, 100), namesOf({u"a"}));
        EXPECT_EQ(recorder_.count("fill"), c.fills);
        EXPECT_EQ(recorder_.count("rect"), c.fills);
    }
}

} // namespace
