// The scalar items: their text rules, prototypes and date forms.
#include "config/PDFSettingsC.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_ScalarItems.h"

#include <gtest/gtest.h>

namespace {

using xfa_test::Xdp;

// Fixture for the single-value elements. read() parses one element into the requested item type
// and hands it the fixture's stack, which supplies prototypes and tells whether the design is XDP
// or legacy. googletest builds a new fixture for each test, so changes to the stack do not carry
// over.
class ScalarItems : public xfa_test::LoggedTest
{
  protected:
    // Works for any item that can be built from an element and a prototype stack. The document
    // ends with the call, so the item is used without its XML.
    template <class Item>
    Item read(const std::string& xml)
    {
        Xdp xdp(xml);
        return Item(xdp.root(), stack);
    }
    ProtoPointerList stack;
};

// Surrounding blanks and letter case do not matter, and "1" counts as true. A word such as "yes"
// gives false when no prototype supplies a value.
TEST_F(ScalarItems, Booleans)
{
    EXPECT_TRUE(read<XDesign_Boolean>("<boolean> TRUE </boolean>").get());
    EXPECT_TRUE(read<XDesign_Boolean>("<boolean>1</boolean>").get());
    EXPECT_FALSE(read<XDesign_Boolean>("<boolean>yes</boolean>").get());
    XDesign_Boolean item = read<XDesign_Boolean>(R"(<boolean id="i" name="n">on</boolean>)");
    EXPECT_EQ(item.id, StringC(u"i"));
    EXPECT_EQ(item.name, StringC(u"n"));
}

// Reading takes the number at the start of the text and stops at the first character that does not
// fit.
TEST_F(ScalarItems, Numbers)
{
    const struct {
        const char* text;
        int value;
    } integers[] = {{"12abc", 12}, {"abc", 0}, {" -7 ", -7}};
    for (const auto& c : integers)
        EXPECT_EQ(read<XDesign_Integer>(std::string("<integer>") + c.text + "</integer>").get(), c.value) << c.text;

    // The comma ends the number, so "1,5" gives 1, not 1.5.
    EXPECT_DOUBLE_EQ(read<XDesign_Float>("<float>1,5</float>").get_double(), 1);
    EXPECT_DOUBLE_EQ(read<XDesign_Float>("<float>2.5e3</float>").get_double(), 2500);
    EXPECT_FLOAT_EQ(read<XDesign_Float>("<float>0.1</float>").get(), 0.1f);

    const struct {
        const char* text;
        // Each side of the point is read as an integer of its own: "3.14" gives 3 and 14. A
        // missing side counts as 0, and a second point ends the reading, so "1.2.3" gives 1 and 2.
        int integerPart, fractionPart;
    } decimals[] = {{"3.14", 3, 14}, {".5", 0, 5}, {"5.", 5, 0}, {"1.2.3", 1, 2},
                    {"-0.5", 0, 5}, {"7", 7, 0}, {"1.05", 1, 5}};
    for (const auto& c : decimals) {
        const XDesign_Decimal d = read<XDesign_Decimal>(std::string("<decimal>") + c.text + "</decimal>");
        EXPECT_EQ(d.integerPart, c.integerPart) << c.text;
        EXPECT_EQ(d.fractionPart, c.fractionPart) << c.text;
    }
    // An attribute that is no number reads as 0, and so does the value of an element without text.
    const XDesign_Decimal digits = read<XDesign_Decimal>(R"(<decimal fracDigits="4" leadDigits="x"/>)");
    EXPECT_EQ(digits.fracDigits, 4);
    EXPECT_EQ(digits.leadDigits, 0);
    EXPECT_EQ(digits.integerPart, 0);
}

TEST_F(ScalarItems, DatesKeepWhatTheTextGivesAndShowTheirKind)
{
    EXPECT_EQ(read<XDesign_Date>("<date>2021-03-04</date>").getISO(), StringC(u"2021-03-04"));
    const StringC time = read<XDesign_Time>("<time>13:05</time>").getISO();
    // Seconds absent from the text are filled with 00. The comparison covers the first eight
    // characters, leaving open what may follow the time.
    EXPECT_EQ(time.toStdUtf8String().substr(0, 8), "13:05:00");
    const XDesign_Date both = read<XDesign_Date>("<date>2021-03-04T10:11:12</date>");
    EXPECT_EQ(both.getISO(), StringC(u"2021-03-04"));
    // The date item shows just its date part but still holds the time it was given, so the hour
    // can be read from the stored value.
    EXPECT_EQ(both.get().hour, 10);
    // A lower-case t is accepted as the separator and written back as T.
    const StringC dateTime = read<XDesign_DateTime>("<dateTime>2021-03-04t10:11:12</dateTime>").getISO();
    EXPECT_EQ(dateTime.toStdUtf8String().substr(0, 19), "2021-03-04T10:11:12");
}

TEST_F(ScalarItems, PrototypesGiveValuesButNotNames)
{
    Xdp protoXml(R"(<proto>
        <text id="t" name="pn" maxChars="9">proto text</text>
        <integer id="i" name="pn">5</integer>
        <boolean id="b">true</boolean>
        <decimal id="d" fracDigits="3">1.25</decimal>
      </proto>)");
    XDesign_Proto store;
    // The reads below find these entries through stack without a push in this test. The store has
    // to stay alive while stack is searched.
    store.set(protoXml.root(), stack, StringC());

    const XDesign_Text text = read<XDesign_Text>(R"(<text use="#t"/>)");
    EXPECT_EQ(text.value, StringC(u"proto text")) << "an empty-element tag keeps the prototype's text";
    // The limit of 9 on the prototype is not taken over: a text gets its value from there, but
    // maxChars comes from its own element.
    EXPECT_EQ(text.maxChars, 0);
    EXPECT_EQ(text.name, StringC());
    EXPECT_EQ(text.id, StringC());
    // A start tag with an end tag counts as an empty text of its own and replaces the prototype's,
    // unlike the empty-element tag above.
    EXPECT_EQ(read<XDesign_Text>(R"(<text use="#t" maxChars="3"></text>)").value, StringC());
    EXPECT_EQ(read<XDesign_Integer>(R"(<integer use="#i"/>)").get(), 5);
    EXPECT_EQ(read<XDesign_Integer>(R"(<integer use="#i">8</integer>)").get(), 8);
    // An unrecognised word leaves the prototype's true in place.
    EXPECT_TRUE(read<XDesign_Boolean>(R"(<boolean use="#b">maybe</boolean>)").get());
    const XDesign_Decimal d = read<XDesign_Decimal>(R"(<decimal use="#d"/>)");
    // Unlike maxChars of a text, the digits of a decimal do come from the prototype.
    EXPECT_EQ(d.fracDigits, 3);
    EXPECT_EQ(d.integerPart, 1);
    EXPECT_EQ(d.fractionPart, 25);

    // The id t exists, but on a text element, so the integer lookup fails and is logged. The
    // element's own 2 is read all the same.
    EXPECT_EQ(read<XDesign_Integer>(R"(<integer use="#t">2</integer>)").get(), 2);
    EXPECT_EQ(occurrences(logged(), "integer protype 't' not found"), 1)
        << "each kind searches only its own prototypes";
}

TEST_F(ScalarItems, EntitiesOfLegacyDesigns)
{
    // The parser turns &amp;amp; into &amp;. A second pass, done for legacy designs with the
    // setting on, then gives a single &.
    const std::string xml = "<text>a&amp;amp;b</text>";
    EXPECT_EQ(read<XDesign_Text>(xml).value, StringC(u"a&amp;b")) << "XDP texts keep references";
    stack.isXDP = false;
    // The setting is global and this fixture does not reset it, so the test restores it itself.
    // The checks in between are EXPECTs, which do not leave the function on failure, so the
    // restore is reached.
    const bool saved = GlPDFSettings.xftResolveEntities;
    GlPDFSettings.xftResolveEntities = true;
    EXPECT_EQ(read<XDesign_Text>(xml).value, StringC(u"a&b"));
    GlPDFSettings.xftResolveEntities = false;
    EXPECT_EQ(read<XDesign_Text>(xml).value, StringC(u"a&amp;b"));
    GlPDFSettings.xftResolveEntities = saved;
    // Blanks around a text are part of its value, whereas booleans and integers ignore them.
    EXPECT_EQ(read<XDesign_Text>("<text> spaced </text>").value, StringC(u" spaced "));
}

} // namespace
