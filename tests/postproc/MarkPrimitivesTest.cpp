/*
 * Pins down helpers that turn letter data into marks: a check digit, fixed-width numbers, and
 * stroke or asterisk fields appended to a list. A second group checks a letter's insertions
 * against what an envelope sort system can take. Those tests work through two globals: a settings
 * switch that decides between logging a mismatch and ending the run, and the system log, whose
 * file is read back to see which messages were written.
 */
#include "postproc/MarkPrimitives.h"

#include <gtest/gtest.h>

#include "config/CommonSettings.h"
#include "core/EventLogTestSupport.h"
#include "inserter/MaterialC.h"
#include "outdoc/BVField.h"

namespace {

using eventlog_test::EventLogTest;
using eventlog_test::fileContent;

TEST(MarkPrimitives, CheckDigitOfTheRecursiveModulo10Method)
{
    // The method runs a carry, starting at 0, through its table digit by digit; the check digit is
    // 10 minus the last carry, modulo 10. For 123 the carries are 9, 9 and 4, which gives 6. A
    // letter or a blank makes the whole result empty instead of being skipped.
    const struct
    {
        const char16_t* digits;
        const char16_t* check;
    } cases[] = {{u"", u"0"}, {u"0", u"0"}, {u"12a", u""}, {u"123", u"6"}, {u"1", u"1"}, {u" 1", u""}};
    for (const auto& c : cases)
        EXPECT_EQ(Modulo10e(StringC(c.digits)), StringC(c.check)) << StringC(c.digits).toStdUtf8String();
}

TEST(MarkPrimitives, FixedWidthPadsOrDropsLeadingDigits)
{
    EXPECT_EQ(EnvFillUp(7, 3), StringC(u"007"));
    EXPECT_EQ(EnvFillUp(12345, 3), StringC(u"345"));
    EXPECT_EQ(EnvFillUp(123456, 4), StringC(u"3456"));
    EXPECT_EQ(EnvFillUp(5, 0), StringC());
    EXPECT_EQ(EnvFillUp(5, -1), StringC());
    // The minus sign takes up one of the three places, and the padding zero goes in front of it.
    EXPECT_EQ(EnvFillUp(-5, 3), StringC(u"0-5"));
}

TEST(MarkPrimitives, MarksAreAppendedNeverReplaced)
{
    BVFieldList fields;
    // A value of -3 sets the stroke, so the test is not for a positive number. A value of 0 still
    // adds a field, holding a blank.
    InsertStrokeFieldInList(fields, StringC(u"S"), -3);
    InsertStrokeFieldInList(fields, StringC(u"S"), 0);
    InsertAsterixFieldInList(fields, StringC(u"A"), 1);
    InsertAsterixFieldInList(fields, StringC(), 0);
    ASSERT_EQ(fields.count(), 4);
    EXPECT_EQ(fields[0].Value, StringC(u"_"));
    EXPECT_EQ(fields[1].Value, StringC(u" "));
    EXPECT_EQ(fields[1].Name, StringC(u"S"));
    EXPECT_EQ(fields[2].Value, StringC(u"*"));
    EXPECT_EQ(fields[3].Value, StringC(u" "));
}

class InsertionMistakesTest : public EventLogTest
{
  protected:
    void SetUp() override
    {
        EventLogTest::SetUp();
        SysLog.setOutputChannel(StringC(u"marks.log"));
        GlCommonSettings.reset();
    }
    void TearDown() override
    {
        GlCommonSettings.reset();
        EventLogTest::TearDown();
    }
    static MaterialsC letter(int pieces, const char16_t* tray)
    {
        MaterialsC materials;
        MaterialC& insertion = materials.AddNew();
        insertion.MaterialID = StringC(u"FLYER");
        insertion.No = pieces;
        insertion.Tray = StringC(tray);
        return materials;
    }
    std::string log() { return fileContent(dir_ / "marks.log"); }
    static size_t occurrences(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
};

TEST_F(InsertionMistakesTest, WithoutCancelBothMismatchesAreLoggedOncePerRun)
{
    GlCommonSettings.cancelOnInsertionMismatch = 0;
    // Two pieces from tray 3 break both rules at once: they need multi feed, and the tray number
    // lies above the limit of 2. The repeated call must not repeat the messages.
    const MaterialsC materials = letter(2, u"3");
    for (int letterNo = 0; letterNo < 2; ++letterNo)
        TestForInsertionMistakes(materials, 2, false, StringC(u"MINE"));
    // With a limit of 0 the tray mismatch has a wording of its own, logged besides the earlier
    // one.
    TestForInsertionMistakes(materials, 0, true, StringC(u"MINE"));
    const std::string text = log();
    EXPECT_EQ(occurrences(text, "envelope sort system 'MINE' is'n able to handle multi feed insertions"), 1u);
    EXPECT_EQ(
        occurrences(text, "envelope sort system 'MINE' supports only 2 insertions even if called for more"),
        1u);
    EXPECT_EQ(occurrences(text, "envelope sort system 'MINE' supports no insertions even if called one"), 1u);
    EXPECT_EQ(materials[0].No, 2);
}

TEST_F(InsertionMistakesTest, LettersThatFitPass)
{
    GlCommonSettings.cancelOnInsertionMismatch = 1;
    TestForInsertionMistakes(MaterialsC(), 0, false, StringC(u"MINE"));
    // Three pieces are fine with multi feed, and tray 2 just reaches the limit of 2.
    TestForInsertionMistakes(letter(3, u"2"), 2, true, StringC(u"MINE"));
    // Tray B is not a number, so even a limit of 0 does not object to it.
    TestForInsertionMistakes(letter(1, u"B"), 0, false, StringC(u"MINE"));
    EXPECT_EQ(log().find("envelope sort system"), std::string::npos);
}

TEST_F(InsertionMistakesTest, WithCancelTheRunEndsAtTheFirstMismatch)
{
    GlCommonSettings.cancelOnInsertionMismatch = 1;
    // This letter breaks both rules, and the multi feed check comes first: its exit code is
    // returned and the tray message is never written.
    EXPECT_EQ(exitCodeOf([] { TestForInsertionMistakes(letter(2, u"3"), 1, false, StringC(u"MINE")); }),
              -81001);
    EXPECT_NE(log().find("envelope sort system 'MINE' is'n able to handle multi feed insertions"),
              std::string::npos);
    EXPECT_EQ(log().find("supports only"), std::string::npos);
    SysLog.reset();
    SysLog.setOutputChannel(StringC(u"marks.log"));
    // A single piece gets past the multi feed check, so here tray 2 against a limit of 1 ends the
    // run.
    EXPECT_EQ(exitCodeOf([] { TestForInsertionMistakes(letter(1, u"2"), 1, false, StringC(u"ONE")); }),
              -81002);
    EXPECT_NE(log().find("envelope sort system 'ONE' supports only 1 insertions even if called for more"),
              std::string::npos);
}

} // namespace
