// The marks a TCI-defined envelope sort system writes on the sheets of an envelope, and the OMR
// design every envelope sort system lays over its pages.
#include "postproc/GenericEnvelopeMarks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/CommonSettings.h"
#include "config/EnvelopeSortSystemTypeDef.h"
#include "core/EventLogTestSupport.h"
#include "core/LineReaderC.h"
#include "document/RunGlobals.h"
#include "inserter/EnvelopeSortKeywords.h"
#include "inserter/EnvelopeSortSystemTypeC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/PostageRecordFields.h"

namespace {

using eventlog_test::EventLogTest;
using eventlog_test::fileContent;

// The fixture keeps one document with one envelope, one output file and one type named MINE. A
// test adjusts type_, lays out pages, marks them and reads the fields back by column. The settings
// and the type list are globals, so they are reset both before and after each test.
class GenericEnvelopeMarksTest : public EventLogTest
{
  protected:
    void SetUp() override
    {
        EventLogTest::SetUp();
        // log() opens the same file name under dir_, so the two names have to stay equal or the
        // log checks find nothing.
        SysLog.setOutputChannel(StringC(u"marks.log"));
        GlCommonSettings.reset();
        GlEnvelopeSortSystemTypeList.reset();
        type_.name = StringC(u"MINE");
        // This first call to envelope() creates the selection that the later calls return. The
        // channel matters for the design: channel 1 takes OMRDesign1, channel 2 takes OMRDesign2,
        // and the tests expect channel 3 to leave the page's design alone.
        envelope().Channel = 1;
    }
    void TearDown() override
    {
        GlEnvelopeSortSystemTypeList.reset();
        GlCommonSettings.reset();
        // The base class goes last, mirroring SetUp, so its log support is still in place while
        // the globals are reset.
        EventLogTest::TearDown();
    }

    // Creates the selection on first use and then returns that same one, so helpers can call it
    // repeatedly without adding envelopes. A test that needs a second envelope beside it builds
    // its own document.
    BVOutSelection& envelope()
    {
        if (document_.OutSelections.count() == 0)
            document_.OutSelections.AddNew();
        return document_.OutSelections[0];
    }
    // One page per character: F a front page, B a back page.
    void pages(const char* layout)
    {
        // Pages are appended, so a test flushes the envelope before it lays out the next one. Any
        // character other than F gives a back page.
        for (const char* c = layout; *c != 0; ++c)
            envelope().AddNew().FrontPage = *c == 'F' ? 1 : 0;
    }
    void resultFields(std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names)
            type_.resultFields.Add(StringC(name));
    }
    // Calls the generic marking directly with type_, without looking up a system name. The output
    // file is file_, so in-channel counters run on between calls within a test.
    void mark(bool header = false) { markGenericEnvelope(document_, envelope(), file_, header, type_); }
    // The values of the field on every page, page by page ("-" for a page without that field).
    std::vector<std::string> column(const char16_t* name)
    {
        std::vector<std::string> values;
        for (int i = 0; i < envelope().count(); ++i) {
            const BVFieldList& fields = envelope()[i].Fields;
            // The dash keeps a missing field apart from one that was written with an empty value.
            // The tests depend on that difference: a sheet without a feature shows "", an unmarked
            // page shows "-".
            std::string value = "-";
            for (int k = 0; k < fields.count(); ++k)
                if (fields[k].Name == StringC(name))
                    value = fields[k].Value.toStdUtf8String();
            values.push_back(value);
        }
        return values;
    }
    std::string log() { return fileContent(dir_ / "marks.log"); }

    BVDocument document_;
    // Carries the in-channel counter from one envelope to the next, because the marking keeps that
    // state in the file and not in the type.
    FileDescriptor file_;
    EnvelopeSortSystemTypeC type_;
};

using Column = std::vector<std::string>;

// CLOSE and COLLECT are complements here: with three sheets and closing at the last one, CLOSE
// reads 0, 0, 1 and COLLECT 1, 1, 0. ISLASTSHEET follows the position, and SHEET_NA repeats the
// total of 3 on each sheet.
TEST_F(GenericEnvelopeMarksTest, TheClosingSheetIsTheFirstOrWithCloseAtLastSheetTheLast)
{
    pages("FFF");
    resultFields({u"CLOSE", u"COLLECT", u"SHEET_NO", u"SHEET_NA", u"ISLASTSHEET"});
    type_.closeAtLastSheet = true;
    mark();
    EXPECT_EQ(column(u"CLOSE"), (Column{"0", "0", "1"}));
    EXPECT_EQ(column(u"COLLECT"), (Column{"1", "1", "0"}));
    EXPECT_EQ(column(u"SHEET_NO"), (Column{"1", "2", "3"}));
    EXPECT_EQ(column(u"SHEET_NA"), (Column{"3", "3", "3"}));
    EXPECT_EQ(column(u"ISLASTSHEET"), (Column{"0", "0", "1"}));

    BVDocument other;
    BVOutSelection& second = other.OutSelections.AddNew();
    second.Channel = 1;
    // These pages keep the default FrontPage, unlike those from pages(), and the expectations
    // below need each of them to count as a sheet.
    for (int i = 0; i < 3; ++i)
        second.AddNew();
    // With the switch off the closing mark moves to the first sheet, so the same three sheets read
    // 1, 0, 0.
    type_.closeAtLastSheet = false;
    markGenericEnvelope(other, second, file_, false, type_);
    EXPECT_EQ(second[0].Fields.Find(StringC(u"CLOSE")), StringC(u"1"));
    EXPECT_EQ(second[1].Fields.Find(StringC(u"CLOSE")), StringC(u"0"));
    EXPECT_EQ(second[2].Fields.Find(StringC(u"CLOSE")), StringC(u"0"));
}

// Five sheets are longer than the range, which shows the wrap: 1-3 gives 1, 2, 3 and then 1, 2
// again, while 3-1 counts down and restarts at 3. The range 0-0 switches the counter off, so the
// field is absent and not merely empty.
TEST_F(GenericEnvelopeMarksTest, InDocumentCounterStartsAtSInEveryEnvelope)
{
    const struct
    {
        const char16_t* range;
        Column expected;
    } cases[] = {{u"1-3", {"1", "2", "3", "1", "2"}},
                 {u"3-1", {"3", "2", "1", "3", "2"}},
                 {u"0-0", {"-", "-", "-", "-", "-"}}};
    // The debug view puts every sheet variable on the page: a missing field shows.
    RunSettings.DebugPDF = 1;
    for (const auto& c : cases) {
        envelope().Flush();
        pages("FFFFF");
        // A fresh counter for each case keeps the previous range from having a say in the next
        // one.
        type_.inDocCounter = EnvelopeSortSystemCounterC();
        type_.inDocCounter.set(StringC(c.range));
        mark();
        EXPECT_EQ(column(u"INDOCCOUNTER"), c.expected) << StringC(c.range).toStdUtf8String();
    }
    // The fixture does not reset RunSettings, so the flag is put back here; otherwise later tests
    // would find additional sheet variables on their pages.
    RunSettings.DebugPDF = 0;
}

TEST_F(GenericEnvelopeMarksTest, InChannelCounterRunsOnAcrossEnvelopesAndRestartsInANewFile)
{
    pages("FFFFF");
    resultFields({u"INCHANNELCOUNTER"});
    // The range is one longer than the first envelope: five sheets use 1 to 5, and the next
    // envelope has to take 6 before it wraps to 1 and 2.
    type_.inChannelCounter.set(StringC(u"1-6"));
    mark();
    EXPECT_EQ(column(u"INCHANNELCOUNTER"), (Column{"1", "2", "3", "4", "5"}));
    // The file has sheets now: the next envelope goes on, past the end back to S.
    file_.NoSheets = 5;
    envelope().Flush();
    pages("FFF");
    mark();
    EXPECT_EQ(column(u"INCHANNELCOUNTER"), (Column{"6", "1", "2"}));
    // The last value written stays in the file descriptor, and the next envelope would continue
    // from it.
    EXPECT_EQ(file_.EnvelopeSortCounter, 2);

    // The type is the same as before and only the file is new, so a restart at 1 shows that the
    // counter belongs to the file.
    FileDescriptor fresh;
    envelope().Flush();
    pages("FF");
    markGenericEnvelope(document_, envelope(), fresh, false, type_);
    EXPECT_EQ(column(u"INCHANNELCOUNTER"), (Column{"1", "2"}));
}

// A header document is numbered backwards from the start so that the first real sheet gets S.
// Three sheets in 1-15 take 13, 14, 15 and the next is 1; in 15-1 they take 3, 2, 1 and the next
// is 15.
TEST_F(GenericEnvelopeMarksTest, AHeaderDocumentEndsJustBeforeTheStartOfTheFile)
{
    resultFields({u"INCHANNELCOUNTER"});
    const struct
    {
        const char16_t* range;
        Column expected;
    } cases[] = {{u"1-15", {"13", "14", "15"}}, {u"15-1", {"3", "2", "1"}}};
    for (const auto& c : cases) {
        envelope().Flush();
        pages("FFF");
        type_.inChannelCounter.set(StringC(c.range));
        // Each case needs an unused file, because a counter left by the first range would shift
        // the start of the second.
        FileDescriptor file;
        markGenericEnvelope(document_, envelope(), file, true, type_);
        EXPECT_EQ(column(u"INCHANNELCOUNTER"), c.expected) << StringC(c.range).toStdUtf8String();
    }
}

// The closing sheet is the first here. Features and trays therefore appear on sheet one alone
// until their switches are turned off, after which both sheets carry them.
TEST_F(GenericEnvelopeMarksTest, MatchCodesFeaturesAndTraysFollowTheirOnlyOnCloseSwitches)
{
    pages("FF");
    document_.EnvelopeInfo.MatchCode8 = 5;
    document_.EnvelopeInfo.Feature2 = 7;
    resultFields({u"MATCHCODE8", u"FEATURE2", u"DIVERT"});
    type_.noChannels = 1;
    mark();
    EXPECT_EQ(column(u"MATCHCODE8"), (Column{"", ""})); // no such sheet field: an empty value
    EXPECT_EQ(column(u"FEATURE2"), (Column{"7", ""}));
    EXPECT_EQ(column(u"DIVERT"), (Column{"0", ""}));

    envelope().Flush();
    pages("FF");
    type_.noChannels = 2;
    type_.featuresOnlyOnClose = false;
    type_.traysAndBinsOnlyOnClose = false;
    mark();
    // The second channel makes the field known, so the value 5 appears now. No switch for match
    // codes was changed, so it stays on the closing sheet.
    EXPECT_EQ(column(u"MATCHCODE8"), (Column{"5", ""}));
    EXPECT_EQ(column(u"FEATURE2"), (Column{"7", "7"}));
    EXPECT_EQ(column(u"DIVERT"), (Column{"0", "0"}));
}

TEST_F(GenericEnvelopeMarksTest, InsertionsCountOnePieceWithoutMultiFeedAndBinsStopAtThree)
{
    // With 0 the mismatch between three pieces and a single feed is logged and marking carries on,
    // which the field checks below require.
    GlCommonSettings.cancelOnInsertionMismatch = 0;
    pages("F");
    MaterialC& flyer = document_.EnvelopeInfo.materials.insertions.AddNew();
    flyer.MaterialID = StringC(u"FLYER");
    flyer.Description = StringC(u"Summer offer");
    flyer.Tray = StringC(u"2");
    // Three pieces from tray 2 tell the two modes apart: INSERTION2 reads 1 without multi feed and
    // 3 with it, and ENCLOSURE2 gives the same count.
    flyer.No = 3;
    document_.EnvelopeInfo.Aussteuern = 1;
    document_.EnvelopeInfo.AussteuernFach3 = 1;
    resultFields({u"INSERTION1", u"INSERTION2", u"ENCLOSURE2", u"INSERTION2MATERIALID",
                  u"INSERTION2DESCRIPTION", u"INSERTION1MATERIALID", u"DIVERTBIN3", u"DIVERTBIN4",
                  u"DIVERT"});
    type_.noTrays = 2;
    type_.noDivertBins = 5;
    for (bool multiFeed : {false, true}) {
        // Removes the fields of the previous pass, so the columns hold just what this pass wrote.
        envelope()[0].Fields.Flush();
        type_.useMultiFeed = multiFeed;
        mark();
        const std::string count = multiFeed ? "3" : "1";
        EXPECT_EQ(column(u"INSERTION1"), (Column{"0"}));
        EXPECT_EQ(column(u"INSERTION2"), (Column{count}));
        EXPECT_EQ(column(u"ENCLOSURE2"), (Column{count}));
    }
    EXPECT_EQ(column(u"INSERTION2MATERIALID"), (Column{"FLYER"}));
    EXPECT_EQ(column(u"INSERTION2DESCRIPTION"), (Column{"Summer offer"}));
    EXPECT_EQ(column(u"INSERTION1MATERIALID"), (Column{""}));
    EXPECT_EQ(column(u"DIVERTBIN3"), (Column{"1"}));
    // Five bins are configured, yet a field beyond bin 3 comes out empty, while DIVERTBIN3 carries
    // its flag.
    EXPECT_EQ(column(u"DIVERTBIN4"), (Column{""}));
    EXPECT_EQ(column(u"DIVERT"), (Column{"1"}));
    // Without multi feed the letter's three pieces are a mismatch, logged once.
    EXPECT_NE(log().find("envelope sort system 'MINE' is'n able to handle multi feed insertions"),
              std::string::npos);
}

// In FBFB the back of the last sheet is the fourth page, so it alone gets the fields and the
// design. The number 2 is that of the sheet, not of the page.
TEST_F(GenericEnvelopeMarksTest, BackPageDesignMarksOnlyTheChosenBackPages)
{
    document_.EnvelopeInfo.OMRDesign1 = StringC(u"OMR");
    pages("FBFB");
    resultFields({u"SHEET_NO"});
    type_.isOMRDesignOnBackPage = true;
    type_.omrDesignOnSheets = OMRSheetSelection::LastSheet;
    mark();
    EXPECT_EQ(column(u"SHEET_NO"), (Column{"-", "-", "-", "2"}));
    EXPECT_EQ(envelope()[3].Design, StringC(u"OMR"));
    EXPECT_FALSE(envelope()[1].Design.is_used());

    // Unequal front and back counts: a warning and nothing else.
    envelope().Flush();
    pages("FFB");
    mark();
    EXPECT_EQ(column(u"SHEET_NO"), (Column{"-", "-", "-"}));
    EXPECT_FALSE(envelope()[2].Design.is_used());
    EXPECT_NE(log().find("It isn't possible to generate OMR for document"), std::string::npos);
}

// Both layouts have two fronts and two backs, so the count check passes and the order decides. A
// back page takes the number of front pages seen before it: in BFFB the leading one has seen none
// and stays unmarked, the last has seen two.
TEST_F(GenericEnvelopeMarksTest, ABackPageBeforeTheFirstSheetGetsNoFields)
{
    // F F B B: the second sheet is marked on both back pages, the first on none.
    pages("FFBB");
    resultFields({u"SHEET_NO"});
    type_.isOMRDesignOnBackPage = true;
    mark();
    EXPECT_EQ(column(u"SHEET_NO"), (Column{"-", "-", "2", "2"}));

    envelope().Flush();
    pages("BFFB");
    mark();
    EXPECT_EQ(column(u"SHEET_NO"), (Column{"-", "-", "-", "2"}));
}

// A separator is added just when the page already has a design and the new text does not begin
// with one. "A" with "B" and "A" with ";B" both give "A;B", and an empty design gives plain "B".
TEST_F(GenericEnvelopeMarksTest, DesignTextIsJoinedWithOneSemicolon)
{
    const struct
    {
        const char16_t* design;
        const char16_t* omr;
        const char16_t* expected;
    } cases[] = {{u"A", u"B", u"A;B"}, {u"A", u";B", u"A;B"}, {u"", u"B", u"B"}};
    for (const auto& c : cases) {
        envelope().Flush();
        pages("F");
        envelope()[0].Design = StringC(c.design);
        document_.EnvelopeInfo.OMRDesign1 = StringC(c.omr);
        placeOMRDesign(document_, envelope(), OMRSheetSelection::AllSheets, false);
        EXPECT_EQ(envelope()[0].Design, StringC(c.expected));
    }
    // OMRDesign1 still holds "B" from the last case, so an unchanged "A" shows that channel 3 does
    // not take it.
    envelope().Channel = 3;
    envelope()[0].Design = StringC(u"A");
    placeOMRDesign(document_, envelope(), OMRSheetSelection::AllSheets, false);
    EXPECT_EQ(envelope()[0].Design, StringC(u"A"));
}

TEST_F(GenericEnvelopeMarksTest, CalcBlocksSeeTheEnvelopeAsGlobalAndTheSheetAsLocal)
{
    std::ofstream(dir_ / "ess.tci")
        << "ESS CALCS {\nCHANNELCALC\nENV = 'E'\n}\nSHEETCALC\nR = GLOBAL.ENV\nS = LOCAL.SHEET_NO\n}\n"
           "RESULTFIELDS R, S, DOCREF\nWIRESULTFIELDS S\n}\n";
    LineReaderC reader;
    ASSERT_TRUE(reader.open(StringC::fromUtf8String((dir_ / "ess.tci").string()), true));
    // Consumes the line with the opening brace before the parser takes over, which is why the name
    // is passed separately below.
    reader.read_line();
    Read_EnvelopeSortSystem(reader, StringC(u"CALCS"));
    // The definition just read is the last in the global list. AddDef turns it into a usable type
    // and returns that type's index.
    EnvelopeSortSystemTypeDef& definition =
        GlEnvelopeSortSystemTypeDefList[GlEnvelopeSortSystemTypeDefList.count() - 1];
    const EnvelopeSortSystemTypeC& type =
        GlEnvelopeSortSystemTypeList[GlEnvelopeSortSystemTypeList.AddDef(definition)];
    pages("FF");
    document_.EnvelopeInfo.DocRef = StringC(u"D1");
    markGenericEnvelope(document_, envelope(), file_, false, type);
    EXPECT_EQ(column(u"R"), (Column{"E", "E"}));
    EXPECT_EQ(column(u"S"), (Column{"1", "2"}));
    EXPECT_EQ(column(u"DOCREF"), (Column{"D1", "D1"}));
    // WIRESULTFIELDS puts S into the page variables as well, so the value is looked up there and
    // not among the page's fields.
    EXPECT_EQ(envelope()[1].PageVars.FindField(StringC(u"S")), StringC(u"2"));
}

TEST_F(GenericEnvelopeMarksTest, CalcBlocksSeeTheFrankingAndTheRoutingGroupOfTheLetter)
{
    std::ofstream(dir_ / "ess.tci") << "ESS POSTAGE {\nSHEETCALC\nLR = GLOBAL.PSP_LR\nEA = GLOBAL.PSP_EAID\n"
                                       "VP = GLOBAL.PSP_VPID\nPL = GLOBAL.PSP_VERSANDPLANID\n}\n"
                                       "RESULTFIELDS LR, EA, VP, PL\n}\n";
    LineReaderC reader;
    ASSERT_TRUE(reader.open(StringC::fromUtf8String((dir_ / "ess.tci").string()), true));
    reader.read_line();
    Read_EnvelopeSortSystem(reader, StringC(u"POSTAGE"));
    EnvelopeSortSystemTypeDef& definition =
        GlEnvelopeSortSystemTypeDefList[GlEnvelopeSortSystemTypeDefList.count() - 1];
    const EnvelopeSortSystemTypeC& type =
        GlEnvelopeSortSystemTypeList[GlEnvelopeSortSystemTypeList.AddDef(definition)];
    pages("F");
    // As the franking and the consolidation's output leave them.
    DPDVInfo& postage = document_.DPDVInfo;
    // The shipment values are written through the postage_fields accessors, while VersandplanID is
    // also set as a member of the record; the calc block reads them under their PSP_ names.
    postage_fields::EAID(postage) = StringC(u"5012345678-1001-12");
    postage_fields::VersandplanID(postage) = StringC(u"4");
    postage.VersandplanID = StringC(u"4");
    postage_fields::RoutingRegion(postage) = StringC(u"53");
    markGenericEnvelope(document_, envelope(), file_, false, type);
    EXPECT_EQ(column(u"LR"), (Column{"53"}));
    EXPECT_EQ(column(u"EA"), (Column{"5012345678-1001-12"}));
    EXPECT_EQ(column(u"VP"), (Column{"4"}));
    EXPECT_EQ(column(u"PL"), (Column{"4"}));

    // An unfranked letter outside any group has none of them.
    envelope().Flush();
    pages("F");
    // The document outlives the flushed envelope, so the franking has to be cleared separately.
    // The fields are still written then, but empty.
    document_.DPDVInfo = DPDVInfo();
    markGenericEnvelope(document_, envelope(), file_, false, type);
    EXPECT_EQ(column(u"LR"), (Column{""}));
    EXPECT_EQ(column(u"EA"), (Column{""}));
    // SetUp and TearDown reset the type list but do not touch this list of definitions, so the
    // test empties it itself.
    GlEnvelopeSortSystemTypeDefList.Flush();
}

} // namespace

namespace {

TEST_F(GenericEnvelopeMarksTest, KeywordsAreComparedExactlyInTableOrderAndAGenericTypeWins)
{
    // The count and the two end entries pin the size and order of the table; adding a keyword
    // means changing this number.
    ASSERT_EQ(envelopeSortKeywordCount(), 55);
    EXPECT_EQ(std::u16string(envelopeSortKeyword(0).keyword), u"KERN686VANSOF");
    EXPECT_EQ(std::u16string(envelopeSortKeyword(envelopeSortKeywordCount() - 1).keyword), u"NONE");
    // The lookup returns null for an unknown name, so these dereferences count on the keywords
    // being in the table.
    EXPECT_EQ(findEnvelopeSortKeyword(StringC(u"FINISHINGCLOSE"))->branch,
              EnvelopeSortBranch::FinishingClose);
    EXPECT_EQ(findEnvelopeSortKeyword(StringC(u"ORVANTTIVOR7"))->omrSheets, OMRSheetSelection::LastSheet);
    EXPECT_TRUE(findEnvelopeSortKeyword(StringC(u"ORVANTTIVOR4"))->needsEqualFrontAndBackPages);
    // Case matters: NONE is a keyword, "none" is not.
    EXPECT_EQ(findEnvelopeSortKeyword(StringC(u"none")), nullptr);

    // NONE writes nothing and places the design.
    document_.EnvelopeInfo.OMRDesign1 = StringC(u"OMR");
    pages("F");
    document_.EnvelopeInfo.EnvelopeSortSystemType = StringC(u"NONE");
    document_.SetEnvelopeSortMarks(envelope(), false);
    EXPECT_EQ(envelope()[0].Fields.count(), 0);
    EXPECT_EQ(envelope()[0].Design, StringC(u"OMR"));

    // A definition named like a builder keyword is marked as a generic type.
    auto definition = std::make_unique<EnvelopeSortSystemTypeDef>(StringC(u"QUENTO"));
    // One result field is enough to recognise the generic path: SHEET_NO on the page shows that
    // the definition was used for QUENTO.
    definition->resultFields.AddNew().Set(u"SHEET_NO");
    // The list takes ownership here, so the local pointer is empty from now on.
    GlEnvelopeSortSystemTypeDefList.AddAsPointer(std::move(definition));
    envelope().Flush();
    pages("F");
    document_.EnvelopeInfo.EnvelopeSortSystemType = StringC(u"QUENTO");
    document_.SetEnvelopeSortMarks(envelope(), false);
    EXPECT_EQ(envelope()[0].Fields.Find(StringC(u"SHEET_NO")), StringC(u"1"));
    // A QUENTO definition left behind would still be found by name in later tests.
    GlEnvelopeSortSystemTypeDefList.Flush();
}

// The lower-case letters make "Quento" unknown, as names are compared exactly. Both letters get
// the design on the front page and no fields.
TEST_F(GenericEnvelopeMarksTest, AnUnknownNameIsLoggedOnceAndGetsOnlyTheDesign)
{
    document_.EnvelopeInfo.OMRDesign1 = StringC(u"OMR");
    document_.EnvelopeInfo.EnvelopeSortSystemType = StringC(u"Quento");
    for (int letter = 0; letter < 2; ++letter) {
        envelope().Flush();
        pages("FB");
        document_.SetEnvelopeSortMarks(envelope(), false);
        EXPECT_EQ(envelope()[0].Fields.count(), 0);
        EXPECT_EQ(envelope()[0].Design, StringC(u"OMR"));
        EXPECT_FALSE(envelope()[1].Design.is_used());
    }
    const std::string text = log();
    const std::string message = "unknown EnvelopeSortSystem Type 'Quento'";
    ASSERT_NE(text.find(message), std::string::npos);
    // Searches again from one character past the first hit, so a second message for the second
    // letter would be found.
    EXPECT_EQ(text.find(message, text.find(message) + 1), std::string::npos);
}

} // namespace

namespace {

// Runs the same document through the lookup by system name instead of passing a type. Its mark()
// hides the one of the base class, so these tests go through SetEnvelopeSortMarks.
class FinishingCloseTest : public GenericEnvelopeMarksTest
{
  protected:
    void SetUp() override
    {
        GenericEnvelopeMarksTest::SetUp();
        document_.EnvelopeInfo.EnvelopeSortSystemType = StringC(u"FINISHINGCLOSE");
        // The marking is not handed a file on this path, so the envelope has to point to one. The
        // fixture owns it.
        envelope().OutputFile = &file_;
    }
    void finishings(std::initializer_list<const char16_t*> texts)
    {
        int i = 0;
        // Texts go to the pages in order, so the pages must exist first and there may be no more
        // texts than pages. Pages without a text keep what they had.
        for (const char16_t* text : texts)
            envelope()[i++].Finishing = StringC(text);
    }
    Column finishing()
    {
        Column values;
        for (int i = 0; i < envelope().count(); ++i)
            values.push_back(envelope()[i].Finishing.toStdUtf8String());
        return values;
    }
    void mark() { document_.SetEnvelopeSortMarks(envelope(), false); }
};

TEST_F(FinishingCloseTest, TooManySheetsAreSortedOut)
{
    // Reaching the value is already too many: three front pages are sorted out at 3, two are not.
    // The back page counts for nothing and gets neither NOFINISHING nor the tray.
    document_.EnvelopeInfo.Feature4 = 3;
    pages("FBFF");
    mark();
    EXPECT_EQ(finishing(), (Column{"NOFINISHING", "", "NOFINISHING", "NOFINISHING"}));
    EXPECT_EQ(envelope()[3].Outtray, StringC(u"SORTOUT"));
    EXPECT_FALSE(envelope()[1].Outtray.is_used());

    envelope().Flush();
    pages("FF");
    mark();
    EXPECT_EQ(finishing(), (Column{"", ""}));
    EXPECT_FALSE(envelope()[1].Outtray.is_used());
}

// Feature1 decides whether the first text L is put before the closing word: a single sheet with
// "A" gives A_OPENCLOSE with it and OPENCLOSE without. Feature2 decides whether a single sheet is
// closed at all; with 0 its text is emptied.
TEST_F(FinishingCloseTest, TheClosingSheetEndsTheFirstFinishingText)
{
    const struct
    {
        int feature1, feature2;
        const char* layout;
        std::initializer_list<const char16_t*> before;
        Column after;
    } cases[] = {
        {0, 0, "F", {u"A"}, {""}},                    // L is empty at the closing page
        {1, 1, "FF", {u"A", u"B"}, {"A", "A_CLOSE"}}, // later texts give way to the first
        {1, 1, "F", {u"A"}, {"A_OPENCLOSE"}},         // a single sheet opens and closes
        {0, 1, "F", {u"A"}, {"OPENCLOSE"}},
        {0, 1, "FB", {u""}, {"", ""}},                            // nothing to open stays empty
        {0, 0, "FFB", {u"A", u"", u""}, {"A", "CLOSE", ""}},      // the closing page before a back page
        {1, 0, "FBFB", {u"", u"X", u"", u""}, {"", "X", "", ""}}, // a back page's text is no L
    };
    for (const auto& c : cases) {
        // Adds the page layout to the failure message of a case.
        SCOPED_TRACE(c.layout);
        envelope().Flush();
        pages(c.layout);
        finishings(c.before);
        document_.EnvelopeInfo.Feature1 = c.feature1;
        document_.EnvelopeInfo.Feature2 = c.feature2;
        mark();
        EXPECT_EQ(finishing(), c.after);
    }
}

// The list has three entries in rising order of fitness: one without a tray, one with a tray but a
// count of 0, and FLYER, the first to qualify. The closing sheet is the last one here and receives
// the material id, not the tray number; the first sheet keeps its own intray.
TEST_F(FinishingCloseTest, TheClosingSheetTakesTheFirstInsertionWithATrayAsIntray)
{
    MaterialsC& insertions = document_.EnvelopeInfo.materials.insertions;
    insertions.AddNew().MaterialID = StringC(u"NOTRAY");
    MaterialC& none = insertions.AddNew();
    none.MaterialID = StringC(u"NONE");
    none.Tray = StringC(u"1");
    none.No = 0;
    MaterialC& flyer = insertions.AddNew();
    flyer.MaterialID = StringC(u"FLYER");
    flyer.Tray = StringC(u"2");
    pages("FF");
    envelope()[0].Intray = StringC(u"T1");
    mark();
    EXPECT_EQ(envelope()[0].Intray, StringC(u"T1"));
    EXPECT_EQ(envelope()[1].Intray, StringC(u"FLYER"));
    EXPECT_EQ(file_.EnvelopeSortCounter, -1);
}

// Channel 2 keeps its finishing text "A" unchanged, yet still gets a design, taken from
// OMRDesign2.
TEST_F(FinishingCloseTest, OnlyChannelOneGetsFinishingWhileTheDesignIsPlacedOnBoth)
{
    document_.EnvelopeInfo.OMRDesign2 = StringC(u"OMR2");
    envelope().Channel = 2;
    pages("F");
    finishings({u"A"});
    mark();
    EXPECT_EQ(finishing(), (Column{"A"}));
    EXPECT_EQ(envelope()[0].Design, StringC(u"OMR2"));
}

} // namespace
