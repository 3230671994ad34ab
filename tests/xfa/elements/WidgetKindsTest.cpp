// The eight widget kinds of a ui: their defaults, the exact attribute words they accept, the
// border and extras children, prototypes taken over without their id, and deep copies.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Button.h"
#include "xfa/elements/XDesign_CheckButton.h"
#include "xfa/elements/XDesign_ChoiceList.h"
#include "xfa/elements/XDesign_DateTimeEdit.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_ImageEdit.h"
#include "xfa/elements/XDesign_NumericEdit.h"
#include "xfa/elements/XDesign_PasswordEdit.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/elements/XDesign_TextEdit.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xfa_test::Xdp;

// Reads widget elements from XML snippets and checks the resulting settings, children and log
// lines. The tests without prototypes go through one helper that default-constructs a widget and
// applies the element with set, so whatever the element leaves out shows the constructor's
// default. The prototype test builds its own stack, since the helper's is empty and local. A
// prototype's values are laid down before the element's own accepted attributes, while init puts
// back the settings but keeps id, border and extras.
class WidgetKinds : public xfa_test::LoggedTest
{
  protected:
    // Works for widgets with a default constructor and a two-argument set. Document and stack end
    // with the call, so the returned widget must not point into either.
    template <class Widget> Widget read(const std::string& xml)
    {
        Xdp xdp(xml);
        ProtoPointerList stack;
        Widget widget;
        widget.set(xdp.root(), stack);
        return widget;
    }
};

TEST_F(WidgetKinds, DefaultsOfTheWidgetsWithSettings)
{
    const XDesign_CheckButton check = read<XDesign_CheckButton>("<checkButton/>");
    EXPECT_FALSE(check.allowNeutral);
    EXPECT_EQ(check.shape, XDesign_CheckButtonSquare);
    EXPECT_FLOAT_EQ(check.size, 10);
    // The border member exists even when the element has no border child, so isToBear, not a null
    // check, tells the two cases apart.
    EXPECT_FALSE(check.border.isToBear());
    const XDesign_ChoiceList choice = read<XDesign_ChoiceList>("<choiceList/>");
    EXPECT_FALSE(choice.textEntry);
    EXPECT_EQ(choice.open, XDesign_ChoiceListUserControl);
    EXPECT_EQ(read<XDesign_PasswordEdit>("<passwordEdit/>").passwordChar, StringC(u"*"));
    const XDesign_TextEdit text = read<XDesign_TextEdit>("<textEdit/>");
    EXPECT_TRUE(text.multiLine);
    EXPECT_EQ(text.extras.count(), 0);
}

TEST_F(WidgetKinds, AttributeWordsAreTakenOnlyExactly)
{
    // Sizes end up in points: 2cm is 2 * 28.346457 = 56.69, 0.25in is 18, and a bare 5 counts as
    // inches, 5 * 72 = 360. Text that is no number gives 0, while an empty attribute keeps the
    // default 10. Words are compared whole, so Round, a trailing blank or a leading blank before 1
    // leave the default.
    struct CheckCase
    {
        const char* xml;
        bool allowNeutral;
        int shape;
        float size;
    } checks[] = {
        {R"(<checkButton allowNeutral="1" shape="round" size="2cm"/>)", true, 1, 2 * 28.346457f},
        {R"(<checkButton allowNeutral="true" shape="Round" size="0.25in"/>)", false, 0, 18},
        {R"(<checkButton allowNeutral=" 1" shape="round " size="5"/>)", false, 0, 360},
        {R"(<checkButton size="abc"/>)", false, 0, 0},
        {R"(<checkButton size=""/>)", false, 0, 10},
    };
    for (const CheckCase& c : checks) {
        SCOPED_TRACE(c.xml);
        const XDesign_CheckButton check = read<XDesign_CheckButton>(c.xml);
        EXPECT_EQ(check.allowNeutral, c.allowNeutral);
        EXPECT_EQ(check.shape, c.shape);
        EXPECT_NEAR(check.size, c.size, 0.001);
    }

    // open becomes 1 for onEntry and 2 for always; multiSelect and the capitalised Always leave it
    // at the default 0. textEntry accepts 1 but not true.
    struct ChoiceCase
    {
        const char* xml;
        bool textEntry;
        int open;
    } choices[] = {
        {R"(<choiceList textEntry="1" open="always"/>)", true, 2},
        {R"(<choiceList open="onEntry"/>)", false, 1},
        {R"(<choiceList textEntry="true" open="multiSelect"/>)", false, 0},
        {R"(<choiceList open="Always"/>)", false, 0},
    };
    for (const ChoiceCase& c : choices) {
        SCOPED_TRACE(c.xml);
        const XDesign_ChoiceList choice = read<XDesign_ChoiceList>(c.xml);
        EXPECT_EQ(choice.textEntry, c.textEntry);
        EXPECT_EQ(choice.open, c.open);
    }

    // One character is kept, so #+ gives #. An empty attribute counts as absent and leaves the
    // star.
    EXPECT_EQ(read<XDesign_PasswordEdit>(R"(<passwordEdit passwordChar="#+"/>)").passwordChar, StringC(u"#"));
    EXPECT_EQ(read<XDesign_PasswordEdit>(R"(<passwordEdit passwordChar=""/>)").passwordChar, StringC(u"*"));

    // Stored legacy designs spell the attribute "mulitLine"; the XFA spelling is not read.
    EXPECT_FALSE(read<XDesign_TextEdit>(R"(<textEdit mulitLine="0"/>)").multiLine);
    EXPECT_TRUE(read<XDesign_TextEdit>(R"(<textEdit multiLine="0"/>)").multiLine);
    EXPECT_TRUE(read<XDesign_TextEdit>(R"(<textEdit mulitLine="false"/>)").multiLine);
}

TEST_F(WidgetKinds, BordersAndExtrasMergeIntoOneRecordAndOtherChildrenAreIgnored)
{
    // Both borders go into one border record and both extras into one list entry. The processing
    // instruction has to be skipped without ending the reading, because the second extras comes
    // after it.
    const XDesign_TextEdit text = read<XDesign_TextEdit>(R"(<textEdit>
        <border><edge thickness="2pt"/></border>
        <extras name="first"><float name="LineSpacingPoints">14</float></extras>
        <border presence="invisible"/>
        <?processing instruction?>
        <extras name="second"><integer name="n">3</integer></extras>
        <margin topInset="1in"/>
      </textEdit>)");
    EXPECT_EQ(text.border.presence, 1) << "the second border is read over the first";
    // This edge comes from the first border: reading the second one sets presence but does not
    // clear edges it does not mention.
    EXPECT_TRUE(text.border.edges[0].given);
    ASSERT_EQ(text.extras.count(), 1);
    ASSERT_NE(text.extras[0].FindFloat(StringC(u"LineSpacingPoints"), false), nullptr);
    EXPECT_DOUBLE_EQ(text.extras[0].FindFloat(StringC(u"LineSpacingPoints"), false)->get_double(), 14);
    EXPECT_NE(text.extras[0].FindInteger(StringC(u"n"), false), nullptr);

    // Widgets without a border ignore one, and every kind keeps its extras.
    const XDesign_DateTimeEdit date = read<XDesign_DateTimeEdit>(
        R"(<dateTimeEdit><border><fill/></border><margin/><extras><text name="t">x</text></extras></dateTimeEdit>)");
    ASSERT_EQ(date.extras.count(), 1);
    EXPECT_NE(date.extras[0].FindText(StringC(u"t"), false), nullptr);
    // An empty extras child still makes an entry, so the count is 1 with nothing in it.
    EXPECT_EQ(read<XDesign_Button>("<button><extras/></button>").extras.count(), 1);
    EXPECT_EQ(read<XDesign_ImageEdit>("<imageEdit><extras/></imageEdit>").extras.count(), 1);
    EXPECT_EQ(read<XDesign_NumericEdit>("<numericEdit><extras/></numericEdit>").extras.count(), 1);
    EXPECT_EQ(read<XDesign_ChoiceList>("<choiceList><extras/></choiceList>").extras.count(), 1);
    EXPECT_EQ(read<XDesign_PasswordEdit>("<passwordEdit><extras/></passwordEdit>").extras.count(), 1);
    const XDesign_CheckButton check =
        read<XDesign_CheckButton>(R"(<checkButton><border><fill/></border><extras/></checkButton>)");
    EXPECT_TRUE(check.border.isToBear());
    EXPECT_EQ(check.extras.count(), 1);
}

TEST_F(WidgetKinds, APrototypeIsTakenOverWithoutItsIdAndUnacceptedWordsKeepItsValues)
{
    Xdp store(R"(<subform><proto>
        <checkButton id="round" shape="round" size="20pt"><extras name="x"/></checkButton>
        <textEdit id="te" mulitLine="0"><border><fill/></border><extras name="t"/></textEdit>
        <passwordEdit id="pw" passwordChar="#"/>
        <choiceList id="cl" open="always"/>
        <button id="b"><extras name="bx"/></button>
      </proto></subform>)");
    ProtoPointerList stack;
    XDesign_PageSubform holder(store.root(), stack, StringC());
    // The stack is given an address inside holder.protos, so holder has to stay alive and its list
    // unchanged while the look-ups below run.
    stack.push(&holder.protos[0]);

    Xdp checkXml(R"(<checkButton use="#round" shape="oval"/>)");
    XDesign_CheckButton check;
    check.set(checkXml.root(), stack);
    // oval is not an accepted word, so the shape falls back to the prototype's round and not to
    // the default square.
    EXPECT_EQ(check.shape, XDesign_CheckButtonRound);
    EXPECT_FLOAT_EQ(check.size, 20);
    EXPECT_EQ(check.id, StringC());
    Xdp ownId(R"(<checkButton use="#round" id="mine"/>)");
    // The same object is read a second time, so set has to cope with a widget that already holds
    // values.
    check.set(ownId.root(), stack);
    EXPECT_EQ(check.id, StringC(u"mine"));

    Xdp textXml(R"(<textEdit use="#te"/>)");
    XDesign_TextEdit text(textXml.root(), stack);
    EXPECT_FALSE(text.multiLine);
    EXPECT_TRUE(text.border.isToBear());
    ASSERT_EQ(text.extras.count(), 1);
    // Changing the widget and then looking at the store shows that the prototype's children were
    // copied; if they were shared, one widget could alter what later users of te receive.
    text.extras[0].name = u"changed";
    EXPECT_EQ(holder.protos[0].FindTextEdit(StringC(u"te"))->extras[0].name, StringC(u"t"));

    Xdp others(R"(<x><passwordEdit use="#pw"/><choiceList use="#cl"/><button use="#b"/></x>)");
    EXPECT_EQ(XDesign_PasswordEdit(others.child(0), stack).passwordChar, StringC(u"#"));
    EXPECT_EQ(XDesign_ChoiceList(others.child(1), stack).open, XDesign_ChoiceListAlways);
    EXPECT_EQ(XDesign_Button(others.child(2), stack).extras[0].name, StringC(u"bx"));

    Xdp missing(R"(<x><textEdit use="#gone" mulitLine="0"/><numericEdit use="#gone"/></x>)");
    // A prototype that is not found is logged but does not stop the reading: the element's own
    // mulitLine is still applied.
    EXPECT_FALSE(XDesign_TextEdit(missing.child(0), stack).multiLine);
    XDesign_NumericEdit numeric;
    numeric.set(missing.child(1), stack);
    EXPECT_EQ(occurrences(logged(), "textEdit protype 'gone' not found"), 1);
    EXPECT_EQ(occurrences(logged(), "numericEdit protype 'gone' not found"), 1);
}

TEST_F(WidgetKinds, InitResetsOnlyTheNamedDefaults)
{
    XDesign_CheckButton check = read<XDesign_CheckButton>(
        R"(<checkButton id="c" allowNeutral="1" shape="round" size="1in"><extras/></checkButton>)");
    // The settings return to false, 0 and 10, as after construction, while id and extras stay.
    // Calling init is therefore not enough to empty a widget before it is used for another
    // element.
    check.init();
    EXPECT_FALSE(check.allowNeutral);
    EXPECT_EQ(check.shape, 0);
    EXPECT_FLOAT_EQ(check.size, 10);
    EXPECT_EQ(check.id, StringC(u"c"));
    EXPECT_EQ(check.extras.count(), 1);
    XDesign_ChoiceList choice = read<XDesign_ChoiceList>(R"(<choiceList textEntry="1" open="always"/>)");
    choice.init();
    EXPECT_FALSE(choice.textEntry);
    EXPECT_EQ(choice.open, 0);
    XDesign_PasswordEdit password = read<XDesign_PasswordEdit>(R"(<passwordEdit passwordChar="#"/>)");
    password.init();
    EXPECT_EQ(password.passwordChar, StringC(u"*"));
    XDesign_TextEdit text =
        read<XDesign_TextEdit>(R"(<textEdit mulitLine="0"><border><fill/></border></textEdit>)");
    text.init();
    EXPECT_TRUE(text.multiLine);
    EXPECT_TRUE(text.border.isToBear());
}

} // namespace
