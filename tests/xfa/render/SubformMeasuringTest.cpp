// Measuring design sub-forms in simulation: the extent in a growable box, the wrapping run that
// lifts the height limits and restores them, and the ends of the run a failing measurement makes.
#include "xfa/render/RenderTesting.h"

#include "core/EventLogExceptionC.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "outdoc/BVField.h"
#include "pdfout/PDFFileC.h"
#include "text/FieldContentAssociationListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/render/SubformMeasuring.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// "row" declares a fixed 300 x 200 box, but is measured by what it holds: two fixed children
// within insets of 4 + 6 across and 2 + 3 down. "nested" holds "row" below a 12-point offset.
const char* kDesign = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="form1">
  <pageSet><pageArea name="Page1"/></pageSet>
  <subform name="row" x="5pt" y="7pt" w="300pt" h="200pt">
    <margin topInset="2pt" bottomInset="3pt" leftInset="4pt" rightInset="6pt"/>
    <subform name="a" x="0pt" y="10pt" w="50pt" h="20pt"/>
    <subform name="b" x="20pt" y="0pt" w="40pt" h="15pt"/>
    <subform name="gone" x="0pt" y="0pt" w="500pt" h="500pt" presence="hidden"/>
  </subform>
  <subform name="nested" w="100pt">
    <subform name="inner" x="0pt" y="12pt" w="30pt" h="8pt">
      <subform name="deep" x="1pt" y="1pt" w="90pt" h="40pt"/>
    </subform>
  </subform>
  <subform name="empty"/>
  <subform name="letter" w="200pt">
    <field name="address" x="0pt" y="0pt" w="100pt" minH="5pt"><ui><textEdit multiLine="1"/></ui>
      <font typeface="Liberation Sans" size="10pt"/>
      <value><text>one two three four five six seven eight nine ten eleven twelve thirteen</text></value></field>
    <field name="short" x="100pt" y="0pt" w="100pt" minH="5pt"><ui><textEdit/></ui>
      <font typeface="Liberation Sans" size="10pt"/><value><text>one</text></value></field>
  </subform>
</subform></template></xdp:xdp>
)";

// Measures sub-forms of kDesign. Each test gets a new fixture object, so the field lists and
// results below start empty, while the measuring files and the global design list live outside it.
class SubformMeasuring : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // The files used for measuring are kept between calls. Resetting them here and again in
        // TearDown stops one test from measuring with what another left behind.
        resetMeasuringFiles();
        // The base name must stay "measure", because subform() asks the global list for the design
        // by that name.
        dir_.write("measure.xdp", kDesign);
    }
    void TearDown() override
    {
        resetMeasuringFiles();
        RenderTest::TearDown();
    }

    // Returns a reference and not a copy, so a change a test makes, such as a new maxH or
    // basisType, is what the measuring calls then see.
    XDesign_PageSubform& subform(const char* name)
    {
        StringC design(u"measure");
        StringC reference = StringC::fromUtf8String(name);
        XDesign_PageSubform* found = GlXDesign_FormFileList.getSubform(design, reference, false);
        // ASSERT_NE would not compile here, since it returns without a value and this function has
        // to return one.
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    BVFieldList pageFields_;
    BVFieldList ownFields_;
    ListT<TP_ResourceResultC> results_;
};

} // namespace

// Checks getDimension against sums that can be done by hand. The hidden child "gone" would push
// "row" to at least 500 x 500 if it were counted, so 70 x 35 also shows that hidden children are
// left out.
TEST_F(SubformMeasuring, ExtentIsTheContentPlusInsetsWhateverTheOwnBoxDeclares)
{
    struct Case
    {
        const char* name;
        float width, height;
    } const cases[] = {
        // b reaches 60 across, a 30 down; plus the insets.
        {"row", 70, 35},
        // deep reaches 91 x 41 inside inner, whose own fixed box (30 x 8) is what nested sees.
        {"nested", 30, 20},
        {"empty", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XDesign_PageSubform& measured = subform(c.name);
        // Copied before the call, since measuring may change the box while it works and has to
        // leave the declared width and height as they were.
        const XDesign_Place before = measured.place;
        const XDesign_Point extent =
            getDimension(measured, pageFields_, ownFields_, XDesign_Point(400, 600), results_);
        EXPECT_FLOAT_EQ(extent.x, c.width);
        EXPECT_FLOAT_EQ(extent.y, c.height);
        EXPECT_EQ(measured.place.w, before.w);
        EXPECT_EQ(measured.place.h, before.h);
    }
    // Measuring again on the kept file gives the same.
    const XDesign_Point again = getDimension(subform("row"), pageFields_, ownFields_, XDesign_Point(1, 1), results_);
    // The second run offered a box of just 1 x 1 and still reports 70 x 35, so the available room
    // does not cap the extent.
    EXPECT_FLOAT_EQ(again.x, 70);
    EXPECT_FLOAT_EQ(again.y, 35);
}

TEST_F(SubformMeasuring, WrappingWithoutTextFieldsCountsNoLinesAndRestoresTheHeight)
{
    XDesign_PageSubform& row = subform("row");
    // The design declares a height but no maximum. Setting one, different from the height, lets
    // the test see that both limits come back after the run.
    row.place.maxH = 250;
    FieldContentAssociationListC content;
    // Set to the opposite of what is expected afterwards, so the check below proves that the call
    // itself turns it off.
    content.appendAll = true;
    // The room offered is 10 points high, far less than the row's 200. With no text field inside,
    // there are still no lines to count and no entries to record.
    EXPECT_EQ(getWrapedContent(row, pageFields_, ownFields_, XDesign_Point(400, 10), results_, content), 0);
    EXPECT_EQ(content.count(), 0);
    EXPECT_TRUE(content.record);
    EXPECT_FALSE(content.appendAll) << "one entry per field name";
    EXPECT_EQ(row.place.h, 200);
    EXPECT_EQ(row.place.maxH, 250);
}

// "address" must wrap thirteen words in its 100 points while "short" holds one word, so the line
// count has to come from "address". Neither declares a fixed height.
TEST_F(SubformMeasuring, TextsWrapByTheWidthAndTheLongestFieldCounts)
{
    XDesign_PageSubform& letter = subform("letter");
    FieldContentAssociationListC content;
    // The 10 points of height offered would not hold three lines of 10-point text. A count above
    // two therefore relies on the height limits being lifted for the run.
    const int lines = getWrapedContent(letter, pageFields_, ownFields_, XDesign_Point(400, 10), results_, content);
    EXPECT_GT(lines, 2) << "thirteen words in 100 points";
    ASSERT_EQ(content.count(), 2);
    EXPECT_EQ(lines, content.largestPrintableLines());
    // The design spells the name "short", yet the entry is looked up as "SHORT".
    ASSERT_NE(content.find(StringC(u"SHORT")), nullptr);

    const XDesign_Point extent = getDimension(letter, pageFields_, ownFields_, XDesign_Point(400, 600), results_);
    EXPECT_FLOAT_EQ(extent.x, 200);
    // The exact line height depends on the font, so the test gives a range: four lines, for
    // example, must measure between 40 and 56 points.
    EXPECT_GT(extent.y, 10.0f * lines) << "the wrapped lines of 10 points make the height";
    EXPECT_LT(extent.y, 14.0f * lines);

    // Measured twice into the same list, a field name keeps one entry.
    getWrapedContent(letter, pageFields_, ownFields_, XDesign_Point(400, 10), results_, content);
    EXPECT_EQ(content.count(), 2);
}

// Gives the same field first a page value and then a row value as well, and follows both the line
// count and the height.
TEST_F(SubformMeasuring, TheRowsDataIsMeasuredBeforeThePagesData)
{
    XDesign_PageSubform& letter = subform("letter");
    // Replaces the thirteen words of the design. Both fields then hold one line, which makes the
    // largest count 1.
    pageFields_.Add(BVField(StringC(u"ADDRESS"), StringC(u"one line")));
    FieldContentAssociationListC content;
    EXPECT_EQ(getWrapedContent(letter, pageFields_, ownFields_, XDesign_Point(400, 10), results_, content), 1);
    const float oneLine = getDimension(letter, pageFields_, ownFields_, XDesign_Point(400, 600), results_).y;

    // The page value stays in its list, so a longer result can only come from the row's value. Its
    // 52 single letters cannot fit on one line of 100 points.
    ownFields_.Add(BVField(StringC(u"ADDRESS"), StringC(u"a b c d e f g h i j k l m n o p q r s t u v w x y z "
                                                         u"a b c d e f g h i j k l m n o p q r s t u v w x y z")));
    // A fresh list keeps the entries of the one-line run out of this count.
    FieldContentAssociationListC longer;
    const int lines = getWrapedContent(letter, pageFields_, ownFields_, XDesign_Point(400, 10), results_, longer);
    EXPECT_GT(lines, 3);
    const float manyLines = getDimension(letter, pageFields_, ownFields_, XDesign_Point(400, 600), results_).y;
    // Going from one line to n adds n - 1 lines. Asking for 10 points for n - 2 of them leaves a
    // line of slack: five lines must be more than 30 points higher than one.
    EXPECT_GT(manyLines, oneLine + 10.0f * (lines - 2));
}

// The kind of exception decides the exit code. Kit errors end with -9001 and show their own number
// only in the message, font and event log errors keep their code, and anything else becomes -1
// without its own text.
TEST_F(SubformMeasuring, AFailingRunEndsTheRunByItsKind)
{
    // The placeholder takes the first parameter, so "r1" turns this into "row 'r1' has no room".
    const StringC english(u"row '%1%' has no room");
    struct Case
    {
        const char* what;
        // An exception pointer lets one table hold unrelated exception types and hand them over
        // without throwing them here.
        std::exception_ptr error;
        bool wrapping;
        int code;
        std::string message;
    } const cases[] = {
        {"kit, measuring", std::make_exception_ptr(pdfkit::KitError(2100, u"fit_textline", u"bad scope")), false,
         -9001, "internal PDFLib error [2100] fit_textline: bad scope"},
        {"kit, wrapping", std::make_exception_ptr(pdfkit::KitError(1110, u"create_barcode", u"too long")), true,
         -9001, "internal PDFlib error in barcode module [1110] create_barcode: too long"},
        {"font", std::make_exception_ptr(XFE_FontExceptionC(kFontErrNotFound, StringC(u"font 'X' not found"))),
         true, kFontErrNotFound, "font 'X' not found"},
        {"event log",
         std::make_exception_ptr(EventLogExceptionC(-3301, english, english, StringC(u"r1"), StringC(), StringC(),
                                                    StringC())),
         false, -3301, "row 'r1' has no room"},
        {"other", std::make_exception_ptr(std::runtime_error("boom")), false, -1, "unkonwn exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        catcher_.expectRunEnds([&] { exitOnMeasuringFailure(c.error, c.wrapping); }, c.code, c.message);
    }
}

TEST_F(SubformMeasuring, BackgroundsAreNotImportedByAMeasuringRun)
{
    // Each background names a file that is not there, so any import of it fails: the drawing run
    // shows that it tries one, and the measuring runs must end without trying.
    XDesign_PageSubform& background = subform("row");
    // Needed by the drawing run alone: the measuring functions are not given a file.
    openRecordedFile("drawn.pdf", 400, 600);
    struct Case
    {
        XDesign_BasisType basis;
        const char* file;
    } const cases[] = {
        {XDesign_BasisImportedPDF, "missing.pdf"},
        {XDesign_BasisImportedTIFF, "missing.tif"},
        {XDesign_BasisPDFDesign, "missing-design.pdf"},
        {XDesign_BasisImage, "missing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        background.basisType = c.basis;
        background.basisFile = StringC::fromUtf8String(dir_.path(c.file));

        XDesign_Point extent;
        EXPECT_NO_THROW(extent = getDimension(background, pageFields_, ownFields_, XDesign_Point(400, 600), results_));
        // As a plain sub-form the same row measures 70 x 35. Once it has a background basis, its
        // children and insets no longer count either.
        EXPECT_FLOAT_EQ(extent.x, 0) << "a background adds nothing to the measured content";
        EXPECT_FLOAT_EQ(extent.y, 0);
        FieldContentAssociationListC content;
        EXPECT_NO_THROW(
            EXPECT_EQ(getWrapedContent(background, pageFields_, ownFields_, XDesign_Point(400, 10), results_, content), 0));
        EXPECT_EQ(content.count(), 0);

        // A copy, so the drawing call cannot alter the row's own box for the next case.
        XDesign_Place place = background.place;
        std::string failure;
        // The failed import may end the run, with the message held by the catcher, or reach this
        // point as an event log exception. If neither happens, the text stays empty and the check
        // below fails.
        try {
            applyBasis(background, file_, pageFields_, ownFields_, StringC(), place, XDesign_Point(), XDesign_Point(400, 600),
                       /*simulate=*/false, NIX_FCAL, results_, true);
        } catch (const RunEnded&) {
            failure = catcher_.finalMessage();
        } catch (const EventLogExceptionC& error) {
            failure = render_test::u8(error.getErrmsg());
        }
        // No file name in the table is part of another, so a message about a different case cannot
        // satisfy this check.
        EXPECT_NE(failure.find(c.file), std::string::npos) << "the drawing run imports the file: " << failure;
    }
}
