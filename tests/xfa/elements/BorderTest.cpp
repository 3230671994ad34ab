// Borders as templates and rich-text styles give them: edges and corners completed from those
// given, the plain frame that keeps edge 1 alone, prototypes, the style pairs of "borderStyle",
// and whether a border has anything to draw.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/GraphicTestSupport.h"
#include "xfa/elements/XDesign_Border.h"

#include <gtest/gtest.h>

namespace {

using graphic_test::Snippet;

class Border : public xfa_test::LoggedTest
{
  protected:
    // The prototypes are put where a use attribute in the xml can find them. The border is
    // returned by value, since the snippet with its stack ends here.
    XDesign_Border read(const std::string& xml, const std::string& protos = "")
    {
        Snippet snippet(protos, xml);
        return XDesign_Border(snippet.element(0), snippet.stack);
    }
    // Shows at a glance which sides count as given: "-E-- CCCC" means the second edge alone and
    // all four corners.
    static std::string given(const XDesign_Border& b)
    {
        std::string flags;
        for (const XDesign_Edge& e : b.edges)
            flags += e.given ? 'E' : '-';
        flags += ' ';
        for (const XDesign_Corner& c : b.corners)
            flags += c.given ? 'C' : '-';
        return flags;
    }
};

TEST_F(Border, GivenEdgesAndCornersServeTheSidesLeftOut)
{
    // One edge serves all sides, so it is a plain frame: edge 1 stays given and stands for the
    // other three.
    EXPECT_EQ(given(read(R"(<border><edge thickness="2pt"/></border>)")), "E--- ----");
    const XDesign_Border two = read(R"(<border><edge thickness="2pt"/><edge thickness="4pt"/></border>)");
    EXPECT_EQ(given(two), "EEEE ----");
    // With two edges the sides alternate: the third repeats the first and the fourth the second.
    const float twoThick[] = {2, 4, 2, 4};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(two.edges[k].thickness, twoThick[k]) << k;
    const XDesign_Border three =
        read(R"(<border><edge thickness="2pt"/><edge thickness="4pt"/><edge thickness="6pt"/></border>)");
    EXPECT_FLOAT_EQ(three.edges[3].thickness, 4) << "the left side is the right side";

    // Equal edges and a square corner of their stroke are one plain frame; a round corner is not.
    const char* edges =
        R"(<edge thickness="1pt"/><edge thickness="1pt"/><edge thickness="1pt"/><edge thickness="1pt"/>)";
    EXPECT_EQ(given(read(std::string("<border>") + edges + R"(<corner thickness="1pt"/></border>)")),
              "E--- ----");
    const XDesign_Border round = read(std::string("<border>") + edges +
                                      R"(<corner thickness="1pt" join="round" radius="5pt"/></border>)");
    // One corner is enough for all four, so the radius of 5 is also found on the last. Since a
    // single rectangle cannot show round corners, the edges are kept as well.
    EXPECT_EQ(given(round), "EEEE CCCC");
    EXPECT_FLOAT_EQ(round.corners[3].radius, 5);
    // A corner of another stroke keeps the corners too; fifth edges are ignored.
    EXPECT_EQ(given(read(R"(<border><edge/><corner thickness="3pt"/></border>)")), "EEEE CCCC");
    const XDesign_Border many = read(std::string("<border>") + edges + R"(<edge thickness="9pt"/></border>)");
    // A fifth edge that wrapped round to the first side would show as 9 here.
    EXPECT_FLOAT_EQ(many.edges[0].thickness, 1);
}

TEST_F(Border, AttributesPrototypesAndTheWhiteFill)
{
    const std::string protos =
        R"(<border id="b" hand="left" presence="invisible"><fill><color value="255,0,0"/></fill><edge/></border>)";
    const XDesign_Border used = read(R"(<border use="#b" presence="visible" id="own"/>)", protos);
    // The prototype is copied first and the element's own attributes are then laid over it. The
    // hand, which the element leaves out, therefore stays, and presence and id are replaced.
    EXPECT_EQ(used.hand, XDesign_HandLeft);
    EXPECT_EQ(used.presence, 0);
    EXPECT_EQ(used.id, StringC(u"own"));
    EXPECT_EQ(used.fill.fillType, XDesign_FillSolid);
    EXPECT_EQ(used.fill.color.color.green, 255) << "the fill colour is white again after the copy";
    const XDesign_Border odd =
        read(R"(<border hand="Left" presence="Hidden"><fill/><fill><linear/></fill></border>)");
    // Keywords are compared with their case, so "Left" and "Hidden" match nothing and both members
    // keep their defaults.
    EXPECT_EQ(odd.hand, XDesign_HandEven);
    EXPECT_EQ(odd.presence, 0);
    EXPECT_EQ(odd.fill.fillType, XDesign_FillSolid) << "only the first fill is read";
    read(R"(<border use="#gone"/>)");
    read(R"(<border use="#gone"/>)");
    // Each read uses a snippet of its own, so what holds back the second message is not tied to
    // the element or its stack.
    EXPECT_EQ(occurrences(logged(), "border protype 'gone' not found"), 1);
}

TEST_F(Border, WhatIsToBear)
{
    EXPECT_FALSE(read("<border/>").isToBear());
    EXPECT_TRUE(read("<border><fill/></border>").isToBear());
    // Presence is asked before content: an invisible border has nothing to draw even with a fill
    // and an edge, and a hidden fill counts as none.
    EXPECT_FALSE(read(R"(<border presence="invisible"><fill/><edge/></border>)").isToBear());
    EXPECT_FALSE(read(R"(<border><fill presence="hidden"/></border>)").isToBear());
    EXPECT_FALSE(read(R"(<border><corner/></border>)").isToBear())
        << "a plain corner alone reduces to nothing";
    EXPECT_TRUE(read(R"(<border><corner join="round"/></border>)").isToBear());
    // The answer is kept until init or assignment.
    XDesign_Border border = read("<border/>");
    EXPECT_FALSE(border.isToBear());
    // Setting the flag by hand does not touch the stored answer, so the next call still says
    // false. Code that changes a border after asking has to call init to be heard.
    border.edges[0].given = true;
    EXPECT_FALSE(border.isToBear());
    XDesign_Border copy;
    copy = border;
    // Assignment does not take over the stored answer: the copy is left in state 2, undecided, and
    // works it out on its own first call.
    EXPECT_EQ(copy.toBearState, 2u);
    border.init();
    EXPECT_TRUE(border.isToBear());
}

TEST_F(Border, StyleTextsSetFillEdgesAndCorners)
{
    XDesign_Border b;
    // Blanks around names and values are dropped, an empty pair between two semicolons is skipped
    // and an unknown name is ignored. The number in edge2Thickness counts from 1 and selects
    // edges[1].
    b.setFromHTMLAttribute(StringC(u"fillColor: #ff0000 ; edge2Thickness:2pt;;unknown:1"));
    EXPECT_EQ(b.fill.fillType, XDesign_FillSolid);
    EXPECT_EQ(b.fill.color.color.red, 255);
    EXPECT_EQ(b.fill.color.color.green, 0);
    EXPECT_EQ(given(b), "-E-- ----");
    EXPECT_FLOAT_EQ(b.edges[1].thickness, 2);
    EXPECT_TRUE(b.isToBear());

    XDesign_Border all;
    // A name without a number goes to all four edges, one with a number to that side alone. A
    // thickness without a unit is in inches, so 0.5 becomes 36 points.
    all.setFromHTMLAttribute(
        StringC(u"edgeStroke:raised;edgeColor:rgb(0,0,255);edgeThickness:0.5;edge4Cap:round"));
    EXPECT_EQ(given(all), "EEEE ----");
    for (const XDesign_Edge& e : all.edges) {
        EXPECT_EQ(e.stroke, XDesign_StrokeRaised);
        EXPECT_EQ(e.color.color.blue, 255);
        EXPECT_FLOAT_EQ(e.thickness, 36);
    }
    EXPECT_EQ(all.edges[3].cap, XDesign_CapRound);
    EXPECT_EQ(all.edges[2].cap, XDesign_CapSquare);

    XDesign_Border corners;
    // Starts the corner as hidden, so that the 0 expected below can only come from the style text.
    corners.corners[0].presence = 2;
    corners.setFromHTMLAttribute(
        StringC(u"cornerColor:#00ff00;cornerRadius:5pt;cornerJoin:round;corner3Inverted:TRUE;"
                u"cornerPresence:hidden;edge1Presence:hide;fillStippleRate:0;fillType:stipple;"
                u"fillColor2:#0000ff;fillLinearType:toTop;fillPatternType:diagonalLeft"));
    EXPECT_EQ(given(corners), "E--- CCCC");
    EXPECT_EQ(corners.corners[0].presence, 0)
        << "a corner colour makes corner 1 visible; HIDDEN is no keyword";
    EXPECT_EQ(corners.corners[2].color.color.green, 255);
    EXPECT_FLOAT_EQ(corners.corners[1].radius, 5);
    EXPECT_EQ(corners.corners[3].join, XDesign_JoinRound);
    EXPECT_TRUE(corners.corners[2].inverted);
    EXPECT_FALSE(corners.corners[1].inverted);
    EXPECT_EQ(corners.edges[0].presence, 2);
    // The rate of 0 given in the text is raised to 1.
    EXPECT_EQ(corners.fill.stipple.rate, 1);
    EXPECT_EQ(corners.fill.fillType, XDesign_FillStipple);
    // The second colour goes to the stipple and the pattern alike, whatever fillType says, so it
    // does not matter which pair comes first.
    EXPECT_EQ(corners.fill.stipple.color.color.blue, 255);
    EXPECT_EQ(corners.fill.pattern.color.color.blue, 255);
    EXPECT_EQ(corners.fill.linear.type, 3);
    EXPECT_EQ(corners.fill.pattern.type, 3);

    // An empty text changes nothing; any other makes the border visible and its fill white.
    XDesign_Border hidden;
    // Starts from a presence other than 0, so that a border left alone can be told from one made
    // visible.
    hidden.presence = 1;
    hidden.setFromHTMLAttribute(StringC());
    EXPECT_EQ(hidden.presence, 1);
    hidden.setFromHTMLAttribute(StringC(u"edgeStroke:NONE"));
    EXPECT_EQ(hidden.presence, 0);
    EXPECT_EQ(hidden.fill.color.color.red, 255);
    EXPECT_EQ(given(hidden), "EEEE ----") << "an unmatched value still gives the edges";
}

} // namespace
