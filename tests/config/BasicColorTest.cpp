// Colours: reading the template and replacement forms (set), the HTML forms
// (setFromHTMLAttribute) and the one text form written back (toString).
#include "config/BasicColorC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Filled by position in the case tables, so the order of the fields matters. RGB uses the three
// integers and gray puts its value in red; CMYK uses the four doubles and Lab the first three.
// What a kind does not use is expected to be 0.
struct Expected
{
    ColorSpaceE kind;
    int red, green, blue;
    double c1, c2, c3, c4;
    const char* name;
};

// Compares the unused fields too, so a value left over from an earlier colour is noticed.
void expectColor(const BasicColorC& color, const Expected& want)
{
    EXPECT_EQ(color.kind, want.kind);
    EXPECT_EQ(color.red, want.red);
    EXPECT_EQ(color.green, want.green);
    EXPECT_EQ(color.blue, want.blue);
    EXPECT_DOUBLE_EQ(color.component1, want.c1);
    EXPECT_DOUBLE_EQ(color.component2, want.c2);
    EXPECT_DOUBLE_EQ(color.component3, want.c3);
    EXPECT_DOUBLE_EQ(color.component4, want.c4);
    EXPECT_EQ(color.name.toStdUtf8String(), want.name);
}

// Without a prefix or a given space the number of items decides: one is gray, three are RGB, four
// are CMYK, and a last item that is no number is the name. "0,0,0,100" is therefore CMYK with
// component4 100, but in "0, 0, 0, 100" the blank turns the last item into text, which leaves RGB
// 0,0,0 with the name "100".
TEST(BasicColor, SetReadsPrefixesAndJudgesBareItems)
{
    struct Case
    {
        const char16_t* text;
        ColorSpaceE space;
        Expected want;
        const char* why;
    };
    const Case cases[] = {
        // prefixes, any case; everything from the first ")" on is ignored
        {u"RGB(255,0,0)", ColorSpaceAuto, {ColorSpaceRGB, 255, 0, 0, 0, 0, 0, 0, ""}, "upper-case prefix"},
        {u"  rgb(1,2,3,SRGB) ", ColorSpaceAuto, {ColorSpaceRGB, 1, 2, 3, 0, 0, 0, 0, "SRGB"}, "trimmed, named"},
        {u"cmyk(0.1,0.2,0.3,0.4,X) and more", ColorSpaceAuto, {ColorSpaceCMYK, 0, 0, 0, 0.1, 0.2, 0.3, 0.4, "X"},
         "text after the bracket ignored"},
        {u"cmyk(0.5)", ColorSpaceAuto, {ColorSpaceCMYK, 0, 0, 0, 0.5, 0, 0, 0, ""}, "missing items read as 0"},
        {u"Lab(50,20,-10,NAME)", ColorSpaceAuto, {ColorSpaceLAB, 0, 0, 0, 50, 20, -10, 0, ""}, "Lab has no name"},
        {u"gray(77,G)", ColorSpaceRGB, {ColorSpaceGray, 77, 0, 0, 0, 0, 0, 0, "G"}, "a prefix beats the given space"},
        // bare items judged by their number
        {u"128", ColorSpaceAuto, {ColorSpaceGray, 128, 0, 0, 0, 0, 0, 0, ""}, "one item: gray"},
        {u"128,SRGB", ColorSpaceAuto, {ColorSpaceGray, 128, 0, 0, 0, 0, 0, 0, "SRGB"}, "gray and a name"},
        {u"255,0,0", ColorSpaceAuto, {ColorSpaceRGB, 255, 0, 0, 0, 0, 0, 0, ""}, "three items: RGB"},
        {u"0,0,0,100", ColorSpaceAuto, {ColorSpaceCMYK, 0, 0, 0, 0, 0, 0, 100, ""}, "four numbers: CMYK"},
        {u"0, 0, 0, 100", ColorSpaceAuto, {ColorSpaceRGB, 0, 0, 0, 0, 0, 0, 0, "100"},
         "a blank makes the fourth item a name"},
        {u"10,20,30,40,Prof", ColorSpaceAuto, {ColorSpaceCMYK, 0, 0, 0, 10, 20, 30, 40, "Prof"}, "CMYK and a name"},
        {u"", ColorSpaceAuto, {ColorSpaceGray, 0, 0, 0, 0, 0, 0, 0, ""}, "the empty text is one empty item"},
        {u"1,,3", ColorSpaceAuto, {ColorSpaceRGB, 1, 0, 3, 0, 0, 0, 0, ""}, "empty items keep their place"},
        // a given space without a prefix
        {u"10,20,30,40", ColorSpaceLAB, {ColorSpaceLAB, 0, 0, 0, 10, 20, 30, 0, ""}, "the given space is taken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BasicColorC color;
        color.set(StringC(c.text), c.space);
        expectColor(color, c.want);
    }
}

// Two or five items make a colour just when the last one is a name: "128,SRGB" is gray, but "1,2"
// is nothing because 2 is a number. Six items are too many in any case.
TEST(BasicColor, SetOfItemsThatMakeNoColourResetsAndKeepsTheKind)
{
    for (const char16_t* text : {u"1,2", u"1,2,3,4,5", u"1,2,3,4,5,6"}) {
        SCOPED_TRACE(StringC(text).toStdUtf8String());
        BasicColorC color;
        // Fills the components and the name first, so that the reset shows: they go back to 0 and
        // empty, while the kind stays CMYK.
        color.set(StringC(u"cmyk(1,2,3,4,N)"), ColorSpaceAuto);
        color.set(StringC(text), ColorSpaceAuto);
        expectColor(color, {ColorSpaceCMYK, 0, 0, 0, 0, 0, 0, 0, ""});
    }
}

// Text that is not recognised leaves the colour as it was, unlike set, which resets it. Hex digits
// are taken in pairs from the left: "#fff" gives "ff", "f" and nothing, which is 255, 15 and 0.
TEST(BasicColor, HtmlAttributeForms)
{
    struct Case
    {
        const char16_t* text;
        Expected want;
        const char* why;
    };
    // Each case starts from CMYK 1,2,3,4 named N, so "unchanged" is visible.
    const Expected unchanged{ColorSpaceCMYK, 0, 0, 0, 1, 2, 3, 4, "N"};
    const Case cases[] = {
        {u"#FF8000", {ColorSpaceRGB, 255, 128, 0, 0, 0, 0, 0, ""}, "six hex digits"},
        {u"#fff", {ColorSpaceRGB, 255, 15, 0, 0, 0, 0, 0, ""}, "the short form is not expanded"},
        {u"#", {ColorSpaceRGB, 0, 0, 0, 0, 0, 0, 0, ""}, "parts beyond the end give 0"},
        {u"red", {ColorSpaceRGB, 255, 0, 0, 0, 0, 0, 0, ""}, "colour name"},
        {u"teal", {ColorSpaceRGB, 0, 128, 128, 0, 0, 0, 0, ""}, "colour name"},
        {u"silver", {ColorSpaceRGB, 192, 192, 192, 0, 0, 0, 0, ""}, "colour name"},
        {u"gray", {ColorSpaceRGB, 128, 128, 128, 0, 0, 0, 0, ""}, "gray is a name, not the gray space"},
        {u"rgb(1,2,3)", {ColorSpaceRGB, 1, 2, 3, 0, 0, 0, 0, ""}, "functional form in lower case"},
        {u"gray(9)", {ColorSpaceGray, 9, 0, 0, 0, 0, 0, 0, ""}, "functional gray"},
        {u"RGB(255,0,0)", unchanged, "functional forms only in lower case"},
        {u"Red", unchanged, "names only in lower case"},
        {u" red", unchanged, "no trimming"},
        {u"", unchanged, "empty"},
        {u"orange", unchanged, "not one of the sixteen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        BasicColorC color;
        color.set(StringC(u"cmyk(1,2,3,4,N)"), ColorSpaceAuto);
        color.setFromHTMLAttribute(StringC(c.text));
        // A recognised form must also clear the CMYK components and the name N set above, which
        // the zeros and empty names in the table check.
        expectColor(color, c.want);
    }
}

TEST(BasicColor, ToStringWritesOneFormPerKind)
{
    struct Case
    {
        const char16_t* text;
        const char* want;
    };
    const Case cases[] = {
        {u"rgb(255,0,0,SRGB)", "rgb(255,0,0,SRGB)"},
        {u"gray(128)", "gray(128)"},
        {u"gray(128,G)", "gray(128,G)"},
        {u"cmyk(0,50,100.25,0)", "cmyk(0.0,50.0,100.25,0.0)"},
        {u"cmyk(0,0,0,100,ISO)", "cmyk(0.0,0.0,0.0,100.0,ISO)"},
        {u"lab(50,20,-10)", "lab(50.0,20.0,-10.0)"},
    };
    for (const Case& c : cases) {
        BasicColorC color;
        color.set(StringC(c.text), ColorSpaceAuto);
        EXPECT_EQ(color.toString().toStdUtf8String(), c.want);
    }
    BasicColorC lab;
    lab.set(StringC(u"lab(50,20,-10)"), ColorSpaceAuto);
    // Assigned directly because set drops a fourth Lab item, so the name could not get there by
    // reading a text.
    lab.name = u"SRGB";
    EXPECT_EQ(lab.toString().toStdUtf8String(), "lab(50.0,20.0,-10.0)") << "Lab never writes its name";
    BasicColorC none;
    // A default colour is RGB, so the kind without a text form has to be set by hand; it gives an
    // empty text.
    none.kind = ColorSpaceAuto;
    EXPECT_EQ(none.toString().toStdUtf8String(), "");
    EXPECT_EQ(BasicColorC().toString().toStdUtf8String(), "rgb(0,0,0)") << "a default colour is RGB black";
}

} // namespace
