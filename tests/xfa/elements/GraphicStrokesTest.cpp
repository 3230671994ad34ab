// Edges and corners as the template gives them: keywords, lengths and their units, the cap of
// XDP and XFT templates, the stroke thickness of the ini, prototypes across stores, deep copies,
// and which two of them draw alike.
#include "config/PDFSettingsC.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/GraphicTestSupport.h"
#include "xfa/elements/XDesign_Corner.h"
#include "xfa/elements/XDesign_Edge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using graphic_test::Snippet;

// Reads edges and corners out of small template snippets, checks the fields they end up with, and
// then compares pairs of strokes for likeness. A Snippet pushes its prototypes on a stack first;
// the test then hands one of its elements together with that stack to the constructor of
// XDesign_Edge or XDesign_Corner. Defaults come partly from the stack, which knows whether the
// template is XDP or XFT, and partly from the global GlPDFSettings. The fixture therefore puts
// fresh settings in place before and after a test. A prototype that is not found shows up in the
// log, which grows during a test, so checks for silence must come before the lookups that are
// meant to fail.
class GraphicStrokes : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        // The settings are global to the process: a stroke thickness left by another test would
        // change the 1.0 expected of an edge without a thickness attribute.
        GlPDFSettings = PDFSettingsC();
    }
    void TearDown() override
    {
        // Undoes the thickness of 0.25 that a test sets, so that tests outside this fixture do not
        // inherit it.
        GlPDFSettings = PDFSettingsC();
        LoggedTest::TearDown();
    }
};

TEST_F(GraphicStrokes, AnEdgeWithoutAttributesIsAVisibleSolidBlackLine)
{
    Snippet xdp("", "<edge/>");
    XDesign_Edge edge(xdp.element(0), xdp.stack);
    EXPECT_TRUE(edge.given);
    EXPECT_EQ(edge.presence, 0);
    EXPECT_EQ(edge.stroke, XDesign_StrokeSolid);
    EXPECT_EQ(edge.cap, XDesign_CapSquare);
    EXPECT_FLOAT_EQ(edge.thickness, 1.0f);
    EXPECT_EQ(edge.color.color.kind, ColorSpaceRGB);
    // One sum checks all three channels; it stands for black as long as none of them is negative.
    EXPECT_EQ(edge.color.color.red + edge.color.color.green + edge.color.color.blue, 0);
    EXPECT_TRUE(edge.isToBear());

    XDesign_Edge fresh;
    EXPECT_FALSE(fresh.isToBear()) << "an edge the template did not give is not drawn";

    // A legacy template's edge has a butt cap unless it names one.
    Snippet xft("", R"(<edge/><edge cap="round"/>)", /*xdp=*/false);
    // The template kind travels on the stack, not on the element: the same empty edge got a square
    // cap from the XDP snippet above.
    EXPECT_EQ(XDesign_Edge(xft.element(0), xft.stack).cap, XDesign_CapButt);
    EXPECT_EQ(XDesign_Edge(xft.element(1), xft.stack).cap, XDesign_CapRound);

    // The thickness of an edge without one comes from the ini's stroke settings.
    GlPDFSettings.strokeThickness = 0.25;
    // The same element is read a second time. The setting is looked up while the edge is built, so
    // the new value shows without a new snippet.
    EXPECT_FLOAT_EQ(XDesign_Edge(xdp.element(0), xdp.stack).thickness, 0.25f);
    XDesign_Edge reset;
    reset.thickness = 3;
    reset.cap = XDesign_CapRound;
    reset.given = true;
    reset.id = u"kept";
    // init() returns to the defaults that hold now, so the thickness becomes 0.25 and not 1.0. The
    // id is not among the fields it resets.
    reset.init();
    EXPECT_FLOAT_EQ(reset.thickness, 0.25f);
    EXPECT_EQ(reset.cap, XDesign_CapSquare);
    EXPECT_FALSE(reset.given);
    EXPECT_EQ(reset.id, StringC(u"kept"));
}

// One edge element and what must be read from it. The text of attributes is pasted into the tag;
// in the integers 0 is the default, namely visible, solid and square.
struct AttributeCase
{
    const char* attributes;
    int presence, stroke, cap;
    float thickness;
};

TEST_F(GraphicStrokes, EdgeAttributesAreKeywordsAndLengths)
{
    // Lengths end up in points at 72 to the inch: 0.01 without a unit gives 0.72, and 2mm gives 2
    // / 25.4 * 72 = 5.669291. A comma is accepted as the decimal sign, and an empty thickness
    // counts as absent, which leaves 1.0.
    const AttributeCase cases[] = {
        {R"(stroke="dashed" thickness="1pt")", 0, XDesign_StrokeDashed, 0, 1.0f},
        {R"(stroke="dashDotDot" thickness="2pt" cap="butt")", 0, XDesign_StrokeDashDotDot, 1, 2.0f},
        {R"(thickness="0.01")", 0, 0, 0, 0.72f}, // a bare number counts in inches
        {R"(thickness="1,5pt")", 0, 0, 0, 1.5f},
        {R"(thickness="2mm")", 0, 0, 0, 5.669291f},
        {R"(thickness="")", 0, 0, 0, 1.0f},
        {R"(presence="Hidden" stroke="Dashed" cap="ROUND")", 0, 0, 0, 1.0f}, // other case: not recognised
        {R"(presence="invisible" stroke="embossed" cap="round")", 1, XDesign_StrokeEmbossed, 2, 1.0f},
        {R"(presence="hidden" stroke="dashDot")", 2, XDesign_StrokeDashDot, 0, 1.0f},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        Snippet snippet("", std::string("<edge ") + c.attributes + "/>");
        const XDesign_Edge edge(snippet.element(0), snippet.stack);
        EXPECT_EQ(edge.presence, c.presence);
        EXPECT_EQ(edge.stroke, c.stroke);
        EXPECT_EQ(edge.cap, c.cap);
        // A tolerance is needed because the expected value for millimetres is itself rounded.
        EXPECT_NEAR(edge.thickness, c.thickness, 1e-5);
    }
    // Either condition alone keeps an edge from being drawn, although the template gives both
    // edges: no thickness, or a presence other than visible.
    Snippet zero("", R"(<edge thickness="0"/><edge presence="invisible"/>)");
    EXPECT_FALSE(XDesign_Edge(zero.element(0), zero.stack).isToBear());
    EXPECT_FALSE(XDesign_Edge(zero.element(1), zero.stack).isToBear());
}

TEST_F(GraphicStrokes, EdgePrototypesAreFoundInEveryStoreAndCopiedDeeply)
{
    // The outer store holds the edge, the inner one only a colour.
    Snippet outer(
        R"(<edge id="e" stroke="dotted" thickness="3pt" cap="round" presence="invisible">
                       <color value="255,0,0"><extras><text name="t">x</text></extras></color></edge>)",
        R"(<edge use="#e" id="own" presence="visible"/><edge use="#e"><color value="0,0,255"/></edge>)");
    xfa_test::Xdp innerXml(R"(<proto><color id="c" value="1"/></proto>)");
    XDesign_Proto inner;
    // set() also puts the store on the stack it is handed, hence the count of 2. A lookup that
    // stopped at the inner store would find no edge there and miss the prototype in the outer one.
    inner.set(innerXml.root(), outer.stack, StringC());
    ASSERT_EQ(outer.stack.count(), 2);

    XDesign_Edge edge(outer.element(0), outer.stack);
    EXPECT_EQ(edge.stroke, XDesign_StrokeDotted);
    EXPECT_FLOAT_EQ(edge.thickness, 3.0f);
    EXPECT_EQ(edge.cap, XDesign_CapRound);
    EXPECT_EQ(edge.presence, 0) << "own attributes are read after the copy";
    EXPECT_EQ(edge.id, StringC(u"own"));
    // The element has no colour child, so the red and the extras below it can only have come from
    // the prototype.
    EXPECT_EQ(edge.color.color.red, 255);
    ASSERT_EQ(edge.color.extras.count(), 1);

    // Here the element's own colour child replaces the red of the prototype. Without an id
    // attribute the id is empty and not "e", so a copy does not pass for the prototype.
    XDesign_Edge recoloured(outer.element(1), outer.stack);
    EXPECT_EQ(recoloured.color.color.blue, 255);
    EXPECT_EQ(recoloured.id, StringC());

    // The copy shares nothing with the prototype.
    edge.color.extras[0].extras.Flush();
    // The store is asked directly and hands out the prototype itself, not a new copy. Had the two
    // shared their nested extras, the flush above would have left 0 here instead of 1.
    const XDesign_Edge* prototype = outer.store.FindEdge(StringC(u"e"));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->color.extras[0].extras.count(), 1);
    // The word is spelled as the log messages spell it; any other spelling would never match and
    // the check would prove nothing. It has to stand before the failing lookups below, which do
    // log it.
    EXPECT_EQ(logged().find("protype"), std::string::npos) << logged();

    Snippet missing("", R"(<edge use="#none"/><corner use="#none"/>)");
    // Both objects are built just for the message they log. The name appears there without its
    // leading "#".
    XDesign_Edge(missing.element(0), missing.stack);
    XDesign_Corner(missing.element(1), missing.stack);
    EXPECT_EQ(occurrences(logged(), "edge protype 'none' not found"), 1);
    EXPECT_EQ(occurrences(logged(), "corner protype 'none' not found"), 1);
}

TEST_F(GraphicStrokes, CornerAttributes)
{
    // The elements are addressed by position below: 0 is the bare corner, 1 the round one, 2 the
    // one with a word for inverted, 3 the user of prototype k, and 4 the hidden one.
    Snippet snippet(R"(<corner id="k" join="round" radius="0.25" inverted="1" stroke="dashed"/>)",
                    R"(<corner/><corner join="round" radius="0.25"/><corner inverted="true"/>
                       <corner use="#k" inverted="0" thickness="2pt"/><corner radius="10pt" presence="hidden"/>)");
    const XDesign_Corner plain(snippet.element(0), snippet.stack);
    EXPECT_TRUE(plain.given);
    EXPECT_EQ(plain.join, XDesign_JoinSquare);
    EXPECT_FLOAT_EQ(plain.radius, 0.0f);
    EXPECT_FALSE(plain.isToBear()) << "no radius, nothing to draw";

    const XDesign_Corner round(snippet.element(1), snippet.stack);
    EXPECT_EQ(round.join, XDesign_JoinRound);
    EXPECT_FLOAT_EQ(round.radius, 18.0f);
    EXPECT_TRUE(round.isToBear());

    EXPECT_FALSE(XDesign_Corner(snippet.element(2), snippet.stack).inverted) << "only 0 and 1 are read";

    // Join, radius and stroke come from k, the radius as 0.25 * 72 = 18 points. The explicit
    // inverted="0" must overrule the prototype's 1, so it is not treated like an absent attribute.
    const XDesign_Corner used(snippet.element(3), snippet.stack);
    EXPECT_EQ(used.join, XDesign_JoinRound);
    EXPECT_FLOAT_EQ(used.radius, 18.0f);
    EXPECT_FALSE(used.inverted);
    EXPECT_EQ(used.stroke, XDesign_StrokeDashed);
    EXPECT_FLOAT_EQ(used.thickness, 2.0f);
    EXPECT_EQ(used.id, StringC());

    // A radius of 10 points would be enough to draw; the presence alone prevents it.
    EXPECT_FALSE(XDesign_Corner(snippet.element(4), snippet.stack).isToBear());

    XDesign_Corner reset(round);
    reset.init();
    EXPECT_EQ(reset.join, XDesign_JoinSquare);
    EXPECT_FLOAT_EQ(reset.radius, 0.0f);
    EXPECT_FALSE(reset.given);
}

// Two strokes of one colour of which the second is changed in one respect, and whether edges and
// corners then still draw alike.
struct LikenessCase
{
    // Shown on failure, but also compared with "no space" in the loop to pick the case that
    // changes both strokes. Renaming that row changes what it tests.
    const char* name;
    const char16_t* colour;
    // Takes the common base of edges and corners, so one change serves both comparisons. As a
    // plain function pointer it accepts only lambdas that capture nothing.
    void (*change)(XDesign_Stroke&);
    bool alike;
};

TEST_F(GraphicStrokes, StrokesDrawAlikeByPresenceThicknessColourAndKind)
{
    const char16_t* cmyk = u"10,20,30,40";
    // Which channels count depends on the colour space: gray looks at red alone, RGB at red, green
    // and blue, CMYK and Lab at the components with a tolerance of 0.001. Thus 0.0005 more cyan is
    // still alike and 0.002 more in the fourth component is not. The thickness has no tolerance,
    // so 0.0001 already makes a difference.
    const LikenessCase cases[] = {
        {"given", cmyk, [](XDesign_Stroke& s) { s.given = !s.given; }, true},
        {"extras", cmyk,
         [](XDesign_Stroke& s) { s.extras.AddNew(), s.color.extras.AddNew(), s.color.id = u"c"; }, true},
        {"presence", cmyk, [](XDesign_Stroke& s) { s.presence = 1; }, false},
        {"thickness", cmyk, [](XDesign_Stroke& s) { s.thickness += 0.0001f; }, false},
        {"NaN thickness", cmyk, [](XDesign_Stroke& s) { s.thickness = std::nanf(""); }, false},
        {"kind", cmyk, [](XDesign_Stroke& s) { s.stroke = XDesign_StrokeDashed; }, false},
        {"space", cmyk, [](XDesign_Stroke& s) { s.color.color.kind = ColorSpaceGray; }, false},
        {"profile", cmyk, [](XDesign_Stroke& s) { s.color.color.name = u"SRGB"; }, false},
        {"CMYK within 0.001", cmyk, [](XDesign_Stroke& s) { s.color.color.component1 += 0.0005; }, true},
        {"CMYK beyond 0.001", cmyk, [](XDesign_Stroke& s) { s.color.color.component4 += 0.002; }, false},
        {"gray level", u"gray(10)", [](XDesign_Stroke& s) { s.color.color.red = 11; }, false},
        {"gray's unused green", u"gray(10)", [](XDesign_Stroke& s) { s.color.color.green = 9; }, true},
        {"RGB blue", u"1,2,3", [](XDesign_Stroke& s) { s.color.color.blue = 4; }, false},
        {"RGB's unused cyan", u"1,2,3", [](XDesign_Stroke& s) { s.color.color.component1 = 4; }, true},
        {"Lab within 0.001", u"lab(50,5,5)", [](XDesign_Stroke& s) { s.color.color.component2 += 0.0005; },
         true},
        {"Lab beyond 0.001", u"lab(50,5,5)", [](XDesign_Stroke& s) { s.color.color.component3 += 1; }, false},
        {"no space", u"1,2,3", [](XDesign_Stroke& s) { s.color.color.kind = ColorSpaceAuto; }, false},
    };
    for (const LikenessCase& c : cases) {
        SCOPED_TRACE(c.name);
        XDesign_Edge a;
        a.color.color.set(StringC(c.colour), ColorSpaceAuto);
        XDesign_Edge b(a);
        // The ids differ in all cases, so the rows that expect likeness also show that the id does
        // not count.
        b.id = u"other";
        c.change(b);
        // The table changes the second stroke only. Without this step the two would differ in
        // their colour space anyway, and the row would say nothing about two strokes that both
        // lack one.
        if (std::string(c.name) == "no space")
            a.color.color.kind = ColorSpaceAuto; // never alike, not even with itself
        EXPECT_EQ(a == b, c.alike);
        EXPECT_EQ(a.isStrokeEqual(b), c.alike);
        XDesign_Corner ca, cb;
        // Assigns just the stroke part of the corner. Join, radius and inverted keep their equal
        // defaults, so the result depends on the stroke alone.
        static_cast<XDesign_Stroke&>(ca) = a;
        static_cast<XDesign_Stroke&>(cb) = b;
        cb.id = u"other";
        EXPECT_EQ(ca == cb, c.alike);
    }
    XDesign_Edge butt, square;
    butt.cap = XDesign_CapButt;
    EXPECT_FALSE(butt == square) << "edges compare their caps";
    EXPECT_TRUE(butt.isStrokeEqual(square)) << "strokes do not";
    XDesign_Corner round, plain, inverted;
    round.join = XDesign_JoinRound;
    inverted.inverted = true;
    EXPECT_FALSE(round == plain);
    EXPECT_FALSE(inverted == plain);
    // Changed only after the two comparisons above, which need plain to have the default radius;
    // from here on plain differs from a new corner in its radius alone.
    plain.radius = 1;
    EXPECT_FALSE(XDesign_Corner() == plain);
}

} // namespace
