// The marks of the third builder family: Kern MM2500 asterisks and sheet counter, Stielow, Kern 686
// with its group change, Boewe, Frankotyp closes, Kern 656 and the optional blocks of DI380.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "MarkBuilderTesting.h"
#include "postproc/EnvelopeMatchCodes.h"

namespace {

using namespace mark_testing;

// The asterisk marks ("*") of a page by name, with "OMR_" dropped, joined by blanks.
std::string asterisks(const BVDocPage& page)
{
    std::string out;
    for (int i = 0; i < page.Fields.count(); ++i)
        if (page.Fields[i].Value == StringC(u"*"))
            out += (out.empty() ? "" : " ") + page.Fields[i].Name.toStdUtf8String().substr(4);
    return out;
}

// Adds to the shared fixture a look at the letter's record after it has been written out and read
// back.
class MarkBuilders3Test : public MarkBuilderTest
{
  protected:
    // Serializes the current record, drops its first line and lets FromSerialized() read the rest.
    // A branch's change that is missing here was made only in memory. If the text held no newline,
    // find() would give npos, npos + 1 wraps to 0, and the whole text would be read.
    EnvelopeInfo parked()
    {
        const std::string record = info().ToSerialized().toStdUtf8String();
        std::istringstream stream(record.substr(record.find('\n') + 1));
        EnvelopeInfo read;
        read.FromSerialized(stream);
        return read;
    }
};

// The code follows from the documents already in the file: NoDocs 0 gives 1, 2 gives 3, 6 gives 7
// and 7 gives 1 again, which is NoDocs % 7 + 1. The strokes of a front page add up to an odd
// number: the first sheet has six without OMR_PK and seven with it.
TEST_F(MarkBuilders3Test, KernMM2500TovilNumbersTheLettersOfAFileWithTheMatchCode)
{
    pages("FBF");
    trays({1, 1});
    info().AussteuernFach1 = 1;
    mark(u"KERNMM2500TOVIL");
    EXPECT_EQ(namesOf(page(0)), "LK KUV ZUF BEI1 BEI2 AUS AUSY WPLZ GM1 GM2 GM4 CATS PK LEF");
    // A back page carries the same field names as a front page, but with blank values, so the
    // layout does not depend on the side.
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    EXPECT_EQ(valueOf(page(1), u"OMR_LK"), " ");
    // The first letter of the file has code 1; the stations show on every sheet.
    EXPECT_EQ(asterisks(page(0)), "LK ZUF BEI1 BEI2 AUS GM1 PK");
    EXPECT_EQ(asterisks(page(2)), "LK KUV BEI1 BEI2 AUS GM1 PK");
    // setMarks() looks for "_" strokes. This keyword writes "*" instead, so the page looks empty
    // to it and has to be read with asterisks().
    EXPECT_EQ(setMarks(page(0)), "");
    EXPECT_EQ(parked().MatchCode8, 1);

    // The seventh letter has code 7, the eighth 1 again; the end of the job and channel 2 sheets.
    for (int documents : {6, 7}) {
        newLetter();
        file_.NoDocs = documents;
        pages("F");
        info().EndOfJob = 1;
        info().Channel2Sheets = 2;
        mark(u"KERNMM2500TOVIL");
        // Seven strokes for code 7 and five for code 1 are odd already, so OMR_PK stays blank in
        // both cases.
        EXPECT_EQ(asterisks(page(0)), documents == 6 ? "LK KUV GM1 GM2 GM4 CATS LEF" : "LK KUV GM1 CATS LEF");
        EXPECT_EQ(parked().MatchCode8, documents == 6 ? 7 : 1);
    }

    // Another channel gets the short layout.
    newLetter();
    envelope().Channel = 2;
    file_.NoDocs = 2;
    pages("FFB");
    // The tray is loaded on purpose: the short layout has no station fields, so it must leave no
    // trace in the marks.
    trays({1});
    mark(u"KERNMM2500TOVIL");
    EXPECT_EQ(namesOf(page(0)), "LK KUV ZUF GM1 GM2 GM4 PK");
    EXPECT_EQ(namesOf(page(2)), "LK KUV ZUF GM1 GM2 GM4 PK");
    EXPECT_EQ(asterisks(page(0)), "LK ZUF GM1 GM2 PK");
    EXPECT_EQ(asterisks(page(1)), "LK KUV GM1 GM2 PK");
    EXPECT_EQ(asterisks(page(2)), "");
}

TEST_F(MarkBuilders3Test, KernMM2500OmakuShowsStationsAndDivertOnTheLastSheet)
{
    pages("FBF");
    trays({1});
    info().Aussteuern = 1;
    mark(u"KERNMM2500OMAKU");
    EXPECT_EQ(namesOf(page(0)), "LK KUV ZUF BEI1 BEI2 AUS BS1 BS2 BS4 PK");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    EXPECT_EQ(setMarksPerPage(), (Pages{"LK ZUF BS1", "", "LK KUV BEI1 AUS BS2"}));
    // A divert of 2 is shown but not counted.
    newLetter();
    pages("F");
    info().Aussteuern = 2;
    file_.EnvelopeSortCounter = 7;
    mark(u"KERNMM2500OMAKU");
    // Four strokes are on the page, yet OMR_PK stays blank: without the divert the sum is three,
    // which is odd. The counter value after the stored 7 is 1, not 0.
    EXPECT_EQ(setMarks(page(0)), "LK KUV AUS BS1");
}

// OMR_PAR brings the strokes of a front page to an even number. The first letter has eight on each
// sheet and leaves it blank; the Feature3 letters have three and need it as the fourth.
TEST_F(MarkBuilders3Test, StielowWexalCountsTheFileOrEachEnvelopeAndMayShowParityInstead)
{
    pages("FBF");
    trays({1, 0, 0, 0, 0, 1});
    envelope_fields::MatchCode32(info()) = 5;
    mark(u"STIELOWWEXAL");
    EXPECT_EQ(namesOf(page(0)),
              "SZ SAM KUV SB1 SB2 SB3 SB7 ASR ASL KAG NVS GC1 GC2 GC4 GC8 BF1 BF2 BF4 BF8 PAR");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    EXPECT_EQ(setMarksPerPage(),
              (Pages{"SZ SAM SB1 SB7 KAG GC1 GC4 BF1", "", "SZ KUV SB1 SB7 KAG GC1 GC4 BF2"}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 2);
    // Trays 4 and 5 are accepted and not shown.
    EXPECT_EQ(log().find("STIELOWWEXAL"), std::string::npos) << log();

    // Feature3: the sheets of each envelope count from 1, the file's counter stays.
    for (int envelopes = 0; envelopes < 2; ++envelopes) {
        newLetter();
        pages("FF");
        info().Feature1 = 1;
        info().Feature3 = 1;
        mark(u"STIELOWWEXAL");
        EXPECT_EQ(setMarksPerPage(), (Pages{"SZ SAM BF1 PAR", "SZ KUV BF2 PAR"}));
        EXPECT_EQ(file_.EnvelopeSortCounter, 2);
    }

    // Feature4: OMR_BF1 carries the parity of the stations, OMR_PAR is blank; the counter steps.
    newLetter();
    pages("F");
    trays({0, 0, 0, 1, 1});
    info().Feature1 = 1;
    info().Feature4 = 1;
    envelope_fields::MatchCode32(info()) = 1;
    file_.EnvelopeSortCounter = 6;
    mark(u"STIELOWWEXAL");
    // The counter steps from 6 to 7, which would show as BF1, BF2 and BF4. Only BF1 is set, so the
    // counter is not what the page prints.
    EXPECT_EQ(setMarks(page(0)), "SZ KUV GC1 BF1");
    EXPECT_EQ(file_.EnvelopeSortCounter, 7);
    EXPECT_EQ(log().find("STIELOWWEXAL"), std::string::npos) << log();
}

TEST_F(MarkBuilders3Test, StielowYavoPrintsTheCounterBeforeItsStep)
{
    pages("FBF");
    trays({1});
    mark(u"STIELOWYAVO");
    EXPECT_EQ(namesOf(page(0)), "SZ SAM SB1 SB2 AUS BF1 BF2 BF4 PAR EZ");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    // The first sheet prints 0, hence no BF mark, and the second prints 1. The file then keeps 2,
    // the value for the next sheet. Both sheets have four strokes, so OMR_PAR stays blank.
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ SAM SB1 EZ", "", "SZ SB1 BF1 EZ"}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 2);

    // 7 is printed and followed by 0; -1 left by another keyword prints 7 as well.
    for (int before : {7, -1}) {
        newLetter();
        pages("F");
        info().Aussteuern = 1;
        file_.EnvelopeSortCounter = before;
        mark(u"STIELOWYAVO");
        EXPECT_EQ(setMarks(page(0)), "SZ AUS BF1 BF2 BF4 EZ");
        EXPECT_EQ(file_.EnvelopeSortCounter, 0);
    }
}

TEST_F(MarkBuilders3Test, Kern686PimsaMarksAGroupChangeOnTheFirstSheet)
{
    pages("FBF");
    trays({1, 1});
    info().Aussteuern = 1;
    info().RefFieldValue = 5;
    mark(u"KERN686PIMSA");
    EXPECT_EQ(namesOf(page(0)), "LK PK DZ DGR BF1 BF2 BF4 ZS1 ZS2 F1 VGR");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    // The letter's 5 differs from the 0 of the unused file, so OMR_VGR is set. Stations, F1 and
    // VGR show on the first sheet only; OMR_PK evens out the strokes, to eight and four here.
    EXPECT_EQ(setMarksPerPage(), (Pages{"LK PK DGR BF1 ZS1 ZS2 F1 VGR", "", "LK PK DZ BF2"}));
    EXPECT_EQ(file_.EnvelopeSortRefValue, 5);

    // The same reference value again: no group change.
    newLetter();
    pages("F");
    info().RefFieldValue = 5;
    mark(u"KERN686PIMSA");
    // The counter runs on over the letters of the file: sheets 1 and 2 were in the first letter,
    // so this one prints 3 as BF1 and BF2.
    EXPECT_EQ(setMarks(page(0)), "LK DGR BF1 BF2");

    // 0 is the start value of a new file: no change for a letter with value 0.
    FileDescriptor other;
    newLetter();
    envelope().OutputFile = &other;
    pages("F");
    mark(u"KERN686PIMSA");
    EXPECT_EQ(valueOf(page(0), u"OMR_VGR"), " ");
}

TEST_F(MarkBuilders3Test, Kern686LudraPimsaClosesOnTheLastFrontPage)
{
    pages("FBFF");
    trays({1, 1});
    info().RefFieldValue = 9;
    mark(u"KERN686LUDRAPIMSA");
    EXPECT_EQ(namesOf(page(0)), "LK PK DZ DGR BF1 BF2 BF4 ZS1 ZS2 KDZ KUV SYN");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    // Front pages before the last carry OMR_KDZ and the last carries OMR_KUV instead. The stations
    // show on the first sheet only. The strokes are even throughout: eight, six and six, the last
    // without OMR_PK.
    EXPECT_EQ(setMarksPerPage(),
              (Pages{"LK PK DGR BF1 ZS1 ZS2 KDZ SYN", "", "LK PK DZ BF2 KDZ SYN", "LK DZ BF1 BF2 KUV SYN"}));
    // The group change is remembered although the marks do not show it.
    EXPECT_EQ(file_.EnvelopeSortRefValue, 9);
}

TEST_F(MarkBuilders3Test, ACounterLeftAtMinusOnePrintsSevenThenOne)
{
    for (const char16_t* keyword : {u"KERN686PIMSA", u"KERN686LUDRAPIMSA", u"BOEWEFENNAR"}) {
        SCOPED_TRACE(StringC(keyword).toStdUtf8String());
        FileDescriptor file;
        // The file already has pages, so the counter is not at a new file's start and the -1
        // counts as a leftover of another keyword.
        file.NoPages = 4;
        file.EnvelopeSortCounter = -1;
        newLetter();
        envelope().OutputFile = &file;
        pages("F");
        mark(keyword);
        EXPECT_EQ(column(u"OMR_BF4"), Pages{"_"});
        EXPECT_EQ(file.EnvelopeSortCounter, 7);
        newLetter();
        // newLetter() comes first and the output file is set after it, so that both letters count
        // in the same descriptor.
        envelope().OutputFile = &file;
        pages("F");
        mark(keyword);
        EXPECT_EQ(file.EnvelopeSortCounter, 1);
    }
}

TEST_F(MarkBuilders3Test, Kvekt7OrvantCHMarksTheFirstSheet)
{
    pages("FBF");
    mark(u"KVEKT7ORVANTCH");
    EXPECT_EQ(namesOf(page(0)), "BM BC XX");
    EXPECT_EQ(namesOf(page(1)), "BM BC XX");
    EXPECT_EQ(setMarksPerPage(), (Pages{"BM BC", "", "BM XX"}));
}

TEST_F(MarkBuilders3Test, BoeweFennarRunsTheEnvelopeCodeOverTheLettersOfAFile)
{
    pages("F");
    trays({1, 1});
    mark(u"BOEWEFENNAR");
    EXPECT_EQ(namesOf(page(0)), "SB PCB B1 BF4 BF2 BF1 AU M2 M1 B2 GE SB1");
    // A one-sheet letter: OMR_GE with its trays.
    EXPECT_EQ(setMarks(page(0)), "SB B1 BF1 M1 B2 GE SB1");
    // Pairs of OMR_M1 and OMR_M2, indexed by letter % 3. The letter before the loop had code 1 (M1
    // alone); letters 1, 2 and 3 get 2, 3 and then 1 again.
    const Pages codes[] = {{"_", " "}, {" ", "_"}, {"_", "_"}};
    for (int letter = 1; letter < 4; ++letter) {
        fileWritten();
        newLetter();
        pages("FBF");
        trays({1});
        mark(u"BOEWEFENNAR");
        EXPECT_EQ(namesOf(page(1)), "SB PCB B1 BF4 BF2 BF1 AU M2 M1 B2 GE SB1");
        EXPECT_EQ((Pages{valueOf(page(0), u"OMR_M1"), valueOf(page(0), u"OMR_M2")}), codes[letter % 3]);
        // The tray shows on the last sheet only.
        EXPECT_EQ(column(u"OMR_B1"), (Pages{" ", " ", "_"}));
        EXPECT_EQ(column(u"OMR_GE"), (Pages{"_", " ", " "}));
    }
}

TEST_F(MarkBuilders3Test, FrankotypSorvikClosesTheLastSheetAndSorvik1EveryThird)
{
    pages("FBF");
    // A value other than -1 is set beforehand, so that the -1 checked below must have been written
    // by this keyword. It is the leftover that other builders have to cope with.
    file_.EnvelopeSortCounter = 4;
    mark(u"FRANKOTYPSORVIK");
    EXPECT_EQ(namesOf(page(0)), "SZ KUV PCB STOP");
    EXPECT_EQ(namesOf(page(1)), "SZ KUV PCB STOP");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ STOP", "", "SZ KUV PCB STOP"}));
    EXPECT_EQ(file_.EnvelopeSortCounter, -1);

    // A diverted letter of one sheet: three strokes.
    newLetter();
    pages("F");
    info().Aussteuern = 1;
    mark(u"FRANKOTYPSORVIK");
    // The layout has no divert field, but the parity counts the divert: three strokes and the
    // hidden one make four, so OMR_PCB stays blank.
    EXPECT_EQ(setMarks(page(0)), "SZ KUV STOP");

    newLetter();
    pages("FFFFF");
    mark(u"FRANKOTYPSORVIK1");
    EXPECT_EQ(column(u"OMR_KUV"), (Pages{" ", " ", "_", " ", "_"}));
    newLetter();
    pages("FFFFFFF");
    mark(u"FRANKOTYPSORVIK1");
    // Seven sheets close after 3 and 6, and the last sheet closes the remaining group of one.
    EXPECT_EQ(column(u"OMR_KUV"), (Pages{" ", " ", "_", " ", " ", "_", "_"}));
}

TEST_F(MarkBuilders3Test, Kern656NurakStartsEachNewFileAtOne)
{
    // A new file ignores this 9 and prints 1.
    file_.EnvelopeSortCounter = 9;
    pages("FBF");
    mark(u"KERN656NURAK");
    EXPECT_EQ(namesOf(page(0)), "SZ DZ DGR BF1 BF2 BF4 BF8");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ DGR BF1", "", "SZ DZ BF2"}));
    fileWritten();
    newLetter();
    pages("F");
    // The file has been written to by now, so the 1 below comes from the wrap: the four-bit
    // counter goes from 15 to 1 and skips 0.
    file_.EnvelopeSortCounter = 15;
    mark(u"KERN656NURAK");
    EXPECT_EQ(setMarks(page(0)), "SZ DGR BF1");
}

TEST_F(MarkBuilders3Test, Teskadi380CountsDownAndWritesItsOptionalBlocks)
{
    struct Case
    {
        const char* what;
        int feature1;
        int feature2;
        const char* names;
    };
    // The first case sets Feature2 alone and gets no sequence block: that block appears only
    // together with the feeders. The case with both blocks must stay last, because the check after
    // the loop reads its pages.
    const Case cases[] = {
        {"no blocks", 0, 1, "BENCH SAFTY NBOC NEOC PARITY RETIME1"},
        {"feeders", 1, 0, "BENCH SAFTY NBOC NEOC PARITY RETIME1 FEED1 FEED2 AUTOB RETIME2"},
        {"feeders and sequence", 1, 1,
         "BENCH SAFTY NBOC NEOC PARITY RETIME1 FEED1 FEED2 AUTOB RETIME2 WAS1 WAS2 WAS3 RETIME3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDescriptor file;
        newLetter();
        envelope().OutputFile = &file;
        pages("FBFF");
        trays({1});
        info().Feature1 = c.feature1;
        info().Feature2 = c.feature2;
        mark(u"TESKADI380");
        EXPECT_EQ(namesOf(page(0)), c.names);
        EXPECT_EQ(namesOf(page(1)), c.names);
        // The counter steps on every front page whether or not it is shown: 7, 6, 5.
        EXPECT_EQ(file.EnvelopeSortCounter, 5);
    }
    // The sequence block shows the counter 7, 6, 5.
    EXPECT_EQ(setMarksPerPage(), (Pages{"BENCH SAFTY NBOC RETIME1 FEED1 RETIME2 WAS1 WAS2 WAS3 RETIME3", "",
                                        "BENCH SAFTY NBOC NEOC RETIME1 FEED1 RETIME2 WAS2 WAS3 RETIME3",
                                        "BENCH SAFTY NEOC PARITY RETIME1 FEED1 RETIME2 WAS1 WAS3 RETIME3"}));

    // A counter that runs on in its file, and the restart of a selection without sheets.
    fileWritten();
    newLetter();
    pages("F");
    info().Feature1 = info().Feature2 = 1;
    // In a new file the counter would start at 7; here it steps down from 1 to 0, which leaves
    // OMR_WAS1 blank.
    file_.EnvelopeSortCounter = 1;
    mark(u"TESKADI380");
    EXPECT_EQ(column(u"OMR_WAS1"), Pages{" "});
    EXPECT_EQ(file_.EnvelopeSortCounter, 0);
    newLetter();
    pages("F");
    info().Feature1 = info().Feature2 = 1;
    file_.EnvelopeSortCounter = 3;
    // With SheetNo 0 the counter goes back to 7; an ordinary step from 3 would have stored 2.
    envelope().SheetNo = 0;
    mark(u"TESKADI380");
    EXPECT_EQ(file_.EnvelopeSortCounter, 7);
}

TEST_F(MarkBuilders3Test, ANewOutputFileStartsEachCounterAsItsMachineExpects)
{
    struct Case
    {
        const char16_t* keyword;
        const char16_t* bit1;
        int printed;
        int stored;
    };
    // The first sheet's counter value, shown by its weight-1 mark, and what the file keeps.
    const Case cases[] = {
        {u"KERNMM2500OMAKU", u"OMR_BS1", 1, 1}, {u"STIELOWWEXAL", u"OMR_BF1", 1, 1},
        {u"KERN686PIMSA", u"OMR_BF1", 1, 1},    {u"KERN686LUDRAPIMSA", u"OMR_BF1", 1, 1},
        {u"BOEWEFENNAR", u"OMR_BF1", 1, 1},     {u"KERN656NURAK", u"OMR_BF1", 1, 1},
        {u"STIELOWYAVO", u"OMR_BF1", 0, 1},     {u"TESKADI380", u"OMR_WAS1", 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringC(c.keyword).toStdUtf8String());
        FileDescriptor file;
        newLetter();
        envelope().OutputFile = &file;
        pages("F");
        // TESKADI380 writes OMR_WAS1 only with both features set. OMR_BF1 of STIELOWWEXAL still
        // shows the counter, since Feature4 stays off.
        info().Feature1 = info().Feature2 = 1;
        mark(c.keyword);
        // The weight-1 mark shows only whether the value is odd, so 1 and 7 look alike here; the
        // stored value tells them apart. STIELOWYAVO prints 0 and stores 1 because it steps after
        // printing.
        EXPECT_EQ(valueOf(page(0), c.bit1), (c.printed & 1) != 0 ? "_" : " ");
        EXPECT_EQ(file.EnvelopeSortCounter, c.stored);
    }
}

TEST_F(MarkBuilders3Test, RecordAndFileKeepWhatTheBranchesChange)
{
    pages("F");
    file_.NoDocs = 3;
    mark(u"KERNMM2500TOVIL");
    EXPECT_EQ(parked().MatchCode8, 4);
    newLetter();
    pages("F");
    info().RefFieldValue = 12;
    mark(u"KERN686LUDRAPIMSA");
    newLetter();
    pages("F");
    info().RefFieldValue = 12;
    mark(u"KERN686PIMSA");
    // The two keywords share the reference value kept in the file. Had the first letter not stored
    // its 12, this one would be compared with 0 and show a group change.
    EXPECT_EQ(valueOf(page(0), u"OMR_VGR"), " ");
}

} // namespace
