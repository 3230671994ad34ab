// Drawing draws and fields over a recording kit: value and caption placed in their regions,
// vertical alignment, the static-text layout kept for the run, measuring without output and the
// recording of laid-out texts, formatted numbers and dates with their failures, links, the size
// fill-in of non-text kinds, the frame around the content (opacity, rotation, debug frames), the
// choice of operation for a child of a sub-form, and a written page read back with pdftotext.
#include "core/ScratchDirectory.h"
#include "pdfout/KitRecorder.h"
#include "xfa/WordBoxes.h"
#include "xfa/XfaTestSupport.h"

#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "core/XFE_FontExceptionC.h"
#include "outdoc/BVField.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/ContentParagraphs.h"
#include "text/FieldContentAssociationListC.h"
#include "text/XFE_FontAlternativesC.h"
#include "text/XFE_FontEnquireC.h"
#include "text/locales/LocalesSetup.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/render/FieldDrawing.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using xfa_test::Box;
using xfa_test::wordBoxes;
using xfa_test::Xdp;

// Tolerance in points for computed positions, far below the smallest distance the tests tell
// apart.
constexpr double kNear = 0.01;
// The parent content box the elements are drawn into: 300 high, lower-left corner (50, 100).
constexpr float kParentHeight = 300;
// With a 300 high parent the upper edge lies at 100 + 300 = 400, and an element's y is counted
// down from there: y 20 puts its top at 380.
const XDesign_Point kOrigin(50, 100);
const XDesign_Point kAvailable(400, 300);
// Mono at 10 points on QOLM: a text of one line is 10 high, each further line adds 12; the
// baseline lies 8 below the text's top; 6 per character.
constexpr float kOneLine = 10;
// 10 for the first line and 12 for the second.
constexpr float kTwoLines = 22;
// The ascender of 0.8 in the fonts.ini written by SetUp, times the size of 10.
constexpr float kBaselineBelowTop = 8;
constexpr float kCharacter = 6;

std::string u8(const StringC& text) { return text.toStdUtf8String(); }

// One text given to the kit, with the position that was current when it was shown.
struct Shown
{
    std::string text;
    double x, y;
};

// Gives each test an open page whose kit calls are recorded, one known font and fresh global
// settings. Tests build elements with read, draw them with drawField or the functions under test,
// and then inspect recorder_ or the log.
class FieldDrawing : public xfa_test::LoggedTest
{
  protected:
    // The order matters: the font tables are emptied before the ini file is loaded, and the
    // document and page are opened before a test draws on them.
    void SetUp() override
    {
        LoggedTest::SetUp();
        FontEnquire.reset();
        FontAlternatives.reset();
        // Settings and run state are globals that tests change, such as debugPDF or the
        // substitution switch, so they start from their defaults here and are put back in
        // TearDown.
        GlPDFSettings = PDFSettingsC();
        PDFOutputRun.reset();
        InstallLocales();
        // Ascender 0.8 and descender 0.2: a font height of exactly one size.
        const std::string ini =
            dir_.write("fonts.ini", "Mono, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf, "
                                    "TTF, 0.8, 0.2, 0.1\n");
        FontEnquire.loadFontIniFile(StringC::fromUtf8String(ini));
        path_ = dir_.path("fields.pdf");
        file_.adapter = std::make_unique<PDFlibAdapter>(&recorder_);
        file_.adapter->begin_document(StringC::fromUtf8String(path_).view(), u"");
        file_.adapter->begin_page(595, 842);
        // Forgets the calls that opened the document and page, so that tests can expect an empty
        // list after measuring and exact counts after drawing.
        recorder_.clear();
    }
    void TearDown() override
    {
        // The page and document are ended while the fonts, locales and run state are still in
        // place.
        closeFile();
        RemoveLocales();
        FontEnquire.reset();
        FontAlternatives.reset();
        GlPDFSettings = PDFSettingsC();
        PDFOutputRun.reset();
        LoggedTest::TearDown();
    }
    // Can be called twice: a test that reads the file closes it early, and TearDown then finds no
    // adapter and returns.
    void closeFile()
    {
        if (!file_.adapter)
            return;
        file_.adapter->end_page();
        file_.adapter->end_document(u"");
        file_.adapter.reset();
    }

    // A draw (isField false) or a field read from its XML, named within "form1".
    static XDesign_DrawField read(const std::string& xml, bool isField)
    {
        // The parsed XML ends with this function, so what a test draws later is the element's own
        // state.
        Xdp xdp(xml);
        ProtoPointerList stack;
        // Marks the source as an XDP design. The barcode test sets this to false to get the other
        // treatment of a protected field, and so builds its elements itself.
        stack.isXDP = true;
        XDesign_DrawField element(xdp.root(), stack, isField, StringC(u"en_US"));
        // Gives the element the full name that the log lines use, for example form1|AMOUNT[0].
        element.buildRefNames(StringC(u"form1"));
        return element;
    }
    // The text shows in order, each at the text position set before it.
    std::vector<Shown> shown() const
    {
        std::vector<Shown> out;
        // The position stays valid until the next set_text_pos, so two shows in a row report the
        // same place, and a show before any position reports 0, 0.
        double x = 0, y = 0;
        for (const KitCallC& call : recorder_.calls) {
            if (call.operation == "set_text_pos") {
                x = call.numbers[0];
                y = call.numbers[1];
            } else if (call.operation == "show") {
                out.push_back({u8(StringC(call.texts[0])), x, y});
            }
        }
        return out;
    }
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> out;
        for (const Shown& s : shown())
            out.push_back(s.text);
        return out;
    }
    // The kit operations among `names`, in order.
    std::vector<std::string> operations(const std::vector<std::string>& names) const
    {
        // The result follows the order of the calls, not the order of `names`, so an expected list
        // also checks what was drawn before what.
        std::vector<std::string> out;
        for (const KitCallC& call : recorder_.calls)
            for (const std::string& name : names)
                if (call.operation == name)
                    out.push_back(name);
        return out;
    }
    // Hands the text over by address, so even an empty text counts as given. Tests that need the
    // element's own value call applyDrawField with nullptr instead. By default it really draws and
    // uses the shared NIX_FCAL, which must not collect anything.
    XDesign_Point drawField(XDesign_DrawField& element, const StringC& text, bool simulate = false,
                            FieldContentAssociationListC& associations = NIX_FCAL)
    {
        return applyDrawField(element, file_, kParentHeight, &text, pageFields_, ownFields_, results_, kOrigin,
                              kAvailable, simulate, associations);
    }

    ScratchDirectory dir_;
    std::string path_;
    // Declared before file_, whose adapter holds a pointer to it, so it is destroyed after that
    // adapter.
    KitRecorder recorder_;
    PDFFileC file_;
    // Values for references such as @CITY. in texts; where both lists know a name, ownFields_ wins
    // over pageFields_.
    BVFieldList pageFields_;
    BVFieldList ownFields_;
    ListT<TP_ResourceResultC> results_;
};

// The size of 10 is what the line and character constants above are computed for.
const char* kFont = R"(<font typeface="Mono" size="10pt"/>)";

// Puts `attributes` into the draw's tag and `inner`, such as a caption or a para, between font and
// value. Everything is inserted as it stands, so a text with markup characters would have to be
// escaped by the caller.
std::string textDraw(const std::string& attributes, const std::string& inner, const std::string& text)
{
    return "<draw name=\"label\" " + attributes + ">" + kFont + inner + "<value><text>" + text +
           "</text></value></draw>";
}

TEST_F(FieldDrawing, StaticTextAndCaptionArePlacedInTheirRegions)
{
    XDesign_DrawField draw = read(textDraw(R"(x="10pt" y="20pt" w="100pt" h="30pt")",
                                           R"(<caption reserve="30pt"><value><text>Cap</text></value></caption>)",
                                           "Hello"),
                                  false);
    // The extent is the far corner seen from the parent's corner, so it includes the offset: 10 +
    // 100 = 110 across and 20 + 30 = 50 down.
    const XDesign_Point extent = applyStaticText(draw, file_, kParentHeight, kOrigin, kAvailable, false);
    EXPECT_FLOAT_EQ(extent.x, 110);
    EXPECT_FLOAT_EQ(extent.y, 50);
    // The box's top at 100 + 300 - 20; the content right of the 30-point caption reserve.
    const float top = 380;
    const std::vector<Shown> texts = shown();
    // The value is written first and its caption second, although the caption comes first in the
    // XML.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Hello");
    // The caption stands at the left edge of the box at 60, and its reserve of 30 pushes the value
    // to 90. Both baselines lie at 380 - 8 = 372.
    EXPECT_NEAR(texts[0].x, 50 + 10 + 30, kNear);
    EXPECT_NEAR(texts[0].y, top - kBaselineBelowTop, kNear);
    EXPECT_EQ(texts[1].text, "Cap");
    EXPECT_NEAR(texts[1].x, 50 + 10, kNear);
    EXPECT_NEAR(texts[1].y, top - kBaselineBelowTop, kNear);

    // A hidden caption and one without reserve leave the whole box to the value.
    for (const char* caption : {R"(<caption reserve="30pt" presence="hidden"><value><text>Cap</text></value></caption>)",
                                R"(<caption reserve="0.00001pt"><value><text>Cap</text></value></caption>)"}) {
        // Each round must see only its own texts, otherwise the first value and caption would
        // still be in the list.
        recorder_.clear();
        XDesign_DrawField bare = read(textDraw(R"(x="10pt" y="20pt" w="100pt" h="30pt")", caption, "Hello"), false);
        applyStaticText(bare, file_, kParentHeight, kOrigin, kAvailable, false);
        ASSERT_EQ(shownTexts(), std::vector<std::string>{"Hello"}) << caption;
        // 50 + 10 without the 30 of the reserve; a reserve of 0.00001pt counts as none, and its
        // caption is not written either.
        EXPECT_NEAR(shown()[0].x, 60, kNear) << caption;
    }
}

TEST_F(FieldDrawing, VerticalAlignmentPlacesTheTextInTheContentBox)
{
    // The box spans 350 to 380; one line of 12.
    const struct
    {
        const char* vAlign;
        float top;
    } cases[] = {{"top", 380}, {"middle", 350 + 0.5f * kOneLine + 15}, {"bottom", 350 + kOneLine}};
    for (const auto& c : cases) {
        recorder_.clear();
        XDesign_DrawField draw = read(textDraw(R"(x="10pt" y="20pt" w="100pt" h="30pt")",
                                               std::string("<para vAlign=\"") + c.vAlign + "\"/>", "Hi"),
                                      false);
        applyStaticText(draw, file_, kParentHeight, kOrigin, kAvailable, false);
        ASSERT_EQ(shown().size(), 1u) << c.vAlign;
        EXPECT_NEAR(shown()[0].y, c.top - kBaselineBelowTop, kNear) << c.vAlign;
    }
}

TEST_F(FieldDrawing, StaticTextIsLaidOutOnceForTheRun)
{
    // No width: the draw grows with its text up to the room it has.
    XDesign_DrawField draw = read(textDraw(R"(x="0pt" y="0pt" h="20pt")", "", "aaaa bbbb"), false);
    // The measuring pass has to fill the cache, since the drawing pass below relies on it.
    const XDesign_Point measured = applyStaticText(draw, file_, kParentHeight, kOrigin, kAvailable, true);
    EXPECT_TRUE(recorder_.calls.empty()) << "measuring writes nothing";
    // Eight letters and one blank at 6 each make 54, far less than the 400 available, so the text
    // stays on one line.
    EXPECT_NEAR(measured.x, 9 * kCharacter, kNear);
    ASSERT_NE(draw.contentCache, nullptr);

    // Less room and another text later change nothing: the first layout is placed again.
    draw.text = u"changed";
    const XDesign_Point drawn =
        applyStaticText(draw, file_, kParentHeight, kOrigin, XDesign_Point(30, 300), false);
    EXPECT_NEAR(drawn.x, measured.x, kNear);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"aaaa bbbb"});
}

TEST_F(FieldDrawing, MeasuringRecordsTextFieldsOnlyWhenAsked)
{
    const std::string xml = std::string(R"(<field name="notes" x="0pt" y="0pt" w="54pt">)") + kFont +
                            "<ui><textEdit/></ui></field>";
    XDesign_DrawField field = read(xml, true);
    // A list records only once its flag is set, so this one stays empty although it is passed
    // along.
    FieldContentAssociationListC quiet;
    XDesign_Point extent = drawField(field, StringC(u"aaaa bbbb cccc"), true, quiet);
    EXPECT_EQ(quiet.count(), 0);
    // A width of 54 holds "aaaa bbbb" exactly; "cccc" goes to a second line, so the height is 10 +
    // 12 = 22.
    EXPECT_NEAR(extent.y, kTwoLines, kNear) << "two lines of 9 characters";

    FieldContentAssociationListC recording;
    recording.record = true;
    // A fresh element, so that nothing kept from the first measurement can influence the recorded
    // one.
    XDesign_DrawField again = read(xml, true);
    extent = drawField(again, StringC(u"aaaa bbbb cccc"), true, recording);
    EXPECT_NEAR(extent.y, kTwoLines, kNear);
    ASSERT_EQ(recording.count(), 1);
    // Entries are found under the upper-case field name, although the XML says "notes".
    const FieldContentAssociationListC::Entry* entry = recording.find(StringC(u"NOTES"));
    ASSERT_NE(entry, nullptr);
    // The recorded layout has the same two lines that gave the height of 22.
    EXPECT_EQ(entry->paragraphs->printableLines(), 2);
    // The shared default list must stay empty, because every call without its own list uses it.
    EXPECT_EQ(NIX_FCAL.count(), 0);
    EXPECT_TRUE(recorder_.calls.empty()) << "measuring writes nothing";

    // A draw without data is not recorded, and a non-text field records nothing either.
    XDesign_DrawField box = read(std::string(R"(<field name="tick" w="10pt" h="10pt">)") + kFont +
                                     "<ui><checkButton/></ui></field>",
                                 true);
    drawField(box, StringC(u"1"), true, recording);
    // The count is still the 1 from the text field above: the check box was measured with
    // recording on and added no entry.
    EXPECT_EQ(recording.count(), 1);
}

// Builds an amount field: `display` is the picture used for writing the value, `data` the one used
// for reading it, and `extras` goes next to the display picture. With extras but no display
// picture the format element is still written, with an empty picture; a missing data picture
// leaves out the bind element.
std::string numericField(const std::string& display, const std::string& data, const std::string& extras = "")
{
    std::string xml = std::string(R"(<field name="amount" x="0pt" y="0pt" w="100pt" h="20pt">)") + kFont +
                      "<ui><numericEdit/></ui><value><decimal/></value>";
    if (!display.empty() || !extras.empty())
        xml += "<format><picture>" + display + "</picture>" + extras + "</format>";
    if (!data.empty())
        xml += "<bind><picture>" + data + "</picture></bind>";
    return xml + "</field>";
}

TEST_F(FieldDrawing, NumericValuesAreFormattedThroughTheirPictures)
{
    // The colour is meant for negative values only: the same extras leave 1234.5 as it is and turn
    // -12.5 red.
    const std::string red = R"(<extras><text name="alternativeColor">#FF0000</text></extras>)";
    // In the pictures, z writes a digit only where one is needed and 9 always writes one: zzz9.99
    // turns 1234.5 into 1234.50, and s zz9.99 turns -12.5 into a sign, a blank and 12.50. An empty
    // value shows nothing, not 0.00, and is not reported.
    const struct
    {
        const char* value;
        std::string xml;
        std::vector<std::string> shown;
        bool logged;
        bool redText;
    } cases[] = {
        {"1234.5", numericField("zzz9.99", ""), {"1234.50"}, false, false},
        {"1234.5", numericField("zzz9.99", "", red), {"1234.50"}, false, false},
        {"-12.5", numericField("s zz9.99", "", red), {"- 12.50"}, false, true},
        {"-12.5", numericField("s zz9.99", ""), {"- 12.50"}, false, false},
        // A value the data picture does not read is drawn as it came, and reported.
        {"12,x", numericField("zzz9.99", "zzz9"), {"12,x"}, true, false},
        // Without a data picture a value that is no number counts as 0.
        {"abc", numericField("zzz9.99", ""), {"0.00"}, true, false},
        // Without a display picture the value is drawn unformatted.
        {"1234.5", numericField("", ""), {"1234.5"}, false, false},
        {"", numericField("zzz9.99", ""), {}, false, false},
    };
    for (const auto& c : cases) {
        recorder_.clear();
        // The log grows over all cases, so only the difference before and after this drawing
        // belongs to the case.
        const int before = occurrences(logged(), "numeric format error in field 'form1|AMOUNT[0]");
        XDesign_DrawField field = read(c.xml, true);
        drawField(field, StringC::fromUtf8String(c.value));
        // A value that fails is still drawn in some form and does not stop the run, so text and
        // log line are checked side by side.
        EXPECT_EQ(shownTexts(), c.shown) << c.value << " " << c.xml;
        EXPECT_EQ(occurrences(logged(), "numeric format error in field 'form1|AMOUNT[0]") - before, c.logged ? 1 : 0)
            << c.value << " " << c.xml << "\n"
            << logged();
        bool redSet = false;
        // Looks for pure red in the first three numbers. The size check comes first because a
        // recorded call may carry fewer numbers.
        for (const KitCallC& call : recorder_.of("setcolor"))
            redSet = redSet || (call.numbers.size() >= 3 && call.numbers[0] == 1 && call.numbers[1] == 0 &&
                                call.numbers[2] == 0);
        EXPECT_EQ(redSet, c.redText) << c.value << " " << c.xml;
    }
}

TEST_F(FieldDrawing, DatesAreFormattedByTheirValueType)
{
    // The tag inside the value element decides how the field's text is understood, so the same
    // text can be formatted in one case and left out in another.
    const auto dateField = [](const char* valueType) {
        return std::string(R"(<field name="due" x="0pt" y="0pt" w="100pt" h="20pt">)") + kFont +
               "<ui><dateTimeEdit/></ui><value><" + valueType + "/></value><format><picture>date{DD.MM.YYYY}"
               "</picture></format></field>";
    };
    // 2024-03-05 is read as a date and written day first as 05.03.2024. "5 March" cannot be read,
    // so it is drawn unchanged and logged once. With the text type nothing is drawn, and this is
    // not reported.
    const struct
    {
        const char* valueType;
        const char* value;
        std::vector<std::string> shown;
        bool logged;
    } cases[] = {
        {"date", "2024-03-05", {"05.03.2024"}, false},
        {"date", "5 March", {"5 March"}, true},
        // A date-time field holding text has no value to write.
        {"text", "2024-03-05", {}, false},
    };
    for (const auto& c : cases) {
        recorder_.clear();
        // As with the numbers, earlier cases have already written to the log, so only the increase
        // is compared.
        const int before = occurrences(logged(), "date/time format error in field 'form1|DUE[0]'");
        XDesign_DrawField field = read(dateField(c.valueType), true);
        // If the XML gave another kind of field, the date path would not be tested at all, so the
        // case stops here.
        ASSERT_EQ(field.kind, XDesign_KindDateTimeField);
        drawField(field, StringC::fromUtf8String(c.value));
        EXPECT_EQ(shownTexts(), c.shown) << c.value;
        EXPECT_EQ(occurrences(logged(), "date/time format error in field 'form1|DUE[0]'") - before, c.logged ? 1 : 0)
            << c.value << "\n"
            << logged();
    }
}

TEST_F(FieldDrawing, LinksCoverTheOuterBoxWhenTheKitMayOpenThem)
{
    // All links share name and box and differ only in their target, so differences in the kit
    // calls come from the target alone.
    const auto linked = [&](const char* href) {
        return read(std::string(R"(<field name="site" x="10pt" y="20pt" w="100pt" h="30pt">)") + kFont +
                        "<ui href=\"" + href + "\"><textEdit/></ui></field>",
                    true);
    };
    XDesign_DrawField web = linked("https://example.org/a");
    drawField(web, StringC(u"visit"));
    ASSERT_EQ(recorder_.count("create_annotation"), 1);
    // The annotation covers the field's box given by two corners: left 50 + 10 = 60, bottom 380 -
    // 30 = 350, right 60 + 100 = 160 and top 380.
    const KitCallC annotation = recorder_.of("create_annotation")[0];
    EXPECT_NEAR(annotation.numbers[0], 60, kNear);
    EXPECT_NEAR(annotation.numbers[1], 350, kNear);
    EXPECT_NEAR(annotation.numbers[2], 160, kNear);
    EXPECT_NEAR(annotation.numbers[3], 380, kNear);
    EXPECT_EQ(recorder_.count("create_action"), 1);

    // A second link to the same place reuses its action.
    XDesign_DrawField again = linked("https://example.org/a");
    drawField(again, StringC(u"visit"));
    // The recorder is not cleared between the two fields, so these are totals: one action shared
    // by two annotations.
    EXPECT_EQ(recorder_.count("create_action"), 1);
    EXPECT_EQ(recorder_.count("create_annotation"), 2);

    // Other schemes get no annotation and a log line; the run goes on.
    for (const char* href : {"file:///etc/passwd", "javascript:alert(1)", "nolink"}) {
        recorder_.clear();
        XDesign_DrawField refused = linked(href);
        // A refused target costs only the link. The field's text must still appear, which the
        // check on the shown texts confirms.
        EXPECT_NO_THROW(drawField(refused, StringC(u"visit"))) << href;
        EXPECT_EQ(recorder_.count("create_action"), 0) << href;
        EXPECT_EQ(recorder_.count("create_annotation"), 0) << href;
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"visit"}) << href;
        // The whole log can be searched here because each target occurs in one round only.
        EXPECT_EQ(occurrences(logged(), std::string("link '") + href + "' of 'form1|SITE[0]'"), 1) << logged();
    }
}

TEST_F(FieldDrawing, StarTypefacesDrawFrameAndLinkButNoText)
{
    // The field has a value, a caption and a link, so it shows which parts a typeface starting
    // with a star leaves out.
    XDesign_DrawField field = read(R"(<field name="quiet" w="100pt" h="30pt"><font typeface="*Hidden" size="10pt"/>)"
                                   R"(<caption reserve="20pt"><value><text>Cap</text></value></caption>)"
                                   R"(<ui href="https://example.org"><textEdit/></ui></field>)",
                                   true);
    XDesign_Point extent;
    // The typeface is not in fonts.ini, so a lookup for it could end in an exception. Catching
    // both kinds puts their message into the test's failure.
    try {
        extent = drawField(field, StringC(u"value"));
    } catch (const XFE_FontExceptionC& e) {
        FAIL() << u8(e.getMessage());
    } catch (const EventLogExceptionC& e) {
        FAIL() << u8(e.getErrmsg());
    }
    // The field takes its declared width although no text is laid out.
    EXPECT_FLOAT_EQ(extent.x, 100);
    // Covers value and caption alike; only the link is left.
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(recorder_.count("create_annotation"), 1);
}

TEST_F(FieldDrawing, HiddenElementsTakeNoRoom)
{
    // Both values of presence are treated the same: an invisible element takes no space either, in
    // spite of its 100 by 30 size.
    for (const char* presence : {"invisible", "hidden"}) {
        recorder_.clear();
        XDesign_DrawField draw =
            read(textDraw(std::string(R"(w="100pt" h="30pt" presence=")") + presence + "\"", "", "Hi"), false);
        const XDesign_Point extent = drawField(draw, StringC());
        EXPECT_FLOAT_EQ(extent.x, 0) << presence;
        EXPECT_FLOAT_EQ(extent.y, 0) << presence;
        // Not even a frame or a change of state may reach the page.
        EXPECT_TRUE(recorder_.calls.empty()) << presence;
    }
}

TEST_F(FieldDrawing, NonTextKindsTakeTheirLimitsWhileTextsGrow)
{
    // A check box without size takes its upper width limit and its lower height limit.
    XDesign_DrawField box = read(std::string(R"(<field name="tick" minH="5pt" maxH="50pt" maxW="40pt">)") +
                                     kFont + "<ui><checkButton/></ui></field>",
                                 true);
    // Only maxW is given for the width, so it becomes 40. The height has both limits and takes the
    // lower one, 5 and not 50.
    XDesign_Point extent = drawField(box, StringC(u"1"));
    EXPECT_FLOAT_EQ(extent.x, 40);
    EXPECT_FLOAT_EQ(extent.y, 5);
    // The filled-in size is written back into the element, so drawing changes the object that is
    // passed in.
    EXPECT_FLOAT_EQ(box.place.w, 40) << "the element keeps the filled size";
    EXPECT_TRUE(shown().empty()) << "a check box draws no text";

    // A text field with the same limits grows with its text.
    XDesign_DrawField text = read(std::string(R"(<field name="note" minH="5pt" maxH="50pt" maxW="40pt">)") +
                                      kFont + "<ui><textEdit/></ui></field>",
                                  true);
    // Two characters of 6 make 12 wide, under the limit of 40, and one line of 10 lies between the
    // height limits of 5 and 50, so no limit takes effect.
    extent = drawField(text, StringC(u"ab"));
    EXPECT_NEAR(extent.x, 2 * kCharacter, kNear);
    EXPECT_NEAR(extent.y, kOneLine, kNear);
}

TEST_F(FieldDrawing, BarcodesOfFieldsAndDrawsFillTheirContentBox)
{
    const struct
    {
        std::string xml;
        bool isField;
    } cases[] = {
        {std::string(R"(<field name="code" x="10pt" y="20pt" w="100pt" h="40pt">)") + kFont +
             R"(<ui><barcode type="code128"/></ui></field>)",
         true},
        // A protected field of a legacy design is a draw showing its own text.
        {std::string(R"(<field name="code" x="10pt" y="20pt" w="100pt" h="40pt" access="protected">)") + kFont +
             R"(<ui><barcode type="code128"/></ui><value><text>4711</text></value></field>)",
         false},
    };
    for (const auto& c : cases) {
        recorder_.clear();
        // Built here and not with read, because isXDP has to differ between the cases while the
        // constructor is told in both that it reads a field.
        Xdp xdp(c.xml);
        ProtoPointerList stack;
        stack.isXDP = c.isField;
        XDesign_DrawField element(xdp.root(), stack, true, StringC(u"en_US"));
        element.buildRefNames(StringC(u"form1"));
        // Outside an XDP design the protected field becomes a draw, and its own value is then what
        // gets encoded.
        ASSERT_EQ(element.kind, c.isField ? XDesign_KindBarcodeField : XDesign_KindBarcodeDraw) << c.xml;
        // The field receives its value from outside; the draw gets no text and falls back on the
        // 4711 in its XML.
        if (c.isField)
            drawField(element, StringC(u"4711"));
        else
            applyDrawField(element, file_, kParentHeight, nullptr, pageFields_, ownFields_, results_, kOrigin,
                           kAvailable, false, NIX_FCAL);
        // The encoded value also appears once as readable text with the bars.
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"4711"}) << c.xml;
        const std::vector<KitCallC> bars = recorder_.of("lineto");
        ASSERT_FALSE(bars.empty()) << c.xml;
        // Start values beyond any page position, so the first bar replaces both.
        double left = 1e9, right = -1e9;
        for (const KitCallC& bar : bars) {
            left = std::min(left, bar.numbers[0]);
            right = std::max(right, bar.numbers[0]);
        }
        // The box runs from 50 + 10 = 60 to 50 + 110 = 160, and no bar may end outside it.
        EXPECT_GE(left, kOrigin.x + 10) << c.xml;
        EXPECT_LE(right, kOrigin.x + 110) << c.xml;
    }
}

TEST_F(FieldDrawing, OpacityRotationAndDebugFramesSurroundTheContent)
{
    // Adds a frame and a label around the content box and the element, which are the two rect and
    // show pairs expected below. TearDown resets the switch.
    PDFOutputRun.debugPDF = true;
    XDesign_DrawField field = read(std::string(R"(<field name="turned" x="10pt" y="20pt" w="100pt" h="30pt" )"
                                               R"(rotate="90" opacity="50">)") +
                                       kFont + "<ui><textEdit/></ui></field>",
                                   true);
    drawField(field, StringC(u"up"));
    // The turned coordinate system is undone in reverse order, rotate before translate, or
    // whatever is drawn next would be misplaced. The opacity is not undone: no second set_gstate
    // follows.
    EXPECT_EQ(operations({"create_gstate", "set_gstate", "translate", "rotate", "show", "rect"}),
              (std::vector<std::string>{"create_gstate", "set_gstate", "translate", "rotate", "show", "rect", "show",
                                        "rect", "show", "rotate", "translate"}))
        << "opacity first; the text, the framed content box and the framed element inside the turned system";
    const std::vector<KitCallC> turns = recorder_.of("rotate");
    EXPECT_DOUBLE_EQ(turns[0].numbers[0], 90);
    // The exact opposite of the first angle brings the system back upright.
    EXPECT_DOUBLE_EQ(turns[1].numbers[0], -90);

    // The same opacity again reuses its state, which is already in effect.
    recorder_.clear();
    // The opacity of 50 is still in effect from the field above, so this one needs neither a new
    // state nor a switch to it.
    XDesign_DrawField same = read(std::string(R"(<field name="flat" w="100pt" h="30pt" opacity="50">)") + kFont +
                                      "<ui><textEdit/></ui></field>",
                                  true);
    drawField(same, StringC(u"x"));
    EXPECT_EQ(recorder_.count("create_gstate"), 0);
    EXPECT_EQ(recorder_.count("set_gstate"), 0);
}

TEST_F(FieldDrawing, ChildrenOfASubformGetTheOperationOfTheirKind)
{
    // The field carries its own value "own", so the text shown tells whether it came from the
    // caller or from the element.
    const std::string text = std::string(R"(<field name="name" x="0pt" y="0pt" w="100pt" h="20pt">)") + kFont +
                             "<ui><textEdit/></ui><value><text>own</text></value></field>";
    XDesign_DrawField field = read(text, true);
    StringC linked(u"linked");
    // A text given by the caller goes before the element's value. With nullptr in the second call
    // the value from the XML is used.
    applyDrawField(field, file_, kParentHeight, &linked, pageFields_, ownFields_, results_, kOrigin, kAvailable,
                   false, NIX_FCAL);
    applyDrawField(field, file_, kParentHeight, nullptr, pageFields_, ownFields_, results_, kOrigin, kAvailable,
                   false, NIX_FCAL);
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"linked", "own"}));

    // A field without text and without value draws nothing; a static text is laid out once.
    recorder_.clear();
    XDesign_DrawField empty = read(std::string(R"(<field name="blank" w="100pt" h="20pt">)") + kFont +
                                       "<ui><textEdit/></ui></field>",
                                   true);
    // Nothing to draw means no room taken: the extent is 0 although the field declares a width of
    // 100.
    EXPECT_FLOAT_EQ(applyDrawField(empty, file_, kParentHeight, nullptr, pageFields_, ownFields_, results_, kOrigin,
                                   kAvailable, false, NIX_FCAL)
                        .x,
                    0);
    // Reached through applyDrawField, the label is still laid out by way of the cache, as when
    // applyStaticText is called directly.
    XDesign_DrawField label = read(textDraw(R"(w="100pt" h="20pt")", "", "static"), false);
    applyDrawField(label, file_, kParentHeight, nullptr, pageFields_, ownFields_, results_, kOrigin, kAvailable,
                   false, NIX_FCAL);
    // The empty field before it left no text behind.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"static"});
    EXPECT_NE(label.contentCache, nullptr);
}

TEST_F(FieldDrawing, FieldReferencesAreReplacedByTheRowsAndThePagesValues)
{
    // The names are stored in upper case, which is how the references in the texts are written.
    // CITY is in both lists with different values to show which one wins.
    pageFields_.set(u"NAME", StringC(u"Ada"));
    pageFields_.set(u"CITY", StringC(u"Paris"));
    ownFields_.set(u"CITY", StringC(u"Bonn"));
    XDesign_DrawField draw = read(textDraw(R"(w="100pt" h="20pt")", "", "Dear @NAME."), false);
    // The element has to notice the reference when it is read. A text laid out once for the run
    // could not follow changing values.
    ASSERT_TRUE(draw.dynamic);
    applyDrawField(draw, file_, kParentHeight, nullptr, pageFields_, ownFields_, results_, kOrigin, kAvailable,
                   false, NIX_FCAL);
    XDesign_DrawField field = read(std::string(R"(<field name="city" w="100pt" h="20pt">)") + kFont +
                                       "<ui><textEdit/></ui></field>",
                                   true);
    drawField(field, StringC(u"in @CITY."));
    // The dot closes the reference and is replaced with it: "Dear @NAME." becomes "Dear Ada"
    // without a dot. CITY comes from ownFields_, so it is Bonn and not Paris.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"Dear Ada", "in Bonn"}));

    // Fields keep their references as written when their setting is off.
    recorder_.clear();
    // The setting is looked up at drawing time, so the same field object now behaves differently.
    GlPDFSettings.fieldsAllowFieldSubstitutions = false;
    drawField(field, StringC(u"in @CITY."));
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"in @CITY."});
    // Leaving the references alone is a normal outcome and writes nothing to the log.
    EXPECT_EQ(logged().find("field references"), std::string::npos);

    // A value leading back to itself ends the run.
    GlPDFSettings.fieldsAllowFieldSubstitutions = true;
    // Replacing @LOOP. gives @LOOP. again, so replacement would never come to an end by itself.
    ownFields_.set(u"LOOP", StringC(u"@LOOP."));
    // The exception is caught by hand because its number has to be checked as well as its type.
    try {
        drawField(field, StringC(u"@LOOP."));
        FAIL() << "a cycle was drawn";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -12003);
    }
}

TEST_F(FieldDrawing, SubformsMeasureAndDrawTheirDrawsAndFields)
{
    // Two children side by side: a field whose text wraps at 54 and a draw that is 40 high, so
    // measuring has to combine both heights.
    const std::string xml = std::string(R"(<subform name="band" w="200pt">)") +
                            R"(<field name="notes" x="0pt" y="0pt" w="54pt">)" + kFont +
                            R"(<ui><textEdit/></ui><value><text>aaaa bbbb cccc</text></value></field>)"
                            R"(<draw name="label" x="60pt" y="0pt" w="50pt" h="40pt">)" +
                            kFont + R"(<value><text>label</text></value></draw></subform>)";
    Xdp xdp(xml);
    ProtoPointerList stack;
    stack.isXDP = true;
    XDesign_PageSubform band(xdp.root(), stack, StringC(u"en_US"));
    band.buildRefNames(StringC(u"form1"));

    FieldContentAssociationListC recording;
    recording.record = true;
    // The simulation passes the recording list down to the children, so the layout of the nested
    // field can be found by its name afterwards.
    const XDesign_Point measured = applyBasisWithSimulation(band, file_, pageFields_, ownFields_, StringC(), kOrigin,
                                                            kAvailable, true, recording, results_, true);
    // The notes need two lines, 22 high, and the label ends at 40.
    EXPECT_FLOAT_EQ(measured.y, 40) << "the taller child decides";
    EXPECT_TRUE(recorder_.calls.empty()) << "measuring writes nothing";
    const FieldContentAssociationListC::Entry* notes = recording.find(StringC(u"NOTES"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->paragraphs->printableLines(), 2);

    // The same sub-form is drawn after being measured, which shows that measuring left it usable.
    // NIX_FCAL keeps this pass from recording.
    applyBasisWithSimulation(band, file_, pageFields_, ownFields_, StringC(), kOrigin, kAvailable, false, NIX_FCAL,
                             results_, true);
    // Each line of a wrapped text is a show of its own, and the children follow in the order of
    // the XML.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"aaaa bbbb", "cccc", "label"}));
}

TEST_F(FieldDrawing, WrittenPageReadsBackAtThePlacesDrawn)
{
    XDesign_DrawField label = read(textDraw(R"(x="10pt" y="20pt" w="100pt" h="30pt")",
                                            R"(<caption reserve="30pt"><value><text>Cap</text></value></caption>)",
                                            "Hello"),
                                   false);
    applyStaticText(label, file_, kParentHeight, kOrigin, kAvailable, false);
    XDesign_DrawField amount = read(numericField("zzz9.99", ""), true);
    // The helper places the field at y 0; moving it to 100 keeps the amount clear of the label.
    amount.place.y = 100;
    drawField(amount, StringC(u"42"));
    // The file can only be read once page and document have been ended. TearDown calls closeFile
    // again without effect.
    closeFile();

    const std::map<std::string, Box> words = wordBoxes(path_);
    // The lookups with at below would throw for a missing word, so its presence is asserted first.
    ASSERT_EQ(words.count("Hello"), 1u);
    ASSERT_EQ(words.count("Cap"), 1u);
    ASSERT_EQ(words.count("42.00"), 1u);
    // Page height 842: the label's top at 380 is 462 from the page's top, its baseline 8 lower.
    const Box& hello = words.at("Hello");
    // The value starts at 50 + 10 + 30 = 90, and five characters of 6 bring its right edge to 120.
    EXPECT_NEAR(hello.xMin, 90, 0.5);
    EXPECT_NEAR(hello.xMax, 90 + 5 * kCharacter, 0.5);
    // Distances count down from the top of the page here. The baseline lies at 462 + 8 = 470, and
    // the word's box has to reach from near the text's top to at least that line.
    EXPECT_GE(hello.yMin, 462 - 1);
    EXPECT_LE(hello.yMin, 470);
    EXPECT_GE(hello.yMax, 470);
    EXPECT_NEAR(words.at("Cap").xMin, 60, 0.5);
    // The amount 80 lower (y 100 against 20), at the parent's left edge.
    EXPECT_NEAR(words.at("42.00").xMin, 50, 0.5);
    // The amount's top lies at 400 - 100 = 300, or 542 from the page's top, against 462 for the
    // label.
    EXPECT_NEAR(words.at("42.00").yMin - hello.yMin, 80, 0.5);
}

} // namespace

namespace {

// Graphics of draws and borders of fields, drawn through the draw's common frame.
class GraphicDraws : public FieldDrawing
{
  protected:
    // The recorded calls of one operation in order, so that the tests can pick the first or second
    // of them.
    std::vector<KitCallC> of(std::string_view operation) const { return recorder_.of(operation); }
};

TEST_F(GraphicDraws, RectanglesLinesAndArcsFillTheirContentBox)
{
    // The edge is 2 thick and drawn to the right hand of its path, which moves the stroke inwards
    // while the fill still covers the whole box.
    XDesign_DrawField rectangle = read(R"(<draw name="box" x="10pt" y="20pt" w="50pt" h="20pt"><value>
        <rectangle hand="right"><edge thickness="2pt"/><fill><color value="255,0,0"/></fill></rectangle></value></draw>)",
                                       false);
    drawField(rectangle, StringC());
    ASSERT_EQ(of("rect").size(), 2u) << "the fill, then the stroke";
    const KitCallC fill = of("rect")[0];
    const KitCallC stroke = of("rect")[1];
    // The first two numbers of a rect are its lower-left corner and the last two its width and
    // height.
    EXPECT_EQ(std::vector<double>(fill.numbers.begin() + 2, fill.numbers.end()),
              (std::vector<double>{50, 20}));
    // Half the thickness, 1 point, is taken off on every side, so the corner moves by 1 and the
    // size shrinks from 50 by 20 to 48 by 18.
    EXPECT_EQ(stroke.numbers[0], fill.numbers[0] + 1);
    EXPECT_EQ(stroke.numbers[1], fill.numbers[1] + 1);
    EXPECT_EQ(std::vector<double>(stroke.numbers.begin() + 2, stroke.numbers.end()),
              (std::vector<double>{48, 18}));

    recorder_.clear();
    // A box of 3 by 4 has a diagonal of 5, which keeps the shift of the line in round numbers.
    XDesign_DrawField line = read(R"(<draw name="rule" x="10pt" y="20pt" w="3pt" h="4pt"><value>
        <line hand="right" slope="/"><edge thickness="2pt"/></line></value></draw>)",
                                  false);
    drawField(line, StringC());
    ASSERT_EQ(of("moveto").size(), 1u);
    const KitCallC from = of("moveto")[0];
    const KitCallC to = of("lineto")[0];
    EXPECT_NEAR(to.numbers[0] - from.numbers[0], 3, 1e-5);
    EXPECT_NEAR(to.numbers[1] - from.numbers[1], 4, 1e-5);
    // The line moves by half its thickness, 1, at a right angle to its direction (3/5, 4/5), which
    // is 4/5 = 0.8 to the right and 3/5 = 0.6 down.
    EXPECT_NEAR(from.numbers[0], fill.numbers[0] + 0.8, 1e-5) << "moved right of the path by 0.8";
    // Both boxes have their top at the same height, so the lower edge of the 4 high one lies 20 -
    // 4 = 16 above that of the 20 high one.
    EXPECT_NEAR(from.numbers[1], fill.numbers[1] + 16 - 0.6, 1e-5) << "and down by 0.6";

    recorder_.clear();
    // Width and height differ by only 0.0005, which is small enough to count as equal.
    XDesign_DrawField arc = read(R"(<draw name="ring" x="10pt" y="20pt" w="50pt" h="50.0005pt"><value>
        <arc><edge/></arc></value></draw>)",
                                 false);
    drawField(arc, StringC());
    EXPECT_EQ(of("arc").size(), 1u) << "nearly square: a circle";
    EXPECT_EQ(of("elliptical_arc").size(), 0u);
    recorder_.clear();
    XDesign_DrawField ellipse = read(R"(<draw name="oval" x="10pt" y="20pt" w="50pt" h="60pt"><value>
        <arc><edge/><fill/></arc></value></draw>)",
                                     false);
    drawField(ellipse, StringC());
    // Four quarters for the fill and four for the stroke; with 10 points between width and height
    // this is no longer a circle.
    EXPECT_EQ(of("elliptical_arc").size(), 8u) << "the whole ellipse in quarters, filled and stroked";
    EXPECT_EQ(logged().find("not supported yet"), std::string::npos);
}

TEST_F(GraphicDraws, AFieldIsFramedByItsBorderBeforeItsText)
{
    XDesign_DrawField field =
        read(std::string(R"(<field name="framed" x="10pt" y="20pt" w="100pt" h="30pt">)") + kFont +
                 R"(<border><edge thickness="1pt"/></border><ui><textEdit/></ui></field>)",
             true);
    drawField(field, StringC(u"inside"));
    // The border has to be stroked before the text is shown, otherwise it could cover the text.
    EXPECT_EQ(operations({"rect", "stroke", "show"}), (std::vector<std::string>{"rect", "stroke", "show"}));
    const KitCallC frame = of("rect")[0];
    // No hand is given here, so the path follows the box itself and is not moved in by half the
    // thickness, unlike the rectangle above.
    EXPECT_EQ(std::vector<double>(frame.numbers.begin() + 2, frame.numbers.end()),
              (std::vector<double>{100, 30}));
}

TEST_F(GraphicDraws, ATextEditsBorderFramesTheContentBoxInsideTheFieldsBorder)
{
    // The four insets are chosen so that top and bottom differ, which shows from which side the
    // inner frame is measured.
    XDesign_DrawField field =
        read(std::string(R"(<field name="edit" x="10pt" y="20pt" w="100pt" h="30pt">)") + kFont +
                 R"(<margin leftInset="5pt" rightInset="5pt" topInset="4pt" bottomInset="6pt"/>
                 <border><edge thickness="1pt"/></border>
                 <ui><textEdit><border><edge thickness="1pt"/></border></textEdit></ui></field>)",
             true);
    drawField(field, StringC(u"inside"));
    // The field's own border comes first, then that of the text edit, and the text last, on top of
    // both.
    EXPECT_EQ(operations({"rect", "show"}), (std::vector<std::string>{"rect", "rect", "show"}));
    const KitCallC outer = of("rect")[0];
    const KitCallC inner = of("rect")[1];
    // The margins leave 100 - 5 - 5 = 90 across and 30 - 4 - 6 = 20 down.
    EXPECT_EQ(std::vector<double>(inner.numbers.begin() + 2, inner.numbers.end()), (std::vector<double>{90, 20}));
    EXPECT_NEAR(inner.numbers[0] - outer.numbers[0], 5, 1e-5);
    EXPECT_NEAR(inner.numbers[1] - outer.numbers[1], 6, 1e-5) << "above the bottom inset";

    // Without anything to draw the widget adds no frame, and an empty field with a visible one is
    // not empty.
    recorder_.clear();
    // This border has neither an edge nor a fill, so it is present in the XML but has nothing to
    // show.
    XDesign_DrawField plain = read(std::string(R"(<field name="plain" w="100pt" h="30pt">)") + kFont +
                                       R"(<ui><textEdit><border/></textEdit></ui></field>)",
                                   true);
    drawField(plain, StringC(u"inside"));
    EXPECT_TRUE(of("rect").empty());
    // The flag describes the element as read: the text given to drawField does not change it.
    EXPECT_TRUE(plain.empty);
    // A fill alone is enough to make the border visible, even though this field has no value and
    // is never drawn.
    EXPECT_FALSE(read(R"(<field name="framed"><ui><textEdit><border><fill/></border></textEdit></ui></field>)", true)
                     .empty);
}

} // namespace
