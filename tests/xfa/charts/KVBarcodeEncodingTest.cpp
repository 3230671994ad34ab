/*
 * Sends data through the whole encoding path and checks what comes out. A definition gets its type
 * and settings, is completed, and buildMetaText filters the data, encodes it and fills a
 * KVBarcodeResultC with rows, display text and check digit. Where a reader exists, symbolreader
 * decodes the rows again and the text is compared with the input. The filter, the escape coder and
 * the error texts are also tested by themselves. The language of the error texts is global state
 * in SysLog, so a test that switches it has to switch it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventLogC.h"
#include "core/ScratchDirectory.h"
#include "kits/barcode/SymbolReader.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeEscapes.h"
#include "xfa/charts/KVBarcodeResultC.h"

namespace {

using symbolreader::Layout;
using Format = ZXing::BarcodeFormat;

std::string bytes(const BytestringC& b)
{
    return std::string(b.c_str(), static_cast<std::size_t>(b.length()));
}

// A definition as the control file leaves it, completed as its users complete it.
KVBarcodeDefinitionC completed(const char16_t* type)
{
    // A test that needs a setting in place before completion, such as the QR character set, goes
    // through these steps itself.
    KVBarcodeDefinitionC definition;
    definition.setType(type);
    definition.completeDefinition();
    return definition;
}

std::vector<std::string> rowsOf(const KVBarcodeResultC& result)
{
    // An empty result gives an empty vector, so at(0) in the tests throws instead of reading past
    // the end.
    std::vector<std::string> rows;
    for (int i = 0; i < result.getMetaDataSize(); ++i)
        rows.push_back(bytes(result.getMetaDataItem(static_cast<unsigned long>(i)).to_Latin1()));
    return rows;
}

class BarcodeEncoding : public xfa_test::LoggedTest
{
};

} // namespace

TEST_F(BarcodeEncoding, RestrictionsFilterTheData)
{
    // With escapes set, the output is asked for in \x form. A maxLength of 0 means no limit.
    struct Case
    {
        const char16_t* type;
        const char16_t* data;
        bool escapes;
        int maxLength;
        std::string expected;
    };
    // The limit counts the characters that pass the filter: for EAN8, A1234-56789 loses the letter
    // and the dash and is then cut to 1234567. CODE39 raises letters to capitals before it
    // filters, so a_b becomes AB. U+E001 is written as \F between the escaped bytes of its
    // neighbours. Data that already starts with an escape is left alone, down to the lower-case a
    // in \x41a.
    const Case cases[] = {
        {u"CODE39", u"abc-1/x", false, 0, "ABC-1/X"},
        {u"CODE39", u"a_b", false, 0, "AB"},
        {u"2OF5IL", u"12a345", false, 0, "12345"},
        {u"EAN8", u"A1234-56789", false, 7, "1234567"},
        {u"CODE11", u"12-3x4", false, 0, "12-34"},
        {u"CODABAR", u"A12:3$x", false, 0, "12:3$"},
        {u"9OF3", u"ab?#", false, 0, "AB?"},
        {u"PLESSEY", u"12abcg", false, 0, "12ABC"},
        {u"CODE128", u"a\u00e4b", false, 0, "ab"},
        {u"CODE128", u"a\ue001b", true, 0, "\\x61\\F\\x62"},
        // Data escaped already passes unfiltered.
        {u"CODE39", u"\\x41a", true, 0, "\\x41a"},
        {u"CODE39", u"ab", true, 0, "\\x41\\x42"},
        // The whole data for the types without a filter, whatever the limit.
        {u"QRCODE", u"\u00c4xyz", false, 2, "\xc4xyz"},
        // ISO/IEC 15434 tokens become their control characters, never escaped.
        {u"DATAMATRIX", u"[)>[RS]06[GS]X<EOT>", true, 0,
         "[)>\x1e"
         "06\x1dX\x04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringC(c.data).toStdUtf8String());
        KVBarcodeDefinitionC definition;
        definition.setType(c.type);
        // 71 is DataMatrix, the one type in the table whose tokens are to be replaced.
        if (definition.type == 71)
            definition.setISO15434(u"1");
        BytestringC out;
        definition.applyRestrictions(c.data, out, c.escapes, c.maxLength);
        EXPECT_EQ(bytes(out), c.expected);
    }

    // Without ISO 15434 the tokens stay text and are escaped like all data.
    KVBarcodeDefinitionC dm;
    dm.setType(u"DATAMATRIX");
    // Reused by the calls below, each of which replaces the content instead of appending to it.
    BytestringC out;
    dm.applyRestrictions(u"[GS]", out, true, 0);
    EXPECT_EQ(bytes(out), "\\x5b\\x47\\x53\\x5d");
    // MaxiCode replaces the tokens in the structured carrier modes 2 and 3 only.
    KVBarcodeDefinitionC maxi;
    // maxiCodeMode does not hold the mode's own number. The definition tests show text 5 stored as
    // 3 and text 6 as 2, and 2 is also the value after init. This definition, with no mode set, is
    // therefore not in carrier mode 2, and [GS] stays text until the setter gets a 2.
    maxi.setType(u"MAXICODE");
    maxi.applyRestrictions(u"a[GS]b", out, true, 0);
    EXPECT_EQ(bytes(out), "a[GS]b");
    maxi.setMaxiCodeMode(u"2");
    maxi.applyRestrictions(u"a[GS]b", out, true, 0);
    // The literal is split because b is a hex digit and would become part of the \x1d escape.
    EXPECT_EQ(bytes(out), "a\x1d"
                          "b");
}

TEST_F(BarcodeEncoding, DataLengthCutsBeforeTheFilter)
{
    KVBarcodeDefinitionC itf = completed(u"2OF5IL");
    itf.setDataLength(u"6");
    itf.checkDigit = 1;
    KVBarcodeResultC result;
    // The first six characters are 12a345, and the filter leaves 12345. Interleaved 2 of 5 encodes
    // digits in pairs, so a 0 is put in front. Filtering first would have given 123456. Check
    // digit 1 means none, so nothing is added at the end.
    itf.buildMetaText(u"12a345678", result);
    EXPECT_EQ(result.getDisplayText(), StringC(u"012345"));
}

TEST_F(BarcodeEncoding, EanDataIsPaddedToItsFixedLength)
{
    KVBarcodeDefinitionC ean13 = completed(u"EAN13");
    KVBarcodeResultC result;
    // Zeros go in front until there are 12 digits, 000000040063. The check digit weighs the digits
    // 3, 1, 3 and so on from the right: 9 + 6 + 0 + 0 + 12 is 27, and 3 are missing to 30.
    ean13.buildMetaText(u"40063", result);
    EXPECT_EQ(ean13.dataLength, 12);
    EXPECT_EQ(result.getDisplayText(), StringC(u"0000000400633"));
    EXPECT_EQ(result.checkDigitText, StringC(u"3"));

    KVBarcodeDefinitionC ean8 = completed(u"EAN8");
    ean8.buildMetaText(u"A1234-56789", result);
    EXPECT_EQ(result.getDisplayText(), StringC(u"12345670"));
    // EAN-8 keeps no quiet zone at either end; EAN-13 keeps its left one, where its first digit stands.
    const std::string row8 = rowsOf(result).at(0);
    // A lower-case a is a space one module wide. EAN-13 has to keep 11 of them on the left.
    EXPECT_NE(row8.front(), 'a');
    EXPECT_NE(row8.back(), 'a');
    ean13.buildMetaText(u"400638133393", result);
    const std::string row13 = rowsOf(result).at(0);
    EXPECT_EQ(row13.substr(0, 11), std::string(11, 'a'));
    EXPECT_NE(row13.back(), 'a');
}

TEST_F(BarcodeEncoding, KitErrorsThrowAndLeaveNothing)
{
    KVBarcodeDefinitionC upc = completed(u"UPCA");
    KVBarcodeResultC result;
    // Put in before the call so that the checks below show that a failed build also removes rows
    // from earlier use.
    result.addMetaDataItem(StringC(u"AaA"));
    SysLog.setLanguageENG();
    try {
        upc.buildMetaText(u"12a", result);
        FAIL() << "no exception";
    } catch (const KVBarcodeDefinitionC::Exception& e) {
        EXPECT_EQ(e.getCode(), 0x8007000d);
        EXPECT_EQ(e.getMessage(), StringC(u"barcode contains wrong characters"));
    }
    EXPECT_EQ(result.getMetaDataSize(), 0);
    EXPECT_FALSE(result.isDisplayTextUsed());
    SysLog.setLanguageGER();
    try {
        upc.buildMetaText(u"12a", result);
        FAIL() << "no exception";
    } catch (const KVBarcodeDefinitionC::Exception& e) {
        EXPECT_EQ(e.getMessage(), StringC(u"Der Barcode enthaelt nicht erlaubte Zeichen"));
    }
    // Tests that run later in the same process would otherwise get German texts.
    SysLog.setLanguageENG();
}

TEST_F(BarcodeEncoding, ErrorTextsInBothLanguages)
{
    struct Case
    {
        // 64 bits wide, so that codes from 0x80000000 up stay positive. As a signed 32-bit number
        // 0x8007000d would be -2147024883 and match no entry. The SSCC18 codes, by contrast, are
        // negative.
        std::int64_t code;
        const char16_t* german;
        const char16_t* english;
    };
    const Case cases[] = {
        {0x80004001, u"Der Barcode-Typ ist nicht impementiert", u"barcode type is not implemented"},
        {0x80040140, u"Der Barcode passt nicht in das vorgegebene Rechteck",
         u"barcode does not fit into bounding rectangle"},
        {0x8007000b, u"Das Datenformat ist unguelig", u"Invalid data format"},
        {0x8007000d, u"Der Barcode enthaelt nicht erlaubte Zeichen", u"barcode contains wrong characters"},
        {0x80070032, u"Composite Component werden im gewaehlten Barcode Typ nicht unterstuetzt",
         u"Composite Component not supported for selected bar code type"},
        {0x80070057,
         u"Der Barcode-Typ ist nicht unterstuetzt oder es wurde ein ungueltiger Paramter entdeckt",
         u"unsupported bar code or invalid parameter/unsupported value"},
        {0x8007007a, u"Der Input String ist zu lang fuer den Barcode-Typ", u"barcode input string too long"},
        {0x800710d2, u"Der Barcode Input String ist leer",
         u"barcode input string doesn't contains any character"},
        {0x800719e2, u"Die Ruhezohne ist zu klein fuer vertikalen Traegerbalken",
         u"Quiet zone too small for vertical bearer bars"},
        {0x8007203c, u"Die CodePage ist ungueltige oder zuzulaessige Zeichen",
         u"Invalid code page (code page not available) or invalid characters"},
        {0x800736e0, u"Unzulaessiges Zeichen fuer ein hexadezimales Digit",
         u"Invalid character for hexadecimal digit"},
        {0x80090004, u"Der Barcode enthaelt nicht die richtige Anzahl an Zeichen",
         u"barcode contains wrong number of input characters"},
        {0x80090005,
         u"Der Barcode enthaelt nicht die richtige Anzahl an Zeichen in Kombination mit  Composite Component",
         u"barcode contains wrong number of input characters in combination with Composite Component."},
        {0x8009700c, u"Die Input-Daten besitzen ein ungueltiges Check Digit",
         u"Wrong check digit in input data"},
        {-14442, u"Der Barcode-Typ SSCC18 erwartet als Eingabe exakt 18 Stellen",
         u"barcode SSCC18 expects exact 18 digits"},
        {-14441, u"Der Barcode-Typ SSCC18+CD erwartet als Eingabe exakt 17 Stellen",
         u"barcode SSCC18+CD expects exact 17 digits"},
    };
    // Switching the language for each code shows that the text is chosen at the time of the call.
    for (const Case& c : cases) {
        SysLog.setLanguageGER();
        EXPECT_EQ(BCGetError_Text(c.code), StringC(c.german));
        SysLog.setLanguageENG();
        EXPECT_EQ(BCGetError_Text(c.code), StringC(c.english));
    }
    // The low 32 bits alone are not the code.
    EXPECT_NE(BCGetError_Text(static_cast<std::int32_t>(0x8007000d)),
              StringC(u"barcode contains wrong characters"));
    // An unknown code still gives a text, with the number in decimal. The rest of it is left open
    // here.
    EXPECT_TRUE(BCGetError_Text(1234).toStdUtf8String().starts_with("barcode error: 1234 "));
    SysLog.setLanguageGER();
    EXPECT_TRUE(BCGetError_Text(1234).toStdUtf8String().starts_with("Barcode Fehler: 1234 "));
    SysLog.setLanguageENG();
}

TEST_F(BarcodeEncoding, SSCC18TakesExactLengths)
{
    KVBarcodeDefinitionC sscc = completed(u"SSCC18");
    KVBarcodeResultC result;
    // After completion SSCC18 adds its check digit itself and wants exactly 17 digits, so 4 are
    // refused with -14441. With check digit NONE the caller has to supply all 18, and the 17 that
    // were right before fail with -14442.
    try {
        sscc.buildMetaText(u"1234", result);
        FAIL();
    } catch (const KVBarcodeDefinitionC::Exception& e) {
        EXPECT_EQ(e.getCode(), -14441);
    }
    sscc.setCheckDigit(u"NONE");
    try {
        sscc.buildMetaText(u"12345678901234567", result);
        FAIL();
    } catch (const KVBarcodeDefinitionC::Exception& e) {
        EXPECT_EQ(e.getCode(), -14442);
    }
}

TEST_F(BarcodeEncoding, QRCodeCharacterSetAndEscapes)
{
    KVBarcodeDefinitionC latin = completed(u"QRCODE");
    KVBarcodeResultC result;
    latin.buildMetaText(u"\u00c4", result);
    auto reading = symbolreader::read(rowsOf(result), Layout::PerModule, Format::QRCode);
    EXPECT_EQ(reading.bytes, "\xc4");

    KVBarcodeDefinitionC utf8;
    utf8.setType(u"QRCODE");
    // Without this setting the character is stored as the single Latin-1 byte c4, as in the
    // reading above.
    utf8.setQRCharset(u"UTF8");
    utf8.completeDefinition();
    utf8.buildMetaText(u"\u00c4", result);
    reading = symbolreader::read(rowsOf(result), Layout::PerModule, Format::QRCode);
    EXPECT_EQ(reading.text, "\u00c4");

    // A text that begins with an escape is decoded; one that does not, is not.
    latin.buildMetaText(u"\\x41B", result);
    // An escape takes exactly two hex digits, so the B behind \x41 stays a letter.
    EXPECT_EQ(symbolreader::read(rowsOf(result), Layout::PerModule, Format::QRCode).text, "AB");
    latin.buildMetaText(u"B\\x41", result);
    EXPECT_EQ(symbolreader::read(rowsOf(result), Layout::PerModule, Format::QRCode).text, "B\\x41");

    // In Utf8 mode the character becomes its two bytes c3 84, one escape each. CodeUnits writes
    // its code c4 directly. In both a consumer gets pure ASCII.
    EXPECT_EQ(bytes(EscapeSequenceStringEncoder::encode(u"\u00c4\ue001", EscapeSequenceStringEncoder::Utf8)),
              "\\xc3\\x84\\F");
    EXPECT_EQ(bytes(EscapeSequenceStringEncoder::encode(u"\u00c4", EscapeSequenceStringEncoder::CodeUnits)),
              "\\xc4");
    // Decoding is for the lower-case \x form. The upper-case \X41 is not turned into an A.
    EXPECT_EQ(InputStringEscapeSequenceDecoder::unescape(u"\\x41\\\\\\X41"), StringC(u"A\\\\X41"));
}

// Characters beyond the Basic Multilingual Plane are surrogate pairs in the text: each pair is the
// four UTF-8 bytes of its character. A surrogate without its partner is encoded as U+FFFD with one
// warning for the run; nothing ends it.
TEST_F(BarcodeEncoding, UTF8QRCodeEncodesCharactersNotCodeUnits)
{
    KVBarcodeDefinitionC utf8;
    utf8.setType(u"QRCODE");
    utf8.setQRCharset(u"UTF8");
    utf8.completeDefinition();
    struct Case
    {
        std::u16string value;
        std::string text;
    };
    // A pair is a high surrogate followed by a low one. In the last row they stand the other way
    // round, so neither has a partner and two U+FFFD come out. Literals are split where the next
    // letter would count as a hex digit.
    const Case cases[] = {
        {u"Smile \U0001F600 here", "Smile \U0001F600 here"},
        {u"\U00020000\U0001F600", "\U00020000\U0001F600"},
        {u"a\xD83D"
         u"b",
         "a\uFFFDb"},
        {u"\xDE00"
         u"a\xD83D",
         "\uFFFDa\uFFFD"},
        {u"\xDE00\xD83D", "\uFFFD\uFFFD"},
    };
    KVBarcodeResultC result;
    for (const Case& c : cases) {
        ASSERT_NO_THROW(utf8.buildMetaText(StringC(c.value), result)) << c.text;
        EXPECT_EQ(symbolreader::read(rowsOf(result), Layout::PerModule, Format::QRCode).text, c.text);
    }
    // The last three cases hold five unpaired surrogates between them, and still there is one
    // warning.
    EXPECT_EQ(occurrences(logged(), "unpaired surrogate in the data of a UTF-8 QR code encoded as U+FFFD"), 1)
        << logged();

    // The input that showed the fault, as the barcode fuzz harness reads it: settings line, value.
    const std::string input =
        ScratchDirectory::read(BREVANTIS_SOURCE_DIR "/tests/fuzz/repro/barcode/qr-utf8-emoji.bin");
    // The first line holds the settings, and everything after the line feed is the value in UTF-8.
    // The settings are compared, not parsed, because the definition above already has them.
    const std::size_t lineEnd = input.find('\n');
    ASSERT_EQ(input.substr(0, lineEnd), "TYPE=QRCODE;QRCHARSET=UTF8");
    utf8.buildMetaText(StringC::fromUtf8String(input.substr(lineEnd + 1)), result);
    EXPECT_EQ(symbolreader::read(rowsOf(result), Layout::PerModule, Format::QRCode).text, "\U0001F600");

    EXPECT_EQ(bytes(EscapeSequenceStringEncoder::encode(u"\U0001F600\ue001\xD83D",
                                                        EscapeSequenceStringEncoder::Utf8)),
              "\\xf0\\x9f\\x98\\x80\\F\\xef\\xbf\\xbd");
    // Starts as true to show that encode also writes false and does not just leave the flag alone.
    bool replaced = true;
    EscapeSequenceStringEncoder::encode(u"\U0001F600", EscapeSequenceStringEncoder::Utf8, replaced);
    EXPECT_FALSE(replaced);
    EscapeSequenceStringEncoder::encode(u"\xD83D", EscapeSequenceStringEncoder::Utf8, replaced);
    EXPECT_TRUE(replaced);
}

TEST_F(BarcodeEncoding, RFIDAndTypesWithoutKit)
{
    KVBarcodeDefinitionC rfid = completed(u"RFID");
    rfid.setDataLength(u"4");
    KVBarcodeResultC result;
    // An RFID row holds the data itself, cut to the data length, and no bars.
    rfid.buildMetaText(u"ABCDEFG", result);
    ASSERT_EQ(result.getMetaDataSize(), 1);
    EXPECT_EQ(result.getMetaDataItem(0), StringC(u"ABCD"));

    KVBarcodeDefinitionC none;
    // Type 0 raises no error. The row left by the RFID build is removed and none takes its place.
    none.buildMetaText(u"123", result);
    EXPECT_EQ(result.getMetaDataSize(), 0);
}

// Every drawn symbology reads back as its data, the check digits as the symbology shows them.
TEST_F(BarcodeEncoding, DrawnSymbologiesReadBack)
{
    struct Case
    {
        const char16_t* type;
        const char16_t* data;
        Format format;
        Layout layout;
        // Width of a wide bar against a narrow one, which the reader needs to measure the linear
        // codes. The matrix codes have one module size and use 1.
        double ratio;
        std::string expected;
    };
    // The expected text includes what encoding adds. EAN8 weighs 9638507 to 86 and appends 4.
    // SSCC18 puts 00 in front of the 17 digits and a 2 behind them, 20 digits in all. For EAN13P5
    // the last five digits are the add-on, which the reader returns after a blank. U+E001 in the
    // EAN128 data reads back as the group separator 1d.
    const Case cases[] = {
        {u"2OF5IL", u"1234567895", Format::ITF, Layout::Linear, 3, "1234567895"},
        {u"DPLEIT", u"2132103200012", Format::ITF, Layout::Linear, 3, "21321032000122"},
        {u"DPIDENT", u"56310243031", Format::ITF, Layout::Linear, 3, "563102430313"},
        {u"3OF9", u"ABC-123", Format::Code39, Layout::Linear, 3, "ABC-123"},
        {u"3OF9A", u"Abc+1", Format::Code39, Layout::Linear, 3, "Abc+1"},
        {u"LOGMARS", u"LOG123", Format::Code39, Layout::Linear, 3, "LOG123"},
        {u"CODABAR", u"123456", Format::Codabar, Layout::Linear, 3, "123456"},
        {u"CODE128", u"Hello 123456", Format::Code128, Layout::Linear, 2, "Hello 123456"},
        {u"CODE128A", u"HELLO", Format::Code128, Layout::Linear, 2, "HELLO"},
        {u"CODE128B", u"hello", Format::Code128, Layout::Linear, 2, "hello"},
        {u"CODE128C", u"123456", Format::Code128, Layout::Linear, 2, "123456"},
        {u"EAN128", u"0104012345678901\ue00110ABC", Format::Code128, Layout::Linear, 2,
         "0104012345678901\x1d"
         "10ABC"},
        {u"UCC128", u"10ABC", Format::Code128, Layout::Linear, 2, "10ABC"},
        {u"SSCC18", u"00376104250021234", Format::Code128, Layout::Linear, 2, "00003761042500212342"},
        {u"9OF3", u"CODE93", Format::Code93, Layout::Linear, 2, "CODE93"},
        {u"9OF3A", u"Code93a", Format::Code93, Layout::Linear, 2, "Code93a"},
        {u"EAN8", u"9638507", Format::EAN8, Layout::Linear, 2, "96385074"},
        {u"EAN13", u"400638133393", Format::EAN13, Layout::Linear, 2, "4006381333931"},
        {u"EAN13P5", u"40063813339312345", Format::EAN13, Layout::Linear, 2, "4006381333931 12345"},
        {u"UPC12", u"03600029145", Format::UPCA, Layout::Linear, 2, "036000291452"},
        {u"UPCA", u"03600029145", Format::UPCA, Layout::Linear, 2, "036000291452"},
        {u"UPCAP2", u"0360002914512", Format::UPCA, Layout::Linear, 2, "036000291452 12"},
        {u"UPCE", u"0123456", Format::UPCE, Layout::Linear, 2, "01234565"},
        {u"ISBN13", u"978316148410", Format::EAN13, Layout::Linear, 2, "9783161484100"},
        {u"PDF417", u"PDF417 test 0123456789", Format::PDF417, Layout::Stacked, 2, "PDF417 test 0123456789"},
        {u"QRCODE", u"https://example.com/?q=1", Format::QRCode, Layout::PerModule, 1,
         "https://example.com/?q=1"},
        {u"DATAMATRIX", u"DataMatrix 2026", Format::DataMatrix, Layout::PerModule, 1, "DataMatrix 2026"},
        {u"AZTEC", u"Aztec Code 2026", Format::Aztec, Layout::PerModule, 1, "Aztec Code 2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringC(c.type).toStdUtf8String());
        KVBarcodeDefinitionC definition = completed(c.type);
        KVBarcodeResultC result;
        definition.buildMetaText(c.data, result);
        ASSERT_GT(result.getMetaDataSize(), 0);
        const auto reading = symbolreader::read(rowsOf(result), c.layout, c.format, c.ratio);
        ASSERT_TRUE(reading.valid);
        EXPECT_EQ(reading.text, c.expected);
    }
}

// Binary DataMatrix content, as the franking sends it: "\x" bytes in base 256.
TEST_F(BarcodeEncoding, BinaryDataMatrixKeepsItsBytes)
{
    KVBarcodeDefinitionC dm = completed(u"DATAMATRIX");
    KVBarcodeResultC result;
    dm.buildMetaText(u"\\x00\\x01\\x80\\xff\\x41", result);
    const auto reading = symbolreader::read(rowsOf(result), Layout::PerModule, Format::DataMatrix);
    ASSERT_TRUE(reading.valid);
    // The length is needed because the first byte is 0 and would otherwise end the string at once.
    EXPECT_EQ(reading.bytes, std::string("\x00\x01\x80\xff\x41", 5));
}

// The symbologies without a reader of their own encode, one row each, with their text; MaxiCode
// is 33 rows of 30 modules.
TEST_F(BarcodeEncoding, OtherSymbologiesEncode)
{
    struct Case
    {
        const char16_t* type;
        const char16_t* data;
        // 0 leaves the number open and asks just for at least one row.
        int rows;
    };
    // Codes whose bars differ in height need more than one row: POSTNET5 has two, RM4SCC and the
    // AUSPOST types have three.
    const Case cases[] = {
        {u"CODE11", u"123-45", 1},
        {u"2OF5", u"12345", 1},
        {u"2OF5IATA", u"12345", 1},
        {u"2OF5M", u"12345", 1},
        {u"2OF5DL", u"12345", 1},
        {u"2OF5IND", u"12345", 1},
        {u"PLESSEY", u"12AB", 1},
        {u"MSI", u"12345", 1},
        {u"MAXICODE", u"MaxiCode 2026", 33},
        {u"PDF417TRUNC", u"PDF417", 0},
        {u"POSTNET5", u"12345", 2},
        {u"RM4SCC", u"SN34RD1A", 3},
        {u"PZN8", u"1234562", 1},
        {u"EAN14", u"1234567890123", 1},
        {u"CODABLOCKF", u"Codablock", 0},
        {u"NVE18", u"00376104250021234", 1},
        {u"PHARMA1", u"1234", 1}, {u"FLATTERMARKEN", u"1234", 1}, {u"AUSPOSTCUSTOM", u"12345678", 3}, {u"AUSPOSTROUTING", u"12345678", 3}, {u"PHARMA2", u"1234", 0},
        {u"RSS14", u"2001234567890", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringC(c.type).toStdUtf8String());
        KVBarcodeDefinitionC definition = completed(c.type);
        KVBarcodeResultC result;
        definition.buildMetaText(c.data, result);
        if (c.rows > 0) {
            EXPECT_EQ(result.getMetaDataSize(), c.rows);
        } else {
            EXPECT_GT(result.getMetaDataSize(), 0);
        }
    }
    KVBarcodeDefinitionC maxi = completed(u"MAXICODE");
    KVBarcodeResultC result;
    maxi.buildMetaText(u"MaxiCode", result);
    EXPECT_EQ(result.getMetaDataItem(0).length(), 30);

    // Completion has to succeed. The data is refused in buildMetaText, and by an exception, not by
    // an empty result.
    KVBarcodeDefinitionC pzn7 = completed(u"PZN7");
    EXPECT_THROW(pzn7.buildMetaText(u"123456", result), KVBarcodeDefinitionC::Exception);
}
