// The window text of a franked letter and the hex writers of the franking DataMatrix content; the
// hex bytes are judged against the standard library's UTF-8 encoding of the same text.
#include <gtest/gtest.h>

#include <codecvt>
#include <cstdio>
#include <locale>
#include <string>
#include <vector>

#include "postage/FrankingTexts.h"
#include "postage/SendungsInfo.h"

namespace {

std::string text(const StringC& value)
{
    return value.toStdUtf8String();
}

// Sets just the fields the cases vary, plus a fixed 00A1 and postcode 53113 that reappear in each
// expected text. The postage goes in as text so that a value such as 0.455 reaches the decimal
// type without a detour through binary floating point.
dp_SendungsFreimachungsInfo franked(int statement, int shipment, const char16_t* posted, const char* postage)
{
    dp_SendungsFreimachungsInfo result;
    result.EntgeltabrechnungsNr = statement;
    result.Mehrzweckfeld = StringC(u"00A1");
    result.SendungsNr = shipment;
    result.Einlieferungstag = StringC(posted);
    result.PLZEinlieferung = StringC(u"53113");
    result.Entgelt = DecimalFloat(StringC::fromUtf8String(postage));
    return result;
}

TEST(FrankingTextsTest, WindowTextShowsNumbersDateInducerAndCutPostage)
{
    struct Case
    {
        int statement, shipment;
        const char16_t* posted;
        const char* postage;
        const char* window;
    };
    // The first row shows the layout: statement padded to three digits, multi-purpose field,
    // shipment padded to five, day, then postcode with month and two-digit year, and the postage.
    // Padding is a minimum width, so 1234 and 123456 keep all their digits. Postage is cut, not
    // rounded: 0.999 becomes 0,99. Date parts that are absent turn into 00, and the single digits
    // of 5.6.2024 are filled up to 05 and 06.
    const std::vector<Case> cases = {
        {7, 42, u"05.06.2024", "0.455", "007/00A1/00042/05//53113-06.24/0,45EUR"},
        {7, 42, u"05.06.2024", "1.0", "007/00A1/00042/05//53113-06.24/1,00EUR"},
        {1234, 123456, u"5.6.2024", "12.5", "1234/00A1/123456/05//53113-06.24/12,50EUR"},
        {0, 0, u"31.12.2099", "0.999", "000/00A1/00000/31//53113-12.99/0,99EUR"},
        {7, 1, u"", "0.95", "007/00A1/00001/00//53113-00.00/0,95EUR"},
        {7, 1, u"05.06", "0.95", "007/00A1/00001/05//53113-06.00/0,95EUR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(ErstelleFensterText(franked(c.statement, c.shipment, c.posted, c.postage))), c.window)
            << c.window;
}

TEST(FrankingTextsTest, StringHexIsTheUtf8OfTheText)
{
    // The result is readable text, a backslash, an x and two hex digits for one UTF-8 byte. The
    // letter here is U+00C4, which takes the two bytes C3 84.
    EXPECT_EQ(text(String2HexText(StringC(u"Ä"))), "\\xc3\\x84");
    EXPECT_EQ(text(String2HexText(StringC())), "");
    // Covers UTF-8 sequences of one to four bytes. The last character is a surrogate pair in
    // UTF-16, which has to be joined into one code point before it is encoded.
    const std::u16string sample = u"DV-Freimachung Straße 12 €\U0001F600";
    std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> utf8;
    std::string expected;
    // The byte is taken as unsigned because a negative char would be widened with its sign and
    // print as ffffffc3 instead of c3.
    for (unsigned char byte : utf8.to_bytes(sample)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        expected += hex;
    }
    EXPECT_EQ(text(String2HexText(StringC(sample.c_str()))), expected);
}

TEST(FrankingTextsTest, IntegerHexWritesTheLowestBytesMostSignificantFirst)
{
    EXPECT_EQ(text(Int2HexText(0x1A2B, 3)), "\\x00\\x1a\\x2b");
    EXPECT_EQ(text(Int2HexText(0x1A2B, 1)), "\\x2b");
    EXPECT_EQ(text(Int2HexText(0x0102030405060708LL, 8)), "\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08");
    // Negative numbers keep their two's complement form, so the upper bytes fill with ff.
    EXPECT_EQ(text(Int2HexText(-2, 3)), "\\xff\\xff\\xfe");
    // A byte count of zero or less yields an empty text.
    EXPECT_EQ(text(Int2HexText(5, 0)), "");
    EXPECT_EQ(text(Int2HexText(5, -1)), "");
    // Each call gives a text of its own.
    StringC const first = Int2HexText(1, 1);
    StringC const second = Int2HexText(2, 1);
    EXPECT_EQ(text(first), "\\x01");
    EXPECT_EQ(text(second), "\\x02");

    // This writer uses upper case digits, whereas Int2HexText uses lower case; the expected texts
    // have to respect that.
    EXPECT_EQ(text(BigUnsignedInt2HexText(Bigint(0x1A2B), 3)), "\\x00\\x1A\\x2B");
    EXPECT_EQ(text(BigUnsignedInt2HexText(Bigint(0), 2)), "\\x00\\x00");
    // ABC has an odd number of hex digits, so a zero goes in front to complete the byte: 0A BC.
    EXPECT_EQ(text(BigUnsignedInt2HexText(Bigint(0xABC), 2)), "\\x0A\\xBC");
    EXPECT_EQ(text(BigUnsignedInt2HexText(Bigint(0x123456), 2)), "\\x34\\x56");
    // The number is 2 to the power of 128 minus 1, sixteen bytes of FF, which no 64-bit integer
    // could hold. Asking for 17 bytes adds one leading 00.
    EXPECT_EQ(
        text(BigUnsignedInt2HexText(Bigint(std::string("340282366920938463463374607431768211455")), 17)),
        "\\x00" + [] {
            std::string all;
            for (int i = 0; i < 16; ++i)
                all += "\\xFF";
            return all;
        }());
    EXPECT_EQ(text(BigUnsignedInt2HexText(Bigint(7), 0)), "");
}

} // namespace
