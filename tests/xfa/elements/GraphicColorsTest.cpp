// Template colours: the value texts with their colour spaces and profiles, prototypes (a colour
// that names one and gives no value keeps the prototype's), extras, and blending.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/GraphicTestSupport.h"
#include "xfa/elements/XDesign_Color.h"
#include "xfa/elements/XDesign_Extras.h"

#include <gtest/gtest.h>

namespace {

using graphic_test::Snippet;

// The fixture adds nothing of its own; it supplies logged(), through which the tests count
// messages about missing prototypes.
class GraphicColors : public xfa_test::LoggedTest
{
};

// One row gives the attributes and the full state expected after reading. The four doubles are
// compared with component1 to component4, and a gray level is expected in "red".
struct ValueCase
{
    const char* attributes;
    ColorSpaceE space;
    int red, green, blue;
    double cyan, magenta, yellow, black;
    const char16_t* profile;
};

TEST_F(GraphicColors, ValueTextsGiveSpaceComponentsAndProfile)
{
    // The rows fix three orders of preference. A targetValue that is not empty wins over value.
    // The number of parts picks the space: one is gray, three RGB, four CMYK. A profile written
    // inside the value text gives way to cSpace, even when cSpace is absent and the name becomes
    // empty.
    const ValueCase cases[] = {
        {R"(value="255,0,0")", ColorSpaceRGB, 255, 0, 0, 0, 0, 0, 0, u""},
        {R"(value="0,0,0,100")", ColorSpaceCMYK, 0, 0, 0, 0, 0, 0, 100, u""},
        // The fourth part is no number: RGB black, and the absent "cSpace" replaces the name K.
        {R"(value="0,0,0,K")", ColorSpaceRGB, 0, 0, 0, 0, 0, 0, 0, u""},
        {R"t(value="rgb(0, 128, 255)" cSpace="srgb")t", ColorSpaceRGB, 0, 128, 255, 0, 0, 0, 0, u"SRGB"},
        {R"(value="128")", ColorSpaceGray, 128, 0, 0, 0, 0, 0, 0, u""},
        {R"(value="128,Gray Profile")", ColorSpaceGray, 128, 0, 0, 0, 0, 0, 0, u""},
        {R"(value="128,Gray Profile" cSpace="fogra")", ColorSpaceGray, 128, 0, 0, 0, 0, 0, 0, u"FOGRA"},
        {R"(targetValue="0,0,255" value="255,0,0")", ColorSpaceRGB, 0, 0, 255, 0, 0, 0, 0, u""},
        {R"(targetValue="" value="255,0,0")", ColorSpaceRGB, 255, 0, 0, 0, 0, 0, 0, u""},
        {R"t(value="cmyk(10,20,30,40,ISO Coated)")t", ColorSpaceCMYK, 0, 0, 0, 10, 20, 30, 40, u""},
        {R"(value="1,2,3,4,Coated")", ColorSpaceCMYK, 0, 0, 0, 1, 2, 3, 4, u""},
        // A colour that gives nothing is black.
        {"", ColorSpaceRGB, 0, 0, 0, 0, 0, 0, 0, u""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        // The first argument holds prototypes, here none, and the second the elements that
        // element() then counts from 0.
        Snippet snippet("", std::string("<color id=\"own\" ") + c.attributes + "/>");
        XDesign_Color colour;
        colour.color.set(StringC(u"200,200,200"), ColorSpaceAuto); // read on top of another colour
        colour.set(snippet.element(0), snippet.stack);
        EXPECT_EQ(colour.color.kind, c.space);
        EXPECT_EQ(colour.color.red, c.red);
        EXPECT_EQ(colour.color.green, c.green);
        EXPECT_EQ(colour.color.blue, c.blue);
        // Both groups of fields are checked on each row, so a CMYK row must leave red, green and
        // blue at 0 and an RGB row must leave the four components at 0. A leftover of the
        // 200,200,200 set before would show up here.
        EXPECT_DOUBLE_EQ(colour.color.component1, c.cyan);
        EXPECT_DOUBLE_EQ(colour.color.component2, c.magenta);
        EXPECT_DOUBLE_EQ(colour.color.component3, c.yellow);
        EXPECT_DOUBLE_EQ(colour.color.component4, c.black);
        EXPECT_EQ(colour.color.name, StringC(c.profile));
        EXPECT_EQ(colour.id, StringC(u"own"));
    }
}

TEST_F(GraphicColors, APrototypeKeepsItsValueUnlessTheColourGivesItsOwn)
{
    // The prototype has a value, a profile and extras, and the four users override a different
    // part each: nothing, the value, the profile alone, and the id with a target value.
    Snippet snippet(
        R"(<color id="c1" value="0,0,255" cSpace="fogra"><extras><text name="t">x</text></extras></color>)",
        R"(<color use="#c1"/><color use="#c1" value="255,0,0"/><color use="#c1" cSpace="coated"/>
                       <color use="#c1" id="mine" targetValue="0,255,0" cSpace="x"/>)");
    XDesign_Color kept(snippet.element(0), snippet.stack);
    EXPECT_EQ(kept.color.blue, 255);
    EXPECT_EQ(kept.color.name, StringC(u"FOGRA")) << "the prototype's profile stays with its value";
    EXPECT_EQ(kept.id, StringC());
    ASSERT_EQ(kept.extras.count(), 1) << "the prototype's extras come along";

    XDesign_Color own(snippet.element(1), snippet.stack);
    EXPECT_EQ(own.color.red, 255);
    EXPECT_EQ(own.color.blue, 0);
    // Value and profile are replaced together: "255,0,0" comes without cSpace, so FOGRA is
    // dropped. The extras do not depend on the value and remain.
    EXPECT_EQ(own.color.name, StringC()) << "an own value brings its own (absent) profile";
    EXPECT_EQ(own.extras.count(), 1);

    XDesign_Color profiled(snippet.element(2), snippet.stack);
    // A cSpace without a value renames the profile and leaves the inherited blue in place.
    EXPECT_EQ(profiled.color.blue, 255);
    EXPECT_EQ(profiled.color.name, StringC(u"COATED"));

    XDesign_Color target(snippet.element(3), snippet.stack);
    EXPECT_EQ(target.color.green, 255);
    EXPECT_EQ(target.color.name, StringC(u"X"));
    EXPECT_EQ(target.id, StringC(u"mine"));
    // The four lookups above all have to hit; a miss would leave "protype" in the log.
    EXPECT_EQ(logged().find("protype"), std::string::npos) << logged();
}

TEST_F(GraphicColors, AMissingPrototypeIsReportedOnceAndTheColourKeepsItsValue)
{
    Snippet snippet("", R"(<color use="#gone"/><color use="#gone"/><color use="gone" value="0,255,0"/>)");
    XDesign_Color colour;
    // A preset red shows what a failed lookup does. A colour with a "use" and no value leaves red
    // alone, whereas an element with no attributes beyond its id turns black in the value table.
    colour.color.set(StringC(u"255,0,0"), ColorSpaceAuto);
    colour.set(snippet.element(0), snippet.stack);
    colour.set(snippet.element(1), snippet.stack);
    EXPECT_EQ(colour.color.red, 255);
    XDesign_Color other(snippet.element(2), snippet.stack); // "gone" without "#" looks up "one"
    EXPECT_EQ(other.color.green, 255);
    // The log is taken once, after the three reads, so the count of 1 for "gone" covers both
    // elements that name it.
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "color protype 'gone' not found"), 1) << log;
    EXPECT_EQ(occurrences(log, "color protype 'one' not found"), 1) << log;
}

TEST_F(GraphicColors, ExtrasAreReadFromTheColourElementAndFlushDeletesThem)
{
    Snippet snippet("", R"(<color id="c" value="1"><extras name="a"><integer name="i">1</integer></extras>
                         <extras name="b"/></color><color use="#x"><extras/></color>)");
    XDesign_Color colour(snippet.element(0), snippet.stack);
    // The colour's own element is read as one record, which takes the colour's id "c" and files
    // "a" and "b" below itself. The list does not grow with the number of extras children.
    ASSERT_EQ(colour.extras.count(), 1) << "one record, read from the colour itself";
    EXPECT_EQ(colour.extras[0].id, StringC(u"c"));
    EXPECT_EQ(colour.extras[0].extras.count(), 2) << "each extras child is a nested record";
    XDesign_Color copy(colour);
    // Emptying the nested list of the copy must leave the original's two entries alone; a shared
    // pointer would make both lists empty.
    copy.extras[0].extras.Flush();
    EXPECT_EQ(colour.extras[0].extras.count(), 2) << "copies are deep";
    colour.flush();
    EXPECT_EQ(colour.extras.count(), 0);
    EXPECT_EQ(colour.id, StringC());

    // "use" and an extras child: the use is resolved for the colour and again for its extras.
    XDesign_Color both(snippet.element(1), snippet.stack);
    EXPECT_EQ(both.extras.count(), 1);
    EXPECT_EQ(occurrences(logged(), "color protype 'x' not found"), 1);
    EXPECT_EQ(occurrences(logged(), "extras protype 'x' not found"), 1);
}

// Inputs, factor and result of one blend, with the numbers in the order red, green, blue.
struct MixCase
{
    int a[3];
    int b[3];
    float factor;
    int mixed[3];
};

TEST_F(GraphicColors, MixingAddsDarknessesScalesAndRoundsDown)
{
    // A component is 255 - ((255 - a) + (255 - b)) * factor, with the fraction dropped. For 100
    // and 101 at 0.5 this is 255 - (155 + 154) * 0.5 = 100.5, which gives 100. A factor of 0 gives
    // white whatever the inputs are.
    const MixCase cases[] = {
        {{255, 0, 0}, {0, 0, 255}, 0.5f, {127, 0, 127}},
        {{100, 0, 0}, {101, 0, 0}, 0.5f, {100, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, 1.0f, {-255, -255, -255}}, // not clamped: the output file clamps
        {{255, 255, 255}, {255, 255, 255}, 0.5f, {255, 255, 255}},
        {{0, 0, 0}, {255, 255, 255}, 0.0f, {255, 255, 255}},
    };
    for (const MixCase& c : cases) {
        XDesign_Color a, b;
        a.color.red = c.a[0], a.color.green = c.a[1], a.color.blue = c.a[2];
        b.color.red = c.b[0], b.color.green = c.b[1], b.color.blue = c.b[2];
        const XDesign_Color mixed = a.mixColors(b, c.factor);
        EXPECT_EQ(mixed.color.red, c.mixed[0]);
        EXPECT_EQ(mixed.color.green, c.mixed[1]);
        EXPECT_EQ(mixed.color.blue, c.mixed[2]);
    }
    // The result is RGB with this colour's profile, no id and no extras; the inputs stay.
    XDesign_Color gray, cmyk;
    // Set straight from text, the colour keeps the profile name written in it; read from an
    // element, the same name would be replaced by cSpace.
    gray.color.set(StringC(u"gray(200,Gray Profile)"), ColorSpaceAuto);
    gray.id = u"g";
    // The id and this record are added so that the empty id and extras of the result prove
    // something.
    gray.extras.AddNew();
    cmyk.color.set(StringC(u"10,20,30,40"), ColorSpaceAuto);
    const XDesign_Color mixed = gray.mixColors(cmyk, 0.5f);
    EXPECT_EQ(mixed.color.kind, ColorSpaceRGB);
    // 255 - ((255 - 200) + (255 - 0)) * 0.5 = 255 - 155 = 100. The CMYK parts are not converted
    // first, so that colour counts as black here.
    EXPECT_EQ(mixed.color.red, 100) << "gray contributes its level as red, CMYK its zero numbers";
    EXPECT_EQ(mixed.color.green, 0);
    EXPECT_EQ(mixed.color.name, StringC(u"Gray Profile"));
    EXPECT_EQ(mixed.color.component1, 0);
    EXPECT_EQ(mixed.id, StringC());
    EXPECT_EQ(mixed.extras.count(), 0);
    EXPECT_EQ(gray.color.red, 200);
}

} // namespace
