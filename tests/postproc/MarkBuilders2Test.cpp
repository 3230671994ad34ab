// The marks of the second builder family: Francotyp sets and stations, Pitney Bowes, KVETALMOR, Boewe
// groups, Kern 686 HALMIR and Gadrim; and the parity of every stroke builder.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "MarkBuilderTesting.h"
#include "postproc/EnvelopeMatchCodes.h"

namespace {

using namespace mark_testing;

class MarkBuilders2Test : public MarkBuilderTest
{
  protected:
    void pieces(int sheets)
    {
        MaterialC& sheet = info().materials.sheets.AddNew();
        sheet.MaterialID = StringC(u"PAPER");
        sheet.No = sheets;
    }
    void boundPages(std::initializer_list<const char16_t*> types)
    {
        envelope().Flush();
        for (const char16_t* type : types)
            envelope().AddNew().RabbetType = StringC(type);
    }
};

TEST_F(MarkBuilders2Test, FrankotypWexalCountsTheSheetsOfEachEnvelopeFromZero)
{
    pages("FFF");
    file_.EnvelopeSortCounter = 5;
    info().MatchCode8 = 5;
    mark(u"FRANKOTYPWEXAL");
    EXPECT_EQ(namesOf(page(0)), "SZ AUS SAM KUV KI1 KI2 KI4 BF1 BF2 BF4 ANV");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ KUV KI1 KI4", "SZ SAM KI1 KI4 BF1", "SZ SAM KI1 KI4 BF2 ANV"}));
    EXPECT_EQ(info().Aussteuern, 0);

    // Five pieces are diverted, and the record keeps it.
    newLetter();
    pages("FB");
    pieces(5);
    mark(u"FRANKOTYPWEXAL");
    EXPECT_EQ(namesOf(page(1)), "SZ AUS SAM KUV KI1 KI2 KI4 BF1 BF2 BF4 ANV");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ AUS KUV ANV", ""}));
    EXPECT_EQ(info().Aussteuern, 1);
}

TEST_F(MarkBuilders2Test, FrankotypWexal4GivesEverySetOfFourSheetsTheNextMatchCode)
{
    pages("FFFFFF");
    info().MatchCode8 = 3;
    GlFrankotypSetCodes.lastSetCode = 5;
    mark(u"FRANKOTYPWEXAL4");
    EXPECT_EQ(column(u"OMR_KUV"), (Pages{"_", " ", " ", " ", "_", " "}));
    EXPECT_EQ(column(u"OMR_ANV"), (Pages{" ", " ", " ", "_", " ", "_"}));
    // Code 3 (KI1 KI2) on the first set, 4 (KI4) on the second.
    EXPECT_EQ(column(u"OMR_KI1"), (Pages{"_", "_", "_", "_", " ", " "}));
    EXPECT_EQ(column(u"OMR_KI4"), (Pages{" ", " ", " ", " ", "_", "_"}));
    EXPECT_EQ(column(u"OMR_BF4"), (Pages{" ", " ", " ", " ", "_", "_"})); // the counter runs 0 to 5
    EXPECT_EQ(info().MatchCode8, 4);
    EXPECT_EQ(GlFrankotypSetCodes.lastSetCode, 4);

    // A following letter whose own code is 4 starts with 5.
    newLetter();
    pages("F");
    info().MatchCode8 = 4;
    mark(u"FRANKOTYPWEXAL4");
    EXPECT_EQ(setMarks(page(0)), "SZ KUV KI1 KI4 ANV");

    // Duplex: one set; the back page of the last sheet moves the code on.
    newLetter();
    GlFrankotypSetCodes.reset();
    pages("FBFB");
    info().MatchCode8 = 3;
    mark(u"FRANKOTYPWEXAL4");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ KUV KI1 KI2", "", "SZ SAM KI1 KI2 BF1 ANV", ""}));
    EXPECT_EQ(info().MatchCode8, 4);
    EXPECT_EQ(GlFrankotypSetCodes.lastSetCode, 4);

    // The letter's code equals the last set code: 7 is followed by 1.
    newLetter();
    GlFrankotypSetCodes.lastSetCode = 7;
    pages("F");
    info().MatchCode8 = 7;
    mark(u"FRANKOTYPWEXAL4");
    EXPECT_EQ(setMarks(page(0)), "SZ KUV KI1 ANV");
}

TEST_F(MarkBuilders2Test, PitneyBowesNapuCountsThePagesToFollow)
{
    pages("FFF");
    info().MatchCode8 = 6;
    mark(u"PITNEYBOWESNAPU");
    EXPECT_EQ(namesOf(page(0)), "SZ AUS SAM KUV GC1 GC2 GC4 BF1 BF2 BF4 GA");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ SAM GC2 GC4 BF2 GA", "SZ SAM GC2 GC4 BF1", "SZ KUV GC2 GC4"}));
    newLetter();
    pages("FB");
    info().Aussteuern = 1;
    mark(u"PITNEYBOWESNAPU");
    EXPECT_EQ(namesOf(page(1)), "SZ AUS SAM KUV GC1 GC2 GC4 BF1 BF2 BF4 GA");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ AUS SAM BF1 GA", ""}));
}

TEST_F(MarkBuilders2Test, KvetalmorWritesFourLettersPerFrontPage)
{
    boundPages({u"X", u"X", u"Y"});
    mark(u"KVETALMOR");
    EXPECT_EQ(column(u"OMR_KVE"), (Pages{"*AAAA*", "*DAAB*", "*BAAC*"}));
    EXPECT_EQ(column(u"OMR_KVE_Text"), column(u"OMR_KVE"));
    EXPECT_EQ(namesOf(page(0)), "KVE KVE_Text");
    EXPECT_EQ(file_.EnvelopeSortCounter, 3);

    // A single sheet ends its group; stations, bins and the end of the job; a counter left at -1
    // by another keyword of the file still gives a letter.
    newLetter();
    boundPages({u"SINGLE", u"X"});
    envelope().AddNew().FrontPage = 0;
    trays({1, 1});
    info().AussteuernFach2 = 1;
    info().EndOfJob = 1;
    file_.EnvelopeSortCounter = -1;
    mark(u"KVETALMOR");
    EXPECT_EQ(column(u"OMR_KVE"), (Pages{"*DDCZ*", "*CDCA*", "-"}));
    EXPECT_EQ(page(2).Fields.count(), 0);

    // Groups of two sheets, the later ones as long as the first.
    newLetter();
    info().AnzahlSeitenProFalz = 2;
    boundPages({u"X", u"X", u"X", u"X", u"X"});
    info().AussteuernFach3 = 1;
    file_.EnvelopeSortCounter = 25;
    mark(u"KVETALMOR");
    EXPECT_EQ(column(u"OMR_KVE"), (Pages{"*AAHZ*", "*DAHA*", "*AAHB*", "*DAHC*", "*BAHD*"}));
}

TEST_F(MarkBuilders2Test, PitneyBowesOrvantCHDivertsLettersOfMoreThanSixSheets)
{
    pages("FF");
    trays({1});
    mark(u"PITNEYBOWEORVANTCH");
    EXPECT_EQ(namesOf(page(0)), "SF P FA W3 W2 W1 D BC EC BM");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SF FA W1 BC BM", "SF FA W2 EC BM"}));

    for (const char* layout : {"FFFFFF", "FFFFFFF"}) {
        newLetter();
        pages(layout);
        mark(u"PITNEYBOWEORVANTCH");
        const int divert = envelope().count() > 6 ? 1 : 0;
        EXPECT_EQ(info().Aussteuern, divert);
        EXPECT_EQ(column(u"OMR_D"), Pages(static_cast<size_t>(envelope().count()), divert != 0 ? "_" : " "));
    }
    newLetter();
    pages("FB");
    info().AussteuernFach1 = 1;
    mark(u"PITNEYBOWEORVANTCH");
    EXPECT_EQ(namesOf(page(1)), "SF P FA W3 W2 W1 D BC EC BM");
    EXPECT_EQ(valueOf(page(0), u"OMR_D"), "_");
}

TEST_F(MarkBuilders2Test, BoeweZorinShowsGroupsStationsAndTheDivertItKeeps)
{
    pages("FF");
    trays({1, 1});
    mark(u"BOEWEZORIN");
    EXPECT_EQ(namesOf(page(0)), "SB BF1 BF2 BF4 BF8 BF16 BF32 GE AU B1 B2 PCB SB1");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SB BF1 GE PCB SB1", "SB BF2 B1 B2 SB1"}));

    // Seven sheets are diverted: every sheet shows it and the record keeps it.
    newLetter();
    pages("FFFFFFFB");
    info().NichtBefeuchten = 1;
    mark(u"BOEWEZORIN");
    EXPECT_EQ(info().Aussteuern, 1);
    EXPECT_EQ(column(u"OMR_AU"), (Pages{"_", "_", "_", "_", "_", "_", "_", " "}));
    EXPECT_EQ(namesOf(page(7)), "SB BF1 BF2 BF4 BF8 BF16 BF32 GE AU B1 B2 PCB SB1");

    // Groups of seven: a group mark on sheets 1 and 8, the stations on sheets 7 and 9.
    newLetter();
    pages("FFFFFFFFF");
    trays({1, 1});
    mark(u"BOEWEZORIN1");
    EXPECT_EQ(column(u"OMR_GE"), (Pages{"_", " ", " ", " ", " ", " ", " ", "_", " "}));
    EXPECT_EQ(column(u"OMR_B1"), (Pages{" ", " ", " ", " ", " ", " ", "_", " ", "_"}));
    EXPECT_EQ(info().Aussteuern, 0);
}

TEST_F(MarkBuilders2Test, Kern686HalmirShowsItsThreeStationsOnEveryFrontPage)
{
    pages("FFB");
    trays({1, 0, 1});
    info().Aussteuern = 1;
    mark(u"KERN686HALMIR");
    EXPECT_EQ(namesOf(page(0)), "SZ LK PK DGR DZ BF1 BF2 BF4 ZS1 ZS2 ZS3 VU VGR");
    EXPECT_EQ(namesOf(page(2)), namesOf(page(0)));
    EXPECT_EQ(setMarksPerPage(),
              (Pages{"SZ LK DGR BF1 BF2 BF4 ZS1 ZS3 VU", "SZ LK PK DZ BF2 BF4 ZS1 ZS3 VU", ""}));
}

TEST_F(MarkBuilders2Test, GadrimSorvikCountsFromZeroAndEndsGroupsOfFour)
{
    pages("FF");
    mark(u"GADRIMSORVIK");
    EXPECT_EQ(namesOf(page(0)), "GATE GE PK NVS AUS ZS1 ZS2 BF1 BF2 BF4 BF8 BF16");
    EXPECT_EQ(setMarksPerPage(), (Pages{"GATE PK", "GATE GE PK BF1"}));
    newLetter();
    pages("FF");
    file_.EnvelopeSortCounter = 31;
    mark(u"GADRIMSORVIK");
    EXPECT_EQ(setMarksPerPage(), (Pages{"GATE BF1 BF2 BF4 BF8 BF16", "GATE GE"}));

    // A diverted letter of six sheets cannot be diverted; one of four can.
    for (const char* layout : {"FFFFFF", "FFFF"}) {
        newLetter();
        pages(layout);
        info().Aussteuern = 1;
        mark(u"GADRIMSORVIK4");
        const bool six = envelope().count() == 6;
        EXPECT_EQ(info().Aussteuern, six ? 0 : 1);
        EXPECT_EQ(column(u"OMR_GE"),
                  six ? (Pages{" ", " ", " ", "_", " ", "_"}) : (Pages{" ", " ", " ", "_"}));
        EXPECT_EQ(column(u"OMR_AUS"), Pages(static_cast<size_t>(envelope().count()), six ? " " : "_"));
    }
}

TEST_F(MarkBuilders2Test, FrankotypGirnoAndMoltaCountOnAcrossTheEnvelopesOfAFile)
{
    for (const char16_t* keyword : {u"FRANKOTYPGIRNO", u"FRANKOTYPMOLTA"}) {
        SCOPED_TRACE(StringC(keyword).toStdUtf8String());
        FileDescriptor file;
        newLetter();
        envelope().OutputFile = &file;
        pages("FF");
        trays({1, 1, 1});
        mark(keyword);
        EXPECT_EQ(namesOf(page(0)), "SZ KUV AUS ZS1 ZS2 ZS3 BF1 BF2 BF4 PCB STOP");
        EXPECT_EQ(setMarksPerPage(), (Pages{"SZ ZS1 ZS2 ZS3 PCB STOP", "SZ KUV ZS1 ZS2 ZS3 BF1 PCB STOP"}));
        file.NoPages = 2;
        newLetter();
        envelope().OutputFile = &file;
        pages("FB");
        info().Aussteuern = 1;
        mark(keyword);
        EXPECT_EQ(namesOf(page(1)), "SZ KUV AUS ZS1 ZS2 ZS3 BF1 BF2 BF4 PCB STOP");
        EXPECT_EQ(setMarksPerPage(), (Pages{"SZ KUV AUS BF2 PCB STOP", ""}));
    }
}

// What a branch changes in the letter's record stays with it, also through the parked record.
TEST_F(MarkBuilders2Test, RecordChangesTravelWithTheParkedRecord)
{
    const auto parked = [this] {
        const std::string record = info().ToSerialized().toStdUtf8String();
        std::istringstream stream(record.substr(record.find('\n') + 1));
        EnvelopeInfo read;
        read.FromSerialized(stream);
        return read;
    };
    pages("FFFFFFF");
    mark(u"BOEWEZORIN");
    EXPECT_EQ(parked().Aussteuern, 1);

    newLetter();
    pages("F");
    info().DocumentID = 10001;
    mark(u"KERNMM2000");
    EXPECT_EQ(parked().DocumentID, 2);

    // Five sheets: a set of four with the letter's code 2, then one with code 3.
    newLetter();
    pages("FFFFF");
    info().MatchCode8 = 2;
    mark(u"FRANKOTYPWEXAL4");
    EXPECT_EQ(column(u"OMR_KI1"), (Pages{" ", " ", " ", " ", "_"}));
    EXPECT_EQ(parked().MatchCode8, 3);
}

TEST_F(MarkBuilders2Test, OtherChannelsGetNoMarks)
{
    for (const char16_t* keyword :
         {u"FRANKOTYPWEXAL", u"FRANKOTYPWEXAL4", u"PITNEYBOWESNAPU", u"KVETALMOR", u"PITNEYBOWEORVANTCH",
          u"BOEWEZORIN", u"BOEWEZORIN1", u"KERN686HALMIR", u"GADRIMSORVIK", u"GADRIMSORVIK4",
          u"FRANKOTYPGIRNO", u"FRANKOTYPMOLTA"}) {
        SCOPED_TRACE(StringC(keyword).toStdUtf8String());
        newLetter();
        envelope().Channel = 2;
        pages("FF");
        info().Aussteuern = 1;
        mark(keyword);
        EXPECT_EQ(page(0).Fields.count() + page(1).Fields.count(), 0);
    }
}

// Each parity mark makes the strokes of its page add up as its machine checks them; counted over
// the "_" fields of the page, for every counter value and a mix of stations and flags.
TEST_F(MarkBuilders2Test, ParityMarksMakeEveryFrontPageAddUpAsItsMachineChecks)
{
    struct Case
    {
        const char16_t* keyword;
        bool oddTotal;
        bool withDivert;    // "KERN2500ORVANT" shows divert twice
        bool withNoMoisten; // "BOEWEZORIN" counts it without a mark of its own
        int trayCount;      // and tray 3 as well
    };
    const Case cases[] = {
        {u"BELLHOWELLDUNIL", false, true, true, 3},
        {u"RUDAN1", true, true, true, 0},
        {u"BOEWEQATRO", true, true, true, 3},
        {u"KERN2500ORVANT", false, false, true, 2},
        {u"QUENTO", true, true, true, 0},
        {u"KERN686OSKEN", true, true, true, 2},
        {u"PITNEYBOWEORVANTCH", true, true, true, 1},
        {u"BOEWEZORIN", true, true, false, 2},
        {u"BOEWEZORIN1", true, true, false, 2},
        {u"KERN686HALMIR", true, true, true, 3},
        {u"GADRIMSORVIK", false, true, true, 2},
        {u"GADRIMSORVIK4", false, true, true, 2},
        {u"FRANKOTYPGIRNO", false, true, true, 3},
        {u"ORVANTTIVOR3", true, true, true, 4},
    };
    for (const Case& c : cases) {
        for (int value = 0; value < 64; ++value) {
            SCOPED_TRACE(StringC(c.keyword).toStdUtf8String() + " " + std::to_string(value));
            newLetter();
            file_.NoPages = 1;
            file_.EnvelopeSortCounter = value;
            file_.DocumentIDCounter = value % 8;
            pages("FFB");
            if (value % 2 == 1) {
                std::vector<int> used(static_cast<size_t>(c.trayCount), 1);
                int tray = 0;
                for (int pieces : used) {
                    MaterialC& insertion = info().materials.insertions.AddNew();
                    insertion.MaterialID = StringC(u"I") + StringC(++tray, 10);
                    insertion.Tray = StringC(tray, 10);
                    insertion.No = pieces;
                }
            }
            info().Aussteuern = c.withDivert && value % 3 == 0 ? 1 : 0;
            info().NichtBefeuchten = c.withNoMoisten && value % 4 == 1 ? 1 : 0;
            info().MatchCode16 = value % 16;
            info().MatchCode8 = value % 8;
            envelope_fields::MatchCode64(info()) = value;
            info().Channel2Sheets = value % 5 == 0 ? 1 : 0;
            mark(c.keyword);
            for (int i = 0; i < 2; ++i) {
                const std::string marks = setMarks(page(i));
                const size_t strokes = marks.empty() ? 0 : std::count(marks.begin(), marks.end(), ' ') + 1;
                EXPECT_EQ(strokes % 2 == 1, c.oddTotal) << "page " << i << ": " << marks;
            }
        }
    }
}

} // namespace
