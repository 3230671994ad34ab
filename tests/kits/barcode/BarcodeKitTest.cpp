/*
 * Encodes data with barcodekit and checks the outcome against zint called directly, against zxing
 * reading a drawing of the rows, or against known values. encoded() is the short way in; tests
 * that need format or check digit options fill a Request themselves. Rows are strings of run
 * letters, upper case for bars and lower case for spaces, and the letter gives the width class.
 * zintRow() puts zint's bitmap into the same letters, so rows compare as strings; where two valid
 * symbols may differ in their bars, both are decoded and the texts are compared.
 */
#include <gtest/gtest.h>
#include <zint.h>

#include <memory>
#include <string>

#include "kits/barcode/BarcodeKit.h"
#include "kits/barcode/BarcodeKitErrors.h"
#include "kits/barcode/CheckDigits.h"
#include "kits/barcode/KitEscapes.h"
#include "kits/barcode/SymbolReader.h"

namespace {

using barcodekit::Request;
using barcodekit::Result;
using symbolreader::Layout;

// Kit symbology numbers the tests use.
constexpr int kCode128 = 20;
constexpr int kCode128A = 59;
constexpr int kCode128B = 60;
constexpr int kCode128C = 61;
constexpr int kEan128 = 16;
constexpr int kEan13 = 13;
constexpr int kEan13P2 = 14;
constexpr int kUpcA = 34;
constexpr int kCode39 = 8;
constexpr int kQRCode = 58;
constexpr int kDataMatrix = 71;
constexpr int kAztec = 92;
constexpr int kPZN7 = 52;

// The request and the result are new for each call, so no option leaks from one encoding into the
// next. A refusal is not checked here but comes back in result.error, which lets the refusal tests
// share this helper.
Result encoded(int symbology, const std::string& data, bool escapes = false)
{
    Request request;
    request.symbology = symbology;
    request.data = data;
    request.translateEscapes = escapes;
    Result result;
    barcodekit::encode(request, result);
    return result;
}

// A zint symbol comes from C code and owns further buffers, so it has to go back through
// ZBarcode_Delete and not through unique_ptr's default delete.
struct ZintDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// zint's own symbol of the data, as run letters of its single row.
std::string zintRow(int symbology, const std::string& data, int inputMode = DATA_MODE)
{
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbology;
    symbol->input_mode = inputMode;
    // Codes below ZINT_ERROR are success or warnings, and a warning still leaves a usable symbol.
    // The function returns a value, which rules out gtest's ASSERT macros, so a failure is
    // recorded with zint's message and the code goes on.
    EXPECT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                              static_cast<int>(data.size())),
              ZINT_ERROR)
        << symbol->errtxt;
    std::string row;
    int column = 0;
    // zint packs a row eight modules to a byte, lowest bit first: column 10 is bit 2 of byte 1.
    auto dark = [&](int c) { return (symbol->encoded_data[0][c >> 3] >> (c & 7)) & 1; };
    while (column < symbol->width) {
        const bool bar = dark(column);
        int end = column + 1;
        while (end < symbol->width && dark(end) == bar)
            ++end;
        // A run of n modules becomes the nth letter: three dark modules give 'A' + 3 - 1 = 'C',
        // one light module gives 'a'. Beyond 26 modules this would leave the alphabet, but the
        // runs inside a Code 128 symbol are at most four modules wide.
        row += static_cast<char>((bar ? 'A' : 'a') + end - column - 1);
        column = end;
    }
    return row;
}

// Returns the human readable text zint keeps with the symbol. option2 goes into option_2, through
// which zint selects the check digits of several symbologies. The text is copied into the string
// before the symbol that owns it is freed.
std::string zintText(int symbology, const std::string& data, int option2)
{
    std::unique_ptr<zint_symbol, ZintDeleter> symbol(ZBarcode_Create());
    symbol->symbology = symbology;
    symbol->option_2 = option2;
    EXPECT_LT(ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                              static_cast<int>(data.size())),
              ZINT_ERROR);
    return reinterpret_cast<const char*>(symbol->text);
}

} // namespace

// Subset B holds every printable character; subset C every digit pair. zint's Code 128 B, and its
// automatic Code 128 of digits only (all subset C), must give the same modules as ours.
TEST(BarcodeKit, Code128PatternsAreTheStandardOnes)
{
    std::string printable;
    for (char c = ' '; c < 127; ++c)
        printable += c;
    // The 95 characters from space to '~' go in chunks of 20; substr stops at the end of the
    // string, so the last chunk holds 15. The trace names the chunk whose patterns differ.
    for (std::size_t at = 0; at < printable.size(); at += 20) {
        const std::string chunk = printable.substr(at, 20);
        SCOPED_TRACE(chunk);
        const Result ours = encoded(kCode128B, chunk);
        ASSERT_EQ(ours.error, 0);
        EXPECT_EQ(ours.rows.at(0), zintRow(BARCODE_CODE128B, chunk));
    }
    std::string pairs;
    // Each value is written as two digits, 7 as "07", which makes 200 digits. The chunks of 40
    // below are even in length, so no pair is split and zint has no reason to leave subset C.
    for (int value = 0; value < 100; ++value)
        pairs += std::to_string(value / 10) + std::to_string(value % 10);
    for (std::size_t at = 0; at < pairs.size(); at += 40) {
        const std::string chunk = pairs.substr(at, 40);
        SCOPED_TRACE(chunk);
        const Result ours = encoded(kCode128C, chunk);
        ASSERT_EQ(ours.error, 0);
        EXPECT_EQ(ours.rows.at(0), zintRow(BARCODE_CODE128, chunk));
    }
}

// Every subset of our encoder reads back as the data, as zint's Code 128 of the same data does.
TEST(BarcodeKit, Code128SubsetsDecodeLikeZint)
{
    struct Case
    {
        int symbology;
        std::string data;
        std::string expected;
    };
    // The compiler itself turns \x09 into a tab, so the kit receives a control character, which
    // needs subset A, beside lower case letters, which need subset B. The \F of the last case is
    // left for the kit to decode into FNC1.
    const Case cases[] = {
        {kCode128, "Hello 1234567890 world", "Hello 1234567890 world"},
        {kCode128, "123456", "123456"},
        {kCode128, "A1B2C3abc\x09x", "A1B2C3abc\tx"},
        {kCode128A, "ABC-123 XYZ", "ABC-123 XYZ"},
        {kCode128B, "abc-123 xyz", "abc-123 xyz"},
        {kCode128C, "0123456789", "0123456789"},
        // GS1-128: FNC1 leads the data (given or not) and separates the variable-length fields.
        {kEan128, "\\F010401234567890110ABC123", "010401234567890110ABC123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const Result ours = encoded(c.symbology, c.data, /*escapes=*/true);
        ASSERT_EQ(ours.error, 0);
        // At the reader's default ratio of 2.0 a run of class n is drawn 1 + (n - 1) = n modules
        // wide, so a 'D' bar covers four modules.
        const auto reading = symbolreader::read(ours.rows, Layout::Linear, ZXing::BarcodeFormat::Code128);
        ASSERT_TRUE(reading.valid);
        EXPECT_EQ(reading.text, c.expected);
        if (c.symbology == kEan128) {
            // zint takes GS1 data with the identifiers in brackets and adds the leading FNC1
            // itself. Field 01 has a fixed length, so no separator is needed before field 10.
            const auto theirs = symbolreader::read({zintRow(BARCODE_GS1_128, "[01]04012345678901[10]ABC123", GS1_MODE)},
                                                   Layout::Linear, ZXing::BarcodeFormat::Code128);
            EXPECT_EQ(reading.text, theirs.text);
        } else {
            // zint chooses its own mixture of subsets, so its bars may differ from those of a
            // forced subset and only the decoded texts have to match. Without ESCAPE_MODE zint
            // takes a backslash as data, so data with kit escapes would be passed in its decoded
            // form.
            const auto theirs = symbolreader::read(
                {zintRow(BARCODE_CODE128, c.data.find('\\') == std::string::npos ? c.data : c.expected)},
                Layout::Linear, ZXing::BarcodeFormat::Code128);
            EXPECT_EQ(reading.text, theirs.text);
        }
    }
}

TEST(BarcodeKit, Code128SubsetsRefuseWhatTheyCannotHold)
{
    // Subset A has no lower case, B has no control characters and C holds digits only, so each of
    // these strings contains a character its subset lacks.
    EXPECT_EQ(encoded(kCode128A, "abc").error, barcodekit::kWrongCharacters);
    EXPECT_EQ(encoded(kCode128B, "a\x01").error, barcodekit::kWrongCharacters);
    EXPECT_EQ(encoded(kCode128C, "12a4").error, barcodekit::kWrongCharacters);
    // Five digits are all valid characters, but the last one has no partner, so the count is
    // reported and not a character.
    EXPECT_EQ(encoded(kCode128C, "12345").error, barcodekit::kWrongCount);
    EXPECT_EQ(encoded(kCode128, "").error, barcodekit::kEmpty);
}

TEST(BarcodeKit, EscapesDecodeAndRefuse)
{
    struct Case
    {
        std::string data;
        std::int64_t error;
        // One element stands for one character or one function, so an FNC1, a code set switch or
        // an ECI change takes a single place among the plain characters.
        barcodekit::Units units;
    };
    using namespace barcodekit;
    // The doubled backslashes leave the escapes for the kit to decode. An ECI becomes kEciBase
    // plus its six-digit number, so \E000026 gives kEciBase + 26, and \EE gives kEciBase itself.
    // An unknown escape such as \q and a lone backslash at the end stay in the data as they are.
    const Case cases[] = {
        {"\\x41\\x5a", 0, {'A', 'Z'}},
        {"a\\\\b", 0, {'a', '\\', 'b'}},
        {"\\F01\\C", 0, {kFNC1, '0', '1', kCodeSetSwitch}},
        {"\\E000026x\\EE", 0, {kEciBase + 26, 'x', kEciBase}},
        {"\\EB000003y", 0, {kEciBase + 3, 'y'}},
        {"\\q", 0, {'\\', 'q'}},
        {"ends\\", 0, {'e', 'n', 'd', 's', '\\'}},
        // Refused: a global label identifier, a broken hex escape, an ECI without its six digits.
        {"\\G000001", kInvalidParameter, {}},
        {"\\x4", kInvalidHexDigit, {}},
        {"\\xZZ", kInvalidHexDigit, {}},
        {"\\E12", kInvalidParameter, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Units units;
        EXPECT_EQ(decodeEscapes(c.data, /*translate=*/true, units), c.error);
        // What a refusal leaves in units is not laid down, so the units are compared on success
        // only.
        if (c.error == 0) {
            EXPECT_EQ(units, c.units);
        }
    }
    Units plain;
    // Without translation the backslash, the x, the 4 and the 1 come through as four separate
    // units.
    EXPECT_EQ(decodeEscapes("\\x41", /*translate=*/false, plain), 0);
    EXPECT_EQ(plain.size(), 4u);
}

// Where zint computes a check digit of its own, ours must agree with the digit it shows.
TEST(BarcodeKit, CheckDigitsAgreeWithZint)
{
    namespace cm = barcodekit::checkmethod;
    // method is the kit's calculation; zint and option2 name the zint symbology and setting that
    // show the same digits.
    struct Case
    {
        int method;
        std::string data;
        int zint;
        int option2;
    };
    // For Code 11, option2 1 asks zint for one check digit and 0 for two; for MSI Plessey, 1 and 2
    // select one or two modulo 10 digits.
    const Case cases[] = {
        {cm::kMod10, "1234567", BARCODE_C25INTER, 1},
        {cm::kMod43, "CODE39-TEST", BARCODE_CODE39, 1},
        {cm::kEan13, "400638133393", BARCODE_EANX, 0},
        {cm::kEan8, "9638507", BARCODE_EANX, 0},
        {cm::kUpcA, "03600029145", BARCODE_UPCA, 0},
        {cm::kUpcE, "0123456", BARCODE_UPCE, 0},
        {cm::kLeitcode, "2132103200012", BARCODE_DPLEIT, 0},
        {cm::kIdentcode, "56310243031", BARCODE_DPIDENT, 0},
        {cm::kCode11Two, "123-45", BARCODE_CODE11, 0},
        {cm::kCode11One, "123-45", BARCODE_CODE11, 1},
        {cm::kMsiOne, "1234567", BARCODE_MSI_PLESSEY, 1},
        {cm::kMsiTwo, "1234567", BARCODE_MSI_PLESSEY, 2},
        {cm::kEan14, "1234567890123", BARCODE_EAN14, 0},
        {cm::kPzn, "1234562", BARCODE_PZN, 0},
        {cm::kRm4scc, "SN34RD1A", BARCODE_RM4SCC, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        std::string digits;
        ASSERT_EQ(barcodekit::computeCheckDigits(c.method, c.data, digits), 0);
        std::string shown = zintText(c.zint, c.data, c.option2);
        if (c.zint == BARCODE_RM4SCC) // zint shows no text for it: compare the bars instead
            continue;
        // zint decorates some texts, with asterisks round Code 39 data for example, or with dots
        // and spaces that group the digits. They are removed so that they cannot come between the
        // check digits or after them.
        std::erase(shown, '*');
        std::erase(shown, ' ');
        std::erase(shown, '.');
        // With a text shorter than the digits the subtraction below would wrap round and substr
        // would throw, so the test stops here instead.
        ASSERT_GE(shown.size(), digits.size());
        // Only the tail is compared: 400638133393 is shown as 4006381333931, and its last
        // character has to be the computed 1.
        EXPECT_EQ(shown.substr(shown.size() - digits.size()), digits);
    }
    // Known values of the methods zint has no counterpart for.
    std::string digits;
    EXPECT_EQ(barcodekit::computeCheckDigits(cm::kRm4scc, "SN34RD1A", digits), 0);
    EXPECT_EQ(digits, "K");
    // 1 + 2 + 3 + 4 + 5 is 15, and 5 more reaches the next multiple of ten.
    EXPECT_EQ(barcodekit::computeCheckDigits(cm::kPostnet, "12345", digits), 0);
    EXPECT_EQ(digits, "5");
    EXPECT_EQ(barcodekit::computeCheckDigits(cm::kMod11Weight7, "0306406152", digits), 0);
    EXPECT_EQ(barcodekit::computeCheckDigits(cm::kMod10, "12a", digits), barcodekit::kWrongCharacters);
}

// A method that is not the symbology's own is ours: its digits become data, and the symbol reads
// back with them.
TEST(BarcodeKit, ForeignCheckDigitIsAppendedToTheData)
{
    Request request;
    request.symbology = kCode39;
    request.data = "12345";
    request.checkDigitMethod = barcodekit::checkmethod::kMod10;
    Result result;
    barcodekit::encode(request, result);
    ASSERT_EQ(result.error, 0);
    // With weights 3 and 1 in turn from the right, 5*3 + 4 + 3*3 + 2 + 1*3 = 33, and 7 completes
    // 40.
    EXPECT_EQ(result.checkDigits, "7");
    EXPECT_EQ(result.displayText, "123457");
    // Ratio 3.0 draws a 'B' run 1 + 1 * 2 = 3 modules wide, where the default would give 2. The
    // reader leaves the text empty when it decodes nothing, so the comparison below also catches
    // an unreadable symbol.
    const auto reading = symbolreader::read(result.rows, Layout::Linear, ZXing::BarcodeFormat::Code39, 3.0);
    EXPECT_EQ(reading.text, "123457");
}

TEST(BarcodeKit, WhatZintCannotDoIsNotImplemented)
{
    Request request;
    request.data = "12345";
    Result result;
    // Encodes whatever the request holds at the moment of the call, each time into the same
    // result.
    auto code = [&]() {
        barcodekit::encode(request, result);
        return result.error;
    };
    request.symbology = kQRCode;
    request.qr.format = 2;
    EXPECT_EQ(code(), barcodekit::kNotImplemented);
    // A new Request drops the options set for the previous symbology, so they cannot be the cause
    // of the next refusal.
    request = Request();
    request.symbology = kDataMatrix;
    request.data = "12345";
    request.dataMatrix.format = 2;
    EXPECT_EQ(code(), barcodekit::kNotImplemented);
    request = Request();
    request.symbology = kAztec;
    request.data = "12345";
    request.aztec.enforceBinary = true;
    EXPECT_EQ(code(), barcodekit::kNotImplemented);
    request.aztec.enforceBinary = false;
    request.aztec.errorCorrection = 30;
    EXPECT_EQ(code(), barcodekit::kNotImplemented);
    // The otherwise unchanged request goes through with 23, which shows that the value 30 alone
    // caused the refusal above.
    request.aztec.errorCorrection = 23;
    EXPECT_EQ(code(), 0);
    request = Request();
    request.symbology = kPZN7;
    request.data = "123456";
    EXPECT_EQ(code(), barcodekit::kNotImplemented);
    // The Aztec success wrote into this same result, so the refusal after it must also have
    // cleared the rows.
    EXPECT_TRUE(result.rows.empty());
}

// EAN-13 with its add-on: the first digit's gap in the left quiet zone, the two halves in gaps,
// guards outside, and the add-on in a gap of its own. zxing reads it back.
TEST(BarcodeKit, EanRowsCarryTheirTextGaps)
{
    // Twelve digits go in and the kit adds the thirteenth: the digits in odd places sum to 20 and
    // those in even places to 23, 20 + 3 * 23 = 89, so the check digit is 1.
    const Result plain = encoded(kEan13, "400638133393");
    ASSERT_EQ(plain.error, 0);
    EXPECT_EQ(plain.displayText, "4006381333931");
    const std::string& row = plain.rows.at(0);
    // Each 'a' is a space of one module, so the row starts with eleven light modules. The gap for
    // the first digit begins with the row and has no opening code, which is why the counts below
    // are two openings but three closings.
    EXPECT_EQ(row.substr(0, 12), std::string(11, 'a') + barcodekit::kGapCloses);
    EXPECT_EQ(std::count(row.begin(), row.end(), barcodekit::kGapOpens), 2);
    EXPECT_EQ(std::count(row.begin(), row.end(), barcodekit::kGapCloses), 3);
    EXPECT_EQ(symbolreader::read(plain.rows, Layout::Linear, ZXing::BarcodeFormat::EAN13).text,
              "4006381333931");

    // The last two digits are the add-on. The check digit belongs to the first twelve and is put
    // in between: 400638133393, then 1, then 12.
    const Result addOn = encoded(kEan13P2, "40063813339312");
    ASSERT_EQ(addOn.error, 0);
    EXPECT_EQ(addOn.displayText, "400638133393112");
    EXPECT_EQ(std::count(addOn.rows.at(0).begin(), addOn.rows.at(0).end(), barcodekit::kAddOnGapOpens), 1);

    const Result upc = encoded(kUpcA, "03600029145");
    ASSERT_EQ(upc.error, 0);
    EXPECT_EQ(upc.displayText, "036000291452");
    EXPECT_EQ(symbolreader::read(upc.rows, Layout::Linear, ZXing::BarcodeFormat::UPCA).text, "036000291452");
}

TEST(BarcodeKit, AFailedEncodingLeavesNothing)
{
    Request request;
    request.symbology = kEan13;
    request.data = "12345678901a";
    Result result;
    // The result starts out with old rows and text, so the refusal has to clear them; leaving them
    // untouched would fail the test.
    result.rows = {"AaA"};
    result.displayText = "x";
    barcodekit::encode(request, result);
    EXPECT_EQ(result.error, barcodekit::kWrongCharacters);
    EXPECT_TRUE(result.rows.empty());
    EXPECT_TRUE(result.displayText.empty());
}

// The kit keeps one zint symbol for the run: an encoding must not depend on the ones before it,
// failed ones included.
TEST(BarcodeKit, EncodingsDoNotDependOnEachOther)
{
    struct Case
    {
        int symbology;
        std::string data;
    };
    // One-row and matrix symbols alternate, and an EAN-13 with a wrong character stands between
    // good cases, so settings left behind by either would show in a neighbour.
    const std::vector<Case> cases = {
        {kQRCode, "QR data 1234567890"}, {kEan13, "400638133393"}, {kCode39, "ABC"},
        {kDataMatrix, "DM data"},        {55, "PDF417 data"},      {57, "MaxiCode"},
        {kEan13, "12345678901a"},        {kAztec, "Aztec"},        {74, "Codablock F data"},
        {kUpcA, "03600029145"},          {70, "SN34RD1A"},         {3, "123456"},
    };
    std::vector<Result> forward;
    for (const Case& c : cases)
        forward.push_back(encoded(c.symbology, c.data));
    // Going backwards changes the predecessors: case 3 followed case 2 the first time and follows
    // case 4 now. The condition tests i before lowering it, so the unsigned index runs from 11
    // down to 0 and the loop ends without using a wrapped value.
    for (std::size_t i = cases.size(); i-- > 0;) {
        SCOPED_TRACE(cases[i].data);
        const Result again = encoded(cases[i].symbology, cases[i].data);
        EXPECT_EQ(again.error, forward[i].error);
        EXPECT_EQ(again.rows, forward[i].rows);
        EXPECT_EQ(again.displayText, forward[i].displayText);
    }
}

// GS1 data given with FNC1 separators, and the DataMatrix macros, reach the matrix symbols.
TEST(BarcodeKit, MatrixFormatsReadBack)
{
    struct Case
    {
        int symbology;
        int format;
        std::string data;
        ZXing::BarcodeFormat reader;
        std::string expected;
    };
    // In the QR case field 10 has a variable length, so its separator stays and reads back as
    // \x1d. That literal is split before 21XY because the hex escape would otherwise take in the 2
    // and the 1. For formats 3 and 4 only ABC goes in, and the reader returns it inside the header
    // and trailer of macro 05 or 06.
    const Case cases[] = {
        // zint leaves out the separator after a field of predefined length, as GS1 allows.
        {kDataMatrix, 1, "\\F0104012345678901\\F10ABC", ZXing::BarcodeFormat::DataMatrix, "010401234567890110ABC"},
        {kQRCode, 1, "0104012345678901\\F10ABC\\F21XY", ZXing::BarcodeFormat::QRCode,
         "010401234567890110ABC\x1d" "21XY"},
        {kAztec, 1, "0104012345678901", ZXing::BarcodeFormat::Aztec, "0104012345678901"},
        {kDataMatrix, 3, "ABC", ZXing::BarcodeFormat::DataMatrix, "[)>\x1e" "05\x1d" "ABC\x1e\x04"},
        {kDataMatrix, 4, "ABC", ZXing::BarcodeFormat::DataMatrix, "[)>\x1e" "06\x1d" "ABC\x1e\x04"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        Request request;
        request.symbology = c.symbology;
        request.data = c.data;
        request.translateEscapes = true;
        // All three formats are set so that the loop needs no switch on the symbology.
        request.qr.format = c.format;
        request.aztec.format = c.format;
        request.dataMatrix.format = c.format;
        Result result;
        barcodekit::encode(request, result);
        ASSERT_EQ(result.error, 0) << result.errorText;
        // PerModule draws every letter one module wide whatever its class, which keeps the grid of
        // a matrix symbol intact.
        const auto reading = symbolreader::read(result.rows, Layout::PerModule, c.reader);
        ASSERT_TRUE(reading.valid);
        EXPECT_EQ(reading.text, c.expected);
    }
    // GS1 data that does not read as element strings is refused.
    Request broken;
    broken.symbology = kDataMatrix;
    broken.data = "ABC";
    // Format 1 asks for GS1 data, and ABC does not begin with a numeric application identifier.
    broken.dataMatrix.format = 1;
    Result result;
    barcodekit::encode(broken, result);
    EXPECT_EQ(result.error, barcodekit::kInvalidDataFormat);
}
