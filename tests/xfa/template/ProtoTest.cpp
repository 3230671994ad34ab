// Prototype stores: the passes of a "proto" element, the look-up from the newest store, the
// not-found messages, nested stores, deep copies of every kind and the bound on copies.
#include "core/EventLogTestSupport.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Caption.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_KeepMargin.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/template/XDesign_PageSubform.h"

// Every class a store keeps, for the copy test.
#include "xfa/elements/XDesign_Arc.h"
#include "xfa/elements/XDesign_Barcode.h"
#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_Button.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/charts/XDesign_ChartAxis.h"
#include "xfa/charts/XDesign_ChartCircle3D.h"
#include "xfa/charts/XDesign_ChartDataPoint.h"
#include "xfa/charts/XDesign_ChartGraph.h"
#include "xfa/charts/XDesign_ChartLabel.h"
#include "xfa/charts/XDesign_ChartLegend.h"
#include "xfa/charts/XDesign_ChartSeries.h"
#include "xfa/elements/XDesign_CheckButton.h"
#include "xfa/elements/XDesign_ChoiceList.h"
#include "xfa/elements/XDesign_Color.h"
#include "xfa/elements/XDesign_Corner.h"
#include "xfa/elements/XDesign_DateTimeEdit.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_ExData.h"
#include "xfa/elements/XDesign_Fill.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Format.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_ImageEdit.h"
#include "xfa/elements/XDesign_Line.h"
#include "xfa/elements/XDesign_Linear.h"
#include "xfa/elements/XDesign_NumericEdit.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_PasswordEdit.h"
#include "xfa/elements/XDesign_Pattern.h"
#include "xfa/elements/XDesign_Picture.h"
#include "xfa/elements/XDesign_Radial.h"
#include "xfa/elements/XDesign_Rectangle.h"
#include "xfa/elements/XDesign_Solid.h"
#include "xfa/elements/XDesign_Stipple.h"
#include "xfa/elements/XDesign_TextEdit.h"
#include "xfa/template/XDesign_Area.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_ExclGroup.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_SubformSet.h"

#include <gtest/gtest.h>

namespace {

using xfa_test::Xdp;

class Proto : public xfa_test::LoggedTest
{
};

TEST_F(Proto, PassesDecideWhatAPrototypeCanName)
{
    // The users stand before what they use on purpose: "v" before "t", "m" before "x", "early"
    // before "late". The first two succeed because a later pass reads them, the third fails
    // because both texts belong to the same pass. Three locales are in play, de_DE on the subform,
    // fr_FR on the store and en_US passed in below, so each locale found later tells where it came
    // from.
    Xdp xdp(R"(<subform locale="de_DE"><proto locale="fr_FR">
        <value id="v"><text use="#t">own</text></value>
        <margin id="m"><extras use="#x"/></margin>
        <text id="early" use="#late">e</text>
        <text id="t">from proto</text>
        <text id="late">l</text>
        <extras id="x" name="n"><integer name="i">7</integer></extras>
        <caption id="cap"/>
        <ui id="u"><chart><legend/></chart></ui>
      </proto></subform>)");
    // The stack carries the stores that a look-up can reach. Stores with prototypes are pushed
    // while the subform is read, and the subform takes them off again, so the count has to return
    // to 0.
    ProtoPointerList stack;
    XDesign_PageSubform subform(xdp.root(), stack, StringC(u"en_US"));
    EXPECT_EQ(stack.count(), 0) << "the stack is back where it was";
    ASSERT_EQ(subform.protos.count(), 1);
    const XDesign_Proto& store = subform.protos[0];
    EXPECT_EQ(store.locale, StringC(u"fr_FR"));

    // A value (pass 11) finds the text (pass 1) that stands after it.
    const XDesign_Value* value = store.FindValue(StringC(u"v"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, XDesign_ValueText);
    // The value's text has both a use and a text of its own. Its own text is read over the copied
    // "from proto".
    EXPECT_EQ(value->getAsString(), StringC(u"own"));
    // A margin (pass 3) finds the extras (pass 2) that stands after it; the copy's id is emptied
    // and its name is its own (none).
    const XDesign_Margin* margin = store.FindMargin(StringC(u"m"));
    ASSERT_NE(margin, nullptr);
    // The count is asserted, not just expected, because the next lines index entry 0.
    ASSERT_EQ(margin->extras.count(), 1);
    EXPECT_EQ(margin->extras[0].id, StringC());
    EXPECT_EQ(margin->extras[0].name, StringC());
    // The margin's extras element is empty, so the integer "i" can only have come from the
    // prototype "x".
    ASSERT_NE(margin->extras[0].FindInteger(StringC(u"i"), false), nullptr);
    // Within one pass only earlier prototypes are there.
    EXPECT_EQ(xfa_test::LoggedTest::occurrences(logged(), "text protype 'late' not found"), 1);
    // A failed look-up does not drop the element: the text "early" still gets its own content "e".
    EXPECT_EQ(store.FindText(StringC(u"early"))->value, StringC(u"e"));

    // The store's locale reaches a caption; a ui hands the locale given to the store to its chart.
    EXPECT_EQ(store.FindCaption(StringC(u"cap"))->locale, StringC(u"fr_FR"));
    // The chart is held through a pointer, so it must be known to be there before the legend below
    // is read through it.
    ASSERT_NE(store.FindUI(StringC(u"u"))->chart.get(), nullptr);
    // The legend shows de_DE, the subform's locale that was handed to the store, and not the
    // store's own fr_FR. A caption and a chart in the same store therefore end up with different
    // locales.
    EXPECT_EQ(store.FindUI(StringC(u"u"))->chart.get()->legend.locale, StringC(u"de_DE"));
}

TEST_F(Proto, UseDropsItsFirstUnitAndSearchesTheNewestStoreFirst)
{
    // The id "k" exists in both stores, so the text found tells which store was searched first.
    // The three texts at the end test how a use is turned into an id: "#k" becomes "k", "abc"
    // becomes "bc", and "#" becomes an empty id.
    Xdp xdp(R"(<subform><proto>
        <text id="k">outer</text><text>no id</text><text id="bc">bc</text>
        <subform id="inner">
          <proto><text id="k">inner</text></proto>
          <extras><text name="a" use="#k"/></extras>
        </subform>
      </proto>
      <extras><text name="a" use="#k"/><text name="b" use="abc"/><text name="c" use="#"/></extras>
    </subform>)");
    ProtoPointerList stack;
    XDesign_PageSubform subform(xdp.root(), stack, StringC());
    // The inner subform is itself a prototype, so it is found in the outer store and not among the
    // children of the subform.
    const XDesign_PageSubform* inner = subform.protos[0].FindPageSubform(StringC(u"inner"));
    ASSERT_NE(inner, nullptr);
    // Both stores were within reach while the inner subform was read. The search met the inner "k"
    // first and stopped there.
    EXPECT_EQ(inner->extras[0].FindText(StringC(u"a"), false)->value, StringC(u"inner"));
    ASSERT_EQ(subform.extras.count(), 1);
    const XDesign_Extras& extras = subform.extras[0];
    EXPECT_EQ(extras.FindText(StringC(u"a"), false)->value, StringC(u"outer"))
        << "the inner subform's stores are gone once it is read";
    // The first character is dropped whatever it is. A use written without "#" loses a real
    // letter, so "abc" finds the prototype "bc".
    EXPECT_EQ(extras.FindText(StringC(u"b"), false)->value, StringC(u"bc"));
    // After the drop nothing is left of "#", and an empty id matches the prototype that was given
    // no id.
    EXPECT_EQ(extras.FindText(StringC(u"c"), false)->value, StringC(u"no id"));
    EXPECT_EQ(logged().find("not found"), std::string::npos);
}

TEST_F(Proto, AMissingPrototypeIsReportedOncePerKind)
{
    // The one text "x" gives the store a prototype, so it is pushed and the look-ups have a store
    // to search in, just not one that holds "gone".
    std::string xml = "<subform><proto><text id=\"x\"/></proto><extras>";
    for (int i = 0; i < 10; ++i)
        xml += "<text name=\"t" + std::to_string(i) + "\" use=\"#gone\">" + std::to_string(i) + "</text>";
    // The integer asks for the same missing id as the texts, which shows that reports are kept
    // apart by kind as well as by id. Ten texts and one integer make eleven failed look-ups but
    // two messages.
    xml += "<integer name=\"i\" use=\"#gone\">4</integer><float use=\"\">2.5</float></extras></subform>";
    Xdp xdp(xml);
    ProtoPointerList stack;
    XDesign_PageSubform subform(xdp.root(), stack, StringC());
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "text protype 'gone' not found"), 1);
    EXPECT_EQ(occurrences(log, "integer protype 'gone' not found"), 1);
    EXPECT_EQ(occurrences(log, "not found"), 2) << "an empty use looks nothing up";
    // The items are read from their own text.
    EXPECT_EQ(subform.extras[0].FindText(StringC(u"t9"), false)->value, StringC(u"9"));
    // A missing prototype leaves the value to the element's own content, here 4.
    EXPECT_EQ(subform.extras[0].FindInteger(StringC(u"i"), false)->value, 4);
}

TEST_F(Proto, NestedStoresReadAndCopyCleanly)
{
    // Prototypes three stores deep, using prototypes of the stores around them.
    Xdp xdp(R"(<subform><proto>
        <subform id="a"><margin topInset="1pt"/></subform>
        <subform id="z"><proto><margin id="m" leftInset="2pt"/>
          <subform id="b" use="#a"><proto>
            <subform id="c" use="#a"><margin use="#m" rightInset="3pt"/></subform>
          </proto></subform>
        </proto></subform>
      </proto>
      <margin use="#m"/></subform>)");
    ProtoPointerList stack;
    // The design is held by pointer so that it can be destroyed below while its copy lives on.
    auto outer = std::make_unique<XDesign_PageSubform>(xdp.root(), stack, StringC());
    EXPECT_EQ(stack.count(), 0);
    const XDesign_PageSubform* z = outer->protos[0].FindPageSubform(StringC(u"z"));
    ASSERT_NE(z, nullptr);
    const XDesign_PageSubform* b = z->protos[0].FindPageSubform(StringC(u"b"));
    ASSERT_NE(b, nullptr);
    // "b" has no margin element of its own, so the 1 comes from "a", which it reaches in the
    // outermost store, two levels up.
    EXPECT_FLOAT_EQ(b->margin.topInset, 1);
    EXPECT_EQ(b->id, StringC(u"b")) << "the own id is read after the copy";
    const XDesign_PageSubform* c = b->protos[0].FindPageSubform(StringC(u"c"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->margin.topInset, 0) << "a margin's use keeps none of the insets";
    EXPECT_EQ(c->margin.leftInset, 0);
    // "c" first takes topInset 1 from "a". Its own margin element then finds "m" in the store of
    // "z", but the top and left insets still end at 0, and only the inset written on the element
    // itself remains.
    EXPECT_FLOAT_EQ(c->margin.rightInset, 3);
    // The inner stores are out of reach once their subform is read.
    EXPECT_EQ(occurrences(logged(), "margin protype 'm' not found"), 1);

    // The original is destroyed before the copy is searched, so the look-ups down to "c", three
    // stores deep, rely on nested stores that the copy holds itself.
    XDesign_PageSubform copy(*outer);
    outer.reset();
    const XDesign_PageSubform* copiedZ = copy.protos[0].FindPageSubform(StringC(u"z"));
    ASSERT_NE(copiedZ, nullptr);
    const XDesign_PageSubform* copiedB = copiedZ->protos[0].FindPageSubform(StringC(u"b"));
    ASSERT_NE(copiedB, nullptr);
    EXPECT_NE(copiedB->protos[0].FindPageSubform(StringC(u"c")), nullptr);
}

// Sets the id of the first prototype of every kind of a store.
void renameAll(XDesign_Proto& store, const char16_t* id)
{
// XDESIGN_PROTO_KINDS expands the macro it is given once per kind with three arguments, so the
// macro must accept three even though it uses only K. A K of PageSubform turns into
// store.PageSubformList[0].id = id. Kinds without entries are skipped, which keeps the index 0
// valid.
#define RENAME(K, E, G)                                                                                     \
    if (store.K##List.count() > 0)                                                                         \
        store.K##List[0].id = id;
    XDESIGN_PROTO_KINDS(RENAME)
#undef RENAME
}

TEST_F(Proto, StoresOfEveryKindCopyDeeply)
{
    // One element name per kind, 58 in all. A kind added to the store needs its element here and a
    // higher count below, or the check macro finds no entry for it.
    const char* names[] = {"color", "font", "edge", "corner", "fill", "border", "ui", "format", "picture",
                           "margin", "para", "boolean", "date", "dateTime", "time", "decimal", "float",
                           "integer", "text", "exData", "image", "extras", "stipple", "solid", "linear",
                           "radial", "pattern", "caption", "arc", "line", "rectangle", "value", "area",
                           "subformSet", "pageSet", "contentArea", "exclGroup", "button", "checkButton",
                           "choiceList", "dateTimeEdit", "numericEdit", "passwordEdit", "textEdit",
                           "imageEdit", "barcode", "draw", "desc", "subform", "chart", "legend", "series",
                           "dataPoint", "circle3D", "graph", "axis", "label", "keep"};
    std::string xml = "<proto>";
    // All elements share the id "k". They do not clash, because each kind is kept in a list of its
    // own and searched by its own Find method.
    for (const char* name : names)
        xml += std::string("<") + name + " id=\"k\"/>";
    xml += "</proto>";
    Xdp xdp(xml);
    ProtoPointerList stack;
    XDesign_Proto source;
    // The store is filled directly here, with no subform around it that would take the stack back,
    // so its own push is still visible afterwards.
    source.set(xdp.root(), stack, StringC());
    EXPECT_EQ(stack.count(), 1) << "a store with prototypes pushes itself";
    EXPECT_EQ(source.countElements(), 58);
    const StringC k(u"k");
    XDesign_Proto copy(source);
    // Renaming changes the entries of the copy in place. If a list were shared with the source,
    // the source would lose its "k" and the first check below would fail for that kind.
    renameAll(copy, u"changed");
// Each kind gets three checks: the source still has "k", the copy has lost it, and the copy has
// the new id. #K prints the kind in the failure text, which is needed because every expansion
// reports the same line.
#define CHECK_KIND(K, E, G)                                                                                 \
    EXPECT_NE(source.Find##K(k), nullptr) << #K;                                                          \
    EXPECT_EQ(copy.Find##K(k), nullptr) << #K;                                                            \
    EXPECT_NE(copy.Find##K(StringC(u"changed")), nullptr) << #K;
    XDESIGN_PROTO_KINDS(CHECK_KIND)
#undef CHECK_KIND
    XDesign_Proto assigned;
    // Assignment is tested in the other direction: the source is renamed after it, and the
    // assigned store must still answer to "k". Two kinds stand for the rest.
    assigned = source;
    renameAll(source, u"again");
    EXPECT_NE(assigned.FindKeep(k), nullptr);
    EXPECT_NE(assigned.FindPageSubform(k), nullptr);
}

TEST_F(Proto, AProtoElementOfFillerTextStaysEmptyAndUnpushed)
{
    // The first element holds only white space, the second two elements that are no prototypes.
    // Both still become entries in the list of stores.
    Xdp xdp("<subform><proto>\n  </proto><proto><unknown/><occur/></proto></subform>");
    ProtoPointerList stack;
    XDesign_PageSubform subform(xdp.root(), stack, StringC());
    ASSERT_EQ(subform.protos.count(), 2);
    EXPECT_EQ(subform.protos[1].countElements(), 0);
    EXPECT_EQ(stack.count(), 0);
}

class ProtoLimit : public eventlog_test::EventLogTest
{
};

TEST_F(ProtoLimit, UseChainsThatGrowWithoutEndEndTheRun)
{
    // Every level holds two copies of the level before: the copies double per level.
    std::string xml = "<subform><proto><subform id=\"s0\"/>";
    // The levels are written in ascending order because a subform prototype can only use one that
    // was read before it. "s1" uses "s0", "s2" uses "s1", and so on up to "s8". Each level names
    // the one before three times, once on itself and twice inside its own store.
    for (int level = 1; level <= 8; ++level) {
        const std::string previous = "s" + std::to_string(level - 1);
        xml += "<subform id=\"s" + std::to_string(level) + "\" use=\"#" + previous + "\"><proto><subform use=\"#" +
               previous + "\"/><subform use=\"#" + previous + "\"/></proto></subform>";
    }
    xml += "</proto></subform>";
    Xdp xdp(xml);
    ProtoPointerList stack;
    stack.designName = u"loop.xdp";
    // The limit is set below what this design needs. The second reading further down shows that
    // the need is above 2000.
    stack.copyLimit = 2000;
    // The subform is built inside the lambda, but the stack lives outside it, so the number of
    // copied elements can still be read after the run was ended.
    const int code = exitCodeOf([&] { XDesign_PageSubform subform(xdp.root(), stack, StringC()); });
    EXPECT_EQ(code, -3000);
    EXPECT_GT(stack.copiedElements(), 2000);

    // Below the limit the same design reads.
    SysLog.reset();
    Xdp small(xml);
    // This stack keeps its default copyLimit, which leaves room for the whole design.
    ProtoPointerList roomy;
    XDesign_PageSubform subform(small.root(), roomy, StringC());
    EXPECT_GT(roomy.copiedElements(), 2000);
    // The nine are "s0" to "s8". The unnamed subforms inside them belong to the stores of their
    // own levels and do not count here.
    EXPECT_EQ(subform.protos[0].PageSubformList.count(), 9);
}

} // namespace
