// The ui element: the widget kind its children choose, children handed to the chosen widget,
// prototypes, the barcode text, and the korvoTpl instruction that marks a TransPromo area.
#include "xfa/XfaTestSupport.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using xfa_test::Xdp;

// Fixture for reading ui elements. read() starts with an empty prototype stack and a fixed German
// locale, so the tests that need prototypes or the text output call set() themselves.
class UI : public xfa_test::LoggedTest
{
  protected:
    // The result is returned by value and examined after both the document and the stack are gone.
    XDesign_UI read(const std::string& xml)
    {
        Xdp xdp(xml);
        ProtoPointerList stack;
        return XDesign_UI(xdp.root(), stack, StringC(u"de_DE"));
    }
};

// Each widget element sets the kind as it is met, so the last one decides; other children leave it
// alone. Names must match in case, and a textEdit nested inside tpWhiteSpace does not count, as
// the contents of that element are not read.
TEST_F(UI, ChildrenChooseTheKind)
{
    struct Case {
        const char* xml;
        int kind;
        const char* why;
    } cases[] = {
        {"<ui/>", XDesign_UINone, "no widget"},
        {"<ui><picture>x</picture><extras/></ui>", XDesign_UINone, "no widget among other children"},
        {"<ui><button/></ui>", XDesign_UIButton, "button"},
        {"<ui><checkButton/></ui>", XDesign_UICheckButton, "checkButton"},
        {"<ui><choiceList/></ui>", XDesign_UIChoiceList, "choiceList"},
        {"<ui><dateTimeEdit/></ui>", XDesign_UIDateTimeEdit, "dateTimeEdit"},
        {"<ui><numericEdit/></ui>", XDesign_UINumericEdit, "numericEdit"},
        {"<ui><passwordEdit/></ui>", XDesign_UIPasswordEdit, "passwordEdit"},
        {"<ui><textEdit/></ui>", XDesign_UITextEdit, "textEdit"},
        {"<ui><imageEdit/></ui>", XDesign_UIImageEdit, "imageEdit"},
        {"<ui><barcode/></ui>", XDesign_UIBarcode, "barcode"},
        {"<ui><chart/></ui>", XDesign_UIChart, "chart"},
        {"<ui><tpStaticOverlay/></ui>", XDesign_UITransPromoArea, "TransPromo overlay"},
        {"<ui><textEdit/><barcode/></ui>", XDesign_UIBarcode, "the later widget wins"},
        {"<ui><TextEdit/></ui>", XDesign_UINone, "names are exact"},
        {"<ui><textEdit/><tpWhiteSpace a=\"1\"><textEdit/></tpWhiteSpace></ui>", XDesign_UITransPromoArea,
         "a TransPromo area reads nothing of its element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(read(c.xml).kind, c.kind);
    }
}

// Every widget kind has a member of its own, so a later widget changes the kind but does not clear
// what an earlier one read.
TEST_F(UI, EveryWidgetReadsItsElementAndKeepsWhatItReadWhenALaterOneWins)
{
    // Both widgets carry an id, which shows that the textEdit was really read although the barcode
    // decides the kind.
    XDesign_UI ui = read(R"(<ui id="u" href="http://example.org/x"><textEdit id="te"/><barcode id="bc"/></ui>)");
    EXPECT_EQ(ui.kind, XDesign_UIBarcode);
    EXPECT_EQ(ui.id, StringC(u"u"));
    EXPECT_EQ(ui.href, StringC(u"http://example.org/x"));
    EXPECT_EQ(ui.textEdit.id, StringC(u"te"));
    EXPECT_EQ(ui.barcode.id, StringC(u"bc"));

    XDesign_UI legacy = read(R"(<ui><exObject id="ex"/></ui>)");
    EXPECT_EQ(legacy.kind, XDesign_UIBarcode) << "exObject reads as barcode";
    EXPECT_EQ(legacy.barcode.id, StringC(u"ex"));

    XDesign_UI chart = read(R"(<ui><chart id="c"><legend/></chart></ui>)");
    // The chart is held through a pointer, so the test stops here if it was not created instead of
    // dereferencing null below.
    ASSERT_NE(chart.chart.get(), nullptr);
    EXPECT_EQ(chart.chart.get()->legend.locale, StringC(u"de_DE")) << "the chart gets the locale handed to the ui";
}

// Children that are no widgets are passed on to the widget current at that moment, so their
// position relative to the widget matters.
TEST_F(UI, OtherChildrenGoToTheWidgetChosenSoFar)
{
    // The picture after the date edit is read by the picture member and by the date edit, whose
    // id it empties; a picture before any widget is read by the picture member only.
    XDesign_UI after = read(R"(<ui><dateTimeEdit id="d"/><picture>date{YYYY}</picture></ui>)");
    EXPECT_EQ(after.picture.pattern, StringC(u"date{YYYY}"));
    // The picture element has no id attribute, and reading it as the widget's element replaces "d"
    // with an empty id.
    EXPECT_EQ(after.dateTimeEdit.id, StringC()) << "the picture element was read as the widget's";

    // With the order reversed there is no widget yet when the picture comes, so the date edit
    // reads its own element alone and keeps its id.
    XDesign_UI before = read(R"(<ui><picture id="p">x</picture><dateTimeEdit id="d"/></ui>)");
    EXPECT_EQ(before.picture.id, StringC(u"p"));
    EXPECT_EQ(before.dateTimeEdit.id, StringC(u"d"));

    XDesign_UI extras = read(R"(<ui><extras name="a"><integer name="i">1</integer></extras>
        <extras name="b"><integer name="j">2</integer></extras></ui>)");
    ASSERT_EQ(extras.extras.count(), 1) << "two extras children fill one object";
    // Both integers are found in the same object, so the second extras element added to the first
    // instead of replacing it.
    EXPECT_NE(extras.extras[0].FindInteger(StringC(u"i"), false), nullptr);
    EXPECT_NE(extras.extras[0].FindInteger(StringC(u"j"), false), nullptr);
}

// The text parameter is an output that set() writes only on the way through the barcode, so
// callers keep their value for other widgets.
TEST_F(UI, TheBarcodeTextIsAssignedOnlyWhenTheBarcodeReads)
{
    ProtoPointerList stack;
    // A non-empty starting value is needed to tell "left alone" from "assigned empty".
    StringC text(u"caller's");
    Xdp plain("<ui><textEdit/></ui>");
    XDesign_UI ui;
    ui.set(plain.root(), stack, text, StringC());
    EXPECT_EQ(text, StringC(u"caller's"));

    Xdp barcode("<ui><barcode/></ui>");
    // The same ui object is read into again: the kind moves from textEdit to barcode, and this
    // time the text is overwritten.
    ui.set(barcode.root(), stack, text, StringC());
    EXPECT_EQ(text, StringC()) << "a barcode element has no text of its own";
    EXPECT_EQ(ui.kind, XDesign_UIBarcode);
    EXPECT_EQ(ui.textEdit.id, StringC()) << "a second read keeps what the first one read";
}

// Through use, a ui takes over the prototype's widget and extras, while id and href come from the
// element itself.
TEST_F(UI, APrototypeGivesTheWholeUiWithoutItsId)
{
    Xdp xdp(R"(<subform><proto>
        <ui id="base" href="h"><extras name="x"/><textEdit id="te"/></ui>
      </proto><draw/></subform>)");
    ProtoPointerList stack;
    // Reading the subform is what fills protos[0]; the draw element beside the proto plays no part
    // in the checks.
    XDesign_PageSubform subform(xdp.root(), stack, StringC());
    // The stack holds a pointer into the subform, so the subform must outlive the lookups and its
    // protos list must not be changed while they run.
    stack.push(&subform.protos[0]);

    Xdp element(R"(<ui use="#base"/>)");
    StringC text;
    XDesign_UI ui;
    ui.set(element.root(), stack, text, StringC());
    EXPECT_EQ(ui.kind, XDesign_UITextEdit);
    // In the prototype the extras stand before the textEdit. Placed after it, they would also be
    // read as the widget's element and empty its id, as the picture does in the date edit test.
    EXPECT_EQ(ui.textEdit.id, StringC(u"te")) << "the extras before the widget went to the ui only";
    EXPECT_EQ(ui.extras.count(), 1);
    EXPECT_EQ(ui.id, StringC());
    EXPECT_EQ(ui.href, StringC()) << "href is the element's own, absent here";

    // Changing the ui's extras must leave the prototype at "x". Sharing them would let one field
    // alter every later use of the same prototype.
    ui.extras[0].name = u"changed";
    EXPECT_EQ(subform.protos[0].FindUI(StringC(u"base"))->extras[0].name, StringC(u"x"));

    Xdp missing(R"(<ui use="#gone"><button/></ui>)");
    // A failed lookup is logged but does not end the reading: the element's own button is still
    // read and replaces the textEdit kind of the previous read.
    ui.set(missing.root(), stack, text, StringC());
    EXPECT_EQ(ui.kind, XDesign_UIButton);
    EXPECT_EQ(occurrences(logged(), "ui protype 'gone' not found"), 1);
}

// The type value is compared without regard to case, and a match decides the kind whether the
// instruction stands before or after the widget. In the remaining cases the textEdit stays in
// charge.
TEST_F(UI, AKorvoTplInstructionMakesATransPromoArea)
{
    struct Case {
        const char* xml;
        int kind;
        const char* why;
    } cases[] = {
        {R"(<ui><?korvoTpl type="OverlayDynamic"?><textEdit/></ui>)", XDesign_UITransPromoArea,
         "any case, over a widget"},
        {R"(<ui><textEdit/><?korvoTpl name="n" type='whitespace' ?></ui>)", XDesign_UITransPromoArea,
         "single quotes, after the widget"},
        {R"(<ui><?korvoTpl type="OVERLAYSTATIC"?><textEdit/></ui>)", XDesign_UITransPromoArea, "static"},
        {R"(<ui><?other x="1"?><?korvoTpl type="OVERLAYDYNAMIC"?><textEdit/></ui>)", XDesign_UITextEdit,
         "only the first instruction is looked at"},
        {R"(<ui><?korvoTpl kind="OVERLAYDYNAMIC"?><textEdit/></ui>)", XDesign_UITextEdit, "only \"type\" counts"},
        {R"(<ui><?korvoTpl type="OVERLAY"?><textEdit/></ui>)", XDesign_UITextEdit, "an unknown type"},
        {R"(<ui><?korvoTpl type=OVERLAYDYNAMIC?><textEdit/></ui>)", XDesign_UITextEdit,
         "data that is no attribute list reads nothing"},
        {R"(<ui><?korvoTpl type="OVERLAYDYNAMIC" /><x a="b"?><textEdit/></ui>)", XDesign_UITextEdit,
         "markup in the data is not pasted into a document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(read(c.xml).kind, c.kind);
    }
}

// The data has to follow the XML rules for attributes in a start tag: quoted values, white space
// between pairs, no name twice and no bare < in a value.
TEST_F(UI, KorvoTplDataReadsAsTheAttributesOfAStartTag)
{
    struct Case {
        const char16_t* data;
        bool accepted;
        // Expected pairs in the form name=value, in the order of the data. They are empty in every
        // refused row, even where a valid pair comes first, as in a="1" a="2": the list is filled
        // completely or not at all.
        std::vector<std::string> pairs;
        const char* why;
    } cases[] = {
        {u"", true, {}, "nothing"},
        {u" type = \"a b\"\n\tname='x' ", true, {"type=a b", "name=x"}, "blanks around = and between pairs"},
        {u"v=\"&lt;&amp;&#65;\"", true, {"v=<&A"}, "character references"},
        {u"t=\"it's\" u='say \"hi\"'", true, {"t=it's", "u=say \"hi\""}, "the other quote inside a value"},
        {u"type", false, {}, "a name without value"},
        {u"type=", false, {}, "no value"},
        {u"type=abc", false, {}, "an unquoted value"},
        {u"type=\"abc", false, {}, "an unclosed quote"},
        {u"type=\"a<b\"", false, {}, "a < in a value"},
        {u"a=\"1\"b=\"2\"", false, {}, "pairs not separated"},
        {u"a=\"1\" a=\"2\"", false, {}, "a name given twice"},
        {u"1a=\"1\"", false, {}, "a name starting with a digit"},
        {u"a=\"1\" />", false, {}, "trailing markup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A new list for each row, so that pairs from an accepted row cannot hide what a refused
        // one leaves behind.
        ListT<KorvoTplAttribute> attributes;
        EXPECT_EQ(readKorvoTplAttributes(StringC(c.data), attributes), c.accepted);
        std::vector<std::string> pairs;
        for (int i = 0; i < attributes.count(); ++i)
            pairs.push_back(attributes[i].name.toStdUtf8String() + "=" + attributes[i].value.toStdUtf8String());
        // Compared for refused data as well, which checks that nothing was left in the list
        // besides the false return value.
        EXPECT_EQ(pairs, c.pairs);
    }
}

} // namespace
