// Fills painted into an output file: colours, axial and radial shadings with their points mapped
// by the matrix, hatch and stipple patterns as uncoloured tiling patterns, mixed stipple colours,
// the cache of shadings and patterns per file, and the errors; read back with qpdf and pdftoppm.
#include "RenderTesting.h"
#include "kits/pdfkit/PdfCheck.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using render_test::RenderTest;

// Searching resumes one character after each hit, so overlapping matches count too; the parts
// searched for here cannot overlap themselves.
int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Gives each test an open 600 by 600 file. Calls pile up in the recorder until clear(), so a test
// clears it before each step whose calls it counts, while the file's pattern cache lives on
// through those clears.
class FillPainting : public RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        openRecordedFile("fills.pdf", 600, 600);
    }
    // The parsed element and the pointer stack are destroyed on return, so a test can rely only on
    // what the fill itself holds.
    XDesign_Fill fill(const std::string& xml)
    {
        xfa_test::Xdp element(xml);
        ProtoPointerList stack;
        return XDesign_Fill(element.root(), stack);
    }
    // Paints the fill over the box and fills it, as the callers do.
    void paint(const XDesign_Fill& f, float x, float y, float w, float h)
    {
        // The fill has to be applied before the path is filled, because fill() paints with
        // whatever colour or pattern is current at that moment.
        f.apply(file_, x, y, w, h);
        file_.getAdapter().rect(x, y, w, h);
        file_.getAdapter().fill();
    }
    // Expects exactly one call of the operation and returns it. The reference points into
    // recorder_.calls, since the list from of() is a local that dies here; read it before the next
    // clear() or recorded call. With no match the expectation fails and an empty call is returned.
    const KitCallC& only(std::string_view operation)
    {
        EXPECT_EQ(recorder_.count(operation), 1) << operation;
        static KitCallC none;
        const std::vector<KitCallC> calls = recorder_.of(operation);
        return calls.empty() ? none : recorder_.calls[indexOf(operation)];
    }
    // Position of the first call of that operation, or -1 if there is none; tests compare two
    // positions to check the order of calls.
    int indexOf(std::string_view operation) const
    {
        for (std::size_t i = 0; i < recorder_.calls.size(); ++i)
            if (recorder_.calls[i].operation == operation)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(FillPainting, ALinearFillIsAnAxialShadingFromItsOwnColour)
{
    const XDesign_Fill f = fill(
        R"(<fill><color value="255,255,255"/><linear type="toBottom"><color value="0,0,0"/></linear></fill>)");
    paint(f, 10, 20, 100, 50);
    const KitCallC& shading = only("shading");
    EXPECT_EQ(shading.texts[0], u"axial");
    // Two points, then the end colour. For the box at 10,20 sized 100 by 50, toBottom runs from
    // the top edge, y = 20 + 50 = 70, down to y = 20, with x staying at the left edge.
    EXPECT_EQ(shading.numbers, (std::vector<double>{10, 70, 10, 20, 0, 0, 0, 0}));
    EXPECT_LT(indexOf("setcolor"), indexOf("shading")) << "the start colour is set first";
    // Two colour calls are made: the start colour, which the shading call itself does not carry,
    // and then the finished pattern.
    EXPECT_EQ(recorder_.of("setcolor")[0].texts[0], u"fillstroke");
    EXPECT_EQ(recorder_.of("setcolor")[1].texts[1], u"pattern");
    ASSERT_EQ(file_.shading_patterns.count(), 1);
    // The cache key holds both colours, the box as x, y, width and height, and the six matrix
    // values. The matrix belongs in it because the shading's points are already mapped by it.
    EXPECT_EQ(file_.shading_patterns[0].name,
              StringC(u"LBOrgb(255,255,255):rgb(0,0,0){10.0:20.0:100.0:50.0}[1.0:0.0:0.0:1.0:0.0:0.0]"));

    // Under a moved and turned matrix the points are mapped into page space.
    recorder_.clear();
    // The restore below brings back the identity matrix, which the last name expected in this test
    // depends on.
    file_.getAdapter().save();
    file_.getAdapter().translate(100, 200);
    file_.getAdapter().rotate(90);
    paint(f, 10, 20, 100, 50);
    file_.getAdapter().restore();
    const KitCallC& turned = only("shading");
    // A quarter turn takes (x, y) to (-y, x) and the move then adds (100, 200): (10, 70) becomes
    // (30, 210) and (10, 20) becomes (80, 210).
    const std::vector<double> expected{100 - 70, 200 + 10, 100 - 20, 200 + 10};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(turned.numbers[i], expected[i], 1e-9) << i;
    EXPECT_EQ(file_.shading_patterns.count(), 2);

    // A box of fractions is named to the sixth place, as StringC writes numbers; the same box
    // again finds its pattern.
    recorder_.clear();
    // The height 1e-7 vanishes at six places, so it appears as 0.0 in the name.
    paint(f, 0.5f, -2.25f, 100.125f, 1e-7f);
    paint(f, 0.5f, -2.25f, 100.125f, 1e-7f);
    EXPECT_EQ(recorder_.count("shading"), 1);
    ASSERT_EQ(file_.shading_patterns.count(), 3);
    EXPECT_EQ(file_.shading_patterns[2].name,
              StringC(u"LBOrgb(255,255,255):rgb(0,0,0){0.5:-2.25:100.125:0.0}[1.0:0.0:0.0:1.0:0.0:0.0]"));
}

TEST_F(FillPainting, RadialFillsAndTheEndColourValuesOfEachSpace)
{
    paint(fill(R"(<fill><radial><color value="0,0,255"/></radial></fill>)"), 0, 0, 60, 80);
    // The outer radius is half the diagonal of the box: sqrt(60² + 80²) / 2 = 50. Both circles
    // share the centre (30, 40).
    EXPECT_EQ(only("shading").texts, (std::vector<std::u16string>{u"radial", u"r0=0 r1=50.0"}));
    EXPECT_EQ(only("shading").numbers, (std::vector<double>{30, 40, 30, 40, 0, 0, 1, 0}));
    recorder_.clear();
    paint(fill(R"(<fill><radial type="toCenter"><color value="0,0,255"/></radial></fill>)"), 0, 0, 60, 80);
    // Toward the centre, the two radii simply change places.
    EXPECT_EQ(only("shading").texts[1], u"r0=50.0 r1=0");

    recorder_.clear();
    paint(fill(R"(<fill><color value="0,0,0,0"/><linear><color value="0,100,100,0"/></linear></fill>)"), 0, 0,
          10, 10);
    // CMYK percentages become fractions, so 100 is passed as 1. Both iterators come from the same
    // recorded call because only() returns a reference; two copies would give an invalid range.
    EXPECT_EQ(std::vector<double>(only("shading").numbers.begin() + 4, only("shading").numbers.end()),
              (std::vector<double>{0, 1, 1, 0}));
    for (const char* type : {"toRight", "toBottom", "toLeft", "toTop"}) {
        recorder_.clear();
        paint(fill(std::string(R"(<fill><color value="0"/><linear type=")") + type +
                   R"("><color value="128"/></linear></fill>)"),
              0, 0, 10, 10);
        // Grey uses just the first of the four colour values, scaled by 255, whichever way the
        // gradient runs.
        EXPECT_NEAR(only("shading").numbers[4], 128 / 255.0, 1e-12) << type;
        EXPECT_EQ(only("shading").numbers[5], 0);
    }
}

// The error number tells the kind of gradient: -12004 for a linear one, -12005 for a radial one.
// The mismatch has to be found before any colour is set or any shading is made, so that a refused
// fill leaves nothing behind.
TEST_F(FillPainting, GradientsOfTwoColourSpacesAreRefused)
{
    struct Case
    {
        const char* xml;
        int number;
    } cases[] = {
        {R"(<fill><color value="255,0,0"/><linear><color value="0,100,100,0"/></linear></fill>)", -12004},
        {R"(<fill><color value="255,0,0"/><radial><color value="128"/></radial></fill>)", -12005},
    };
    for (const Case& c : cases) {
        recorder_.clear();
        try {
            fill(c.xml).apply(file_, 0, 0, 10, 10);
            ADD_FAILURE() << c.xml;
        } catch (const EventLogExceptionC& error) {
            EXPECT_EQ(error.getErrnum(), c.number);
        }
        EXPECT_EQ(recorder_.count("shading"), 0);
        EXPECT_EQ(recorder_.count("setcolor"), 0);
    }
    EXPECT_EQ(file_.shading_patterns.count(), 0) << "nothing is cached";
}

TEST_F(FillPainting, EachDistinctShadingOrPatternIsBuiltOncePerFile)
{
    const XDesign_Fill gradient = fill(R"(<fill><linear><color value="0,0,255"/></linear></fill>)");
    paint(gradient, 0, 0, 50, 50);
    paint(gradient, 0, 0, 50, 50);
    paint(gradient, 0, 60, 50, 50);
    // Three paints make two shadings: the second repeats the first box and reuses its pattern,
    // while the third starts at y = 60.
    EXPECT_EQ(recorder_.count("shading"), 2) << "another rectangle, another shading";

    // Hatches are uncoloured: two colours and two boxes share one pattern, each drawn in its colour.
    recorder_.clear();
    const XDesign_Fill red =
        fill(R"(<fill><pattern type="diagonalLeft"><color value="255,0,0"/></pattern></fill>)");
    const XDesign_Fill green =
        fill(R"(<fill><pattern type="diagonalLeft"><color value="0,255,0"/></pattern></fill>)");
    paint(red, 100, 0, 50, 50);
    paint(green, 200, 0, 80, 30);
    EXPECT_EQ(recorder_.count("begin_pattern_ext"), 1);
    const std::vector<KitCallC> colours = recorder_.of("setcolor");
    // Each paint sets two colours, its own and then the pattern, so entries 0 and 2 are red and
    // green and entries 1 and 3 select the shared hatch.
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[0].numbers[0], 1);
    EXPECT_EQ(colours[2].numbers[1], 1);
    EXPECT_EQ(colours[1].texts[1], u"pattern");
    EXPECT_EQ(colours[3].texts[1], u"pattern");

    // A fill changed after reading is named by what it holds now, not by the name it was read with.
    XDesign_Fill changed(gradient);
    // The copy keeps the patternName it was read with and is painted over a box already cached for
    // blue. A key taken from that stale name would find the blue shading and record no new one.
    changed.linear.color.color.blue = 0;
    changed.linear.color.color.green = 255;
    recorder_.clear();
    paint(changed, 0, 0, 50, 50);
    EXPECT_EQ(recorder_.count("shading"), 1);
    EXPECT_EQ(changed.patternName, gradient.patternName);

    // The file must be finished before qpdf can read it.
    closeRecordedFile();
    // As many pattern objects in the file as distinct names in the cache.
    const pdfcheck::RunResult json = pdfcheck::run({"qpdf", "--json", path_});
    ASSERT_EQ(json.exit_code, 0) << json.output;
    // Type 2 is a shading pattern and type 1 a tiling pattern. The three are blue over two boxes
    // and green over one.
    EXPECT_EQ(occurrences(json.output, "\"/PatternType\": 2"), 3) << "three shadings";
    EXPECT_EQ(occurrences(json.output, "\"/PatternType\": 1"), 1) << "one hatch";
}

TEST_F(FillPainting, HatchCellsAndStippleDots)
{
    // GlPDFSettings is global, so the changes made in this test are undone at its end; otherwise
    // later tests would run with them.
    GlPDFSettings.patternSize = 10;
    paint(fill(R"(<fill><pattern/></fill>)"), 0, 0, 50, 50);
    EXPECT_EQ(only("begin_pattern_ext").numbers, (std::vector<double>{10, 10}));
    std::vector<std::string> lines;
    for (const KitCallC& call : recorder_.calls)
        if (call.operation == "moveto" || call.operation == "lineto")
            lines.push_back(std::string(call.operation) + " " + std::to_string(call.numbers[0]) + " " +
                            std::to_string(call.numbers[1]));
    // The default pattern is a cross through the middle of the cell, 10 / 2 = 5. Its lines run
    // from edge to edge, so they join up with those of the neighbouring cells.
    EXPECT_EQ(lines, (std::vector<std::string>{"moveto 0.000000 5.000000", "lineto 10.000000 5.000000",
                                               "moveto 5.000000 0.000000", "lineto 5.000000 10.000000"}));

    // The rates sit in pairs on either side of each step: 12 gives -1, which means no dots, and 13
    // gives 0; 62 gives 1 and 63 gives 2.
    const int rates[] = {12, 13, 37, 38, 62, 63, 87, 88};
    const int levels[] = {-1, 0, 0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(XDesign_Stipple::levelOf(rates[i]), levels[i]) << rates[i];

    // Drawn as a pattern: rate 50 is a checkerboard of 8 dots in a cell of 4t.
    GlPDFSettings.stippleAsMixedColor = false;
    const XDesign_Fill stipple = fill(R"(<fill><stipple rate="50"/></fill>)");
    EXPECT_TRUE(stipple.paintsBackgroundFirst());
    recorder_.clear();
    stipple.apply(file_, 0, 0, 50, 50);
    // A cell of 4t measuring 0.96 makes t 0.24. A checkerboard fills 8 of its 16 places, with one
    // stroke for each dot.
    EXPECT_NEAR(only("begin_pattern_ext").numbers[0], 0.96, 1e-6);
    EXPECT_EQ(recorder_.count("stroke"), 8);
    recorder_.clear();
    fill(R"(<fill><stipple rate="10"/></fill>)").apply(file_, 0, 0, 50, 50);
    EXPECT_EQ(recorder_.count("begin_pattern_ext"), 1);
    EXPECT_EQ(recorder_.count("stroke"), 0) << "no dots: only the background shows";

    GlPDFSettings.stipplePointSize = 0;
    recorder_.clear();
    try {
        // Rate 30 is level 0, which this test has not painted before, so no pattern cached earlier
        // can stand in for the refused one.
        fill(R"(<fill><stipple rate="30"/></fill>)").apply(file_, 0, 0, 50, 50);
        ADD_FAILURE();
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -12001);
    }
    EXPECT_EQ(recorder_.count("begin_pattern_ext"), 0) << "refused before a pattern is begun";
    GlPDFSettings = PDFSettingsC();
}

// A fill and the one setcolor call expected from it: usage and colour space in texts, the four
// colour values in numbers, with unused ones 0.
struct MixCase
{
    const char* xml;
    std::vector<std::u16string> texts;
    std::vector<double> numbers;
};

TEST_F(FillPainting, StipplesOfOneSpaceAreDrawnAsOneMixedColour)
{
    // The rate is the share of the stipple colour: 100 leaves only that, 0 only the background.
    // RGB and grey mixes drop to a whole step, so half of 255 is 127 and not 127.5; black at 50 of
    // 100 percent gives 0.5.
    const MixCase cases[] = {
        {R"(<fill><color value="255,255,255"/><stipple rate="50"><color value="0,0,0"/></stipple></fill>)",
         {u"fill", u"rgb"},
         {127 / 255.0, 127 / 255.0, 127 / 255.0, 0}},
        {R"(<fill><color value="255,255,255"/><stipple rate="100"><color value="0,0,0"/></stipple></fill>)",
         {u"fill", u"rgb"},
         {0, 0, 0, 0}},
        {R"(<fill><color value="255,255,255"/><stipple rate="0"><color value="0,0,0"/></stipple></fill>)",
         {u"fill", u"rgb"},
         {1, 1, 1, 0}},
        {R"(<fill><color value="255"/><stipple rate="50"><color value="0"/></stipple></fill>)",
         {u"fill", u"gray"},
         {127 / 255.0, 0, 0, 0}},
        {R"(<fill><color value="0,0,0,0"/><stipple rate="50"><color value="0,0,0,100"/></stipple></fill>)",
         {u"fill", u"cmyk"},
         {0, 0, 0, 0.5}},
    };
    for (const MixCase& c : cases) {
        SCOPED_TRACE(c.xml);
        recorder_.clear();
        const XDesign_Fill f = fill(c.xml);
        // The background is already part of the mixed colour, so painting it separately would be
        // wasted.
        EXPECT_FALSE(f.paintsBackgroundFirst());
        f.apply(file_, 0, 0, 10, 10);
        EXPECT_EQ(recorder_.count("begin_pattern_ext"), 0);
        ASSERT_EQ(recorder_.count("setcolor"), 1);
        EXPECT_EQ(recorder_.of("setcolor")[0].texts, c.texts);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(recorder_.of("setcolor")[0].numbers[i], c.numbers[i], 1e-9);
        // Resets the page state so that no case starts from what the previous one left; each must
        // make its own setcolor call.
        file_.page_state.init();
    }
    EXPECT_EQ(file_.shading_patterns.count(), 0);

    // Colours of two spaces do not mix: the stipple is a pattern over its background.
    const XDesign_Fill apart =
        fill(R"(<fill><color value="255,255,255"/><stipple><color value="0,0,0,100"/></stipple></fill>)");
    EXPECT_TRUE(apart.paintsBackgroundFirst());
    recorder_.clear();
    // Same order as in real painting: the background colour first, then the pattern, which must be
    // the last colour set.
    apart.applyBackround(file_);
    apart.apply(file_, 0, 0, 10, 10);
    EXPECT_EQ(recorder_.count("begin_pattern_ext"), 1);
    EXPECT_EQ(recorder_.of("setcolor").back().texts[1], u"pattern");
}

TEST_F(FillPainting, SolidFillsSetTheirColourAndUnreadFillsNothing)
{
    // A default-constructed fill counts as unread even after a colour is assigned to it: apply and
    // applyBackround record no call at all, while applyForFont still sets the colour.
    XDesign_Fill unread;
    unread.color.color.red = 255;
    unread.apply(file_, 0, 0, 10, 10);
    unread.applyBackround(file_);
    EXPECT_TRUE(recorder_.calls.empty());
    unread.applyForFont(file_);
    EXPECT_EQ(recorder_.count("setcolor"), 1);
    recorder_.clear();
    file_.page_state.init();
    fill(R"(<fill><color value="0,128,0"/></fill>)").apply(file_, 0, 0, 10, 10);
    EXPECT_NEAR(only("setcolor").numbers[1], 128 / 255.0, 1e-6);
}

// Gradient ends and stipple grey as pdftoppm renders them.
TEST_F(FillPainting, APageOfFillsRenders)
{
    paint(fill(R"(<fill><color value="255,0,0"/><linear><color value="0,0,255"/></linear></fill>)"), 100, 100,
          400, 100);
    GlPDFSettings.stippleAsMixedColor = false;
    const XDesign_Fill stipple = fill(
        R"(<fill><color value="255,255,255"/><stipple rate="100"><color value="0,0,0"/></stipple></fill>)");
    // Drawn as a pattern, the stipple covers only its dots, so the background has to be filled
    // over the same box beforehand.
    stipple.applyBackround(file_);
    file_.getAdapter().rect(100, 300, 100, 100);
    file_.getAdapter().fill();
    paint(stipple, 100, 300, 100, 100);
    // Restored before the next fill, which is meant to be mixed into a single colour.
    GlPDFSettings = PDFSettingsC();
    paint(
        fill(
            R"(<fill><color value="255,255,255"/><stipple rate="50"><color value="0,0,0"/></stipple></fill>)"),
        300, 300, 100, 100);
    closeRecordedFile();
    const pdfcheck::Raster page = pdfcheck::render(path_, 1, 72);
    // The samples lie 2 points inside the ends of a 400 point gradient, a shift of about 1 in 255,
    // well within the tolerance of 12.
    EXPECT_TRUE(pdfcheck::near(page.at(102, 150), {255, 0, 0}, 12)) << "start of the gradient";
    EXPECT_TRUE(pdfcheck::near(page.at(498, 150), {0, 0, 255}, 12)) << "its end";
    // The stipple cell is smaller than one pixel at 72 dpi, so the dots are examined at four times
    // that resolution, with a wide tolerance. The mixed stipple is one flat colour and can be
    // checked closely on the coarse page.
    const pdfcheck::Raster fine = pdfcheck::render(path_, 1, 288);
    const pdfcheck::Rgb full = fine.at(150, 350);
    EXPECT_TRUE(pdfcheck::near(full, {0, 0, 0}, 40))
        << "a full stipple " << full.r << " " << full.g << " " << full.b;
    EXPECT_TRUE(pdfcheck::near(page.at(350, 350), {127, 127, 127}, 4)) << "a mixed stipple";
}

} // namespace
