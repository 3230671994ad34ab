// Borders drawn around a box: the one rectangle of a plain frame with its hand, the fill along a
// rounded outline, sides and corners in the turning frame, the fixed 3-D frames, and the
// background of hatch and stipple fills; recorded, then rendered for a rounded corner and 3-D greys.
#include "RenderTesting.h"
#include "kits/pdfkit/PdfCheck.h"

#include "config/PDFSettingsC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Border.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

class BorderDrawing : public RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        openRecordedFile("borders.pdf", 600, 600);
    }
    XDesign_Border border(const std::string& xml)
    {
        xfa_test::Xdp element(xml);
        ProtoPointerList stack;
        return XDesign_Border(element.root(), stack);
    }
    // The recorded calls of these operations, described.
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

TEST_F(BorderDrawing, APlainFrameIsOneRectangleMovedByItsHand)
{
    struct Case
    {
        const char* hand;
        std::string rect;
    } cases[] = {{"left", "rect 9 19 102 52"}, {"right", "rect 11 21 98 48"}, {"even", "rect 10 20 100 50"}};
    for (const Case& c : cases) {
        recorder_.clear();
        border(std::string(R"(<border hand=")") + c.hand + R"("><edge thickness="2pt"/></border>)")
            .apply(file_, 10, 20, 100, 50);
        EXPECT_EQ(calls({"rect", "stroke", "fill"}), (std::vector<std::string>{c.rect, "stroke"})) << c.hand;
    }
    // A fill alone: the box is filled, then edge 1 strokes with its defaults.
    recorder_.clear();
    file_.page_state.init();
    border(R"(<border><fill><color value="0,255,0"/></fill></border>)").apply(file_, 10, 20, 100, 50);
    EXPECT_EQ(calls({"rect", "stroke", "fill", "setlinewidth"}),
              (std::vector<std::string>{"rect 10 20 100 50", "fill", "setlinewidth 1", "rect 10 20 100 50",
                                        "stroke"}));
    // Nothing at all for an invisible border.
    recorder_.clear();
    border(R"(<border presence="invisible"><fill/><edge/></border>)").apply(file_, 10, 20, 100, 50);
    EXPECT_TRUE(recorder_.calls.empty());
}

TEST_F(BorderDrawing, RoundedCornersShapeTheFillAndAreStrokedAsArcs)
{
    border(R"(<border><fill><color value="200,200,200"/></fill><edge thickness="1pt"/>
              <corner join="round" radius="5pt" thickness="1pt"/></border>)")
        .apply(file_, 10, 20, 100, 50);
    const std::vector<std::string> outline = calls({"moveto", "lineto", "arcn", "closepath", "fill"});
    const std::vector<std::string> expected{
        "moveto 10 65",  "arcn 15 65 5 180 90", "lineto 105 70", "arcn 105 65 5 90 0",
        "lineto 110 25", "arcn 105 25 5 0 270", "lineto 15 20",  "arcn 15 25 5 270 180",
        "lineto 10 65",  "closepath",           "fill"};
    ASSERT_GE(outline.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(outline.begin(), outline.begin() + expected.size()), expected);
    // Then each side in its turned frame: the corner's arc, then the edge 10 points shorter.
    const std::vector<std::string> sides = calls({"translate", "rotate", "arcn", "moveto", "lineto"});
    const std::vector<std::string> firstSide{"translate 10 70", "arcn 5 -5 5 180 90", "moveto 5 0",
                                             "lineto 95 0",     "translate 100 0",    "rotate -90"};
    const auto start = std::find(sides.begin(), sides.end(), "translate 10 70");
    ASSERT_NE(start, sides.end());
    EXPECT_EQ(std::vector<std::string>(start, start + 6), firstSide);
    EXPECT_EQ(sides.back(), "translate -10 -70");
}

TEST_F(BorderDrawing, SidesOfAStyledBorderAndThe3DFrames)
{
    XDesign_Border styled;
    styled.setFromHTMLAttribute(StringC(u"fillColor:#ff0000;edge2Thickness:2pt"));
    styled.apply(file_, 10, 20, 100, 50);
    // Edge 1 (forced given) and edge 2 are stroked; corners and edges 3 and 4 are not.
    // Edge 2 makes the outline a path, though its corners are square.
    EXPECT_EQ(calls({"moveto", "lineto"}),
              (std::vector<std::string>{"moveto 10 70", "lineto 110 70", "lineto 110 20", "lineto 10 20",
                                        "lineto 10 70", "moveto 0 0", "lineto 101 0", "moveto 0 0",
                                        "lineto 50.5 0"}));

    recorder_.clear();
    border(R"(<border><edge stroke="etched" thickness="5pt"><color value="255,0,0"/></edge></border>)")
        .apply(file_, 10, 20, 100, 50);
    EXPECT_EQ(recorder_.count("stroke"), 6) << "etched leaves out the inner bottom and right";
    recorder_.clear();
    file_.page_state.init();
    border(R"(<border><edge stroke="raised"/></border>)").apply(file_, 10, 20, 100, 50);
    EXPECT_EQ(recorder_.count("stroke"), 8);
    EXPECT_EQ(calls({"setcolor"}),
              (std::vector<std::string>{"setcolor stroke rgb 1 1 1 0",
                                        "setcolor stroke rgb 0.25098 0.25098 0.25098 0",
                                        "setcolor stroke rgb 0.831373 0.815686 0.784314 0",
                                        "setcolor stroke rgb 0.501961 0.501961 0.501961 0"}));
    EXPECT_EQ(calls({"moveto", "lineto"})[0], "moveto 10.27 20");
}

TEST_F(BorderDrawing, HatchesAndUnmixedStipplesPaintTheirBackgroundFirst)
{
    const std::string stipple =
        R"(<border><fill><color value="255,255,0"/><stipple><color value="0,0,255"/></stipple></fill></border>)";
    border(stipple).apply(file_, 0, 0, 10, 10);
    EXPECT_EQ(recorder_.count("fill"), 1) << "a mixed stipple is one colour";
    recorder_.clear();
    GlPDFSettings.stippleAsMixedColor = false;
    border(stipple).apply(file_, 0, 0, 10, 10);
    EXPECT_EQ(recorder_.count("fill"), 2);
    GlPDFSettings = PDFSettingsC();
    recorder_.clear();
    border(R"(<border><fill><pattern/></fill></border>)").apply(file_, 0, 0, 10, 10);
    EXPECT_EQ(recorder_.count("fill"), 2);
}

TEST_F(BorderDrawing, APageOfBordersRenders)
{
    border(R"(<border><edge thickness="4pt"><color value="0,0,255"/></edge>
              <corner join="round" radius="0.5" thickness="4pt"><color value="0,0,255"/></corner></border>)")
        .apply(file_, 100, 300, 200, 200);
    // The 3-D frame's lines are 0.18 wide: drawn twenty times larger to be seen.
    file_.getAdapter().save();
    file_.getAdapter().translate(350, 100);
    file_.getAdapter().scale(20, 20);
    border(R"(<border><edge stroke="lowered"/></border>)").apply(file_, 0, 0, 5, 5);
    file_.getAdapter().restore();
    closeRecordedFile();
    const pdfcheck::Raster page = pdfcheck::render(path_, 1, 144);
    // The arc of the top-left corner, radius 36 around (136, 464), at 135 degrees.
    EXPECT_TRUE(pdfcheck::near(page.at(110.5, 489.5), {0, 0, 255}, 40));
    EXPECT_TRUE(pdfcheck::near(page.at(101, 499), {255, 255, 255})) << "the corner point stays empty";
    EXPECT_TRUE(pdfcheck::near(page.at(200, 500), {0, 0, 255}, 40)) << "the top side";
    // The lowered frame: the inner left line dark grey, the outer right line light.
    EXPECT_TRUE(pdfcheck::near(page.at(350 + 5.4, 150), {64, 64, 64}, 8)) << "inner left";
    EXPECT_TRUE(pdfcheck::near(page.at(350 + 1.8, 150), {128, 128, 128}, 8)) << "outer left";
    EXPECT_TRUE(pdfcheck::near(page.at(450 - 5.4, 150), {255, 255, 255}, 8)) << "inner right";
    EXPECT_TRUE(pdfcheck::near(page.at(450 - 1.8, 150), {212, 208, 200}, 8)) << "outer right";
}

} // namespace
