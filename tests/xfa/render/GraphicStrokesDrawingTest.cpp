// Strokes, edges, corners and colours drawn into an output file: the kit calls in their order
// with their option texts (recorded), the current point the outline pieces continue from, and a
// page read back with QPDF and rendered with pdftoppm; every file passes qpdf --check.
#include "RenderTesting.h"
#include "kits/pdfkit/PdfCheck.h"

#include "core/EventLogExceptionC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Corner.h"
#include "xfa/elements/XDesign_Edge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using render_test::RenderTest;

std::string text(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

// One recorded call as "operation texts... numbers...", numbers as %g.
std::string describe(const KitCallC& call)
{
    std::string line(call.operation);
    for (const std::u16string& t : call.texts)
        line += " " + text(t);
    for (double n : call.numbers) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, " %g", n);
        line += buffer;
    }
    return line;
}

class GraphicStrokesDrawing : public RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        openRecordedFile("strokes.pdf", 600, 600);
    }
    // The recorded calls since the last clear, described, without the current-point queries.
    std::vector<std::string> drawn() const
    {
        std::vector<std::string> lines;
        for (const KitCallC& call : recorder_.calls)
            if (call.operation != "get_option")
                lines.push_back(describe(call));
        return lines;
    }
    // Forgets the line state so that the next stroke sets it all again.
    void freshState()
    {
        file_.page_state.init();
        recorder_.clear();
    }
    // An edge element of these attributes; they may close the start tag and give children.
    XDesign_Edge edge(const std::string& attributes, bool xdp = true)
    {
        const bool children = attributes.find("</edge") != std::string::npos;
        xfa_test::Xdp xml("<edge " + attributes + (children ? ">" : "/>"));
        ProtoPointerList stack;
        stack.isXDP = xdp;
        return XDesign_Edge(xml.root(), stack);
    }
    XDesign_Corner corner(const std::string& attributes)
    {
        xfa_test::Xdp xml("<corner " + attributes + "/>");
        ProtoPointerList stack;
        return XDesign_Corner(xml.root(), stack);
    }
    PDFlibAdapter& kit() { return file_.getAdapter(); }
    XDesign_PathPoint point() { return currentPathPoint(file_); }
};

struct SettingsCase
{
    const char* attributes;
    bool xdp;
    std::vector<std::string> calls;
};

TEST_F(GraphicStrokesDrawing, EdgeSettingsSetDashColourWidthAndCap)
{
    const SettingsCase cases[] = {
        {R"(stroke="dashed" thickness="1pt")",
         true,
         {"set_graphics_option dasharray {3.0 2.0}", "setcolor stroke rgb 0 0 0 0", "setlinewidth 1",
          "set_graphics_option linecap=projecting"}},
        {R"(stroke="dashed" thickness="1pt")",
         false,
         {"set_graphics_option dasharray {3.0 2.0}", "setcolor stroke rgb 0 0 0 0", "setlinewidth 1",
          "set_graphics_option linecap=butt"}},
        {R"(stroke="dotted" thickness="0.5pt" cap="round")",
         true,
         {"set_graphics_option dasharray {0.5 1.0}", "setcolor stroke rgb 0 0 0 0", "setlinewidth 0.5",
          "set_graphics_option linecap=round"}},
        {R"(stroke="dashDot" thickness="1pt" cap="butt")",
         true,
         {"set_graphics_option dasharray {3.0 2.0 1.0 2.0}", "setcolor stroke rgb 0 0 0 0", "setlinewidth 1",
          "set_graphics_option linecap=butt"}},
        {R"(stroke="dashDotDot" thickness="2pt")",
         true,
         {"set_graphics_option dasharray {6.0 4.0 2.0 4.0 2.0 4.0}", "setcolor stroke rgb 0 0 0 0",
          "setlinewidth 2", "set_graphics_option linecap=projecting"}},
        {R"(thickness="0.01"><color value="255,0,0"/></edge)",
         true,
         {"set_graphics_option dasharray {none}", "setcolor stroke rgb 1 0 0 0", "setlinewidth 0.72",
          "set_graphics_option linecap=projecting"}},
        // Three-dimensional kinds keep the dash pattern in force.
        {R"(stroke="etched" thickness="3pt")",
         true,
         {"setcolor stroke rgb 0 0 0 0", "setlinewidth 3", "set_graphics_option linecap=projecting"}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        freshState();
        edge(c.attributes, c.xdp).applySettings(file_);
        EXPECT_EQ(drawn(), c.calls);
    }
}

TEST_F(GraphicStrokesDrawing, AnEdgeNotToBeDrawnDrawsNothingAndRefusesItsSettings)
{
    for (const char* attributes :
         {R"(thickness="0" stroke="dashed")", R"(presence="invisible" stroke="dashed")",
          R"(presence="hidden" stroke="dashed")"}) {
        SCOPED_TRACE(attributes);
        const XDesign_Edge e = edge(attributes);
        freshState();
        e.apply(file_, 0, 100, 100);
        EXPECT_TRUE(recorder_.calls.empty());
        try {
            e.applySettings(file_);
            ADD_FAILURE() << "no -12001";
        } catch (const EventLogExceptionC& error) {
            EXPECT_EQ(error.getErrnum(), -12001);
            EXPECT_EQ(error.getErrmsg(), StringC(u"error in stroke definition: wrong Thickness"));
        }
        // The pattern and colour are set before the width is refused; the width and cap are not.
        EXPECT_EQ(drawn(), (std::vector<std::string>{"set_graphics_option dasharray {0.000003 0.000002}",
                                                     "setcolor stroke rgb 0 0 0 0"}));
    }
}

TEST_F(GraphicStrokesDrawing, EdgeLinesAndOutlinePieces)
{
    freshState();
    edge(R"(stroke="dashed" thickness="2pt")").apply(file_, 10, 110, 20);
    edge(R"(stroke="lowered" thickness="2pt")").apply(file_, 10, 110, 40);
    EXPECT_EQ(drawn(), (std::vector<std::string>{
                           "set_graphics_option dasharray {6.0 4.0}", "setcolor stroke rgb 0 0 0 0",
                           "setlinewidth 2", "set_graphics_option linecap=projecting", "moveto 10 20",
                           "lineto 110 20", "stroke", "moveto 10 40", "lineto 110 40", "stroke"}));

    // The pattern in force is not sent again; another width is, and so is any pattern in a template,
    // whose drawing state starts afresh.
    recorder_.clear();
    edge(R"(stroke="dashed" thickness="2pt")").apply(file_, 10, 110, 60);
    edge(R"(stroke="dashed" thickness="1pt")").apply(file_, 10, 110, 80);
    edge(R"(stroke="dashed" thickness="1pt")").apply(file_, 10, 110, 90);
    EXPECT_EQ(recorder_.options("set_graphics_option"),
              (std::vector<std::u16string>{u"dasharray {3.0 2.0}"}));
    file_.begin_template(100, 100);
    recorder_.clear();
    edge(R"(stroke="dashed" thickness="1pt")").apply(file_, 10, 90, 50);
    EXPECT_EQ(recorder_.options("set_graphics_option"),
              (std::vector<std::u16string>{u"dasharray {3.0 2.0}", u"linecap=projecting"}));
    file_.end_template();

    // Straight pieces continue from the current point: right, down, left, up; other sides add nothing.
    recorder_.clear();
    kit().moveto(100, 200);
    const XDesign_Edge any;
    for (int side : {0, 1, 2, 3, 4, -1})
        any.applyPath(file_, 50, side);
    kit().closepath();
    kit().stroke();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"moveto 100 200", "lineto 150 200", "lineto 150 150",
                                                 "lineto 100 150", "lineto 100 200", "closepath", "stroke"}));
    EXPECT_EQ(recorder_.count("get_option"), 12) << "each piece asks for the current x and y";
}

struct CornerCase
{
    const char* attributes;
    float offset, before, after;
    std::vector<std::string> path;
};

TEST_F(GraphicStrokesDrawing, CornersStrokeTheirShapeFromTheCornerPoint)
{
    const CornerCase cases[] = {
        {R"(join="round" radius="0.25")", 0, 0, 0, {"arcn 18 -18 18 180 90"}},
        {R"(join="round" radius="0.25")", 0.5f, 0, 0, {"arcn 18 -18 18.5 180 90"}},
        {R"(join="round" radius="0.25" inverted="1")",
         0.5f,
         2,
         3,
         {"moveto -2 -17.5", "lineto 0 -17.5", "arc 0 0 17.5 270 0", "moveto 17.5 0", "lineto 17.5 3"}},
        {R"(join="round" radius="0.25" inverted="1")", 0.5f, 0, 0, {"arc 0 0 17.5 270 0"}},
        {R"(radius="18pt")", 1, 0, 0, {"moveto -1 -18", "lineto -1 1", "lineto 18 1"}},
        {R"(radius="18pt" inverted="1")", 1, 2, 3, {"moveto -2 -17", "lineto 17 -17", "lineto 17 3"}},
        // Nothing to draw: the offset eats an inverted radius, no radius, no thickness, not visible.
        {R"(join="round" radius="18pt" inverted="1")", 20, 0, 0, {}},
        {R"(join="round")", 0, 0, 0, {}},
        {R"(join="round" radius="18pt" thickness="0")", 0, 0, 0, {}},
        {R"(join="round" radius="18pt" presence="invisible")", 0, 0, 0, {}},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        const std::string attributes = c.attributes;
        const bool ownThickness = attributes.find("thickness") != std::string::npos;
        const XDesign_Corner k =
            corner(attributes + R"( stroke="dashed")" + (ownThickness ? "" : R"( thickness="1pt")"));
        freshState();
        k.apply(file_, c.offset, c.before, c.after);
        std::vector<std::string> expected;
        if (!c.path.empty()) {
            // Pattern, colour and width, but no cap: a corner strokes with the cap in force.
            expected = {"set_graphics_option dasharray {3.0 2.0}", "setcolor stroke rgb 0 0 0 0",
                        "setlinewidth 1"};
            expected.insert(expected.end(), c.path.begin(), c.path.end());
            expected.push_back("stroke");
        }
        EXPECT_EQ(drawn(), expected);
    }
    // The round corner's quarter arc runs clockwise from (0, -18) to (18, 0).
    kit().arcn(18, -18, 18, 180, 90);
    EXPECT_NEAR(point().x, 18, 1e-4);
    EXPECT_NEAR(point().y, 0, 1e-4);
    kit().stroke();
}

TEST_F(GraphicStrokesDrawing, CornerPiecesOfAnOutline)
{
    freshState();
    kit().moveto(100, 200);
    corner(R"(radius="10pt")").applyPath(file_, 1);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"moveto 100 200", "lineto 110 200", "lineto 110 190"}));
    kit().stroke();

    // A clockwise outline of a 200 x 100 box at (100, 300) from four corners of each shape and four
    // edges comes back to where it started; each corner piece ends on the next side.
    for (const char* shape :
         {R"(radius="10pt")", R"(radius="10pt" inverted="1")", R"(radius="10pt" join="round")",
          R"(radius="10pt" join="round" inverted="1")", R"(radius="0")"}) {
        SCOPED_TRACE(shape);
        const XDesign_Corner k = corner(shape);
        const float r = k.radius;
        const XDesign_Edge side;
        kit().moveto(100, 400 - r);
        const float lengths[] = {200 - 2 * r, 100 - 2 * r};
        for (int c = 0; c < 4; ++c) {
            k.applyPath(file_, c);
            side.applyPath(file_, lengths[c % 2], c);
        }
        EXPECT_NEAR(point().x, 100, 1e-3);
        EXPECT_NEAR(point().y, 400 - r, 1e-3);
        kit().closepath();
        kit().fill();
    }
    // The first corner piece of a round outline, and a corner number no box has.
    recorder_.clear();
    kit().moveto(0, 90);
    const XDesign_Corner round = corner(R"(radius="10pt" join="round")");
    round.applyPath(file_, 0);
    round.applyPath(file_, 4);
    corner(R"(radius="10pt" join="round" inverted="1")").applyPath(file_, 3);
    EXPECT_EQ(drawn(),
              (std::vector<std::string>{"moveto 0 90", "arcn 10 90 10 180 90", "arc 0 100 10 0 90"}));
    kit().stroke();
}

TEST_F(GraphicStrokesDrawing, ColoursApplyAsFillStrokeOrBothAndResetToBlack)
{
    xfa_test::Xdp xml(R"(<color value="255,0,0"/>)");
    ProtoPointerList stack;
    const XDesign_Color red(xml.root(), stack);
    freshState();
    red.applyFillStroke(file_);
    red.applyStroke(file_);
    red.applyReset(file_);
    red.applyReset(file_);
    red.applyFill(file_);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"setcolor fillstroke rgb 1 0 0 0",
                                                 "setcolor fill rgb 0 0 0 0", "setcolor fill rgb 1 0 0 0"}));

    // A colour given in sRGB is set in the built-in sRGB profile.
    xfa_test::Xdp srgbXml(R"t(<color value="rgb(0, 128, 255)" cSpace="srgb"/>)t");
    const XDesign_Color srgb(srgbXml.root(), stack);
    recorder_.clear();
    srgb.applyStroke(file_);
    ASSERT_EQ(recorder_.count("setcolor"), 1);
    EXPECT_EQ(text(recorder_.of("setcolor")[0].texts[1]), "iccbasedrgb");
}

int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Where the page's pixels are: a red dashed line, a blue solid line, a green round corner.
TEST_F(GraphicStrokesDrawing, APageOfStrokesReadsBackAndRenders)
{
    freshState();
    xfa_test::Xdp xml(R"(<x><edge stroke="dashed" thickness="6pt"><color value="255,0,0"/></edge>
        <edge thickness="6pt"><color value="0,0,255"/></edge>
        <corner join="round" radius="0.5" thickness="4pt"><color value="0,160,0"/></corner></x>)");
    ProtoPointerList stack;
    const XDesign_Edge red(xml.child(0), stack);
    const XDesign_Edge blue(xml.child(1), stack);
    const XDesign_Corner green(xml.child(2), stack);
    // A hundred edges of one colour set the colour once.
    for (int i = 0; i < 100; ++i)
        blue.apply(file_, 50, 550, 200 + i * 0.01f);
    red.apply(file_, 50, 300, 100);
    kit().save();
    kit().translate(400, 400);
    green.apply(file_, 0, 0, 0);
    kit().restore();
    closeRecordedFile();

    const std::vector<std::string> ops = pdfcheck::pageOperators(path_, 1);
    auto count = [&](const std::string& op) {
        return std::count_if(ops.begin(), ops.end(), [&](const std::string& line) {
            return line.size() >= op.size() && line.compare(line.size() - op.size(), op.size(), op) == 0 &&
                   (line.size() == op.size() || line[line.size() - op.size() - 1] == ' ');
        });
    };
    EXPECT_EQ(count("RG"), 3) << "blue once for a hundred edges, then red and green";
    EXPECT_EQ(count("S"), 102);
    EXPECT_TRUE(pdfcheck::containsSequence(ops, {"[ 18 12 ] 0 d"})) << ::testing::PrintToString(ops);
    EXPECT_TRUE(pdfcheck::containsSequence(ops, {"2 J"}));

    // The content stream as qpdf --qdf shows it, uncompressed, as the kit wrote it.
    const std::string qdf = path_ + ".qdf";
    const pdfcheck::RunResult expanded =
        pdfcheck::run({"qpdf", "--qdf", "--object-streams=disable", path_, qdf});
    ASSERT_EQ(expanded.exit_code, 0) << expanded.output;
    const std::string content = pdfcheck::readFile(qdf);
    EXPECT_EQ(occurrences(content, "0 0 1 RG"), 1) << content.substr(0, 2000);
    EXPECT_EQ(occurrences(content, "1 0 0 RG"), 1);
    EXPECT_EQ(occurrences(content, " w\n"), 2) << "the line width is set for the first edge and the corner";
    std::remove(qdf.c_str());

    const pdfcheck::Raster page = pdfcheck::render(path_, 1, 72);
    EXPECT_TRUE(pdfcheck::near(page.at(150, 200), {0, 0, 255})) << "blue line";
    EXPECT_TRUE(pdfcheck::near(page.at(55, 100), {255, 0, 0})) << "first dash";
    EXPECT_TRUE(pdfcheck::near(page.at(74, 100), {255, 255, 255})) << "first gap, less the projecting caps";
    EXPECT_TRUE(pdfcheck::near(page.at(90, 100), {255, 0, 0})) << "second dash";
    // The quarter arc around (436, 364), radius 36, at 135 degrees.
    EXPECT_TRUE(pdfcheck::near(page.at(410.5, 389.5), {0, 160, 0}, 40)) << "green corner";
    EXPECT_TRUE(pdfcheck::near(page.at(430, 380), {255, 255, 255})) << "inside the arc";
}

} // namespace
