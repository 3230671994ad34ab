/*
 * Checks how the text settings of an envelope sort system definition become typed, bounded values.
 * The counter tests stand alone and parse a start and an end from one string. The other tests fill
 * a definition, pass it to the global GlEnvelopeSortSystemTypeList, and look at the entry made
 * from it and at the warnings written to the log. The entry points back to its definition, so the
 * definition has to live as long as the entry is used. Because the list is global, the fixture
 * empties it before and after each test.
 */
#include "inserter/EnvelopeSortSystemTypeC.h"

#include <gtest/gtest.h>

#include "config/EnvelopeSortSystemTypeDef.h"
#include "core/EventLogTestSupport.h"

namespace {

using eventlog_test::EventLogTest;
using eventlog_test::fileContent;

EnvelopeSortSystemCounterC counterOf(const char16_t* text)
{
    EnvelopeSortSystemCounterC counter;
    counter.set(StringC(text));
    return counter;
}

// A run of blanks and tabs counts as one separator, and leading or trailing blanks do not matter.
// Whatever follows the second number is ignored, so 1-15-99 still gives 1 and 15.
TEST(EnvelopeSortSystemCounter, EverySeparatorReadsStartAndEnd)
{
    for (const char16_t* text :
         {u"1-15", u"1/15", u"1:15", u"1,15", u"1;15", u"1 15", u" 1 \t 15 ", u"1-15-99"}) {
        const EnvelopeSortSystemCounterC counter = counterOf(text);
        EXPECT_EQ(counter.start, 1) << StringC(text).toStdUtf8String();
        EXPECT_EQ(counter.end, 15) << StringC(text).toStdUtf8String();
        EXPECT_FALSE(counter.isOff());
    }
}

// A lone number is the start and the end becomes 0, so 15 runs from 15 down to 0. Equal ends mean
// off whatever their value, 7-7 as well as 0-0.
TEST(EnvelopeSortSystemCounter, SingleNumberCountsDownToZeroAndEqualEndsSwitchOff)
{
    const EnvelopeSortSystemCounterC down = counterOf(u"15");
    EXPECT_EQ(down.start, 15);
    EXPECT_EQ(down.end, 0);
    EXPECT_TRUE(counterOf(u"0-0").isOff());
    EXPECT_TRUE(counterOf(u"7-7").isOff());

    // Blank text is no setting: it leaves the earlier 3 and 9 in place and does not reset them.
    EnvelopeSortSystemCounterC kept = counterOf(u"3-9");
    kept.set(StringC(u"  "));
    EXPECT_EQ(kept.start, 3);
    EXPECT_EQ(kept.end, 9);
}

class EnvelopeSortSystemTypeTest : public EventLogTest
{
  protected:
    void SetUp() override
    {
        EventLogTest::SetUp();
        // This is the file that log() reads back, so it must be set before a definition is added,
        // or its warnings would be missed.
        SysLog.setOutputChannel(StringC(u"types.log"));
        GlEnvelopeSortSystemTypeList.reset();
    }
    void TearDown() override
    {
        // The entries still point to definitions that were local to the test body, so they are
        // dropped here and not carried into the next test.
        GlEnvelopeSortSystemTypeList.reset();
        EventLogTest::TearDown();
    }
    std::string log() { return fileContent(dir_ / "types.log"); }
};

// Duplicates are found after trimming and upper-casing, and across separate entries: "x, y ,X" and
// "Y,z" together give X, Y, Z. The empty part in " a ,,b" is skipped, which leaves A and B.
TEST_F(EnvelopeSortSystemTypeTest, ResultFieldsAreSplitTrimmedUpperCasedAndKeptOnce)
{
    EnvelopeSortSystemTypeDef definition(StringC(u"MINE"));
    definition.resultFields.AddNew().Set(u"x, y ,X");
    definition.resultFields.AddNew().Set(u"Y,z");
    definition.wiResultFields.AddNew().Set(u" a ,,b");
    const EnvelopeSortSystemTypeC& type =
        GlEnvelopeSortSystemTypeList[GlEnvelopeSortSystemTypeList.AddDef(definition)];

    ASSERT_EQ(type.resultFields.count(), 3);
    EXPECT_EQ(type.resultFields[0], StringC(u"X"));
    EXPECT_EQ(type.resultFields[1], StringC(u"Y"));
    EXPECT_EQ(type.resultFields[2], StringC(u"Z"));
    ASSERT_EQ(type.wiResultFields.count(), 2);
    EXPECT_EQ(type.wiResultFields[1], StringC(u"B"));
    EXPECT_EQ(type.definition, &definition);
    EXPECT_EQ(log().find("ResultField"), std::string::npos);
}

// Numbers out of range are moved to the nearest bound: 5 bins become 3, 0 channels become 1, -2
// trays become 0. A switch set to 2 is not taken as on.
TEST_F(EnvelopeSortSystemTypeTest, SettingsKeepTheirBounds)
{
    EnvelopeSortSystemTypeDef definition(StringC(u"BOUNDS"));
    definition.noDivertBins.Set(u"5");
    definition.noChannels.Set(u"0");
    definition.noTrays.Set(u"-2");
    definition.isOMRDesignOnBackPage.Set(u"2");
    definition.useMultiFeed.Set(u"1");
    definition.closeAtLastSheet.Set(u"1");
    definition.omrDesignOnSheets.Set(u" lastsheet ");
    definition.matchCodesOnlyOnClose.Set(u"0");
    definition.inChannelCounter.Set(u"1-15");
    const EnvelopeSortSystemTypeC& type =
        GlEnvelopeSortSystemTypeList[GlEnvelopeSortSystemTypeList.AddDef(definition)];

    EXPECT_EQ(type.noDivertBins, 3);
    EXPECT_EQ(type.noChannels, 1);
    EXPECT_EQ(type.noTrays, 0);
    EXPECT_FALSE(type.isOMRDesignOnBackPage);
    EXPECT_TRUE(type.useMultiFeed);
    EXPECT_TRUE(type.closeAtLastSheet);
    EXPECT_EQ(type.omrDesignOnSheets, OMRSheetSelection::LastSheet);
    EXPECT_FALSE(type.matchCodesOnlyOnClose);
    // This setting and inDocCounter were not set above, so these two lines check their defaults.
    EXPECT_TRUE(type.traysAndBinsOnlyOnClose);
    EXPECT_TRUE(type.inDocCounter.isOff());
    EXPECT_EQ(type.inChannelCounter.end, 15);
    // The missing result fields cause a warning, yet the definition is still converted.
    EXPECT_NE(
        log().find("EnvelopeSortSystem object 'BOUNDS' does not have a single ResultField or WIResultField"),
        std::string::npos);
}

TEST_F(EnvelopeSortSystemTypeTest, UnknownSheetWordWarnsAndKeepsAllSheets)
{
    EnvelopeSortSystemTypeDef definition(StringC(u"WORD"));
    definition.omrDesignOnSheets.Set(u"EVERYSHEET");
    definition.resultFields.AddNew().Set(u"SHEET_NO");
    const EnvelopeSortSystemTypeC& type =
        GlEnvelopeSortSystemTypeList[GlEnvelopeSortSystemTypeList.AddDef(definition)];
    EXPECT_EQ(type.omrDesignOnSheets, OMRSheetSelection::AllSheets);
    // The message is matched letter for letter, so this text has to follow the logged wording
    // exactly, spelling included.
    EXPECT_NE(log().find("unknown OMRDesignOnSheets vaule 'EVERYSHEET' in EnvelopeSortSystem object 'WORD'"),
              std::string::npos);
}

// AddAllDefs can be called again with a grown list. The first call converts one TWIN with 4 trays,
// the second just the new TWIN with 7, giving 2 entries and not 3, and the third adds nothing.
// Find returns the earlier of the two, so the later one is reached by index.
TEST_F(EnvelopeSortSystemTypeTest, OnlyDefinitionsWithoutTypeAreConvertedAndTheFirstOfANameIsFound)
{
    HashListT<StringC, EnvelopeSortSystemTypeDef> definitions;
    definitions.AddAsPointer(std::make_unique<EnvelopeSortSystemTypeDef>(StringC(u"TWIN")));
    definitions[0].noTrays.Set(u"4");
    GlEnvelopeSortSystemTypeList.AddAllDefs(definitions);
    ASSERT_EQ(GlEnvelopeSortSystemTypeList.count(), 1);

    definitions.AddAsPointer(std::make_unique<EnvelopeSortSystemTypeDef>(StringC(u"TWIN")));
    definitions[1].noTrays.Set(u"7");
    GlEnvelopeSortSystemTypeList.AddAllDefs(definitions);
    ASSERT_EQ(GlEnvelopeSortSystemTypeList.count(), 2);
    EXPECT_EQ(GlEnvelopeSortSystemTypeList[1].noTrays, 7);
    EXPECT_EQ(GlEnvelopeSortSystemTypeList.Find(StringC(u"TWIN"))->noTrays, 4);

    GlEnvelopeSortSystemTypeList.AddAllDefs(definitions);
    EXPECT_EQ(GlEnvelopeSortSystemTypeList.count(), 2);
}

} // namespace
