// Reading draws and fields: render kinds, names and contained fields, attributes, prototypes,
// captions, the legacy corrections, the dynamic and empty flags, the content cache, and what is
// left out with a warning.
#include "config/PDFSettingsC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "text/locales/LocalesSetup.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/charts/BarcodeSettingsC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Caption.h"
#include "xfa/elements/XDesign_Content.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_StaticContentCache.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <utility>
#include <vector>

namespace {

using xfa_test::Xdp;

// Fixture for reading small XML fragments into XDesign_DrawField and checking the resulting
// members. It keeps locales installed while a test runs, because reading an element looks up its
// locale to find the decimal symbol.
class DrawField : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        InstallLocales();
    }
    void TearDown() override
    {
        // Undoes SetUp() in reverse order, with the base class last. Resetting GlPDFSettings
        // matters because several tests change its switches and leave them changed, and the next
        // test would otherwise start from those values. GlBarcodeSettings is not reset here, so
        // the barcode cast test does that itself.
        RemoveLocales();
        GlPDFSettings = PDFSettingsC();
        LoggedTest::TearDown();
    }
    // Reads the root element of `xml` with en_US as the container's locale. The prototype stack
    // starts empty, so tests of `use` build their own stack instead. `isXDP` set to false selects
    // the legacy XFT handling. The document and the stack end with this call while the element is
    // returned by value.
    XDesign_DrawField read(const std::string& xml, bool isDataField, bool isXDP = true)
    {
        Xdp xdp(xml);
        ProtoPointerList stack;
        stack.isXDP = isXDP;
        return XDesign_DrawField(xdp.root(), stack, isDataField, StringC(u"en_US"));
    }
    // Flattens the contained fields to name and index pairs, so one comparison covers count, order
    // and content.
    static std::vector<std::pair<std::string, int>> contained(const XDesign_DrawField& element)
    {
        std::vector<std::pair<std::string, int>> result;
        for (int i = 0; i < element.containedFields.count(); ++i)
            result.emplace_back(element.containedFields[i].name.toStdUtf8String(), element.containedFields[i].index);
        return result;
    }
};

using Contained = std::vector<std::pair<std::string, int>>;

TEST_F(DrawField, AFieldNamesItselfAsItsContainedFieldAndADrawDoesNot)
{
    // The same markup is read twice, which shows that the `isDataField` argument, and not the tag
    // name, decides between field and draw. Names come out in upper case, so "total" is expected
    // as "TOTAL" in both the element and its contained entry.
    const std::string xml = R"(<field name="total"><value><text>12.50</text></value></field>)";
    XDesign_DrawField field = read(xml, /*isDataField=*/true);
    EXPECT_EQ(field.name, StringC(u"TOTAL"));
    EXPECT_EQ(field.kind, XDesign_KindTextField);
    EXPECT_EQ(contained(field), (Contained{{"TOTAL", -1}}));
    EXPECT_EQ(field.text, StringC(u"12.50"));

    XDesign_DrawField draw = read(xml, /*isDataField=*/false);
    EXPECT_EQ(draw.kind, XDesign_KindTextDraw);
    EXPECT_EQ(contained(draw), Contained{});
    EXPECT_EQ(draw.text, StringC(u"12.50"));
}

TEST_F(DrawField, RenderKindsFromTheValueAndTheUi)
{
    // Each row is wrapped in a `<field>` tag and read as field or draw according to `isDataField`.
    // The value suggests a kind first, then the ui of a field overrides it: an image alone gives
    // an image field, but the same image with a button ui gives a button field. For a draw the ui
    // has no say.
    struct Case {
        const char* content;
        bool isDataField;
        int kind;
        const char* why;
    } cases[] = {
        {"", false, XDesign_KindPlain, "no value"},
        {"<value><integer>7</integer></value>", false, XDesign_KindPlain, "a scalar leaves the kind"},
        {"<value><arc/></value>", false, XDesign_KindArcDraw, "arc"},
        {"<value><line/></value>", false, XDesign_KindLineDraw, "line"},
        {"<value><rectangle/></value>", false, XDesign_KindRectangleDraw, "rectangle"},
        {"<value><image href=\"a.png\"/></value>", false, XDesign_KindImageDraw, "image draw"},
        {"<value><image href=\"a.png\"/></value>", true, XDesign_KindImageField, "image field"},
        {"<value><exData/></value>", false, XDesign_KindRichTextDraw, "rich-text draw"},
        {"<value><exData/></value>", true, XDesign_KindRichTextField, "rich-text field without ui"},
        {"<value><exData/></value><ui><textEdit/></ui>", true, XDesign_KindTextField, "rich text in a text edit"},
        {"<value><image/></value><ui><button/></ui>", true, XDesign_KindButtonField, "a button whatever its value"},
        {"<ui><checkButton/></ui>", true, XDesign_KindCheckButtonField, "check button"},
        {"<ui><choiceList/></ui>", true, XDesign_KindChoiceListField, "choice list"},
        {"<ui><dateTimeEdit/></ui>", true, XDesign_KindDateTimeField, "date/time"},
        {"<ui><numericEdit/></ui>", true, XDesign_KindNumericField, "numeric"},
        {"<ui><passwordEdit/></ui>", true, XDesign_KindPasswordField, "password"},
        {"<ui><imageEdit/></ui>", true, XDesign_KindImageField, "image edit"},
        {"<ui><barcode/></ui>", true, XDesign_KindBarcodeField, "barcode"},
        {"<ui><chart/></ui>", true, XDesign_KindChartField, "chart"},
        {"<ui><tpDynamicOverlay/></ui>", true, XDesign_KindTransPromoArea, "TransPromo area"},
        {"<value><text>x</text></value><ui><numericEdit/></ui>", false, XDesign_KindTextDraw,
         "a draw's ui does not choose the kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XDesign_DrawField element = read(std::string("<field name=\"f\">") + c.content + "</field>", c.isDataField);
        EXPECT_EQ(element.kind, c.kind);
    }
    // The log gathers messages over the whole loop, so one check after it covers all rows.
    EXPECT_EQ(occurrences(logged(), "chart fields are not supported yet"), 0) << "chart fields are drawn";
    EXPECT_EQ(occurrences(logged(), "TransPromo areas of templates are not supported yet"), 0);

    // A rich-text draw holds its paragraphs, and their inline-command form as its text.
    XDesign_DrawField rich =
        read(R"(<draw name="r"><value><exData><body><p>a<b>b</b></p></body></exData></value></draw>)", false);
    // The `<b>` run turns into the inline command `\b.` followed by its text, so the paragraph
    // reads `a\b.b` once the C++ escape is resolved.
    ASSERT_TRUE(rich.richText);
    EXPECT_EQ(rich.richText->paragraphs.count(), 1);
    EXPECT_EQ(rich.text, StringC(u"a\\b.b"));
    // Rich text is the exception to deep copying: the copy holds the same object, so a change made
    // through one element would show in the other. Font, para, caption and ui are separate per
    // copy, as CopiesAreDeep checks.
    XDesign_DrawField copy(rich);
    EXPECT_EQ(copy.richText, rich.richText) << "copies share the read rich text";
}

TEST_F(DrawField, AttributesPresenceAccessOpacityAndTheBox)
{
    // Lengths are stored in points whatever their unit: 1in becomes 72, 3in becomes 216 and 2pt
    // stays 2. Opacity is given in percent and stored as a fraction, so 50 becomes 0.5.
    XDesign_DrawField element = read(R"(<draw id="d" name="Label" x="1in" y="2pt" w="3in" h="10mm"
        presence="hidden" access="readOnly" opacity="50"/>)",
                                      false);
    EXPECT_EQ(element.id, StringC(u"d"));
    EXPECT_EQ(element.name, StringC(u"LABEL"));
    EXPECT_FLOAT_EQ(element.place.x, 72);
    EXPECT_FLOAT_EQ(element.place.y, 2);
    EXPECT_FLOAT_EQ(element.place.w, 216);
    EXPECT_EQ(element.presence, 2);
    EXPECT_EQ(element.access, 2);
    EXPECT_FLOAT_EQ(element.opacity, 0.5f);

    // Presence is 0 for visible, 1 for invisible and 2 for hidden. A negative x or y forces 1 even
    // over an explicit "visible". Opacity is limited to the range 0 to 100 percent before it is
    // stored, so 150 gives 1 and -20 gives 0.
    struct Case {
        const char* attributes;
        int presence;
        float opacity;
        const char* why;
    } cases[] = {
        {"", 0, 1, "defaults"},
        {R"(x="-1pt" presence="visible")", 1, 1, "left of the parent: invisible"},
        {R"(y="-0.1in")", 1, 1, "above the parent: invisible"},
        {R"(presence="inactive")", 0, 1, "an unknown presence leaves the value"},
        {R"(presence="invisible" opacity="150")", 1, 1, "opacity above 100"},
        {R"(opacity="-20")", 0, 0, "opacity below 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XDesign_DrawField e = read(std::string("<draw ") + c.attributes + "/>", false);
        EXPECT_EQ(e.presence, c.presence);
        EXPECT_FLOAT_EQ(e.opacity, c.opacity);
    }

    Xdp moved(R"(<draw x="10pt" y="20pt"/>)");
    ProtoPointerList stack;
    XDesign_DrawField shifted;
    // The last two arguments are offsets added to the position: 10 + 5 = 15 and 20 - 30 = -10.
    // Without the offset, y would be 20 and the draw would stay visible, so the test for a
    // negative place has to come after the shift.
    shifted.set(moved.root(), stack, false, StringC(), 5, -30);
    EXPECT_FLOAT_EQ(shifted.place.x, 15);
    EXPECT_FLOAT_EQ(shifted.place.y, -10);
    EXPECT_EQ(shifted.presence, 1) << "the shifted box is the one tested for a place before the parent";
}

TEST_F(DrawField, TheLocaleGivesTheDecimalSymbol)
{
    // With no locale attribute the element takes the container's en_US and its point; an own de_DE
    // replaces both the locale name and the symbol.
    EXPECT_EQ(read("<field/>", true).decimalPoint, u'.');
    XDesign_DrawField german = read(R"(<field locale="de_DE"/>)", true);
    EXPECT_EQ(german.locale, StringC(u"de_DE"));
    EXPECT_EQ(german.decimalPoint, u',');
    EXPECT_EQ(read("<field/>", true).locale, StringC(u"en_US")) << "the container's locale";

    ScratchDirectory directory;
    RunEndCatcher catcher(directory);
    // An unknown locale name is fatal: reading does not fall back to the container's locale but
    // ends the run with code -4001. The read sits in a lambda so that the catcher can observe that
    // end.
    catcher.expectRunEnds([&] { read(R"(<field locale="xx_YY"/>)", true); }, -4001, "unkown locale name 'xx_YY'");
}

TEST_F(DrawField, ChildrenAndCaptions)
{
    // The order of the children matters here. The caption stands before the font, and yet must
    // start from Arial 14pt, so the caption's font can be settled only after all children are
    // read. Extras and desc each appear twice to show what a repeated child does.
    XDesign_DrawField element = read(R"(<field name="f">
        <caption reserve="1in"><value><text>Amount</text></value></caption>
        <font typeface="Arial" size="14pt"/>
        <para hAlign="right"/><align vAlign="bottom"/>
        <margin leftInset="3pt"/>
        <format><picture>num{z9}</picture></format>
        <extras name="a"><integer name="i">1</integer></extras><extras><integer name="j">2</integer></extras>
        <desc><text name="t">x</text></desc><desc><text name="u">y</text></desc>
        <keep intact="none"/>
        <bind match="dataRef" ref="$.amount"><picture>num{z9,99}</picture></bind>
        <unknown/>
      </field>)",
                                      true);
    EXPECT_EQ(element.caption->text, StringC(u"Amount"));
    EXPECT_FLOAT_EQ(element.caption->font.size, 14) << "the caption starts from the element's final font";
    EXPECT_EQ(element.caption->font.typeface, StringC(u"Arial"));
    EXPECT_EQ(element.para->hAlign, XDesign_HAlignRight);
    // Both settings must survive together: reading `align` after `para` adds the vertical
    // alignment without resetting the horizontal one.
    EXPECT_EQ(element.para->vAlign, XDesign_VAlignBottom) << "\"align\" is read into the same para";
    EXPECT_FLOAT_EQ(element.margin.leftInset, 3);
    // Two extras blocks leave a single entry, and the integer from the second block must be found
    // in it. The two desc blocks behave the same way.
    ASSERT_EQ(element.extras.count(), 1);
    EXPECT_NE(element.extras[0].FindInteger(StringC(u"j"), false), nullptr);
    ASSERT_EQ(element.descs.count(), 1);
    EXPECT_NE(element.descs[0].FindText(StringC(u"u")), nullptr);
    EXPECT_EQ(element.bind.match, XDesign_MatchDataRef);
    EXPECT_EQ(element.bind.ref, StringC(u"$.amount"));
    ASSERT_NE(element.bind.picture, nullptr);
    const XDesign_DrawField copy = element;
    EXPECT_EQ(copy.bind.ref, StringC(u"$.amount")) << "a copy keeps the binding";

    // The caption's own font size wins over the inherited one, and setting it must not reach back
    // into the element: 8 for the caption, 14 for the draw.
    XDesign_DrawField own = read(R"(<draw><font size="14pt"/><caption reserve="1in"><font size="8pt"/></caption></draw>)",
                                 false);
    EXPECT_FLOAT_EQ(own.caption->font.size, 8);
    EXPECT_FLOAT_EQ(own.font->size, 14);
}

TEST_F(DrawField, PrototypesAreCopiedWholeAndTheNewestStoreWins)
{
    // Prototype "q" exists in both stores, but only the inner one gives it a width. A width of 7
    // therefore tells which store was used.
    Xdp outer(R"(<proto><field id="p" name="base" x="5pt"><value><text>proto text</text></value></field>
        <field id="q" name="old"/></proto>)");
    Xdp inner(R"(<proto><draw id="q" name="newer" w="7pt"/></proto>)");
    ProtoPointerList stack;
    XDesign_Proto first;
    first.set(outer.root(), stack, StringC());
    XDesign_Proto second;
    second.set(inner.root(), stack, StringC());
    // Each set() call enters its prototypes in the stack, so the order of the calls decides which
    // store is the newest.
    ASSERT_EQ(stack.count(), 2);

    // The prototype is taken over first and the element's own attributes are applied on top: x and
    // text come from "base", while the name becomes "OWN". The prototype's id is not inherited.
    Xdp element(R"(<field use="#p" name="own"/>)");
    XDesign_DrawField field(element.root(), stack, true, StringC());
    EXPECT_EQ(field.id, StringC());
    EXPECT_EQ(field.name, StringC(u"OWN"));
    EXPECT_FLOAT_EQ(field.place.x, 5);
    EXPECT_EQ(field.text, StringC(u"proto text"));
    // Order counts in this comparison: the entry from the prototype comes first and the element's
    // own name is added behind it.
    EXPECT_EQ(contained(field), (Contained{{"BASE", -1}, {"OWN", -1}})) << "the prototype's entry stays";

    Xdp newest(R"(<draw use="#q"/>)");
    EXPECT_FLOAT_EQ(XDesign_DrawField(newest.root(), stack, false, StringC()).place.w, 7);

    // One reference has the leading '#' but names no prototype, the other lacks the '#'. In both
    // cases the element is still read with its own attributes. Together they must leave exactly
    // one message about 'gone'.
    for (const char* use : {"#gone", "Xgone"}) {
        SCOPED_TRACE(use);
        Xdp missing(std::string("<draw name=\"m\" use=\"") + use + "\"/>");
        XDesign_DrawField orphan(missing.root(), stack, false, StringC());
        EXPECT_EQ(orphan.name, StringC(u"M"));
    }
    EXPECT_EQ(occurrences(logged(), "draw or field protype 'gone' not found"), 1);
}

TEST_F(DrawField, ReferenceNames)
{
    XDesign_DrawField element = read(R"(<field name="total"/>)", true);
    // The number is set by hand before the call because buildRefNames() puts it in brackets.
    // Parent "P", name "TOTAL" and number 2 give "P|TOTAL[2]".
    element.no = 2;
    element.buildRefNames(StringC(u"P"));
    EXPECT_EQ(element.refName, StringC(u"P|TOTAL[2]"));
}

TEST_F(DrawField, LegacyProtectedFieldsBecomeStaticDraws)
{
    // Only legacy designs are corrected: a protected barcode or image field becomes the matching
    // draw and loses its contained entry, while a text edit stays a field. The XDP rows use the
    // same ui and must stay fields. All rows are read as data fields, so a draw kind can come only
    // from the correction.
    struct Case {
        const char* ui;
        bool isXDP;
        int kind;
        bool contained;
    } cases[] = {
        {"<barcode/>", false, XDesign_KindBarcodeDraw, false},
        {"<imageEdit/>", false, XDesign_KindImageDraw, false},
        {"<textEdit/>", false, XDesign_KindTextField, true},
        {"<barcode/>", true, XDesign_KindBarcodeField, true},
        {"<imageEdit/>", true, XDesign_KindImageField, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ui) + (c.isXDP ? " XDP" : " XFT"));
        XDesign_DrawField e =
            read(std::string(R"(<field name="f" access="protected" w="0"><ui>)") + c.ui + "</ui></field>", true, c.isXDP);
        EXPECT_EQ(e.kind, c.kind);
        EXPECT_EQ(e.containedFields.count(), c.contained ? 1 : 0);
        EXPECT_FALSE(e.dynamic);
    }
}

TEST_F(DrawField, TypefacesWithAMeaning)
{
    // The typeface is replaced for barcode fields but not for text edits. The font stands before
    // the ui in the markup, so the choice has to wait until the ui is known.
    XDesign_DrawField barcode = read(R"(<field><font typeface="Courier New"/><ui><barcode/></ui></field>)", true);
    EXPECT_EQ(barcode.font->typeface, StringC(u"Courier"));
    XDesign_DrawField text = read(R"(<field><font typeface="Courier New"/><ui><textEdit/></ui></field>)", true);
    EXPECT_EQ(text.font->typeface, StringC(u"Courier New"));
    // This typeface acts as a switch, not as a font to look up: it makes the draw invisible even
    // though presence says "visible".
    XDesign_DrawField hidden = read(R"(<draw presence="visible"><font typeface="*NoPrint*"/></draw>)", false);
    EXPECT_EQ(hidden.presence, 1);
}

TEST_F(DrawField, LegacyTextsGrowFromTheirAlignmentPoint)
{
    // When a legacy text may grow, its width moves to `minW`, `w` becomes 0 and the anchor goes to
    // the alignment point. From x = 20 and w = 100, centre gives 20 + 50 = 70 and right gives 120.
    // Turned by 90 degrees the width runs upwards, so y changes instead: 80 - 50 = 30. Justified
    // text, unturned draws and boxes with another anchor keep their width.
    struct Case {
        const char* attributes;
        const char* hAlign;
        bool isDataField;
        float x, y, w, minW;
        int anchor;
        const char* why;
    } cases[] = {
        {R"(x="20pt" y="50pt" w="100pt")", "center", true, 70, 50, 0, 100, XDesign_AnchorTopCenter, "centred field"},
        {R"(x="20pt" y="50pt" w="100pt")", "right", true, 120, 50, 0, 100, XDesign_AnchorTopRight, "right field"},
        {R"(x="20pt" y="50pt" w="100pt")", "left", true, 20, 50, 0, 100, XDesign_AnchorTopLeft, "left field"},
        {R"(x="20pt" y="50pt" w="100pt")", "justify", true, 20, 50, 100, 0, XDesign_AnchorTopLeft, "justified"},
        {R"(x="20pt" y="80pt" w="100pt" rotate="90")", "center", false, 20, 30, 0, 100, XDesign_AnchorTopCenter,
         "turned draw"},
        {R"(x="20pt" y="50pt" w="100pt")", "center", false, 20, 50, 100, 0, XDesign_AnchorTopLeft,
         "a draw that is not turned"},
        {R"(x="20pt" y="50pt" w="100pt" anchorType="topRight")", "center", true, 20, 50, 100, 0,
         XDesign_AnchorTopRight, "another anchor"},
    };
    GlPDFSettings.xftCorrectLabelPosition = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string xml = std::string("<field ") + c.attributes + "><para hAlign=\"" + c.hAlign +
                                "\"/><value><text>t</text></value></field>";
        XDesign_DrawField e = read(xml, c.isDataField, /*isXDP=*/false);
        EXPECT_NEAR(e.place.x, c.x, 1e-3);
        EXPECT_NEAR(e.place.y, c.y, 1e-3);
        EXPECT_FLOAT_EQ(e.place.w, c.w);
        EXPECT_FLOAT_EQ(e.place.minW, c.minW);
        EXPECT_EQ(e.place.anchorType, c.anchor);
        XDesign_DrawField modern = read(xml, c.isDataField, /*isXDP=*/true);
        EXPECT_FLOAT_EQ(modern.place.w, 100) << "XDP designs keep their boxes";
    }
    // With this switch off, a legacy text field keeps its fixed width of 100 instead of turning it
    // into a minimum.
    GlPDFSettings.xftIgnoreBoundaries = false;
    EXPECT_FLOAT_EQ(read(R"(<field w="100pt"><value><text>t</text></value></field>)", true, false).place.w, 100);
}

TEST_F(DrawField, LegacyTurnedLabelsLoseTheirMargin)
{
    // Switched off so that the boxes keep a real width; otherwise a turned legacy text could end
    // with `w` at 0 and the trimming could not be read from it.
    GlPDFSettings.xftIgnoreBoundaries = false;
    // All rows start from x 100, y 200, w 80, h 40, and are trimmed in steps of 3.6 and 7.2
    // points. At 90 degrees y and w lose 3.6 and h loses 7.2; at 180 x and w lose 7.2, y and h
    // lose 3.6; at 270 x and h lose 7.2 and w loses 3.6. An angle of 45 degrees is left alone.
    struct Case {
        int rotate;
        float x, y, w, h;
    } cases[] = {
        {90, 100, 196.4f, 76.4f, 32.8f},
        {180, 92.8f, 196.4f, 72.8f, 36.4f},
        {270, 92.8f, 200, 76.4f, 32.8f},
        {45, 100, 200, 80, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate);
        const std::string xml = R"(<draw x="100pt" y="200pt" w="80pt" h="40pt" rotate=")" + std::to_string(c.rotate) +
                                R"("><value><text>t</text></value></draw>)";
        XDesign_DrawField e = read(xml, false, /*isXDP=*/false);
        EXPECT_NEAR(e.place.x, c.x, 1e-3);
        EXPECT_NEAR(e.place.y, c.y, 1e-3);
        EXPECT_NEAR(e.place.w, c.w, 1e-3);
        EXPECT_NEAR(e.place.h, c.h, 1e-3);
        EXPECT_FLOAT_EQ(read(xml, false, /*isXDP=*/true).place.h, 40);
    }
}

TEST_F(DrawField, DynamicTexts)
{
    // A step-in string makes an element dynamic only if it is a draw and substitutions are
    // allowed. The link command and the TransPromo area do so even with substitutions off, which
    // is why their rows set that flag to false.
    struct Case {
        const char* element;
        bool allowSubstitutions;
        bool dynamic;
        const char* why;
    } cases[] = {
        {R"(<draw><value><text>Dear @NAME@</text></value></draw>)", true, true, "a draw with the step-in string"},
        {R"(<draw><value><text>Dear @NAME@</text></value></draw>)", false, false, "substitutions off"},
        {R"(<field><value><text>Dear @NAME@</text></value></field>)", true, false, "a field is not made dynamic"},
        {R"(<field><value><text>see \link{x}</text></value></field>)", false, true, "the inline link command"},
        {R"(<draw><value><text>plain</text></value></draw>)", true, false, "plain text"},
        {R"(<field><ui><tpWhiteSpace/></ui></field>)", false, true, "a TransPromo area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GlPDFSettings.textsAllowFieldSubstitutions = c.allowSubstitutions;
        // The table has no column for the element type, so the flag is taken from the tag at the
        // start of the markup.
        XDesign_DrawField e = read(c.element, std::string(c.element).starts_with("<field"));
        EXPECT_EQ(e.dynamic, c.dynamic);
    }
}

TEST_F(DrawField, AnElementWithNothingToShowIsEmpty)
{
    // Something visible anywhere in the element clears the flag: a text, a border edge, a
    // caption's rich text or a border inside the ui. A border counts only if it is shown, so the
    // hidden one leaves the draw empty.
    EXPECT_TRUE(read("<draw/>", false).empty);
    EXPECT_FALSE(read("<draw><value><text>x</text></value></draw>", false).empty);
    EXPECT_FALSE(read("<draw><border><edge/></border></draw>", false).empty) << "a border to draw";
    EXPECT_TRUE(read(R"(<draw><border presence="hidden"><edge/></border></draw>)", false).empty);
    EXPECT_FALSE(read(R"(<draw><caption><value><exData contentType="text/html"><body><p>Note</p></body></exData></value></caption></draw>)",
                      false)
                     .empty)
        << "a caption's rich text to draw";
    EXPECT_FALSE(read(R"(<draw><ui><textEdit><border><edge/></border></textEdit></ui></draw>)", false).empty)
        << "a text edit's border to draw";
    EXPECT_EQ(logged().find("not supported yet"), std::string::npos);
}

TEST_F(DrawField, BarcodeCastsInNamesMakeBarcodeFields)
{
    // These settings are global and the fixture's teardown does not touch them, so the test clears
    // them at its start and again at its end.
    GlBarcodeSettings.reset();
    auto cast = std::make_unique<KVBarcodeDefinitionC>();
    cast->name = u"CODE39";
    cast->setType(u"CODE39");
    cast->setRatio(u"2.5");
    // The list takes over ownership, so `cast` is empty from here on.
    GlBarcodeSettings.casts.AddAsPointer(std::move(cast));

    // The name is split at "_BCCAST_": "ORDER" in front becomes the field's name, and "CODE39"
    // behind it is looked up among the configured casts. The contained entry must carry the
    // shortened name too. The field has no ui of its own, so the cast supplies the barcode ui.
    XDesign_DrawField e = read(R"(<field name="ORDER_BCCAST_CODE39"/>)", true);
    EXPECT_EQ(e.name, StringC(u"ORDER"));
    EXPECT_EQ(e.kind, XDesign_KindBarcodeField);
    EXPECT_EQ(e.ui->kind, XDesign_UIBarcode);
    ASSERT_EQ(e.containedFields.count(), 1);
    EXPECT_EQ(e.containedFields[0].name, StringC(u"ORDER"));
    EXPECT_EQ(e.containedFields[0].index, -1);
    ASSERT_TRUE(e.ui->barcode.isBarcodeDefined());
    EXPECT_EQ(e.ui->barcode.definition->type, 8);
    EXPECT_FLOAT_EQ(e.ui->barcode.definition->ratio, 2.5f) << "a copy of the cast definition";
    EXPECT_TRUE(e.ui->barcode.definition->isComplete());

    // No prefix: the name stays and the cast is taken as a type name.
    XDesign_DrawField q = read(R"(<field name="_BCCAST_QRCODE"/>)", true);
    EXPECT_EQ(q.name, StringC(u"_BCCAST_QRCODE"));
    EXPECT_EQ(q.kind, XDesign_KindBarcodeField);
    // Only CODE39 is configured as a cast, so this type comes from the name QRCODE itself.
    EXPECT_EQ(q.ui->barcode.definition->type, 57);

    // With a stop tag set, the cast ends there and the rest returns to the name:
    // "A_BCCAST_EAN13_ENDB" gives the cast EAN13 and the name "A" + "B".
    GlBarcodeSettings.stopCastTag = u"_END";
    XDesign_DrawField s = read(R"(<field name="A_BCCAST_EAN13_ENDB"/>)", true);
    EXPECT_EQ(s.name, StringC(u"AB"));
    EXPECT_EQ(s.ui->barcode.definition->type, 13);

    // A cast that is neither configured nor a type: reported once, the field keeps its kind.
    XDesign_DrawField u1 = read(R"(<field name="X_BCCAST_NOSUCH"/>)", true);
    XDesign_DrawField u2 = read(R"(<field name="Y_BCCAST_NOSUCH"/>)", true);
    EXPECT_EQ(u1.kind, XDesign_KindPlain);
    // A definition is present although the cast is unknown and the kind stays plain, so
    // isBarcodeDefined() alone does not tell that an element is a barcode field.
    EXPECT_TRUE(u1.ui->barcode.isBarcodeDefined());
    EXPECT_EQ(occurrences(logged(), "barcode cast type 'NOSUCH' is unknown"), 1);
    EXPECT_EQ(logged().find("not supported yet"), std::string::npos);
    GlBarcodeSettings.reset();
}

// A cache that tells when it is released.
class RecordingCache : public XDesign_StaticContentCache
{
  public:
    // Keeps a reference to the caller's counter, which must therefore outlive every cache built on
    // it.
    explicit RecordingCache(int& released) : released_(released) {}
    // `override` compiles only because the base destructor is virtual; that is what lets a pointer
    // to the base type run this one and count the release.
    ~RecordingCache() override { ++released_; }

  private:
    int& released_;
};

TEST_F(DrawField, TheContentCacheIsReleasedByItsOwnTypeAndNeverCopied)
{
    // Declared outside the inner block so that releases at the block's end can still be counted.
    int released = 0;
    {
        XDesign_DrawField element = read(R"(<draw><value><image href="a.png"/></value></draw>)", false);
        element.contentCache = std::make_unique<RecordingCache>(released);
        // Neither copy construction nor assignment takes the cache along; it stays with `element`
        // alone.
        XDesign_DrawField copy(element);
        EXPECT_EQ(copy.contentCache, nullptr);
        XDesign_DrawField assigned;
        assigned.contentCache = std::make_unique<RecordingCache>(released);
        assigned = element;
        EXPECT_EQ(assigned.contentCache, nullptr);
        EXPECT_EQ(released, 1) << "an assigned element drops the cache of what it was";
        // A TransPromo drawing changes the kind for the length of a call; the release does not care.
        element.kind = XDesign_KindTextField;
    }
    // Leaving the block releases the cache of `element`. The other two elements hold none by then,
    // so the count goes from 1 to 2 only.
    EXPECT_EQ(released, 2);

    XDesign_DrawField element;
    element.contentCache = std::make_unique<RecordingCache>(released);
    // init() must drop the cache as well, so that an element being reused does not keep drawing
    // data from its earlier content.
    element.init();
    EXPECT_EQ(released, 3);
    EXPECT_EQ(element.contentCache, nullptr);
}

TEST_F(DrawField, CopiesAreDeep)
{
    XDesign_DrawField element = read(R"(<field name="f"><font size="9pt"/><para tabStops="1in"/>
        <caption reserve="1in"><value><text>c</text></value></caption><ui><textEdit id="t"/></ui>
        <extras name="e"/></field>)",
                                      true);
    XDesign_DrawField copy(element);
    // Each nested part is changed through the copy and then read from the original. If a part were
    // shared instead of copied, its new value would show up in the original. The tab stop of 1in
    // must still read as 72 points.
    copy.font->size = 20;
    copy.para->tabStops.stops[0].position = 1;
    copy.caption->text = u"changed";
    copy.ui->textEdit.id = u"changed";
    copy.extras[0].name = u"changed";
    copy.containedFields[0].name = u"changed";
    EXPECT_FLOAT_EQ(element.font->size, 9);
    EXPECT_FLOAT_EQ(element.para->tabStops.stops[0].position, 72);
    EXPECT_EQ(element.caption->text, StringC(u"c"));
    EXPECT_EQ(element.ui->textEdit.id, StringC(u"t"));
    EXPECT_EQ(element.extras[0].name, StringC(u"e"));
    EXPECT_EQ(element.containedFields[0].name, StringC(u"F"));
}

} // namespace
