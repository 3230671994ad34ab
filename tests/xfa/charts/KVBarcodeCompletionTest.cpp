/*
 * Checks the state of a barcode definition after construction, reset and completion, and how a
 * result keeps rows and display text. Settings go in first, then completeDefinition turns them
 * into a final type, template, escape mode, check digit and width lists, and a build call adds
 * rows to a KVBarcodeResultC. The order matters, as a completed definition ignores a second
 * completion until it is reset or given a type again. The OMR tests work on uncompleted
 * definitions and also read the log, where shortened texts are reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xfa/XfaTestSupport.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeResultC.h"

namespace {

std::vector<float> widths(const ListT<float>& list)
{
    std::vector<float> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list[i]);
    return out;
}

std::string bytes(const BytestringC& b)
{
    return std::string(b.c_str(), static_cast<std::size_t>(b.length()));
}

KVBarcodeDefinitionC definitionOf(const char16_t* type)
{
    KVBarcodeDefinitionC definition;
    definition.setType(type);
    return definition;
}

} // namespace

TEST(KVBarcodeDefinitionC, ConstructionAndResetKeepTheOwnersMembers)
{
    const KVBarcodeDefinitionC byNumber(27, 3);
    EXPECT_EQ(byNumber.type, 27);
    EXPECT_EQ(byNumber.checkDigit, 3);
    EXPECT_TRUE(byNumber.name.is_null());

    const KVBarcodeDefinitionC byName(u"Code 128", u"mod 10");
    EXPECT_EQ(byName.type, 27);
    EXPECT_EQ(byName.checkDigit, 3);
    EXPECT_EQ(byName.name, StringC(u"CODE128"));

    KVBarcodeDefinitionC definition(u"QRCODE", u"NONE");
    definition.name = u"MYQR";
    definition.setQRCharset(u"utf8");
    definition.setStringFormat(u"X&Y");
    definition.setErrorCorrectionLevel(u"2");
    definition.setMaxiCodePreamble(u"96");
    definition.setAztecFormatSpecifier(u"AB");
    definition.setRatio(u"2.5");
    definition.setBlackWidths(u"1pt 2pt");
    definition.setDataLength(u"8");
    definition.setISO15434(u"1");
    EXPECT_EQ(definition.init(), 0);
    // Kept: what the owner sets once for all uses of the definition.
    EXPECT_EQ(definition.name, StringC(u"MYQR"));
    EXPECT_EQ(definition.qrCharset, 1);
    EXPECT_EQ(bytes(definition.stringFormat), "X&Y");
    EXPECT_EQ(bytes(definition.errorCorrectionLevel), "2");
    EXPECT_EQ(bytes(definition.maxiCodePreamble), "96");
    EXPECT_EQ(definition.aztecFormatSpecifier, StringC(u"AB"));
    // Reset: everything else.
    EXPECT_EQ(definition.type, 0);
    EXPECT_EQ(definition.checkDigit, 0);
    EXPECT_EQ(definition.ratio, 0.0f);
    EXPECT_EQ(definition.blackWidths.count(), 0);
    EXPECT_EQ(definition.dataLength, 0);
    EXPECT_FALSE(definition.iso15434);
    EXPECT_EQ(definition.maxiCodeMode, 2);
    // Mask numbers of QR codes start at 0, so a definition with no mask chosen needs a value
    // outside that range.
    EXPECT_EQ(definition.qrMask, -1);

    // The text form of set returns the type number, here 13. The number form returns 0 although it
    // stores type 8.
    EXPECT_EQ(definition.set(u"EAN13", u"AUTO"), 13);
    EXPECT_EQ(definition.checkDigit, 2);
    EXPECT_EQ(definition.set(8, 4), 0);
    EXPECT_EQ(definition.type, 8);
    definition.setDataMatrix(30, 3);
    EXPECT_EQ(definition.type, 71);
    EXPECT_EQ(definition.checkDigit, 1);
    EXPECT_EQ(definition.dmSize, 30);
    EXPECT_EQ(definition.format, 3);
}

TEST(KVBarcodeDefinitionC, CompletionFillsTheSymbologyDefaults)
{
    // Codabar variants fold into Codabar with their start and stop letters as the template.
    KVBarcodeDefinitionC codabarD(22, 0);
    EXPECT_EQ(codabarD.completeDefinition(), 18);
    EXPECT_EQ(bytes(codabarD.stringFormat), "D&D");
    EXPECT_FLOAT_EQ(codabarD.ratio, 3.0f);

    KVBarcodeDefinitionC codabar = definitionOf(u"CODABAR");
    // With no end letter given, the start letter serves both ends. Completion moves it into the
    // template and clears startChar.
    codabar.setStartChar(u"C");
    codabar.completeDefinition();
    EXPECT_EQ(bytes(codabar.stringFormat), "C&C");
    EXPECT_FALSE(codabar.startChar.is_used());

    KVBarcodeDefinitionC plainCodabar = definitionOf(u"CODABAR");
    // A template set directly does not survive. Completion builds the Codabar template from the
    // start and end letters, and with neither given both ends fall back to A.
    plainCodabar.setStringFormat(u"B&D");
    plainCodabar.completeDefinition();
    EXPECT_EQ(bytes(plainCodabar.stringFormat), "A&A");

    // Escape handling is the symbology's, whatever the control file said.
    KVBarcodeDefinitionC code39 = definitionOf(u"CODE39");
    code39.setEsc(u"YES");
    code39.completeDefinition();
    EXPECT_EQ(code39.esc, 1);
    KVBarcodeDefinitionC qr = definitionOf(u"QRCODE");
    qr.completeDefinition();
    EXPECT_EQ(qr.esc, 2);

    // MaxiCode modes 2 and 3 without a preamble carry the structured carrier message.
    KVBarcodeDefinitionC maxi2 = definitionOf(u"MAXICODE");
    maxi2.setMaxiCodeMode(u"2");
    maxi2.completeDefinition();
    EXPECT_EQ(bytes(maxi2.stringFormat), "S");
    KVBarcodeDefinitionC maxi4 = definitionOf(u"MAXICODE");
    maxi4.setMaxiCodeMode(u"4");
    maxi4.completeDefinition();
    EXPECT_EQ(bytes(maxi4.stringFormat), "");

    // AUTO becomes the symbology's method; 2 under the type's column keeps AUTO.
    KVBarcodeDefinitionC auto39(8, 2);
    auto39.completeDefinition();
    EXPECT_EQ(auto39.checkDigit, 4);
    KVBarcodeDefinitionC autoEan(13, 2);
    autoEan.completeDefinition();
    EXPECT_EQ(autoEan.checkDigit, 2);

    // Type 0 passes unchanged, escape handling included; unknown numbers get escapes off only.
    KVBarcodeDefinitionC none;
    none.esc = 2;
    EXPECT_EQ(none.completeDefinition(), 0);
    EXPECT_EQ(none.esc, 2);
    KVBarcodeDefinitionC unknown(90, 2);
    EXPECT_EQ(unknown.completeDefinition(), 90);
    EXPECT_EQ(unknown.esc, 1);
    EXPECT_EQ(unknown.checkDigit, 2);
    EXPECT_EQ(unknown.ratio, 0.0f);
}

TEST(KVBarcodeDefinitionC, CompletionBuildsFullWidthLists)
{
    // Empty text stands for a setting not given, and an empty expected list means that completion
    // leaves no widths.
    struct Case
    {
        const char16_t* type;
        const char16_t* ratio;
        const char16_t* black;
        const char16_t* white;
        const char16_t* fixWidth;
        std::vector<float> expectedBlack;
        std::vector<float> expectedWhite;
        float expectedRatio;
        const char* why;
    };
    // Widths are held in points, 72 to the inch of 25.4 mm. 0.33mm is about 0.935, so the EAN13
    // list becomes 0.935, 1.871, 2.806 and 3.742.
    const float mm033 = 0.33f * 72.0f / 25.4f;
    // A filled list has four entries, narrow to wide, with 0 for the unused ones. For CODE39,
    // 0.75mm 0.25mm is sorted to about 0.709 and 2.126, padded with two zeros and copied to the
    // white list, as none was given. The ratio ends at 0 where lists are built and keeps a value
    // where there are none.
    const Case cases[] = {
        {u"EAN13",
         u"",
         u"0.33mm",
         u"",
         u"",
         {mm033, 2 * mm033, 3 * mm033, 4 * mm033},
         {mm033, 2 * mm033, 3 * mm033, 4 * mm033},
         0,
         "one width extended by the default ratio 2"},
        {u"CODE39",
         u"",
         u"0.75mm 0.25mm",
         u"",
         u"",
         {0.25f * 72 / 25.4f, 0.75f * 72 / 25.4f, 0, 0},
         {0.25f * 72 / 25.4f, 0.75f * 72 / 25.4f, 0, 0},
         0,
         "two widths sorted, copied and padded"},
        {u"CODE39",
         u"1",
         u"1pt 2pt",
         u"",
         u"",
         {1, 2, 0, 0},
         {1, 2, 0, 0},
         0,
         "ratio 1 copies bars to spaces"},
        {u"OMR", u"", u"", u"", u"", {1.5f, 0, 0, 0}, {12, 0, 0, 0}, 0, "OMR defaults"},
        {u"OMR", u"", u"", u"10pt", u"", {1.5f, 0, 0, 0}, {10, 0, 0, 0}, 0, "OMR with its pitch given"},
        {u"CODE39", u"", u"1pt 3pt", u"", u"2in", {}, {}, 3, "a fixed width drops the lists"},
        {u"CODE39", u"2.5", u"", u"", u"", {}, {}, 2.5f, "no lists: ratio kept"},
        {u"PDF417", u"", u"1pt", u"", u"", {1, 0, 0, 0}, {1, 0, 0, 0}, 0, "no extension for stacked codes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        KVBarcodeDefinitionC definition = definitionOf(c.type);
        definition.setRatio(c.ratio);
        definition.setBlackWidths(c.black);
        definition.setWhiteWidths(c.white);
        definition.setFixWidth(c.fixWidth);
        definition.completeDefinition();
        const std::vector<float> black = widths(definition.blackWidths);
        const std::vector<float> white = widths(definition.whiteWidths);
        // The size check has to stop the test, because the loops below index the expected list by
        // positions of the actual one.
        ASSERT_EQ(black.size(), c.expectedBlack.size());
        ASSERT_EQ(white.size(), c.expectedWhite.size());
        for (std::size_t i = 0; i < black.size(); ++i)
            EXPECT_NEAR(black[i], c.expectedBlack[i], 0.001f);
        for (std::size_t i = 0; i < white.size(); ++i)
            EXPECT_NEAR(white[i], c.expectedWhite[i], 0.001f);
        EXPECT_NEAR(definition.ratio, c.expectedRatio, 0.0001f);
    }
}

// Completion runs once: a template element completes its definition again for later children,
// and a second pass would turn a Codabar "B&C" into "A&A".
TEST(KVBarcodeDefinitionC, CompletionIsDoneOnce)
{
    KVBarcodeDefinitionC codabar = definitionOf(u"CODABAR");
    codabar.setStartChar(u"B");
    codabar.setEndChar(u"C");
    codabar.setBlackWidths(u"1pt 3pt");
    codabar.completeDefinition();
    const std::vector<float> black = widths(codabar.blackWidths);
    EXPECT_EQ(codabar.completeDefinition(), 18);
    EXPECT_EQ(bytes(codabar.stringFormat), "B&C");
    EXPECT_EQ(widths(codabar.blackWidths), black);

    // A copy, init and setType start over.
    KVBarcodeDefinitionC copy = codabar;
    EXPECT_TRUE(codabar.isComplete());
    EXPECT_FALSE(copy.isComplete());
    copy = codabar;
    EXPECT_FALSE(copy.isComplete());
    codabar.setType(u"CODE39");
    EXPECT_FALSE(codabar.isComplete());
    // The unary plus turns each lambda into a plain function pointer. Without it the lambdas would
    // have different types and the type of the braced list could not be deduced.
    for (auto reset : {+[](KVBarcodeDefinitionC& d) { d.init(); }, +[](KVBarcodeDefinitionC& d) { d.set(8, 0); },
                       +[](KVBarcodeDefinitionC& d) { d.set(u"CODE39", u""); }}) {
        // init leaves type 0, which completion passes through unchanged, so a real type is put
        // back before the next round.
        codabar.type = 8;
        codabar.completeDefinition();
        ASSERT_TRUE(codabar.isComplete());
        reset(codabar);
        EXPECT_FALSE(codabar.isComplete());
    }
}

TEST(KVBarcodeResultC, RowsOutsideTheResultAreEmpty)
{
    KVBarcodeResultC result;
    result.addMetaDataItem(StringC(u"AaA"));
    result.addMetaDataItem(new StringC(u"BbB"));
    EXPECT_EQ(result.getMetaDataSize(), 2);
    EXPECT_EQ(result.getMetaDataItem(1), StringC(u"BbB"));
    EXPECT_TRUE(result.getMetaDataItem(2).is_null());
    // ~0ul is what an index of -1 becomes as unsigned long. A bounds check that adds 1 first would
    // wrap to 0.
    EXPECT_TRUE(result.getMetaDataItem(~0ul).is_null());
    // The literal is split because \x01 would otherwise take the 34 as further hex digits. White
    // space at both ends is trimmed, and the control character in the middle turns into a blank.
    result.setDisplayText("\t 12\x01"
                          "34 \n");
    EXPECT_EQ(result.getDisplayText(), StringC(u"12 34"));
    result.flush();
    EXPECT_EQ(result.getMetaDataSize(), 0);
    EXPECT_FALSE(result.isDisplayTextUsed());
}

class OMRText : public xfa_test::LoggedTest
{
};

// An item is I, a count, a sign and a value, and a missing count means one position. The value is
// written in binary, A for a mark and a for a gap, so I3:5 is 101 and gives AaA. For 6, which is
// 110, the sign > puts the lowest bit first, aAA, and < the highest, AAa. The colon goes lowest
// first too: the I4:1 in I4:1E gives Aaaa.
TEST_F(OMRText, MarkLanguage)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* row; // null: no row
    };
    // E and O append one position that makes the number of marks so far even or odd. I1I0I0E has
    // one mark and gets a second, AaaA, while I1I0I1E already has two and gets a gap. Several are
    // worked off in turn, so I1EO grows from A to AA to AAA.
    const Case cases[] = {
        {u"I I I", u"AAA"},
        {u"I1I0I1E", u"AaAa"},
        {u"I1I0I0O", u"Aaaa"},
        {u"I1I0I0E", u"AaaA"},
        {u"I3:5", u"AaA"},
        {u"I3>6", u"aAA"},
        {u"I3<6", u"AAa"},
        {u"XI1", u"A"},
        {u"I:7", u"A"},
        {u"i1i0e", u"AaA"},
        {u"I1?I!0", u"Aa"},
        {u"I4:1E", u"AaaaA"},
        {u"I1EO", u"AAA"},
        {u"I1OE", u"AaA"},
        {u"I40:1", u"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        // A count below 1 counts as 1 instead of dropping positions.
        {u"I-3:1I1", u"AA"},
        {u"I0:0", u"a"},
        {u"xyz 123", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringC(c.text).toStdUtf8String());
        KVBarcodeDefinitionC omr(76, 0);
        KVBarcodeResultC result;
        omr.buildOMRText(c.text, result);
        if (!c.row) {
            EXPECT_EQ(result.getMetaDataSize(), 0);
            continue;
        }
        ASSERT_EQ(result.getMetaDataSize(), 1);
        EXPECT_EQ(result.getMetaDataItem(0), StringC(c.row));
    }
    EXPECT_EQ(logged().find("cut to"), std::string::npos);
}

// Counts come from field data: two billion marks must not be built.
TEST_F(OMRText, LongTextsAreCutWithOneError)
{
    KVBarcodeDefinitionC omr(76, 0);
    KVBarcodeResultC result;
    omr.buildOMRText(u"I2000000000:1", result);
    ASSERT_EQ(result.getMetaDataSize(), 1);
    EXPECT_EQ(result.getMetaDataItem(0).length(), 64);
    // The same text again adds a second row but no second report.
    omr.buildOMRText(u"I2000000000:1", result);
    EXPECT_EQ(occurrences(logged(), "OMR mark text 'I2000000000:1' cut to 64 positions"), 1);

    // 30 items of 64 ask for 1920 positions, and the row stops at 1024, the length of 16 items.
    // The two builds above left rows 0 and 1, so this is row 2.
    StringC many;
    for (int i = 0; i < 30; ++i)
        many += u"I64:0";
    omr.buildOMRText(many, result);
    EXPECT_EQ(result.getMetaDataItem(2).length(), 1024);
    EXPECT_EQ(occurrences(logged(), "cut to 1024 positions"), 1);
}

// OMR marks are appended: rows already in the result stay in front.
TEST_F(OMRText, EncodingAppendsMarks)
{
    KVBarcodeDefinitionC omr(76, 0);
    KVBarcodeResultC result;
    // Builds of other types replace what the result holds, which the encoding tests rely on when
    // they reuse a result. A caller that wants just the new marks has to flush first.
    result.addMetaDataItem(StringC(u"earlier"));
    omr.buildMetaText(u"I1I0", result);
    ASSERT_EQ(result.getMetaDataSize(), 2);
    EXPECT_EQ(result.getMetaDataItem(1), StringC(u"Aa"));
}
