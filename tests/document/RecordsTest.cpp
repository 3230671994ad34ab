// The postage, envelope, info-variable and paper-type records: their caret-tag forms, round trips
// through them, and the rules for paper types and info variables.
#include <gtest/gtest.h>

#include "DocumentTesting.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/EnvelopeInfo.h"
#include "outdoc/InfoVarList.h"
#include "outdoc/PaperTypeList.h"

namespace {

// Turns postage, envelope, material, info-variable and paper-type records into caret-tag text and
// reads them back, then checks how paper types and materials are merged. The round trips use
// values that resemble tags or span several lines, since the format is read line by line. The
// merging tests run in fixtures that send the log to a file, so that a warning can be checked
// together with the list it belongs to.
TEST(DPDVInfoRecord, WritesOnlyWhatIsSetAndReadsItBack)
{
    DPDVInfo info;
    info.PSP = u"DPAG";
    // Enabled is still false and the other texts are unset. None of them leaves a field, so a
    // reader has to supply the same defaults.
    EXPECT_EQ(narrow(info.ToSerialized()), "^DVI\n^F PSP\nDPAG\n^E\n^DVIE\n");

    info.Enabled = true;
    // A line that starts like a tag and an empty line are both places where a reader could end the
    // value too early.
    info.Buchungstext = u"line one\n^EUR 12\n\nlast";
    info.PremiumAdressID = u"P 1";
    auto stream = afterOpeningLine(info.ToSerialized());
    DPDVInfo back;
    back.FromSerialized(stream);
    EXPECT_TRUE(back.Enabled);
    EXPECT_EQ(narrow(back.PSP), "DPAG");
    EXPECT_EQ(narrow(back.Buchungstext), "line one\n^EUR 12\n\nlast");
    EXPECT_EQ(narrow(back.PremiumAdressID), "P 1");
    EXPECT_EQ(narrow(back.Mandant), "");
    // The record ends at its own end line: what follows stays in the stream.
    std::stringstream twice(info.ToSerialized().toStdUtf8String() + "after\n");
    std::string line;
    // Takes the opening tag off the stream, because FromSerialized is called here with the stream
    // already inside the record.
    std::getline(twice, line);
    DPDVInfo first;
    first.FromSerialized(twice);
    std::getline(twice, line);
    EXPECT_EQ(line, "after");
}

TEST(DPDVInfoReturnRecord, ResetsToItsNewState)
{
    DPDVInfoReturnC result;
    result.amount = 0.85;
    result.text = u"x";
    // Both members hold other values before this call, so the checks fail if either one is left
    // alone.
    result.flush();
    EXPECT_EQ(result.amount, 0);
    EXPECT_TRUE(result.text.is_null());
}

TEST(EnvelopeRecord, ANewRecordWritesOnlyItsTags)
{
    EnvelopeInfo info;
    // The materials inside leave no trace either, although a MaterialTypsC written by itself gives
    // at least its own pair of tags.
    EXPECT_EQ(narrow(info.ToSerialized()), "^EVI\n^EVIE\n");
    // The selection starts at -1, which leaves 0 free as a real value.
    EXPECT_EQ(info.Channel1Sel, -1);
    EXPECT_EQ(info.MaterialPos, -1);
    EXPECT_EQ(info.materials.envelope.No, 0);
    EXPECT_EQ(info.materials.envelope.FoldType, 0);
}

TEST(EnvelopeRecord, RoundTripKeepsEveryWrittenMember)
{
    EnvelopeInfo info;
    info.Channel1Sheets = 2;
    info.Channel1Pages = 3;
    info.Channel2Pages = 4; // no sheets in channel 2: still written
    info.DocRef = u"R-17";
    info.Feature3 = 1;
    // Zero differs from the initial -1 and so must be written. If it were left out, the reader
    // would return -1, as it does below for Channel2Sel.
    info.Channel1Sel = 0;
    info.MatchCode16 = -5;
    info.RunName = u"run one";
    info.EnvelopeSortSystemType = u"BOEWE";
    info.OMRDesign2 = u"^omr";
    info.PossibleEnvelope.Add(StringC(u"C5"));
    info.PossibleEnvelope.Add(StringC(u"C4"));
    info.BZAKonsolidierer.Add(StringC(u"K1"));
    info.MaterialPos = 2;
    MaterialC& sheet = info.materials.sheets.AddNew();
    sheet.MaterialID = u"PAPER";
    sheet.No = 3;
    sheet.Weight = 4.99;
    info.materials.insertions.AddNew().MaterialID = u"FLYER7";

    StringC const record = info.ToSerialized();
    // Nothing stands between the pages of channel 1 and those of channel 2, so a sheet count of
    // zero is left out while the page count beside it is kept.
    EXPECT_TRUE(record.startsWith(
        u"^EVI\n^F Channel1Sheets\n2\n^E\n^F Channel1Pages\n3\n^E\n^F Channel2Pages\n4\n^E\n"));
    auto stream = afterOpeningLine(record);
    EnvelopeInfo back;
    back.FromSerialized(stream);
    EXPECT_EQ(back.Channel1Sheets, 2);
    EXPECT_EQ(back.Channel1Pages, 3);
    EXPECT_EQ(back.Channel2Pages, 4);
    EXPECT_EQ(narrow(back.DocRef), "R-17");
    EXPECT_EQ(back.Feature3, 1);
    EXPECT_EQ(back.Channel1Sel, 0);
    EXPECT_EQ(back.Channel2Sel, -1);
    EXPECT_EQ(back.MatchCode16, -5);
    EXPECT_EQ(narrow(back.RunName), "run one");
    EXPECT_EQ(narrow(back.EnvelopeSortSystemType), "BOEWE");
    EXPECT_EQ(narrow(back.OMRDesign2), "^omr");
    ASSERT_EQ(back.PossibleEnvelope.count(), 2);
    EXPECT_EQ(narrow(back.PossibleEnvelope[1]), "C4");
    ASSERT_EQ(back.BZAKonsolidierer.count(), 1);
    EXPECT_EQ(back.MaterialPos, 2);
    ASSERT_EQ(back.materials.sheets.count(), 1);
    EXPECT_EQ(narrow(back.materials.sheets[0].MaterialID), "PAPER");
    EXPECT_EQ(back.materials.sheets[0].No, 3);
    // The weight passes through decimal text, so it is compared with a tolerance instead of
    // exactly.
    EXPECT_NEAR(back.materials.sheets[0].Weight, 4.99, 1e-6);
    ASSERT_EQ(back.materials.insertions.count(), 1);
    EXPECT_EQ(narrow(back.materials.insertions[0].MaterialID), "FLYER7");
    EXPECT_EQ(narrow(back.ToSerialized()), narrow(record));
}

TEST(EnvelopeRecord, AssignmentCopiesDeeply)
{
    EnvelopeInfo info;
    info.DocRef = u"D1";
    info.PossibleEnvelope.Add(StringC(u"C5"));
    info.materials.insertions.AddNew().MaterialID = u"F";
    EnvelopeInfo copy;
    // The target already exists, so this runs the assignment operator; an initialization in the
    // declaration would run the copy constructor instead.
    copy = info;
    // Changing the source after the copy reveals shared storage: if the lists were shared, the
    // copy would show the new text too.
    info.PossibleEnvelope[0] = u"changed";
    info.materials.insertions[0].MaterialID = u"changed";
    EXPECT_EQ(narrow(copy.DocRef), "D1");
    EXPECT_EQ(narrow(copy.PossibleEnvelope[0]), "C5");
    EXPECT_EQ(narrow(copy.materials.insertions[0].MaterialID), "F");
}

TEST(MaterialRecord, ANewMaterialAndAnEmptyLetter)
{
    MaterialC material;
    // A new material is not blank: it writes a format and a grammage, so even an entry that nobody
    // filled in has content.
    EXPECT_EQ(narrow(material.ToSerialized(StringC())),
              "^MATER\n^F Format\nA4\n^E\n^F Grammage\n80.0\n^E\n^MATERE\n");
    MaterialTypsC letter;
    // With an envelope count of 0 and no sheets or insertions, only the outer tags remain.
    letter.envelope.No = 0;
    EXPECT_EQ(narrow(letter.ToSerialized()), "^MATET\n^MATETE\n");

    // The count of the envelope is still 0, yet its ID and weight are enough to have it written.
    letter.envelope.MaterialID = u"DINLANG";
    letter.envelope.Weight = 4.3;
    letter.insertions.AddNew().Optional = true;
    auto stream = afterOpeningLine(letter.ToSerialized());
    MaterialTypsC back;
    BytestringC buffer;
    back.FromSerialized(stream, buffer);
    EXPECT_EQ(narrow(back.envelope.MaterialID), "DINLANG");
    EXPECT_EQ(back.sheets.count(), 0);
    ASSERT_EQ(back.insertions.count(), 1);
    EXPECT_TRUE(back.insertions[0].Optional);
    // The total is the envelope's 4.3 alone, since the insertion was given no weight.
    EXPECT_NEAR(back.GetTotalWeight(), 4.3, 1e-6);
}

TEST(InfoVarRecord, EmptyListsWriteNothingAndValuesSurvive)
{
    InfoVarList list;
    list.Name = u"ARCHIVE";
    // A name alone does not make the list worth writing; it needs at least one entry.
    EXPECT_TRUE(list.ToSerialized().is_null());

    list.Add(InfoVar(u"CUSTOMER", u"4711"));
    // The value begins with a line break, so its first line is empty and must not be dropped.
    list.Add(InfoVar(u"NOTE", u"\nsecond line"));
    list.Add(InfoVar(u"TEXT WITH BLANK", u"^F looks like a field"));
    auto stream = afterOpeningLine(list.ToSerialized());
    InfoVarList back;
    back.FromSerialized(stream);
    // The name ARCHIVE does not come back through FromSerialized, so a caller who needs it must
    // obtain it separately.
    EXPECT_TRUE(back.Name.is_null());
    ASSERT_EQ(back.count(), 3);
    EXPECT_EQ(narrow(back[0].Value), "4711");
    EXPECT_EQ(narrow(back[1].Value), "\nsecond line");
    EXPECT_EQ(narrow(back[2].Name), "TEXT WITH BLANK");
    EXPECT_EQ(narrow(back[2].Value), "^F looks like a field");
}

TEST(InfoVarList, AddListKeepsValuesThatTheOtherLeavesEmpty)
{
    InfoVarList list;
    list.Add(InfoVar(u"A", u"1"));
    list.Add(InfoVar(u"B", u"2"));
    InfoVarList other;
    other.Add(InfoVar(u"A", u""));
    other.Add(InfoVar(u"B", u"20"));
    other.Add(InfoVar(u"C", u"3"));
    // Entries are matched by name. A stays 1 because the other value is empty, B goes from 2 to
    // 20, and C has no partner and is appended.
    list.AddList(other);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(narrow(list[0].Value), "1");
    EXPECT_EQ(narrow(list[1].Value), "20");
    EXPECT_EQ(narrow(list[2].Name), "C");
}

TEST(PaperType, TheTrayInFrontOfThePaperType)
{
    struct Row
    {
        char16_t const* intray;
        char16_t const* paper;
        char const* expectedTray;
        char const* expectedPaper;
    };
    // In the second row "3" before the first colon replaces tray 9, the text up to the next colon
    // is trimmed to "A3", and "rest" is dropped. A colon inside PostScript code does not split the
    // text, but a tray number in front of the code is still taken off, as the last row shows.
    Row const rows[] = {
        {u"", u"2:A4-white", "2", "A4-white"},
        {u"9", u"3: A3 :rest", "3", "A3"},
        {u"9", u" 3:A3", "9", " 3:A3"},                               // a blank before the colon
        {u"1", u"A4", "1", "A4"},                                     // no colon
        {u"1", u"x y:A4", "1", "x y:A4"},                             // a blank before the colon
        {u"1", u"a:b\nc", "1", "a:b\nc"},                             // more than one line
        {u"1", u"<<x:1>>setpagedevice", "1", "<<x:1>>setpagedevice"}, // PostScript code
        {u"1", u"4:<< /A 1 >> setpagedevice", "4", "<< /A 1 >> setpagedevice"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.expectedPaper);
        StringC intray(row.intray);
        // This has to be a named variable, because the constructor also changes the caller's
        // string: "2:A4-white" becomes "A4-white" here as well as in the new object.
        StringC paper(row.paper);
        PaperType type(intray, paper, 5);
        EXPECT_EQ(narrow(type.Intray), row.expectedTray);
        EXPECT_EQ(narrow(type.Paper), row.expectedPaper);
        EXPECT_EQ(narrow(paper), row.expectedPaper);
        EXPECT_EQ(type.Count, 5);
    }
}

// Captures the log in a file from construction on, so a test can check which warnings its merges
// gave, or that they gave none.
class PaperTypeListTest : public ::testing::Test
{
  protected:
    PaperTypeListTest() : catcher(directory) { catcher.logToFile(); }

    static PaperType type(char16_t const* tray, char16_t const* paper, int count)
    {
        // The constructor may rewrite the paper text it is given, so it works on local strings and
        // not on the literals.
        StringC t(tray), p(paper);
        return PaperType(t, p, count);
    }

    // Must stay declared before the catcher: members are built in declaration order, and the
    // catcher is constructed from this directory.
    ScratchDirectory directory;
    RunEndCatcher catcher;
};

TEST_F(PaperTypeListTest, IntegratingTwoPaperTypesForOneTray)
{
    PaperTypeList list;
    list.integrateType(type(u"1", u"A", 2));
    // Both entries name tray 1, so they become one: the counts add up to 2 + 3 = 5 and the later
    // paper B replaces A, with a warning.
    list.integrateType(type(u"1", u"B", 3));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(narrow(list[0].Paper), "B");
    EXPECT_EQ(list[0].Count, 5);
    std::string const log = catcher.log();
    std::string const message =
        "warning: there are two different paper types (A and B) defined for intray '1'";
    ASSERT_NE(log.find(message), std::string::npos) << log;
    // The second search starts one character after the first match, so finding nothing proves that
    // the warning was logged just once.
    EXPECT_EQ(log.find(message, log.find(message) + 1), std::string::npos);
}

TEST_F(PaperTypeListTest, EntriesByTrayAndByPaperWithoutTray)
{
    PaperTypeList list;
    list.integrateType(type(u"1", u"", 1));
    // Fills in the paper that the first entry for tray 1 left open. Only one of the two names a
    // paper, so there is no conflict and no warning.
    list.integrateType(type(u"1", u"A", 1));
    list.integrateType(type(u"", u"", 7)); // nothing at all: ignored
    list.integrateType(type(u"", u"X", 1));
    // Without a tray the paper is the key: X is counted 1 + 2 = 3, and Y below gets an entry of
    // its own.
    list.integrateType(type(u"", u"X", 2));
    list.integrateType(type(u"", u"Y", 1));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(narrow(list[0].Paper), "A");
    EXPECT_EQ(list[0].Count, 2);
    EXPECT_EQ(list[1].Count, 3);
    EXPECT_EQ(catcher.log().find("warning"), std::string::npos);

    EXPECT_TRUE(list.isCompatible(type(u"1", u"A", 1)));
    // Only a known tray with a different paper conflicts. An unknown tray, or an entry that names
    // no paper, is accepted.
    EXPECT_FALSE(list.isCompatible(type(u"1", u"B", 1)));
    EXPECT_TRUE(list.isCompatible(type(u"2", u"B", 1)));
    EXPECT_TRUE(list.isCompatible(type(u"1", u"", 1)));
    PaperTypeList other;
    other.integrateType(type(u"2", u"B", 1));
    EXPECT_TRUE(list.isCompatible(other));
    // One conflicting entry is enough to make the whole list incompatible.
    other.integrateType(type(u"1", u"B", 1));
    EXPECT_FALSE(list.isCompatible(other));
    // Integration does not depend on compatibility: tray 1 is merged in spite of the conflict and
    // only tray 2 is new, giving 3 + 1 = 4. It comes after the check for an empty warning log,
    // because merging A and B for one tray does warn.
    list.integrateList(other);
    EXPECT_EQ(list.count(), 4);
}

TEST(PaperTypeRecord, RoundTripWithBlanksAndEmptyWords)
{
    PaperTypeList list;
    // Unlike an empty InfoVarList, an empty paper type list still writes its tags.
    EXPECT_EQ(narrow(list.ToSerialized()), "^PTS\n^PTSE\n");
    StringC tray(u""), paper(u"A4 white 100%");
    list.Add(PaperType(tray, paper, 3));
    StringC tray2(u"2"), paper2(u"");
    list.Add(PaperType(tray2, paper2, 1));
    StringC const record = list.ToSerialized();
    // Blanks separate paper, tray and count, so a blank inside a word becomes %20 and a percent
    // sign %25. An empty word shows as two blanks in a row: before the 3 for the missing tray, and
    // after ^PT for the missing paper.
    EXPECT_EQ(narrow(record), "^PTS\n^PT A4%20white%20100%25  3\n^PTE\n^PT  2 1\n^PTE\n^PTSE\n");
    auto stream = afterOpeningLine(record);
    PaperTypeList back;
    back.FromSerialized(stream);
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(narrow(back[0].Paper), "A4 white 100%");
    EXPECT_TRUE(back[0].Intray.is_null());
    EXPECT_EQ(back[0].Count, 3);
    EXPECT_EQ(narrow(back[1].Intray), "2");
    EXPECT_TRUE(back[1].Paper.is_null());
}

} // namespace

namespace {

// Builds a material with its dimensions filled in, so that condenseInsertions finds an undefined
// width only where a test clears it.
MaterialC material(char16_t const* id, char16_t const* tray, int no, double weight)
{
    MaterialC m;
    m.MaterialID = id;
    m.Tray = tray;
    m.No = no;
    m.Weight = weight;
    m.Width = 210;
    m.Height = 99;
    m.Thickness = 0.1f;
    return m;
}

class MaterialsTest : public ::testing::Test
{
  protected:
    // The log goes to the file before a test body runs, so messages from its first call are
    // captured too.
    MaterialsTest() : catcher(directory) { catcher.logToFile(); }
    ScratchDirectory directory;
    RunEndCatcher catcher;
};

TEST_F(MaterialsTest, CondensingInsertionsByIdAndTray)
{
    MaterialsC set;
    set.Add(material(u"FLYER7", u"3", 1, 4));
    // Has no tray, but the same ID as the entry before it, so the two are joined and their counts
    // add up to 1 + 2 = 3.
    set.Add(material(u"FLYER7", u"", 2, 4));
    set.Add(material(u"X", u"2", 1, 4));
    // Has no ID, but asks for the tray of X. It is added to X, which again gives 1 + 2 = 3, and
    // the ID that is set wins.
    set.Add(material(u"", u"2", 2, 4));
    set.Add(material(u"", u"", 1, 4)); // neither tray nor id: dropped
    // A weight of 0, like the width cleared below, counts as undefined and is replaced by a
    // default with a message in the log.
    MaterialC undefined = material(u"U", u"", 1, 0);
    undefined.Width = 0;
    set.Add(undefined);
    set.condenseInsertions();
    ASSERT_EQ(set.count(), 3);
    EXPECT_EQ(narrow(set[0].MaterialID), "FLYER7");
    EXPECT_EQ(set[0].No, 3);
    EXPECT_EQ(narrow(set[1].MaterialID), "X");
    EXPECT_EQ(set[1].No, 3);
    EXPECT_EQ(set[2].Width, 210);
    EXPECT_EQ(set[2].Weight, 5);
    EXPECT_EQ(set[2].FoldLayers, 1);
    std::string const log = catcher.log();
    EXPECT_NE(log.find("insertions  'X' und '' ask for the same tray '2' and insertion 'X' wins"),
              std::string::npos);
    EXPECT_NE(log.find("insertion without tray and materialID found and killed"), std::string::npos);
    EXPECT_NE(log.find("width of insertion 'U' is undefined and will be fixed to 210mm"), std::string::npos);
    EXPECT_NE(log.find("weight of insertion 'U' is undefined and will be fixed to 5 gram"),
              std::string::npos);
}

TEST_F(MaterialsTest, JoiningTakesTheLargerCount)
{
    MaterialsC set;
    set.Add(material(u"FLYER7", u"1", 2, 4));
    MaterialsC other;
    other.Add(material(u"FLYER7", u"", 3, 4));
    other.Add(material(u"CARD", u"", 1, 10));
    // The entries match by ID although only one names a tray. Joining takes the larger count, 3,
    // where condenseInsertions would add up to 5.
    set.join(other);
    ASSERT_EQ(set.count(), 2);
    EXPECT_EQ(set[0].No, 3);
    EXPECT_EQ(narrow(set[1].MaterialID), "CARD");
    // Each weight is multiplied by its count: 3 * 4 for FLYER7 and 1 * 10 for CARD.
    EXPECT_DOUBLE_EQ(set.GetTotalWeight(), 22);
}

TEST_F(MaterialsTest, JoinedWeightOfTwoLetters)
{
    EnvelopeInfo letter;
    letter.materials.sheets.Add(material(u"PAPER", u"", 2, 5));
    EnvelopeInfo other;
    other.materials.sheets.Add(material(u"PAPER", u"", 3, 5));
    // Sheets of both letters are added even when the ID is the same: 2 * 5 + 3 * 5 = 25.
    EXPECT_DOUBLE_EQ(letter.JoinedWeight(other), 25);

    // Only the first insertion of this letter takes part, joined with all of the other's.
    letter.materials.insertions.Add(material(u"A", u"1", 1, 2));
    letter.materials.insertions.Add(material(u"B", u"2", 1, 100));
    other.materials.insertions.Add(material(u"A", u"", 2, 2));
    other.materials.insertions.Add(material(u"C", u"", 1, 1));
    // The sheets give 25 again, so the first call did not change them. A is joined to the larger
    // count, 2 * 2 = 4, C adds 1, and the 100 of B stays out.
    EXPECT_DOUBLE_EQ(letter.JoinedWeight(other), 25 + 4 + 1);
}

} // namespace
