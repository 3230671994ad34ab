// The marks of the first builder family: Kern barcode text, Bell Howell, RUDAN1, Boewe QATRO, Kern
// 2500 and 2000, PLOXA, QUENTO and Kern 686 OSKEN.
#include <gtest/gtest.h>

#include "MarkBuilderTesting.h"
#include "postproc/EnvelopeMatchCodes.h"
#include "postproc/PostageRecordFields.h"

namespace {

using namespace mark_testing;

class MarkBuilders1Test : public MarkBuilderTest
{
  protected:
    // Puts the whole weight on one sheet material. The insertions made by trays() are given no
    // weight, so this amount decides the weight cases.
    void weighs(double grams)
    {
        MaterialC& sheet = info().materials.sheets.AddNew();
        sheet.MaterialID = StringC(u"PAPER");
        sheet.Weight = grams;
    }
};

// The text is three groups of four digits: counter, document number, control value. In the duplex
// row the second sheet has 2 * 1024 = 2048, without the 17 that the first sheet adds for its
// position and tray 1. In the divert row the three flags together add 386: 7 * 1024 + 17 + 386 =
// 7571.
TEST_F(MarkBuilders1Test, KernMM2000WritesCounterDocumentNumberAndControlValue)
{
    struct Case
    {
        const char* what;
        const char* layout;
        int counterBefore;
        int documentID;
        int divert;
        Pages values;
        // A number above 9999 is reduced by 9999 and written back to the letter, so 10000 becomes
        // 1 and 19998 becomes 9999, while 9999 itself is kept.
        int documentIDAfter;
    };
    const Case cases[] = {
        // Counter 3, document 42, first sheet with tray 1: 3 * 1024 + 1 + 16.
        {"the worked example", "F", 2, 42, 0, {"000300423089"}, 42},
        // Back pages get the empty value; the counter moves per front page.
        {"duplex", "FBFB", 0, 7, 0, {"000100071041", "", "000200072048", ""}, 7},
        {"divert to bin 1, unmoistened", "F", 6, 5, 1, {"000700057571"}, 5},
        {"counter 7 wraps", "FF", 6, 9, 0, {"000700097185", "000100091024"}, 9},
        {"document 10000 prints 1", "F", 0, 10000, 0, {"000100011041"}, 1},
        {"document 10001 prints 2", "F", 0, 10001, 0, {"000100021041"}, 2},
        {"document 19998 prints 9999", "F", 0, 19998, 0, {"000199991041"}, 9999},
        {"document 9999 stays", "F", 0, 9999, 0, {"000199991041"}, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh letter drops the fields, trays and flags of the previous row. The file is shared
        // between rows, which is why its counter is set by hand below.
        newLetter();
        pages(c.layout);
        trays({1});
        file_.EnvelopeSortCounter = c.counterBefore;
        info().DocumentID = c.documentID;
        info().Aussteuern = c.divert;
        info().AussteuernFach1 = c.divert;
        info().NichtBefeuchten = c.divert;
        mark(u"KERNMM2000");
        EXPECT_EQ(column(u"OMR_KMM2000"), c.values);
        EXPECT_EQ(info().DocumentID, c.documentIDAfter);
        for (int i = 0; i < envelope().count(); ++i)
            EXPECT_EQ(page(i).Fields.count(), 1);
    }
}

TEST_F(MarkBuilders1Test, BellHowellMarksStationsOnTheFirstSheetAndOnlyOnChannelOne)
{
    // Code 5 is binary 101 and sets M1 and M3 on both front pages. The stations and SELCH2 appear
    // on the first sheet, GE on the last front page, and the back page has the same names with
    // nothing set.
    pages("FFB");
    trays({1, 0, 2});
    info().Channel2Sheets = 1;
    envelope_fields::MatchCode64(info()) = 5;
    mark(u"BELLHOWELLDUNIL");
    EXPECT_EQ(namesOf(page(0)),
              "G DFYES DFNO PCB M1 M2 M3 M4 M5 M6 SELCH2 SELST1 SELST2 SELST3 SELST4 SELST5 "
              "SELST6 GE");
    EXPECT_EQ(namesOf(page(2)), namesOf(page(0)));
    // Two code bits, the channel-2 flag and tray 1 count; tray 3 with two pieces does not.
    EXPECT_EQ(setMarksPerPage(), (Pages{"G DFYES M1 M3 SELCH2 SELST1 SELST3", "G DFNO PCB M1 M3 GE", ""}));

    // On channel 2 the SELCH2 and SELST fields are absent altogether, although the letter again
    // has a tray and a channel-2 sheet. Back pages also lose the GE field, so the two name lists
    // differ.
    newLetter();
    envelope().Channel = 2;
    pages("FFB");
    trays({1});
    info().Channel2Sheets = 1;
    envelope_fields::MatchCode64(info()) = 5;
    mark(u"BELLHOWELLDUNIL");
    EXPECT_EQ(namesOf(page(0)), "G DFYES DFNO PCB M1 M2 M3 M4 M5 M6 GE");
    EXPECT_EQ(namesOf(page(2)), "G DFYES DFNO PCB M1 M2 M3 M4 M5 M6");
    EXPECT_EQ(setMarksPerPage(), (Pages{"G DFYES M1 M3", "G DFNO PCB M1 M3 GE", ""}));
}

TEST_F(MarkBuilders1Test, Rudan1CountsSheetsInSixBitsWithAnOddStrokeTotal)
{
    pages("FBF");
    // Code 3 sets ZG and code 4 below sets ZU. PCB fills up to an odd number of strokes: GA, ZG
    // and S1 are already three, whereas GA, ZU and the six counter bits of 63 make eight and need
    // it as the ninth.
    info().MatchCode16 = 3;
    mark(u"RUDAN1");
    EXPECT_EQ(namesOf(page(0)), "GA SA PCB BH ZU ZG S32 S16 S8 S4 S2 S1");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    EXPECT_EQ(setMarksPerPage(), (Pages{"GA ZG S1", "", "SA ZG S2"}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 2);

    // The next letter of the file runs on, through 63 to 1.
    newLetter();
    pages("FF");
    info().MatchCode16 = 4;
    file_.EnvelopeSortCounter = 62;
    mark(u"RUDAN1");
    EXPECT_EQ(setMarksPerPage(), (Pages{"GA PCB ZU S32 S16 S8 S4 S2 S1", "SA ZU S1"}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 1);

    // A letter in a new file starts at 1 again.
    FileDescriptor other;
    newLetter();
    // newLetter() points the envelope at file_, so the change of file must follow it and come
    // before mark().
    envelope().OutputFile = &other;
    pages("F");
    mark(u"RUDAN1");
    EXPECT_EQ(setMarks(page(0)), "GA ZU S1");
}

TEST_F(MarkBuilders1Test, BoeweQatroWeighsTheLetterAndMarksStationsOnTheLastSheet)
{
    struct Case
    {
        const char* what;
        const char* layout;
        double grams;
        int tray1;
        Pages marks;
        int divertAfter;
    };
    // PCB again makes the counted strokes odd. At 50 g, SB, BF2, GE and F2 are four, so PCB is
    // set; at 20 g F2 is missing and three need no PCB. With two pieces B1 is printed but left out
    // of the count, so PCB stays off as well.
    const Case cases[] = {
        // A new file: the branch raises 0 to 1, the builder shows 2.
        {"50 g gives the weight mark", "F", 50, 0, {"SB BF2 PCB GE F2"}, 0},
        {"50.5 g diverts", "FF", 50.5, 0, {"SB BF2 AU", "SB BF1 BF2 GE AU"}, 1},
        {"20 g gives neither", "F", 20, 0, {"SB BF2 GE"}, 0},
        {"two pieces print but do not count", "F", 0, 2, {"SB BF2 GE B1"}, 0},
        {"one piece counts", "F", 0, 1, {"SB BF2 PCB GE B1"}, 0},
        {"duplex: stations on the last sheet", "FBFB", 0, 1, {"SB BF2 PCB", "", "SB BF1 BF2 GE B1", ""}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file per row, so the counter starts from 0 each time and the sheets show 2 and then 3.
        FileDescriptor file;
        newLetter();
        envelope().OutputFile = &file;
        pages(c.layout);
        weighs(c.grams);
        trays({c.tray1});
        info().NichtBefeuchten = c.grams > 50 ? 1 : 0; // a diverted letter shows no OMR_NB
        mark(u"BOEWEQATRO");
        EXPECT_EQ(setMarksPerPage(), c.marks);
        EXPECT_EQ(info().Aussteuern, c.divertAfter);
    }
    // These are still the pages of the last row, a duplex letter, so page 1 is a back page and has
    // the full set of names.
    EXPECT_EQ(namesOf(page(0)), "SB BF1 BF2 BF4 BF8 BF16 BF32 PCB GE B1 B2 B3 AU F2 NB");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
}

TEST_F(MarkBuilders1Test, BoeweQatroAndPloxaWindTheCounterBackForReversedFiles)
{
    // Two reversed pages wind 10 back to 8; the sheets then show 9 and 10, told apart by BF1, and
    // the file is left at 8 rather than 10.
    pages("FF");
    envelope().PageReverser = 1;
    file_.EnvelopeSortCounter = 10;
    mark(u"BOEWEQATRO");
    EXPECT_EQ(column(u"OMR_BF8"), (Pages{"_", "_"})); // 9 and 10
    EXPECT_EQ(column(u"OMR_BF1"), (Pages{"_", " "}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 8);
    // 63 is followed by 1.
    newLetter();
    pages("F");
    file_.EnvelopeSortCounter = 63;
    mark(u"BOEWEQATRO");
    EXPECT_EQ(setMarks(page(0)), "SB BF1 GE");

    // PLOXA: 0 becomes 1, wound back by two pages within 15.
    newLetter();
    pages("FF");
    envelope().PageReverser = 1;
    file_.EnvelopeSortCounter = 0;
    mark(u"PLOXA");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SB SA BF1 BF2 BF4 BF8", "SB GE BF1"}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 14);
}

TEST_F(MarkBuilders1Test, Kern2500OrvantMarksTheLastSheetAndTheEndOfTheJob)
{
    // A front page has two fields named AU, so a diverted sheet lists AU twice. NichtBefeuchten is
    // set here, yet NB stays blank because the product GROSS takes precedence.
    pages("FBFB");
    info().MatchCode16 = 1;
    info().NichtBefeuchten = 1;
    postage_fields::Produkt(document_->DPDVInfo) = StringC(u"GROSS");
    mark(u"KERN2500ORVANT");
    EXPECT_EQ(namesOf(page(0)), "SB PCB GE K2 B1 B2 GM1 GM2 GM4 GM8 AU AU2 AU NB MK ST BF1 BF2 BF4");
    // The back page names divert once.
    EXPECT_EQ(namesOf(page(1)), "SB PCB GE K2 B1 B2 GM1 GM2 GM4 GM8 AU AU2 NB MK ST BF1 BF2 BF4");
    // A large letter is diverted on every sheet and never left unsealed.
    EXPECT_EQ(setMarksPerPage(), (Pages{"SB GM1 AU AU BF1", "", "SB PCB GE GM1 AU AU BF2", ""}));

    // The last letter of the job on channel 1: AU2, NB and ST are set, while code 5 and the
    // channel-2 sheet leave no GM or K2 stroke. The counter wraps from 7 to 1.
    newLetter();
    pages("F");
    info().MatchCode16 = 5;
    info().Channel2Sheets = 1;
    info().EndOfJob = 1;
    postage_fields::Produkt(document_->DPDVInfo) = StringC(u"1");
    file_.EnvelopeSortCounter = 7;
    mark(u"KERN2500ORVANT");
    EXPECT_EQ(setMarks(page(0)), "SB GE AU2 NB ST BF1");

    // Channel 2 counts nothing; the end of the job diverts.
    for (int endOfJob : {0, 1}) {
        // Both rounds use the layout FBF. The end of the job replaces the code strokes and GE with
        // AU on both front pages; the names have no BF fields, in keeping with the untouched
        // counter of 4.
        newLetter();
        envelope().Channel = 2;
        pages("FB");
        envelope().AddNew().FrontPage = 1;
        info().MatchCode16 = 3;
        info().EndOfJob = endOfJob;
        file_.EnvelopeSortCounter = 4;
        mark(u"KERN2500ORVANT");
        EXPECT_EQ(namesOf(page(0)), "SB PCB GE K2 B1 B2 GM1 GM2 GM4 GM8 AU");
        EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
        EXPECT_EQ(setMarksPerPage(), endOfJob == 0 ? (Pages{"SB PCB GM1 GM2", "", "SB GE GM1 GM2"})
                                                   : (Pages{"SB PCB AU", "", "SB PCB AU"}));
        EXPECT_EQ(file_.EnvelopeSortCounter, 4);
    }
}

TEST_F(MarkBuilders1Test, Kern2000OMRShowsStationsOnTheLastSheetOfChannelOne)
{
    // Code 9 is binary 1001, hence GM8 and GM1 on each sheet. FP marks the first sheet and NP the
    // next, while stations, AU and K2 wait for the last one. This keyword shows no counter, so the
    // file stays at 0.
    pages("FF");
    trays({1, 1});
    info().Aussteuern = 1;
    info().Channel2Sheets = 1;
    info().MatchCode16 = 9;
    mark(u"KERN2000OMR");
    EXPECT_EQ(namesOf(page(0)), "FP NP GM8 GM4 GM2 GM1 B1 B2 AU K2");
    EXPECT_EQ(setMarksPerPage(), (Pages{"FP GM8 GM1", "NP GM8 GM1 B1 B2 AU K2"}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 0);

    newLetter();
    envelope().Channel = 2;
    pages("FB");
    // The trays are filled to show that channel 2 leaves out the B fields even when there are
    // insertions.
    trays({1, 1});
    info().MatchCode16 = 9;
    mark(u"KERN2000OMR");
    EXPECT_EQ(namesOf(page(0)), "FP NP GM8 GM4 GM2 GM1");
    EXPECT_EQ(namesOf(page(1)), "FP NP GM8 GM4 GM2 GM1");
    EXPECT_EQ(setMarksPerPage(), (Pages{"FP GM8 GM1", ""}));
}

TEST_F(MarkBuilders1Test, PloxaMarksTheLastSheetAndItsStations)
{
    pages("F");
    trays({1, 0, 1});
    mark(u"PLOXA");
    EXPECT_EQ(namesOf(page(0)), "SB SA GE BF1 BF2 BF4 BF8 B1 B2 B3");
    EXPECT_EQ(setMarks(page(0)), "SB GE BF1 B1 B3");

    // Duplex: the last-sheet marks on page 2, the counter moves by two.
    newLetter();
    pages("FBFB");
    // Same file as the letter before, which showed 1, so these two sheets show 2 and 3.
    trays({1});
    mark(u"PLOXA");
    EXPECT_EQ(namesOf(page(1)), "SB SA GE BF1 BF2 BF4 BF8 B1 B2 B3");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SB SA BF2", "", "SB GE BF1 BF2 B1", ""}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 3);

    newLetter();
    pages("F");
    // A stored 16 is above the range of 1 to 15, and the sheet shows 2, not 1.
    file_.EnvelopeSortCounter = 16;
    mark(u"PLOXA");
    EXPECT_EQ(setMarks(page(0)), "SB GE BF2");
}

TEST_F(MarkBuilders1Test, QuentoAndOskenCountDownFromSeven)
{
    // DGR belongs to the first sheet and DZ to the later ones, so a letter of one sheet has no DZ.
    // The sheets show 7 and 6, with PK making the stroke total odd: seven strokes on the first,
    // five without it on the last.
    pages("FBF");
    mark(u"QUENTO");
    EXPECT_EQ(namesOf(page(0)), "SZ LK PK DZ DGR BF1 BF2 BF4");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ LK PK DGR BF1 BF2 BF4", "", "SZ LK DZ BF2 BF4"}));
    newLetter();
    pages("F");
    file_.EnvelopeSortCounter = 1;
    mark(u"QUENTO");
    EXPECT_EQ(setMarks(page(0)), "SZ LK PK DGR BF1 BF2 BF4");

    // Tray 2 on the first and the last sheet, tray 1 on the first; a divert closes the envelope
    // unless the letter is not to be moistened.
    FileDescriptor other;
    newLetter();
    envelope().OutputFile = &other;
    pages("FFF");
    trays({1, 1});
    info().Aussteuern = 1;
    mark(u"KERN686OSKEN");
    EXPECT_EQ(namesOf(page(0)), "SZ LK PK DZ DGR BF1 BF2 BF4 ZS1 FS1 VGR VAV VAU");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ LK DGR BF1 BF2 BF4 ZS1 FS1 VAV", "SZ LK PK DZ BF2 BF4 VAV",
                                        "SZ LK DZ BF1 BF4 ZS1 VAV"}));
    // Continuing in the same file, the counter goes from 5 to 4, so BF4 stands alone. With
    // NichtBefeuchten set, the divert shows as VAU instead of VAV.
    newLetter();
    envelope().OutputFile = &other;
    pages("FB");
    info().Aussteuern = 1;
    info().NichtBefeuchten = 1;
    mark(u"KERN686OSKEN");
    EXPECT_EQ(namesOf(page(1)), "SZ LK PK DZ DGR BF1 BF2 BF4 ZS1 FS1 VGR VAV VAU");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ LK DGR BF4 VAU", ""}));
}

TEST_F(MarkBuilders1Test, ANewOutputFileStartsEachCounterAtItsFirstValue)
{
    // The value the first sheet of a new file shows, read from its counter marks.
    const struct
    {
        const char16_t* keyword;
        const char16_t* bit1;
        const char16_t* bit2;
        const char16_t* bit4;
        int shown;
    } cases[] = {
        {u"RUDAN1", u"OMR_S1", u"OMR_S2", u"OMR_S4", 1},
        {u"KERN2500ORVANT", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", 1},
        {u"PLOXA", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", 1},
        {u"BOEWEQATRO", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", 2},
        {u"QUENTO", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", 7},
        {u"KERN686OSKEN", u"OMR_BF1", u"OMR_BF2", u"OMR_BF4", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringC(c.keyword).toStdUtf8String());
        FileDescriptor file;
        newLetter();
        envelope().OutputFile = &file;
        pages("F");
        mark(c.keyword);
        // Three bits are enough because the expected values go no higher than 7; a counter of 9
        // would read as 1 here. A missing field reads "-" and counts as not set.
        const int read = (valueOf(page(0), c.bit1) == "_" ? 1 : 0) +
                         (valueOf(page(0), c.bit2) == "_" ? 2 : 0) +
                         (valueOf(page(0), c.bit4) == "_" ? 4 : 0);
        EXPECT_EQ(read, c.shown);
    }
    // KERNMM2000 writes the counter as the first four digits.
    FileDescriptor file;
    newLetter();
    envelope().OutputFile = &file;
    pages("F");
    mark(u"KERNMM2000");
    EXPECT_EQ(valueOf(page(0), u"OMR_KMM2000").substr(0, 4), "0001");
}

TEST_F(MarkBuilders1Test, ChannelOneKeywordsLeaveOtherChannelsUnmarked)
{
    // The three other keywords tested here, BELLHOWELLDUNIL, KERN2500ORVANT and KERN2000OMR, do
    // mark channel 2 and so are not listed.
    for (const char16_t* keyword :
         {u"KERNMM2000", u"RUDAN1", u"BOEWEQATRO", u"PLOXA", u"QUENTO", u"KERN686OSKEN"}) {
        SCOPED_TRACE(StringC(keyword).toStdUtf8String());
        newLetter();
        envelope().Channel = 2;
        pages("FF");
        mark(keyword);
        // Counting fields is stricter than looking for set marks, since a page with blank marks
        // would fail too.
        EXPECT_EQ(page(0).Fields.count() + page(1).Fields.count(), 0);
        EXPECT_EQ(file_.EnvelopeSortCounter, 0);
    }
}

} // namespace
