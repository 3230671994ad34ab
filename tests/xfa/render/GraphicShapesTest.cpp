// Rectangles, lines and arcs: reading with prototypes, the hand that moves a rectangle's box or a
// line beside its path, per-side strokes, circles and ellipse segments, fill before stroke.
#include "RenderTesting.h"
#include "kits/pdfkit/PdfCheck.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/GraphicTestSupport.h"
#include "xfa/elements/XDesign_Arc.h"
#include "xfa/elements/XDesign_Line.h"
#include "xfa/elements/XDesign_Rectangle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using graphic_test::Snippet;
using render_test::RenderTest;

std::string describe(const KitCallC& call)
{
    std::string line(call.operation);
    for (const std::u16string& t : call.texts)
        line += " " + std::string(t.begin(), t.end());
    for (double n : call.numbers) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, " %g", n);
        line += buffer;
    }
    return line;
}

// Fixture for shapes drawn into a recorded 600 x 600 file. The log is global, so it is reset
// before and after each test and pointed at run.log in the test's directory, where logged() reads
// it back. The channel is set before the file is opened, so that messages from the opening land
// there too.
class GraphicShapes : public RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        SysLog.reset();
        SysLog.setOutputChannel(StringC::fromUtf8String(dir_.path("run.log")));
        openRecordedFile("shapes.pdf", 600, 600);
    }
    void TearDown() override
    {
        RenderTest::TearDown();
        SysLog.reset();
    }
    std::string logged() const { return pdfcheck::readFile(dir_.path("run.log")); }
    // The snippet dies when this returns while the shape lives on, so a shape must not keep
    // references into the element or the prototype stack.
    template <class Shape> Shape read(const std::string& xml, const std::string& protos = "")
    {
        Snippet snippet(protos, xml);
        return Shape(snippet.element(0), snippet.stack);
    }
    // Picks the calls with one of the given operations, in the order they were recorded, not the
    // order of the arguments. The list is empty when nothing matches, so front() or an index on it
    // relies on the call having been made.
    std::vector<std::string> calls(std::initializer_list<std::string_view> operations) const
    {
        std::vector<std::string> lines;
        for (const KitCallC& call : recorder_.calls)
            for (std::string_view op : operations)
                if (call.operation == op)
                    lines.push_back(describe(call));
        return lines;
    }
};

TEST_F(GraphicShapes, RectanglesReadLikeBordersAndMoveTheirBoxByHand)
{
    const auto rect = read<XDesign_Rectangle>(
        R"(<rectangle use="#r" name="n" hand="left"><fill><color value="255,0,0"/></fill><fill presence="invisible"/>
            <edge thickness="2pt"/><edge thickness="4pt"/></rectangle>)",
        R"(<rectangle id="r" hand="right"><fill><linear/></fill></rectangle>)");
    // The rectangle's own hand="left" (1) wins over the prototype's "right".
    EXPECT_EQ(rect.hand, 1);
    EXPECT_EQ(rect.name, StringC(u"n"));
    // A prototype's id is not inherited: the rectangle does not become a second "r".
    EXPECT_EQ(rect.id, StringC());
    EXPECT_EQ(rect.fill.fillType, XDesign_FillLinear) << "the second fill reads over the first";
    EXPECT_EQ(rect.fill.presence, 1);
    EXPECT_EQ(rect.fill.color.color.red, 255);
    // Two edges are given for four sides; the last one, 4pt, also serves the sides left over.
    EXPECT_FLOAT_EQ(rect.edges[3].thickness, 4);

    // apply changes w and h in place, so they are set anew before each further call.
    float w = 100, h = 50;
    rect.apply(file_, 10, 20, w, h);
    EXPECT_FLOAT_EQ(w, 104) << "the caller's box takes the moved size";
    EXPECT_FLOAT_EQ(h, 52);
    EXPECT_EQ(calls({"translate"}).front(), "translate 8 71")
        << "the box moved to (x - 2, y - 1), its top to y - 1 + 52";
    // Each side with its own cap, from corner to corner without extensions.
    const std::vector<std::string> lines = calls({"moveto", "lineto"});
    // Both sides start at 0 0 and run along x, 104 for the width and then 52 for the height, so
    // the coordinate system must be turned between them. Equal start points here do not mean equal
    // places on the page.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"moveto 0 0", "lineto 104 0", "moveto 0 0", "lineto 52 0"}));

    recorder_.clear();
    const auto plain =
        read<XDesign_Rectangle>(R"(<rectangle hand="right"><edge thickness="2pt"/><fill/></rectangle>)");
    w = 100, h = 50;
    plain.apply(file_, 10, 20, w, h);
    // Four equal edges are stroked as one rectangle instead of four lines. The fill takes the
    // whole box; the stroke, with a right hand, moves in by half of 2pt on each side: 10 + 1, 20 +
    // 1, 100 - 2, 50 - 2.
    EXPECT_EQ(calls({"rect"}), (std::vector<std::string>{"rect 10 20 100 50", "rect 11 21 98 48"}));

    // Without an edge, edge 1 strokes with the defaults; a raised edge has no 3-D frame here.
    recorder_.clear();
    w = 100, h = 50;
    read<XDesign_Rectangle>(R"(<rectangle><edge stroke="raised"><color value="0,0,255"/></edge></rectangle>)")
        .apply(file_, 10, 20, w, h);
    EXPECT_EQ(recorder_.count("stroke"), 1);
    // One colour call in all: a rectangle without a fill element sets no fill colour.
    EXPECT_EQ(calls({"setcolor"}), (std::vector<std::string>{"setcolor stroke rgb 0 0 1 0"}));

    // A round corner given once serves all four; sides run 5 points short of each corner.
    recorder_.clear();
    w = 100, h = 50;
    read<XDesign_Rectangle>(R"(<rectangle><corner join="round" radius="5pt"/></rectangle>)")
        .apply(file_, 10, 20, w, h);
    EXPECT_EQ(recorder_.count("arcn"), 4);
    EXPECT_EQ(calls({"lineto"})[0], "lineto 95 0");
    // An unknown prototype does not stop the reading; it leaves a message in the log, and the text
    // searched for must match that message letter for letter.
    read<XDesign_Rectangle>(R"(<rectangle use="#none"/>)");
    EXPECT_NE(logged().find("rectangle protype 'none' not found"), std::string::npos);
}

// One line to draw from (10, 20): the attributes for its start tag, the size of its box, and the
// moveto and lineto expected.
struct LineCase
{
    const char* attributes;
    float w, h;
    std::vector<std::string> path;
};

TEST_F(GraphicShapes, LinesLieBesideTheirPathByHand)
{
    // The edge is 2pt thick, so a hand shifts the path by 1 point at a right angle. In the 3 x 4
    // box the diagonal is 5 long and the shift is (4/5, 3/5) = (0.8, 0.6): with slope "/" a right
    // hand turns (10, 20) into (10.8, 19.4). Without a slope the line falls from the top left,
    // (10, 24), to the bottom right, (13, 20). Without a hand nothing shifts.
    const LineCase cases[] = {
        {R"(hand="left")", 100, 0, {"moveto 10 21", "lineto 110 21"}},
        {R"(hand="right")", 100, 0, {"moveto 10 19", "lineto 110 19"}},
        {R"(hand="left" slope="/")", 0, 50, {"moveto 11 20", "lineto 11 70"}},
        {R"(hand="left")", 0, 50, {"moveto 11 70", "lineto 11 20"}},
        {R"(hand="right" slope="/")", 3, 4, {"moveto 10.8 19.4", "lineto 13.8 23.4"}},
        {R"(hand="left" slope="/")", 3, 4, {"moveto 9.2 20.6", "lineto 12.2 24.6"}},
        {R"(hand="left")", 3, 4, {"moveto 10.8 24.6", "lineto 13.8 20.6"}},
        {R"(hand="right")", 3, 4, {"moveto 9.2 23.4", "lineto 12.2 19.4"}},
        {R"(slope="/")", 3, 4, {"moveto 10 20", "lineto 13 24"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        recorder_.clear();
        read<XDesign_Line>(std::string("<line ") + c.attributes + R"(><edge thickness="2pt"/></line>)")
            .apply(file_, 10, 20, c.w, c.h);
        EXPECT_EQ(calls({"moveto", "lineto"}), c.path);
    }
    // An edge that is not visible or is next to nothing in thickness must make no kit call at all,
    // so the decision has to fall before any dash, colour or width is set. One clear covers both
    // lines.
    recorder_.clear();
    read<XDesign_Line>(R"(<line><edge presence="invisible"/></line>)").apply(file_, 0, 0, 10, 10);
    read<XDesign_Line>(R"(<line><edge thickness="0.000001pt"/></line>)").apply(file_, 0, 0, 10, 10);
    EXPECT_TRUE(recorder_.calls.empty());
}

TEST_F(GraphicShapes, ArcsAreCirclesOrEllipseSegmentsFilledThenStroked)
{
    // An empty sweepAngle counts as not given, so the prototype's 90 stands.
    const auto used = read<XDesign_Arc>(R"(<arc use="#a" sweepAngle=""/>)",
                                        R"(<arc id="a" startAngle="45" sweepAngle="90" circular="1"/>)");
    EXPECT_FLOAT_EQ(used.startAngle, 0) << "a missing start angle is 0 even after a prototype";
    EXPECT_FLOAT_EQ(used.sweepAngle, 90);
    EXPECT_TRUE(used.circular);
    const auto plain = read<XDesign_Arc>(R"(<arc><fill/></arc>)");
    EXPECT_EQ(plain.fill.color.color.red, 255) << "a fill without colour fills white";
    // Without a fill element there is no fill at all, unlike the empty one above.
    EXPECT_EQ(read<XDesign_Arc>("<arc/>").fill.fillType, XDesign_FillNone);

    // A circle in a tall box, placed by the alignment; the quarter from 90 to 180 degrees.
    read<XDesign_Arc>(
        R"(<arc circular="1" startAngle="90" sweepAngle="180" hand="left"><edge thickness="2pt"/></arc>)")
        .apply(file_, 10, 20, 50, 60, 2, 2);
    // The edge's settings ask for a projecting cap; butt has to follow before the arc is stroked,
    // or its ends would reach past their angles. The radius is half the smaller side, 25, plus 1
    // for the left hand. The centre (35, 45) lies 25 from the left and the bottom of the box, so
    // the 10 points to spare are above the circle.
    EXPECT_EQ(calls({"arc", "set_graphics_option"}),
              (std::vector<std::string>{"set_graphics_option dasharray {none}",
                                        "set_graphics_option linecap=projecting",
                                        "set_graphics_option linecap=butt", "arc 35 45 26 90 180"}));

    // An ellipse of the whole turn: a fill and a stroke, each in four quarters around the centre.
    recorder_.clear();
    read<XDesign_Arc>(R"(<arc><fill><color value="0,255,0"/></fill><edge thickness="2pt"/></arc>)")
        .apply(file_, 100, 100, 100, 60, 0, 0);
    // The box has its centre at (150, 130) and radii 50 and 30, so each outline starts at its
    // rightmost point, (200, 130). Six calls make one outline, a moveto, four quarters and the
    // painting: 0 to 5 fill, 6 to 11 stroke.
    const std::vector<std::string> path = calls({"moveto", "elliptical_arc", "fill", "stroke"});
    EXPECT_EQ(path.size(), 12u);
    EXPECT_EQ(path[0], "moveto 200 130");
    EXPECT_EQ(path[1], "elliptical_arc  150 160 50 30") << "a quarter to the top";
    EXPECT_EQ(path[5], "fill");
    EXPECT_EQ(path[6], "moveto 200 130") << "the stroke's radii: even hand";
    EXPECT_EQ(path[11], "stroke");

    // A right hand that would reach the centre keeps the radius and says so.
    recorder_.clear();
    // Half of 20pt taken from the radius 5 would leave -5, so the arc is drawn with 5.
    read<XDesign_Arc>(R"(<arc hand="right"><edge thickness="20pt"/></arc>)").apply(file_, 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(calls({"arc"}), (std::vector<std::string>{"arc 5 5 5 0 360"}));
    EXPECT_NE(logged().find("Fallback: radius negativ or less then supported"), std::string::npos);
}

TEST_F(GraphicShapes, AnEllipseRenders)
{
    // With thickness 0 the fill alone paints. The centre is (200, 150) and the radii are 100 and
    // 50: (110, 150) is inside, though a circle of radius 50 would miss it, and (110, 190) is
    // outside, as 0.9² + 0.8² = 1.45 exceeds 1.
    read<XDesign_Arc>(R"(<arc><fill><color value="0,0,255"/></fill><edge thickness="0"/></arc>)")
        .apply(file_, 100, 100, 200, 100, 0, 0);
    // The file must be finished before it can be rendered; at 72 dpi a pixel is one point.
    closeRecordedFile();
    const pdfcheck::Raster page = pdfcheck::render(path_, 1, 72);
    EXPECT_TRUE(pdfcheck::near(page.at(200, 150), {0, 0, 255}));
    EXPECT_TRUE(pdfcheck::near(page.at(110, 150), {0, 0, 255})) << "wide on the x axis";
    EXPECT_TRUE(pdfcheck::near(page.at(110, 190), {255, 255, 255})) << "outside near a corner of the box";
}

} // namespace
