// The chart legend: its keywords, locale and spacing as read, and the box `calculate` gives for the
// names in a monospaced font whose sizes are easy to state.
#include "ChartTestSupport.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "kits/pdfkit/PdfCheck.h"
#include "text/XFE_FontEnquireC.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/template/XDesign_Place.h"

#include <gtest/gtest.h>

namespace {

using chart_test::ChartXdp;
using chart_test::u8;

// Reads legends from small XDP texts and checks the values taken from their attributes, then the
// box and spacing computed for a list of names. SetUp installs the locales and registers the one
// font. readLegend wraps an attribute string in a chart whose 10pt Mono font the legend inherits,
// and the layout tests pass the result to calculate with names and an outer box. The expected
// sizes are built from the three metrics below, so they hold only for that font at that size.
constexpr float kHash = chart_test::kMonoHash;
constexpr float kLine = chart_test::kMonoLine;
constexpr float kDescent = chart_test::kMonoDescent;

class ChartLegend : public chart_test::ChartTest
{
  protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        chart_test::registerMonoFont(dir_.file("fonts.ini"));
    }
    void TearDown() override
    {
        // The font registry is a global shared by all tests, so Mono has to be taken out again or
        // later tests would still find it.
        FontEnquire.reset();
        ChartTest::TearDown();
    }
    // The prototypes must stand before the chart: ChartXdp reads the stores of the proto children
    // and takes the last other element as the one under test. The legend is returned by value, so
    // it outlives the chart and the XDP text.
    XDesign_ChartLegend readLegend(const std::string& attributes, const std::string& proto = "")
    {
        ChartXdp xdp(proto + R"(<chart><font typeface="Mono" size="10pt"/><legend )" + attributes +
                     "/></chart>");
        return XDesign_Chart(xdp.element(), xdp.stack, StringC(u"en_US")).legend;
    }
    static ListT<StringC> namesOf(std::initializer_list<const char16_t*> texts)
    {
        ListT<StringC> names;
        for (const char16_t* text : texts)
            names.AddNew() = text;
        return names;
    }
    static XDesign_Place outerBox(float w, float h)
    {
        XDesign_Place outer;
        outer.w = w;
        outer.h = h;
        return outer;
    }

    pdfcheck::TempDir dir_;
};

TEST_F(ChartLegend, ReadsItsKeywordsLocaleAndSpacing)
{
    XDesign_ChartLegend defaults;
    EXPECT_EQ(defaults.placement, XDesign_ChartLegend::PlacementRight);
    EXPECT_EQ(defaults.presence, 0);
    EXPECT_EQ(defaults.decimalSymbol, 0) << "never read: no separator";
    // Without a border of its own a legend lies on solid white.
    EXPECT_EQ(defaults.border.presence, 0);
    EXPECT_EQ(defaults.border.fill.fillType, XDesign_FillSolid);
    const BasicColorC& white = defaults.border.fill.color.color;
    EXPECT_EQ(white.kind, ColorSpaceRGB);
    EXPECT_EQ(white.red + white.green + white.blue, 3 * 255);
    EXPECT_EQ(white.name, StringC());
    EXPECT_TRUE(defaults.border.isToBear());
    ChartXdp xdp(R"(<chart><legend><border><edge thickness="2pt"/></border></legend></chart>)");
    const XDesign_ChartLegend framed = XDesign_Chart(xdp.element(), xdp.stack, StringC()).legend;
    EXPECT_EQ(framed.border.fill.fillType, XDesign_FillSolid)
        << "a border child without a fill keeps the white";
    EXPECT_FLOAT_EQ(framed.border.edges[0].thickness, 2);

    // Unknown words leave the defaults 2 and 0 in place. Lengths come out in points: 0.5cm is 0.5
    // / 2.54 * 72 = 14.173.
    struct Case
    {
        const char* attributes;
        int placement, presence;
        float space;
        const char* why;
    } cases[] = {
        {"", 2, 0, 0, "defaults"},
        {R"(placement="corner" presence="invisible")", 4, 1, 0, "keywords"},
        {R"(placement="Left" presence="gone")", 2, 0, 0, "unknown keywords"},
        {R"(placement="bottom" presence="hidden" space="0.5cm")", 3, 2, 14.173228f, "centimetres"},
        {R"(space="1")", 2, 0, 72, "a bare number counts as inches"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const XDesign_ChartLegend legend = readLegend(c.attributes);
        EXPECT_EQ(legend.placement, c.placement);
        EXPECT_EQ(legend.presence, c.presence);
        EXPECT_NEAR(legend.space, c.space, 0.001);
    }
    const XDesign_ChartLegend english = readLegend("");
    EXPECT_EQ(u8(english.locale), "en_US");
    EXPECT_EQ(english.decimalSymbol, u'.');
    const XDesign_ChartLegend fromProto =
        readLegend(R"(use="#p")", R"(<proto><legend id="p" locale="de_DE" placement="top"/></proto>)");
    EXPECT_EQ(u8(fromProto.locale), "en_US") << "the chart's locale replaces the prototype's";
    EXPECT_EQ(fromProto.placement, 1);
    EXPECT_EQ(fromProto.decimalSymbol, u'.');
    // The same de_DE does take effect when written on the legend itself, unlike the prototype's
    // above.
    EXPECT_EQ(readLegend(R"(locale="de_DE")").decimalSymbol, u',');
    EXPECT_EQ(u8(readLegend(R"(locale="de_DE")").font.typeface), "Mono") << "the chart's font";
}

TEST_F(ChartLegend, AnUnknownLocaleEndsTheRun)
{
    ScratchDirectory directory;
    RunEndCatcher catcher(directory);
    // The legend has to be read inside the lambda, because the unknown locale already ends the run
    // while reading, before any calculate.
    catcher.expectRunEnds([&] { readLegend(R"(locale="xx_YY")"); }, -4001, "unkown locale name 'xx_YY'");
}

TEST_F(ChartLegend, TheBoxHoldsTheWidestNameFourHashesAndALinePerName)
{
    XDesign_ChartLegend legend = readLegend("");
    XDesign_Place outer = outerBox(500, 500);
    XDesign_Place box;
    // A marker value: calculate has to set the width and height without touching the position.
    box.x = 11;
    float spacing = 0;
    ListT<StringC> names = namesOf({u"North", u"South-West", u"East"});
    legend.calculate(outer, box, names, XDesign_ChartLegend::SymbolSquare, spacing, true);
    // South-West is the widest name with 10 characters, so the box is 14 hashes of about 6 points
    // wide, roughly 84, and 3 * 12 + 4 = 40 high.
    EXPECT_NEAR(box.w, 10 * kHash + 4 * kHash, 0.01);
    EXPECT_NEAR(box.h, 3 * kLine + kDescent, 0.01);
    EXPECT_FLOAT_EQ(box.x, 11) << "the position is left alone";
    EXPECT_NEAR(spacing, kHash, 0.01) << "no space given: one hash";

    // Cut to the outer box; the symbol kind changes nothing.
    XDesign_Place small = outerBox(50, 20);
    // The same names need about 84 by 40, more than the small box offers in both directions, so
    // both sides are cut.
    XDesign_Place cut;
    legend.calculate(small, cut, names, XDesign_ChartLegend::SymbolNone, spacing, true);
    EXPECT_FLOAT_EQ(cut.w, 50);
    EXPECT_FLOAT_EQ(cut.h, 20);

    // Without names: four hashes wide, no height at all.
    XDesign_Place empty;
    ListT<StringC> none;
    legend.calculate(outer, empty, none, XDesign_ChartLegend::SymbolSquare, spacing, true);
    EXPECT_NEAR(empty.w, 4 * kHash, 0.01);
    // The descent is not added on its own: with no name line the height is 0 and not 4.
    EXPECT_FLOAT_EQ(empty.h, 0);
}

TEST_F(ChartLegend, PresenceAndSpaceDecideWhatIsMeasured)
{
    ListT<StringC> names = namesOf({u"ab"});
    XDesign_Place outer = outerBox(300, 200);
    struct Case
    {
        const char* attributes;
        bool fit;
        float w, h, spacing;
        const char* why;
    } cases[] = {
        {R"(presence="hidden")", true, 0, 0, -1, "hidden: nothing measured, spacing untouched"},
        {R"(presence="hidden")", false, 300, 200, -1, "hidden without fit: the whole outer box"},
        {R"(presence="invisible")", true, 2 * kHash + 4 * kHash, kLine + kDescent, kHash,
         "invisible: measured"},
        {"", false, 300, 200, kHash, "without fit: the whole outer box"},
        {R"(space="0.0005pt")", true, 6 * kHash, kLine + kDescent, kHash, "too small a space"},
        {R"(space="2pt")", true, 6 * kHash, kLine + kDescent, 2, "a space of its own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XDesign_ChartLegend legend = readLegend(c.attributes);
        XDesign_Place box;
        // No case expects calculate to produce -1, so finding it afterwards shows that a hidden
        // legend returned without setting the spacing. The other cases must replace it, even when
        // the box is simply the outer one.
        float spacing = -1;
        legend.calculate(outer, box, names, XDesign_ChartLegend::SymbolSquare, spacing, c.fit);
        EXPECT_NEAR(box.w, c.w, 0.01);
        EXPECT_NEAR(box.h, c.h, 0.01);
        EXPECT_NEAR(spacing, c.spacing, 0.01);
    }
}

} // namespace
