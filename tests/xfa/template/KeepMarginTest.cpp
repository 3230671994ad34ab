// Keep and margin properties: their words and insets, prototypes and extras children.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_KeepMargin.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_ScalarItems.h"

#include <gtest/gtest.h>

namespace {

using xfa_test::Xdp;

// Keep and margin elements are read from short XML strings, directly or through a `use` reference
// to a prototype, and their values are compared. The two differ in what they take over: a keep
// inherits the attributes it does not write itself and merges all its extras children, while a
// margin starts its insets afresh and reads only its first extras child. The last test shares one
// stack among all its elements, so the prototype store has to be set up before them.
class KeepMargin : public xfa_test::LoggedTest
{
};

TEST_F(KeepMargin, KeepWords)
{
    // The words map to none 0, contentArea 1 and pageArea 2. Without a usable word intact is 1 and
    // the other two are 0; the match is case-sensitive, so "ContentArea" falls back to that
    // default, as do "page" and an empty text.
    const struct {
        const char* xml;
        int intact, next, previous;
    } cases[] = {
        {"<keep/>", 1, 0, 0},
        {R"(<keep intact="none" next="pageArea"/>)", 0, 2, 0},
        {R"(<keep intact="ContentArea" previous="contentArea"/>)", 1, 0, 1},
        {R"(<keep intact="" next="page"/>)", 1, 0, 0},
    };
    for (const auto& c : cases) {
        Xdp xdp(c.xml);
        ProtoPointerList stack;
        XDesign_Keep keep(xdp.root(), stack);
        EXPECT_EQ(keep.intact, c.intact) << c.xml;
        EXPECT_EQ(keep.next, c.next) << c.xml;
        EXPECT_EQ(keep.previous, c.previous) << c.xml;
    }
}

TEST_F(KeepMargin, MarginInsets)
{
    // All insets end up in points: 0.5in is 0.5 * 72 = 36, 10mm is 10 / 25.4 * 72 = 28.35, and a
    // bare 2 counts as inches, giving 144.
    Xdp xdp(R"(<margin topInset="0.5in" leftInset="10mm" rightInset="2" bottomInset="12pt"/>)");
    ProtoPointerList stack;
    XDesign_Margin margin(xdp.root(), stack);
    EXPECT_FLOAT_EQ(margin.topInset, 36);
    EXPECT_NEAR(margin.leftInset, 28.346457, 1e-4);
    EXPECT_FLOAT_EQ(margin.rightInset, 144);
    EXPECT_FLOAT_EQ(margin.bottomInset, 12);

    // A comma works as the decimal sign: 1.5 / 2.54 * 72 = 42.52.
    Xdp comma(R"(<margin topInset="1,5cm"/>)");
    XDesign_Margin other(comma.root(), stack);
    EXPECT_NEAR(other.topInset, 42.52, 0.01);
    EXPECT_EQ(other.leftInset + other.rightInset + other.bottomInset, 0);
}

TEST_F(KeepMargin, PrototypesAndExtras)
{
    Xdp protoXml(R"(<proto>
        <keep id="k" next="contentArea" intact="pageArea"><extras><text name="a">1</text></extras></keep>
        <margin id="m" topInset="10pt" rightInset="10pt" bottomInset="10pt" leftInset="10pt">
          <extras><text name="x">p</text></extras></margin>
      </proto>)");
    ProtoPointerList stack;
    XDesign_Proto store;
    // The test pushes nothing itself; set() gets the stack, and the references below resolve
    // through it afterwards.
    store.set(protoXml.root(), stack, StringC());

    Xdp keepXml(R"(<keep use="#k" previous="pageArea" id="own">
        <extras><text name="b">2</text></extras><extras><text name="a">3</text></extras></keep>)");
    XDesign_Keep keep(keepXml.root(), stack);
    // intact and next come from the prototype, previous from the element itself.
    EXPECT_EQ(keep.intact, 2);
    EXPECT_EQ(keep.next, 1);
    EXPECT_EQ(keep.previous, 2);
    EXPECT_EQ(keep.id, StringC(u"own"));
    ASSERT_EQ(keep.extras.count(), 1) << "every extras child merges into one";
    EXPECT_EQ(keep.extras[0].FindText(StringC(u"a"), false)->value, StringC(u"3"));
    EXPECT_EQ(keep.extras[0].FindText(StringC(u"b"), false)->value, StringC(u"2"));
    // Overriding "a" in the keep must leave the prototype's own text at 1, or the next element
    // using it would inherit the change.
    EXPECT_EQ(store.FindKeep(StringC(u"k"))->extras[0].FindText(StringC(u"a"), false)->value, StringC(u"1"));

    Xdp marginXml(R"(<margin use="#m" topInset="5pt">
        <extras><text name="y">first</text></extras><extras><text name="z">second</text></extras></margin>)");
    XDesign_Margin margin(marginXml.root(), stack);
    EXPECT_FLOAT_EQ(margin.topInset, 5);
    // The prototype has 10pt on every side, yet the sides not written here are 0.
    EXPECT_EQ(margin.rightInset + margin.bottomInset + margin.leftInset, 0);
    EXPECT_EQ(margin.id, StringC());
    ASSERT_EQ(margin.extras.count(), 1);
    EXPECT_NE(margin.extras[0].FindText(StringC(u"x"), false), nullptr) << "the prototype's extras stay";
    EXPECT_NE(margin.extras[0].FindText(StringC(u"y"), false), nullptr);
    EXPECT_EQ(margin.extras[0].FindText(StringC(u"z"), false), nullptr) << "only the first extras child";

    // An unknown prototype id is logged and reading goes on with the element's own attributes, so
    // the bare 1 still becomes 72 points.
    Xdp missing(R"(<margin use="#nope" leftInset="1"/>)");
    XDesign_Margin lone(missing.root(), stack);
    EXPECT_FLOAT_EQ(lone.leftInset, 72);
    EXPECT_EQ(occurrences(logged(), "margin protype 'nope' not found"), 1);

    // Copies own their extras.
    XDesign_Margin copy(margin);
    copy.extras[0].texts[0].value = u"changed";
    EXPECT_EQ(margin.extras[0].FindText(StringC(u"x"), false)->value, StringC(u"p"));
    keep.init();
    EXPECT_EQ(keep.intact, 1);
    EXPECT_EQ(keep.extras.count(), 1) << "init keeps the extras";
}

} // namespace
