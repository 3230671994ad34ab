// Fills and their kind parts as the template gives them: the kind keywords, the last kind child
// deciding, prototypes with their odd "use" values, extras read from the element itself, the
// pattern names the shading cache goes by, and deep copies.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/GraphicTestSupport.h"
#include "xfa/elements/XDesign_Fill.h"

#include <gtest/gtest.h>

namespace {

using graphic_test::Snippet;

// The fixture adds nothing of its own. Elements and prototypes come from a Snippet in each test,
// and logged() lets the tests count the misses.
class GraphicFills : public xfa_test::LoggedTest
{
};

// An element and the number its type keyword should be stored as. The same number means different
// things for linear, radial and pattern.
struct TypeCase
{
    const char* element;
    int type;
};

TEST_F(GraphicFills, KindPartsReadTheirTypeKeywordsExactly)
{
    // A missing, empty or wrongly capitalised keyword leaves a fresh part at 0, so "TORIGHT" and
    // "VERTICAL" give the same as no type at all.
    const TypeCase cases[] = {
        {R"(<linear/>)", 0},
        {R"(<linear type="toTop"/>)", 3},
        {R"(<linear type="TORIGHT"/>)", 0},
        {R"(<radial type="toCenter"/>)", 1},
        {R"(<radial type="toEdge"/>)", 0},
        {R"(<pattern type="vertical"/>)", 2},
        {R"(<pattern type="VERTICAL"/>)", 0},
        {R"(<pattern type="crossDiagonal"/>)", 5},
        {R"(<pattern type=""/>)", 0},
    };
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.element);
        Snippet snippet("", c.element);
        XML_Bit& element = snippet.element(0);
        // No row expects -1, so a type that was not assigned would fail the comparison.
        int type = -1;
        // The element name picks the class to construct. Whatever is neither linear nor radial is
        // read as a pattern, so a row for another kind needs a branch of its own.
        if (element.name == u"linear")
            type = XDesign_Linear(element, snippet.stack).type;
        else if (element.name == u"radial")
            type = XDesign_Radial(element, snippet.stack).type;
        else
            type = XDesign_Pattern(element, snippet.stack).type;
        EXPECT_EQ(type, c.type);
    }
    Snippet plain("", R"(<linear/>)");
    const XDesign_Linear linear(plain.element(0), plain.stack);
    EXPECT_EQ(linear.id, StringC());
    EXPECT_EQ(linear.extras.count(), 0);
    EXPECT_EQ(linear.color.color.red + linear.color.color.green + linear.color.color.blue, 0);

    // An unrecognised type keeps what an earlier read gave.
    Snippet twice("", R"(<pattern type="horizontal"/><pattern type="Horizontal"/>)");
    XDesign_Pattern pattern(twice.element(0), twice.stack);
    // The second read goes into the same object. "Horizontal" is not matched, and the 1 from the
    // first read stays until init() sets it back to 0.
    pattern.set(twice.element(1), twice.stack);
    EXPECT_EQ(pattern.type, 1);
    pattern.init();
    EXPECT_EQ(pattern.type, 0);
}

TEST_F(GraphicFills, StippleRates)
{
    // A missing or empty rate gives the default 50, but "abc" is parsed and gives 0. In " -5x" the
    // leading blank is skipped and the number ends at the x. The negative rate is kept and not
    // clamped.
    Snippet snippet(
        "", R"(<stipple/><stipple rate=""/><stipple rate="abc"/><stipple rate=" -5x"/><stipple rate="75"/>)");
    const int rates[] = {50, 50, 0, -5, 75};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(XDesign_Stipple(snippet.element(i), snippet.stack).rate, rates[i]) << i;
}

TEST_F(GraphicFills, KindPartPrototypes)
{
    // Two linear prototypes share the id "L1", and the red colour exists only in the first, so the
    // checks below show which one is found. One linear has the id "1" and one has none, for the
    // odd "use" values.
    Snippet snippet(
        R"(<linear id="L1" type="toBottom"><color value="255,0,0"/></linear><linear id="1" type="toLeft"/>
                       <linear type="toTop"/><linear id="L1" type="toRight"/><stipple id="s" rate="20"/>)",
        R"(<linear use="#L1" type="toTop"/><linear use="#L1" id="A"/><linear use="L1"/><linear use="#"/>
                       <stipple use="#s"><color value="0,255,0"/><color cSpace="x" use="#missing"/></stipple>
                       <radial use="#r"/><radial use="#r"/><pattern use="#p"/><solid use="#q"/>)");
    const XDesign_Linear used(snippet.element(0), snippet.stack);
    EXPECT_EQ(used.type, 3) << "own attributes come after the prototype";
    EXPECT_EQ(used.color.color.red, 255);
    EXPECT_EQ(used.id, StringC());
    EXPECT_EQ(XDesign_Linear(snippet.element(1), snippet.stack).id, StringC(u"A"));
    // The first character of "use" is dropped without checking that it is "#". "L1" therefore asks
    // for "1", whose toLeft is type 2.
    EXPECT_EQ(XDesign_Linear(snippet.element(2), snippet.stack).type, 2) << "\"L1\" loses its L and finds 1";
    EXPECT_EQ(XDesign_Linear(snippet.element(3), snippet.stack).type, 3)
        << "\"#\" finds the prototype without id";

    // Two colour children are read one on top of the other.
    const XDesign_Stipple stipple(snippet.element(4), snippet.stack);
    EXPECT_EQ(stipple.rate, 20);
    EXPECT_EQ(stipple.color.color.green, 255) << "the second colour gives no value and keeps the first";
    // The second colour's "use" finds nothing and it has no value, so the green stays, but its
    // cSpace is still applied and stored in capitals.
    EXPECT_EQ(stipple.color.color.name, StringC(u"X"));

    // These temporaries are built only for what they log. The radial miss is repeated and must
    // still appear once.
    XDesign_Radial(snippet.element(5), snippet.stack);
    XDesign_Radial(snippet.element(6), snippet.stack);
    XDesign_Pattern(snippet.element(7), snippet.stack);
    XDesign_Solid(snippet.element(8), snippet.stack);
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "radial protype 'r' not found"), 1) << log;
    EXPECT_EQ(occurrences(log, "pattern protype 'p' not found"), 1) << log;
    EXPECT_EQ(occurrences(log, "solid protype 'q' not found"), 1) << log;
    EXPECT_EQ(occurrences(log, "Der Protype 'p' vom Typ Pattern"), 0) << "the run's language is English";

    // The last store pushed is asked first.
    xfa_test::Xdp innerXml(R"(<proto><linear id="L1" type="toLeft"/></proto>)");
    XDesign_Proto inner;
    // set() also registers the new store on the snippet's stack, above the one already there.
    // "inner" must stay alive for the two lookups that follow.
    inner.set(innerXml.root(), snippet.stack, StringC());
    // The first element gives its own toTop, so its type stays 3 whichever store answers. The
    // second has no type and shows the change: toLeft, 2, from the inner store, where the outer
    // one would give toBottom, 1.
    EXPECT_EQ(XDesign_Linear(snippet.element(0), snippet.stack).type, 3);
    EXPECT_EQ(XDesign_Linear(snippet.element(1), snippet.stack).type, 2);
}

TEST_F(GraphicFills, ExtrasOfAKindPartAreReadFromItsElement)
{
    Snippet snippet("", R"(<radial id="r"><extras><integer name="i">1</integer></extras><extras/></radial>
                          <solid id="s"><extras name="a"/><extras name="a"/></solid>)");
    const XDesign_Radial radial(snippet.element(0), snippet.stack);
    // As with colours, the part's own element is read as one record that carries its id, and the
    // extras children lie below it.
    ASSERT_EQ(radial.extras.count(), 1);
    EXPECT_EQ(radial.extras[0].id, StringC(u"r"));
    // Children with the same name fill one nested record, and an absent name counts as a name too.
    // The empty second child replaces the first, so the integer is gone in the next check.
    EXPECT_EQ(radial.extras[0].extras.count(), 1) << "two unnamed extras children leave the second";
    EXPECT_EQ(radial.extras[0].extras[0].integers.count(), 0);
    const XDesign_Solid solid(snippet.element(1), snippet.stack);
    ASSERT_EQ(solid.extras.count(), 1);
    EXPECT_EQ(solid.extras[0].extras.count(), 1);
}

// A fill element, the kind it should end up with and the exact pattern name. Shadings are looked
// up by this name, so its spelling has to stay stable.
struct FillCase
{
    const char* element;
    int kind;
    const char16_t* name;
};

TEST_F(GraphicFills, TheLastKindChildDecidesAndNamesThePattern)
{
    // For a gradient the name is a prefix for kind and direction, then the fill's own colour, a
    // colon and the colour of the kind part. Without a colour child the fill counts as black,
    // rgb(0,0,0). A pattern's name leaves its colour out, so the red of the diagonal one does not
    // appear, and a stipple is named by its rate.
    const FillCase cases[] = {
        {R"(<fill/>)", XDesign_FillSolid, u""},
        {R"(<fill><solid/></fill>)", XDesign_FillSolid, u""},
        {R"(<fill><linear type="toLeft"/><pattern type="vertical"/></fill>)", XDesign_FillPattern, u"PVE"},
        {R"(<fill><pattern type="diagonalRight"><color value="255,0,0"/></pattern></fill>)",
         XDesign_FillPattern, u"PDR"},
        {R"(<fill><stipple rate="50"/></fill>)", XDesign_FillStipple, u"S50"},
        {R"(<fill><stipple rate="-3"/></fill>)", XDesign_FillStipple, u"S-3"},
        {R"(<fill><color value="255,0,0"/><linear><color value="0,0,255"/></linear></fill>)",
         XDesign_FillLinear, u"LRErgb(255,0,0):rgb(0,0,255)"},
        {R"(<fill><radial type="toCenter"><color value="0,0,0,100"/></radial></fill>)", XDesign_FillRadial,
         u"RCErgb(0,0,0):cmyk(0.0,0.0,0.0,100.0)"},
        {R"(<fill><linear type="toTop"/><solid/></fill>)", XDesign_FillSolid, u""},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.element);
        Snippet snippet("", c.element);
        const XDesign_Fill fill(snippet.element(0), snippet.stack);
        EXPECT_EQ(fill.fillType, c.kind);
        EXPECT_EQ(fill.patternName, StringC(c.name));
    }
    // Both kind children are read, whichever decides.
    Snippet both("", R"(<fill><linear type="toLeft"/><pattern type="vertical"/></fill>)");
    const XDesign_Fill fill(both.element(0), both.stack);
    // The losing linear part still holds its toLeft, so code that reads a fill must go by fillType
    // and not by which parts have values.
    EXPECT_EQ(fill.linear.type, 2);
    EXPECT_EQ(fill.pattern.type, 2);
}

TEST_F(GraphicFills, AFillOnAPrototypeGradientTakesItsOwnStartColour)
{
    Snippet snippet(
        R"(<fill id="grad" presence="invisible"><linear type="toBottom"><color value="255,0,0"/></linear></fill>)",
        R"(<fill use="#grad"><color value="0,0,255"/></fill><fill use="#grad" id="mine" presence="visible"/>
                       <fill use="#grad" presence="Visible"><solid/></fill><fill use="grad"/><fill use="grad"/>)");
    const XDesign_Fill fill(snippet.element(0), snippet.stack);
    EXPECT_EQ(fill.fillType, XDesign_FillLinear);
    EXPECT_EQ(fill.linear.type, 1);
    // The name is built again after the fill's own colour has been read: blue from the fill comes
    // first, then the red that the linear part took from the prototype. Keeping the prototype's
    // name would point to a gradient that starts in black.
    EXPECT_EQ(fill.patternName, StringC(u"LBOrgb(0,0,255):rgb(255,0,0)"));
    EXPECT_EQ(fill.id, StringC());
    EXPECT_EQ(fill.presence, 1) << "the prototype's presence";

    const XDesign_Fill own(snippet.element(1), snippet.stack);
    EXPECT_EQ(own.id, StringC(u"mine"));
    // An exact "visible" overrides the inherited invisible, 1, with 0.
    EXPECT_EQ(own.presence, 0);
    EXPECT_EQ(own.patternName, StringC(u"LBOrgb(0,0,0):rgb(255,0,0)"));

    // A solid fill keeps the name it came with; "Visible" is no keyword.
    const XDesign_Fill solid(snippet.element(2), snippet.stack);
    EXPECT_EQ(solid.fillType, XDesign_FillSolid);
    // In the table above a solid fill has an empty name because it started without one. Here the
    // name came with the prototype, and choosing solid does not clear it.
    EXPECT_EQ(solid.patternName, StringC(u"LBOrgb(0,0,0):rgb(255,0,0)"));
    EXPECT_EQ(solid.presence, 1);

    // "grad" loses its g: the miss is reported once and the fill keeps its values.
    XDesign_Fill missed;
    // The value 2 differs from the initial 0, so the check below can tell a kept value from a
    // reset one.
    missed.presence = 2;
    missed.set(snippet.element(3), snippet.stack);
    missed.set(snippet.element(4), snippet.stack);
    EXPECT_EQ(missed.presence, 2);
    EXPECT_EQ(missed.fillType, XDesign_FillSolid);
    EXPECT_EQ(occurrences(logged(), "fill protype 'rad' not found"), 1) << logged();

    // The prototype shares nothing with its copies.
    XDesign_Fill copy(fill);
    copy.linear.color.color.red = 0;
    copy.linear.color.extras.AddNew();
    // The prototype is fetched again from the store after the copy was changed. Its red 255 and
    // empty extras show that neither reading the fill nor copying it left a shared colour or list.
    const XDesign_Fill* prototype = snippet.store.FindFill(StringC(u"grad"));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->linear.color.color.red, 255);
    EXPECT_EQ(prototype->linear.color.extras.count(), 0);
    XDesign_Fill init(fill);
    init.init();
    EXPECT_EQ(init.fillType, XDesign_FillNone);
    EXPECT_EQ(init.presence, 0);
    // init() resets kind and presence but leaves the name as it was, so a name that is not empty
    // does not prove that the fill is a gradient or a pattern.
    EXPECT_EQ(init.patternName, fill.patternName);
}

TEST_F(GraphicFills, EachExtrasChildAddsARecordAndTheFirstRereadsTheFill)
{
    Snippet snippet(
        "", R"(<fill id="F"><extras name="a"><text name="t">1</text></extras><extras name="b"/></fill>)");
    const XDesign_Fill fill(snippet.element(0), snippet.stack);
    // A fill differs from its kind parts here: it gets one record for each extras child, two in
    // this case, where a radial or solid part has a single one.
    ASSERT_EQ(fill.extras.count(), 2);
    EXPECT_EQ(fill.extras[1].name, StringC(u"b"));
    EXPECT_EQ(fill.extras[0].id, StringC(u"F")) << "the first record was read from the fill element";
    // The first record is read from the fill element as a whole, so "a" and "b" both appear below
    // it, while "b" is also the fill's second record.
    EXPECT_EQ(fill.extras[0].extras.count(), 2) << "which files both extras children as nested records";
    XDesign_Fill copy(fill);
    // Only the copy's nested list is emptied. The original must still have its two entries, so the
    // copy reaches down to the nested level.
    copy.extras[0].extras.Flush();
    EXPECT_EQ(fill.extras[0].extras.count(), 2);
}

} // namespace
