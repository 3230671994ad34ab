// What every inserter mark builder shares: page roles, running counters, parity, binding groups and
// the dispatch of the built-in keywords.
#include "postproc/MarkBuilderFamily.h"

#include <gtest/gtest.h>

#include "MarkBuilderTesting.h"
#include "inserter/EnvelopeSortKeywords.h"

namespace {

using namespace mark_testing;

// advanceCounter returns the number to print and changes its argument to the number to keep, so a
// row checks both. The code digit, 0 to 31, unbounded and 1 to 99 rules keep the number after the
// printed one: 7 under kCodeDigit prints 7 and keeps 8, and that 8 then prints 1 and keeps 2.
TEST(MarkCounters, EachRuleStepsWrapsAndRestartsAsItsMachineCounts)
{
    struct Case
    {
        const char* rule;
        CounterRule counter;
        int before;
        int printed;
        int stored;
    };
    // Values outside a rule's range need their own rows because similar rules treat them
    // differently: -3 under kZeroTo7 prints 7, while -4 under kZeroTo7RestartAt0 prints 0. At
    // INT32_MAX the unbounded rule prints 0 and keeps 1 instead of stepping past the largest int.
    const Case cases[] = {
        {"up to 7, new file", counter_rules::kUpTo7, 0, 1, 1},
        {"up to 7, wraps", counter_rules::kUpTo7, 7, 1, 1},
        {"up to 7, below range", counter_rules::kUpTo7, -5, 1, 1},
        {"up to 7, above range", counter_rules::kUpTo7, 12, 1, 1},
        {"up to 7", counter_rules::kUpTo7, 3, 4, 4},
        {"up to 63", counter_rules::kUpTo63, 63, 1, 1},
        {"up to 63", counter_rules::kUpTo63, 62, 63, 63},
        {"up to 15", counter_rules::kUpTo15, 15, 1, 1},
        {"down from 7, new file", counter_rules::kDownFrom7, 0, 7, 7},
        {"down from 7, wraps", counter_rules::kDownFrom7, 1, 7, 7},
        {"down from 7, above 8", counter_rules::kDownFrom7, 9, 1, 1},
        {"down from 7", counter_rules::kDownFrom7, 8, 7, 7},
        {"0 to 7, new envelope", counter_rules::kZeroTo7, -1, 0, 0},
        {"0 to 7, wraps", counter_rules::kZeroTo7, 7, 0, 0},
        {"0 to 7, far below", counter_rules::kZeroTo7, -3, 7, 7},
        {"1 to 7, new file", counter_rules::kOneTo7, 0, 1, 1},
        {"1 to 7, below", counter_rules::kOneTo7, -2, 7, 7},
        {"1 to 7, wraps", counter_rules::kOneTo7, 7, 1, 1},
        {"code digit 7 stores 8", counter_rules::kCodeDigit, 7, 7, 8},
        {"code digit after 8", counter_rules::kCodeDigit, 8, 1, 2},
        {"code digit of 0", counter_rules::kCodeDigit, 0, 7, 8},
        {"0 to 31, below", counter_rules::kPrint0To31, -1, 31, 32},
        {"0 to 31, top", counter_rules::kPrint0To31, 31, 31, 32},
        {"0 to 31, above", counter_rules::kPrint0To31, 32, 0, 1},
        {"unbounded", counter_rules::kUnbounded, 27, 27, 28},
        {"unbounded at the top of int", counter_rules::kUnbounded, INT32_MAX, 0, 1},
        {"1 to 15, new file", counter_rules::kOneTo15, 0, 1, 1},
        {"1 to 15, below", counter_rules::kOneTo15, -1, 15, 15},
        {"1 to 15, wraps", counter_rules::kOneTo15, 15, 1, 1},
        {"down 1 to 15, wraps", counter_rules::kDownOneTo15, 1, 15, 15},
        {"down 1 to 15, above", counter_rules::kDownOneTo15, 17, 1, 1},
        {"down 7 to 0, new file", counter_rules::kDownZeroTo7, -1, 7, 7},
        {"down 7 to 0, wraps", counter_rules::kDownZeroTo7, 0, 7, 7},
        {"down 7 to 0, above", counter_rules::kDownZeroTo7, 9, 0, 0},
        {"down 7 to 0, from 8", counter_rules::kDownZeroTo7, 8, 7, 7},
        {"0 to 7 restarting, from -1", counter_rules::kZeroTo7RestartAt0, -1, 0, 0},
        {"0 to 7 restarting, wraps", counter_rules::kZeroTo7RestartAt0, 7, 0, 0},
        {"0 to 7 restarting, far below", counter_rules::kZeroTo7RestartAt0, -4, 0, 0},
        {"1 to 99, new file", counter_rules::kPrint1To99, 1, 1, 2},
        {"1 to 99, below", counter_rules::kPrint1To99, 0, 99, 100},
        {"1 to 99, above", counter_rules::kPrint1To99, 100, 1, 2},
        {"98 down, new file", counter_rules::kDownFrom98, -1, 98, 98},
        {"98 down, at 0", counter_rules::kDownFrom98, 0, -1, -1},
        {"98 down, at 99", counter_rules::kDownFrom98, 99, 98, 98},
        {"98 down, above", counter_rules::kDownFrom98, 150, 98, 98},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // A copy, because advanceCounter writes to its argument and the rows are const. The stored
        // value can be checked only after the call.
        int counter = c.before;
        EXPECT_EQ(advanceCounter(counter, c.counter), c.printed);
        EXPECT_EQ(counter, c.stored);
    }
}

// The wind-back is by the envelope's PageNo, within 1 to the given top. From 3, five steps back
// run 2, 1, 63, 62, 61; five more from 61 need no wrap and give 56.
TEST(MarkCounters, ReversedPagesWindTheCounterBackWithinItsRange)
{
    BVOutSelection envelope;
    envelope.PageNo = 5;
    int counter = 3;
    rewindForReversedPages(counter, envelope, 63);
    EXPECT_EQ(counter, 3); // in page order nothing moves
    envelope.PageReverser = 1;
    rewindForReversedPages(counter, envelope, 63);
    EXPECT_EQ(counter, 61);
    rewindForReversedPages(counter, envelope, 63);
    EXPECT_EQ(counter, 56);
}

// parityMark counts its inputs and returns 1 when the count has the wanted parity. bitsOf adds the
// ones among the lowest bits of a value, whenOne counts a value that is exactly 1, and whenSet
// counts the quantity 2 once, which turns the even count of 2 into an odd 3.
TEST(MarkParity, CountsBitsSetInputsOrOnlyOnesAndStrokesOddOrEven)
{
    // Bits 101 and a quantity of 2 (a stroke, but not counted): two counted.
    EXPECT_EQ(parityMark(StrokeWhen::EvenCount, {bitsOf(5, 3), whenOne(2)}), 1);
    EXPECT_EQ(parityMark(StrokeWhen::OddCount, {bitsOf(5, 3), whenOne(2)}), 0);
    // Counted when set, whatever the value.
    EXPECT_EQ(parityMark(StrokeWhen::OddCount, {bitsOf(5, 3), whenSet(2)}), 1);
    // Only the shown bits count.
    EXPECT_EQ(parityMark(StrokeWhen::OddCount, {bitsOf(8, 3)}), 0);
    // No inputs make a count of zero, which is even, so the stroke is set.
    EXPECT_EQ(parityMark(StrokeWhen::EvenCount, {}), 1);
}

TEST(MarkTexts, FixedWidthsAndSequenceLetters)
{
    struct Case
    {
        const char16_t* text;
        int width;
        CutAt cut;
        const char* expected;
    };
    // Short texts are filled with zeros in front whichever cut is given; the cut names the end
    // that loses characters when the text is too long. Width 6 on ABCDEFGH keeps ABCDEF with
    // CutAt::End and CDEFGH with CutAt::Front.
    const Case cases[] = {
        {u"42", 5, CutAt::Front, "00042"},
        {u"42", 5, CutAt::End, "00042"},
        {u"ABCDEFGH", 6, CutAt::End, "ABCDEF"},
        {u"ABCDEFGH", 6, CutAt::Front, "CDEFGH"},
        {u"", 3, CutAt::End, "000"},
        {u"ABC", 3, CutAt::End, "ABC"},
        {u"ABC", 0, CutAt::End, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixedWidth(StringC(c.text), c.width, c.cut).toStdUtf8String(), c.expected) << c.expected;

    // Letters repeat after 26 in both directions, so a negative counter must still land within A
    // to Z. INT32_MIN leaves a remainder of -24, and -24 + 26 = 2 is C; negating that value
    // instead would overflow.
    const std::pair<int, char16_t> letters[] = {{0, u'A'},  {25, u'Z'},  {26, u'A'},
                                                {-1, u'Z'}, {-27, u'Z'}, {INT32_MIN, u'C'}};
    for (const auto& [counter, letter] : letters)
        EXPECT_EQ(sequenceLetter(counter), letter) << counter;
}

class MarkFamilyTest : public MarkBuilderTest
{
  protected:
    // Pages of one letter with their binding types, one per page: F or B and the type's letter.
    void boundPages(std::initializer_list<const char*> layout)
    {
        // The table test calls this once per row on the same envelope, so the pages of the
        // previous row have to go first.
        envelope().Flush();
        // The first character is the side and the rest is the type: "FSINGLE" is a front page of
        // type SINGLE, and a bare "F" has an empty type. Unlike pages(), this leaves PageNo alone.
        for (const char* p : layout) {
            BVDocPage& added = envelope().AddNew();
            added.FrontPage = p[0] == 'F' ? 1 : 0;
            added.RabbetType = StringC(std::string(p + 1));
        }
    }
    std::string flags(const BindingGroupRule& rule)
    {
        std::string out;
        // One character per flag in page order, so a wrong group shows its page index in the
        // failure text.
        for (uint8_t flag : bindingGroupFlags(envelope(), rule))
            out += flag != 0 ? '1' : '0';
        return out;
    }
};

TEST_F(MarkFamilyTest, PageRolesOfSimplexAndDuplexEnvelopes)
{
    // The last sheet runs from the last front page to the end: pages 2 and 3 here, but page 3
    // alone in FFBF, where page 2 is the back of the second sheet.
    pages("FBFB");
    const EnvelopePages duplex(envelope());
    EXPECT_EQ(duplex.frontCount(), 2);
    EXPECT_TRUE(EnvelopePages::isFirstSheet(0));
    EXPECT_FALSE(duplex.isLastSheet(1));
    EXPECT_TRUE(duplex.isLastSheet(2)); // the front page of the last sheet
    EXPECT_TRUE(duplex.isLastSheet(3));
    EXPECT_TRUE(duplex.isLastFront(2));
    pages("FFBF");
    const EnvelopePages mixed(envelope());
    EXPECT_FALSE(mixed.isLastSheet(2));
    EXPECT_TRUE(mixed.isLastSheet(3));
    EXPECT_TRUE(mixed.isLastFront(3));
}

TEST_F(MarkFamilyTest, BindingGroupsEndAtTypeChangesSingleSheetsAndFullGroups)
{
    struct Case
    {
        const char* what;
        // The arrays behind these lists live as long as the table because the rows are aggregates
        // initialised in place. Copying a row elsewhere would copy only the view, not the page
        // texts.
        std::initializer_list<const char*> layout;
        BindingGroupRule rule;
        const char* expected;
    };
    // An expected text has one digit per page. Five X sheets in groups of two end at pages 1 and 3
    // when full and at page 4 as the last sheet, giving 01011; flagged by first sheet they give
    // 10101. After the change at page 0, the Y sheets count afresh and end at pages 2 and 4.
    const Case cases[] = {
        {"type change and the last sheet", {"FX", "FX", "FY"}, {}, "011"},
        {"page 0 may stay open", {"FX", "FY", "FY"}, {.firstPageEndsOnTypeChange = false}, "001"},
        {"page 0 ends by default", {"FX", "FY", "FY"}, {}, "101"},
        {"single sheets", {"FSINGLE", "FX", "FSINGLE", "FSINGLE"}, {}, "1111"},
        {"no type on the last sheet", {"F", "F"}, {}, "00"},
        {"back pages never flag", {"FX", "BX", "FY", "BY"}, {}, "1010"},
        // Every group, the first and the later ones, holds at most two sheets.
        {"groups of two", {"FX", "FX", "FX", "FX", "FX"}, {.sheetsPerGroup = 2}, "01011"},
        {"groups of two after a change", {"FX", "FY", "FY", "FY", "FY"}, {.sheetsPerGroup = 2}, "10101"},
        {"groups of three", {"FX", "FX", "FX", "FX", "FX", "FX", "FX"}, {.sheetsPerGroup = 3}, "0010011"},
        // By the previous type: the first sheet of each group.
        {"first sheets", {"FX", "FX", "FY"}, {.flagOn = GroupFlagOn::FirstSheet}, "101"},
        {"first sheets without type", {"F", "F", "FY"}, {.flagOn = GroupFlagOn::FirstSheet}, "001"},
        {"first sheets of groups of two",
         {"FX", "FX", "FX", "FX", "FX"},
         {.flagOn = GroupFlagOn::FirstSheet, .sheetsPerGroup = 2},
         "10101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boundPages(c.layout);
        EXPECT_EQ(flags(c.rule), c.expected);
    }
}

TEST_F(MarkFamilyTest, EveryKeywordOfTheBuilderFamilyHasItsBranch)
{
    int builderKeywords = 0;
    for (int i = 0; i < envelopeSortKeywordCount(); ++i) {
        const EnvelopeSortKeyword& row = envelopeSortKeyword(i);
        const StringC keyword(row.keyword);
        SCOPED_TRACE(keyword.toStdUtf8String());
        const bool builder = row.branch == EnvelopeSortBranch::MarkBuilder;
        builderKeywords += builder ? 1 : 0;
        // Checked both ways: a builder keyword without a branch fails, and so does a branch found
        // for a keyword that the table assigns elsewhere.
        EXPECT_EQ(findMarkBranch(keyword) != nullptr, builder);
    }
    // The loop alone would also pass on a table without builder rows. Adding or removing a builder
    // keyword means changing this number.
    EXPECT_EQ(builderKeywords, 50);
    // Exactly compared.
    EXPECT_EQ(findMarkBranch(StringC(u"quento")), nullptr);
}

TEST_F(MarkFamilyTest, InsertionsBeyondTheKeywordsTraysEndTheRunWhenMismatchesCancel)
{
    // The fixture sets this to 0, which logs a mismatch and still writes the marks. It has to be
    // switched on before mark() to reach the exit.
    GlCommonSettings.cancelOnInsertionMismatch = 1;
    pages("F");
    MaterialC& insertion = info().materials.insertions.AddNew();
    insertion.MaterialID = StringC(u"FLYER");
    insertion.Tray = StringC(u"1");
    EXPECT_EQ(exitCodeOf([&] { mark(u"QUENTO"); }), -81002);
    EXPECT_NE(log().find("envelope sort system 'QUENTO' supports no insertions"), std::string::npos);
}

TEST_F(MarkFamilyTest, ABuilderKeywordPlacesTheOMRDesignOnItsSheets)
{
    pages("FBFB");
    info().OMRDesign1 = StringC(u"OMR.xdp");
    mark(u"QUENTO");
    // Back pages do carry the field, with a blank as its value; a page without it would read "-".
    // The design, by contrast, goes to the front pages alone.
    EXPECT_EQ(column(u"OMR_SZ"), (Pages{"_", " ", "_", " "}));
    EXPECT_EQ(page(0).Design.toStdUtf8String(), "OMR.xdp");
    EXPECT_EQ(page(1).Design.toStdUtf8String(), "");
    EXPECT_EQ(page(2).Design.toStdUtf8String(), "OMR.xdp");
}

} // namespace
