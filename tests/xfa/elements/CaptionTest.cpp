// The caption: the reserve that decides whether it shows, placement and presence, its font, para
// and extras, its value, prototypes, its locale and the legacy character references.
#include "config/PDFSettingsC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "text/locales/LocalesSetup.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Caption.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xfa_test::Xdp;

// The fixture installs the locale table around a test, because a caption is built with an owner
// locale and checks its own locale name. Tests go through read() when an empty prototype stack is
// enough and build the stack themselves when they need prototypes.
class Caption : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        InstallLocales();
    }
    void TearDown() override
    {
        RemoveLocales();
        // One test switches this process-wide setting off. Putting it back here, and not at the
        // end of that test, also covers a test that stops early, so later tests do not inherit the
        // value.
        GlPDFSettings.xftResolveEntities = true;
        LoggedTest::TearDown();
    }
    // Parses one caption element and returns the caption by value. The document and the stack end
    // with the call, so whatever a test looks at afterwards must be held by the caption itself.
    // The stack has no stores, and the owner's locale is en_US.
    XDesign_Caption read(const std::string& xml, bool isXDP = true)
    {
        Xdp xdp(xml);
        ProtoPointerList stack;
        stack.isXDP = isXDP;
        return XDesign_Caption(xdp.root(), stack, StringC(u"en_US"));
    }
};

TEST_F(Caption, TheReserveDecidesWhetherTheCaptionShows)
{
    // The expected reserve is in points: "0.5in" is 0.5 * 72 = 36, "10mm" is 10 / 25.4 * 72 =
    // 28.346457, and a bare "12" counts as inches, 12 * 72 = 864.
    struct Case {
        const char* attributes;
        float reserve;
        int presence;
        const char* why;
    } cases[] = {
        {"", 0, XDesign_PresenceInvisible, "no reserve: invisible"},
        {R"(presence="visible")", 0, XDesign_PresenceInvisible, "no reserve: invisible whatever the presence"},
        {R"(presence="hidden")", 0, XDesign_PresenceInvisible, "no reserve: invisible even when hidden"},
        {R"(reserve="-1in")", -72, XDesign_PresenceHidden, "a negative reserve hides"},
        {R"(reserve="0.00005pt")", 0.00005f, XDesign_PresenceHidden, "too little room hides"},
        {R"(reserve="0.5in")", 36, XDesign_PresenceVisible, "room keeps the presence"},
        {R"(reserve="0.5in" presence="invisible")", 36, XDesign_PresenceInvisible, "room keeps the presence"},
        {R"(reserve="10mm" presence="hidden")", 28.346457f, XDesign_PresenceHidden, "millimetres"},
        {R"(reserve="12")", 864, XDesign_PresenceVisible, "inches without a unit"},
        {R"(reserve="0,5in")", 36, XDesign_PresenceVisible, "a decimal comma"},
        {R"(reserve="1in" presence="Hidden")", 72, XDesign_PresenceVisible, "presence words are exact"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XDesign_Caption caption = read(std::string("<caption ") + c.attributes + "/>");
        // The tolerance is wider than the 0.00005 of the "too little room" row, so that row is
        // told apart from a missing reserve by its presence: hidden, not invisible.
        EXPECT_NEAR(caption.reserve, c.reserve, 1e-4);
        EXPECT_EQ(caption.presence, c.presence);
    }
}

TEST_F(Caption, PlacementFontParaAndExtras)
{
    XDesign_Caption caption = read(R"(<caption id="c" placement="bottom" reserve="1in">
        <font typeface="Arial" size="14pt"/><para hAlign="center"/>
        <extras name="a"><integer name="i">1</integer></extras><extras><integer name="j">2</integer></extras>
        <margin topInset="5pt"/>
      </caption>)");
    EXPECT_EQ(caption.id, StringC(u"c"));
    EXPECT_EQ(caption.placement, XDesign_CaptionBottom);
    EXPECT_EQ(caption.font.typeface, StringC(u"Arial"));
    EXPECT_FLOAT_EQ(caption.font.size, 14);
    EXPECT_EQ(caption.para.hAlign, XDesign_HAlignCenter);
    // Both extras children are read into the same object. The integer "j" from the second child
    // has to be found in it, so a later child is not dropped.
    ASSERT_EQ(caption.extras.count(), 1) << "two extras children fill one object";
    EXPECT_NE(caption.extras[0].FindInteger(StringC(u"j"), false), nullptr);
    EXPECT_EQ(caption.valueKind, XDesign_CaptionNoValue);

    // "Left" with a capital gives the same result as no placement at all, since left is also what
    // init() sets.
    EXPECT_EQ(read(R"(<caption placement="Left"/>)").placement, XDesign_CaptionLeft);
    XDesign_Caption top = read(R"(<caption placement="top"/>)");
    EXPECT_EQ(top.placement, XDesign_CaptionTop);
    // A caption read without a reserve is invisible, but init() goes back to visible and left. The
    // reserve rule belongs to reading an element, not to the initial state.
    top.init();
    EXPECT_EQ(top.placement, XDesign_CaptionLeft);
    EXPECT_EQ(top.presence, XDesign_PresenceVisible);
    EXPECT_EQ(read(R"(<caption placement="inline"/>)").placement, XDesign_CaptionInline);
}

TEST_F(Caption, Values)
{
    // The kind comes from the child element of "value", not from its characters: bare "Hello" has
    // no child and gives no value. For rich text the plain text stays empty, as the content is
    // held in paragraphs.
    struct Case {
        const char* value;
        int kind;
        const char* text;
        const char* why;
    } cases[] = {
        {"<value><text>Hello</text></value>", XDesign_CaptionPlainText, "Hello", "a text"},
        {"<value>Hello</value>", XDesign_CaptionNoValue, "", "character data only gives no value"},
        {"<value/>", XDesign_CaptionNoValue, "", "an empty value"},
        {"<value><integer>12</integer></value>", XDesign_CaptionNoValue, "", "another child without a kind"},
        {"<value><text>A</text><text>B</text></value>", XDesign_CaptionPlainText, "A", "the first child decides"},
        {"<value><exData contentType=\"text/html\"><body><p>x</p></body></exData></value>",
         XDesign_CaptionRichText, "", "rich text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XDesign_Caption caption = read(std::string("<caption reserve=\"1in\">") + c.value + "</caption>");
        EXPECT_EQ(caption.valueKind, c.kind);
        EXPECT_EQ(caption.text.toStdUtf8String(), c.text);
    }
    // Here exData has no contentType, and its body is still read into paragraphs.
    XDesign_Caption rich =
        read(R"(<caption reserve="1in"><value><exData><body><p>x</p></body></exData></value></caption>)");
    // The assertion must come before the next line, which indexes the first paragraph and would
    // read past an empty list.
    ASSERT_EQ(rich.content.paragraphs.count(), 1) << "a rich text caption holds its paragraphs";
    EXPECT_EQ(rich.content.paragraphs[0].spans[0].text, StringC(u"x"));

    // Only the first "value" child is read.
    XDesign_Caption two = read(R"(<caption><value><text>one</text></value><value><text>two</text></value></caption>)");
    EXPECT_EQ(two.text, StringC(u"one"));
}

TEST_F(Caption, APrototypeIsCopiedDeeplyAndItsValueKindGoesOn)
{
    // The outer subform is read first so that it collects the proto block. The prototype has plain
    // text, a right placement, a 1in reserve and a 20pt font, so inherited values differ from the
    // defaults.
    Xdp xdp(R"(<subform><proto>
        <caption id="base" reserve="1in" placement="right"><font size="20pt"/><value><text>Hello</text></value></caption>
      </proto><draw/></subform>)");
    ProtoPointerList stack;
    XDesign_PageSubform subform(xdp.root(), stack, StringC());
    // The stack is given a pointer into the subform, so the subform must stay alive and its protos
    // unchanged for as long as captions are read with this stack.
    stack.push(&subform.protos[0]);

    Xdp element(R"(<caption use="#base"><value><integer>42</integer></value></caption>)");
    XDesign_Caption caption(element.root(), stack, StringC());
    // The id names the prototype and is not inherited. The caption gives none of its own, so it
    // stays empty.
    EXPECT_EQ(caption.id, StringC());
    // On its own an integer child gives no value kind, as the Values test shows. Here the kind was
    // already set to plain text by the prototype, and so "42" is taken as text.
    EXPECT_EQ(caption.valueKind, XDesign_CaptionPlainText);
    EXPECT_EQ(caption.text, StringC(u"42")) << "with the prototype's kind, another value's text is taken";
    EXPECT_EQ(caption.placement, XDesign_CaptionRight);
    EXPECT_FLOAT_EQ(caption.reserve, 72);
    EXPECT_EQ(caption.presence, XDesign_PresenceVisible);
    // The copy's font is changed to 8 and the prototype is looked up again. A shared font would
    // show 8 there in place of 20.
    caption.font.size = 8;
    EXPECT_FLOAT_EQ(subform.protos[0].FindCaption(StringC(u"base"))->font.size, 20);

    Xdp missing(R"(<caption use="#gone" reserve="1in"/>)");
    XDesign_Caption orphan(missing.root(), stack, StringC());
    // A failed lookup is logged and reading goes on with the caption's own attributes, so 1in
    // still arrives as 72.
    EXPECT_FLOAT_EQ(orphan.reserve, 72);
    EXPECT_EQ(occurrences(logged(), "caption protype 'gone' not found"), 1);
}

TEST_F(Caption, CharacterReferencesAreResolvedOnlyInLegacyDesigns)
{
    // The XML parser resolves "&amp;amp;" first, so the element's text is "a&lt;b" before the
    // caption sees it. What is tested is whether a second round of resolving turns that into
    // "a<b".
    const std::string xml = "<caption><value><text>a&amp;lt;b</text></value></caption>";
    EXPECT_EQ(read(xml, /*isXDP=*/true).text, StringC(u"a&lt;b"));
    EXPECT_EQ(read(xml, /*isXDP=*/false).text, StringC(u"a<b"));
    // The second round needs both conditions: a design that is not XDP and this setting switched
    // on. With the setting off, even a legacy design keeps the reference as text.
    GlPDFSettings.xftResolveEntities = false;
    EXPECT_EQ(read(xml, /*isXDP=*/false).text, StringC(u"a&lt;b"));
}

TEST_F(Caption, TheLocaleIsTheCaptionsOwnOrTheOwnersAndMustBeKnown)
{
    EXPECT_EQ(read("<caption/>").locale, StringC(u"en_US"));
    EXPECT_EQ(read(R"(<caption locale="de_DE"/>)").locale, StringC(u"de_DE"));
    // "ambient" is accepted without being a real locale name and is stored as it stands, not
    // replaced by the owner's en_US.
    EXPECT_EQ(read(R"(<caption locale="ambient"/>)").locale, StringC(u"ambient"));

    // The directory is declared before the catcher that uses it, so it is destroyed after it.
    ScratchDirectory directory;
    RunEndCatcher catcher(directory);
    // An unknown locale ends the run with an error code and does not fall back to the owner's
    // locale. The call is wrapped in a lambda so that the catcher can observe that end.
    catcher.expectRunEnds([&] { read(R"(<caption locale="xx_YY"/>)"); }, -4001, "unkown locale name 'xx_YY'");
}

} // namespace
