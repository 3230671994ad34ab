// The franking id: its prefix from procedure, customer and statement number, its printed form and its
// check digit, checked against worked examples and ids printed in Deutsche Post's public material.
#include <gtest/gtest.h>

#include <string>

#include "core/BytestringC.h"
#include "postage/FrankierID.h"

namespace {

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Builds the prefix and hands back its raw value, so the table below compares plain strings. The
// value has 13 hex digits: two for the procedure, seven for the customer, four for the statement.
std::string prefixOf(unsigned procedure, const char16_t* customer, unsigned statement)
{
    return utf8(FrankierIdPrefix(procedure, StringC(customer), statement).Value());
}

TEST(FrankierId, PrefixJoinsProcedureCustomerAndStatementNumber)
{
    struct Row
    {
        unsigned procedure;
        const char16_t* customer;
        unsigned statement;
        std::string prefix;
        const char* why;
    };
    // Traced for the first row: procedure 1 gives 01, customer 123 is hex 7B and fills seven
    // digits as 000007B, statement 7 gives 0007. In the third row 50123456 is what remains of the
    // ten digits, hex 2FCD2C0. In the fifth, 256 and 65536 have zeros in the bytes that are kept,
    // so both parts come out as zeros.
    const Row rows[] = {
        {1, u"123", 7, "01000007B0007", "the worked example"},
        {1, u"99999999", 1, "015F5E0FF0001", "eight digits fit into seven hex digits"},
        {1, u"5012345678", 1, "012FCD2C00001", "only the first eight characters count"},
        {1, u"ABCDEFGH", 1, "0100000000001", "letters count as zero digits"},
        {256, u"1", 65536, "0000000010000", "procedure and statement keep their lowest bytes"},
        {0x2A, u"255", 0xBEEF, "2A00000FFBEEF", "hex digits are upper case"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(prefixOf(row.procedure, row.customer, row.statement), row.prefix);
    }
}

TEST(FrankierId, Int2HexGivesTwoLowerCaseDigitsPerByteAndFreshTextEachCall)
{
    const StringC one = FrankierIdPrefix::Int2Hex(0x1A2B, 2);
    const StringC two = FrankierIdPrefix::Int2Hex(0xFF, 1);
    // A negative number is written in two's complement, so -1 in three bytes gives ffffff. The
    // joined text below is therefore 1a2b, ff and ffffff.
    const StringC three = FrankierIdPrefix::Int2Hex(-1, 3);
    // Three results alive together: none overwrites another.
    EXPECT_EQ(utf8(one) + utf8(two) + utf8(three), "1a2bffffffff");
    EXPECT_EQ(utf8(FrankierIdPrefix::Int2Hex(0x0123456789ABCDEFLL, 8)), "0123456789abcdef");
}

TEST(FrankierId, CheckDigitIsTheCrc4OfTheRegisterProcedure)
{
    // The check digit comes back as a hex character, not as a number from 0 to 15, hence the
    // comparison with a character literal.
    EXPECT_EQ(FrankierID::GetCRC4(BytestringC("123456789")), u'E');
    EXPECT_EQ(FrankierID::GetCRC4(BytestringC("abc")), u'6');
}

TEST(FrankierId, PrintedIdHasSixGroupsAndTheCheckDigit)
{
    const FrankierID id(FrankierIdPrefix(1, StringC(u"123"), 7), 42);
    EXPECT_TRUE(id.HasValue());
    // Without its spaces this is the 13-digit prefix 01000007B0007, then the running number 42 as
    // 00002A, then the check digit 1. The groups cut across those parts: the 7 that opens the
    // fifth group still belongs to the statement number.
    EXPECT_EQ(utf8(id.HumanReadableValue()), "01 0000 07B0 00 7000 02A1");

    // The running number keeps its lowest three bytes.
    const FrankierID wrapped(FrankierIdPrefix(1, StringC(u"123"), 7), 1U << 24);
    // 1 << 24 needs a fourth byte, so the three kept bytes are 000000 and the last 7 is the check
    // digit.
    EXPECT_EQ(utf8(wrapped.HumanReadableValue()), "01 0000 07B0 00 7000 0007");
}

TEST(FrankierId, PublishedIdsCarryTheCheckDigitTheProcedureGives)
{
    // Franking ids printed in Deutsche Post's public DV-Freimachung material.
    const char* published[] = {"42 305D A0F2 70 F07F 2E3C", "01 31F7 70C0 11 4017 0998"};
    for (const char* printed : published) {
        SCOPED_TRACE(printed);
        std::string digits;
        for (const char* c = printed; *c != 0; ++c)
            if (*c != ' ')
                digits += *c;
        // An id has 20 digits; the check digit is calculated over the first 19, without the blanks
        // of the printed form, and compared with the last.
        const std::string body = digits.substr(0, 19);
        EXPECT_EQ(FrankierID::GetCRC4(BytestringC(body.c_str())), static_cast<char16_t>(digits.back()));
    }
}

TEST(FrankierId, ADefaultIdHasNoValue)
{
    EXPECT_FALSE(FrankierID().HasValue());
    EXPECT_FALSE(FrankierIdPrefix().HasValue());
    // The running number can be read even while the id has no value, and is 0 then.
    EXPECT_EQ(FrankierID().RunningNumber(), 0U);
}

} // namespace
