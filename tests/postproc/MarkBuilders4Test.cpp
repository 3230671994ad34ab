// The marks of the fourth builder family: the NIRAV letters and sheet text, the Boewe 30-digit code,
// DORNE_LUNVAR1 with its second counter, FENDRELTOMVAR1, the Kern MM2500, Francotyp, Neopost and
// Kern 686 stroke marks; and the parity and the channels of the third and fourth families.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MarkBuilderTesting.h"
#include "core/EventLogC.h"
#include "postproc/EnvelopeMatchCodes.h"

namespace {

using namespace mark_testing;

// These tests run the mark builders by keyword on small made-up letters and compare the fields
// written to each page with exact codes or stroke names. A test lays out pages with a string such
// as "FBF" (front, back, front), fills trays and letter data, calls mark() and reads the result
// back by page or by column. State passes between letters through file_, whose counters the
// builders read and advance, so newLetter() starts a new letter while the counters run on or are
// set by hand just before mark(). The clock is replaced by this fixed one, which makes the date
// digits predictable. The closing tests sweep many keywords through new files, other channels and
// the parity rule.
DateTimeC fourthOfMarch()
{
    DateTimeC time;
    time.year = 2026;
    time.month = 3;
    time.day = 4;
    time.hour = 23;
    time.minute = 59;
    return time;
}

// The clock function belongs to EventLogC and not to this object, so it must be put back after
// each test or later tests would run with the fixed date.
class MarkBuilders4Test : public MarkBuilderTest
{
  protected:
    void SetUp() override
    {
        MarkBuilderTest::SetUp();
        // setClockFunction() hands back the function it replaces; TearDown() needs that value to
        // undo the swap.
        previousClock_ = EventLogC::setClockFunction(&fourthOfMarch);
    }
    void TearDown() override
    {
        EventLogC::setClockFunction(previousClock_);
        MarkBuilderTest::TearDown();
    }
    // Replaces the pages of the envelope with one front page per binding type. It makes no back
    // pages, so a test that needs them together with binding types builds its pages itself.
    void boundPages(std::initializer_list<const char16_t*> types)
    {
        envelope().Flush();
        for (const char16_t* type : types) {
            BVDocPage& added = envelope().AddNew();
            added.FrontPage = 1;
            added.RabbetType = StringC(type);
        }
        // Each page added here is a front page, so the number of sheets equals the number of
        // pages. Flush() has emptied the list before, so the count holds only the new pages.
        envelope().SheetNo = envelope().count();
    }

    EventLogC::ClockFunction previousClock_ = nullptr;
};

// The first letter of the pair is B on the last sheet of a letter and A on the sheets before it;
// the second runs through the alphabet with the sheet counter of the file. Sheets 1 and 2 with
// counters 0 and 1 therefore give AA and BB, and the back page between them has the field with an
// empty text.
TEST_F(MarkBuilders4Test, Nirav1GivesTwoLettersPerSheet)
{
    pages("FBF");
    mark(u"NIRAV1");
    EXPECT_EQ(namesOf(page(1)), "BARCODE");
    EXPECT_EQ(column(u"OMR_BARCODE"), (Pages{"AA", "", "BB"}));
    // A one-sheet letter; the 27th sheet of a file is A again.
    newLetter();
    pages("F");
    // The counter is stored without being reduced to 26 values: 26 prints as A, and 27 is kept for
    // the next sheet.
    file_.EnvelopeSortCounter = 26;
    mark(u"NIRAV1");
    EXPECT_EQ(column(u"OMR_BARCODE"), Pages{"BA"});
    EXPECT_EQ(file_.EnvelopeSortCounter, 27);
    // A counter left at -1 by another keyword counts back from Z.
    newLetter();
    pages("FF");
    file_.EnvelopeSortCounter = -1;
    mark(u"NIRAV1");
    // Counter -1 gives Z for the first sheet; the counter then reaches 0, so the second sheet gets
    // A, behind the B of a last sheet.
    EXPECT_EQ(column(u"OMR_BARCODE"), (Pages{"AZ", "BA"}));
}

// Descriptor is cut to six characters, while the job id and the document name are filled with
// zeros on the left to nine and eight. Only the sheet number and the last-sheet digit differ
// between the two sheets; the stations are repeated on both.
TEST_F(MarkBuilders4Test, Nirav2WritesTheSheetTextWithTheDayOfTheRun)
{
    pages("FBFB");
    document_->DocRef = StringC(u"LETTER");
    info().Descriptor = StringC(u"ABCDEFGH");
    info().JobID = StringC(u"42");
    // The pattern is not symmetrical, so the order shows: trays 1, 3 and 6 are filled, and read
    // from 6 down to 1 they give 100101 and not 101001.
    trays({1, 0, 1, 0, 0, 1});
    mark(u"NIRAV2");
    EXPECT_EQ(namesOf(page(0)), "BARCODE2");
    // 1, descriptor, job id, document, running number, sheet, sheets, last, 00, trays 6 to 1, divert,
    // date, 0000.
    EXPECT_EQ(column(u"OMR_BARCODE2"), (Pages{"1"
                                              "ABCDEF"
                                              "000000042"
                                              "00LETTER"
                                              "00000001"
                                              "0001"
                                              "0002"
                                              "0"
                                              "00"
                                              "100101"
                                              "0"
                                              "260304"
                                              "0000",
                                              "",
                                              "1"
                                              "ABCDEF"
                                              "000000042"
                                              "00LETTER"
                                              "00000001"
                                              "0002"
                                              "0002"
                                              "1"
                                              "00"
                                              "100101"
                                              "0"
                                              "260304"
                                              "0000",
                                              ""}));
    // 50 characters stand before the date, then six for the date and four zeros. The NIRAV1_2 test
    // relies on the same offset when it cuts the text at 50.
    EXPECT_EQ(valueOf(page(0), u"OMR_BARCODE2").size(), 50u + 6u + 4u);

    // Empty texts give zeros; long ones keep their first characters.
    fileWritten();
    newLetter();
    pages("F");
    document_->DocRef = StringC(u"A-VERY-LONG-NAME");
    // The diverted letter sets the digit between the six station digits and the date; in the
    // letter above, without the flag, that digit is 0.
    info().Aussteuern = 1;
    mark(u"NIRAV2");
    EXPECT_EQ(column(u"OMR_BARCODE2"), Pages{"1"
                                             "000000"
                                             "000000000"
                                             "A-VERY-L"
                                             "00000002"
                                             "0001"
                                             "0001"
                                             "1"
                                             "00"
                                             "000000"
                                             "1"
                                             "260304"
                                             "0000"});
}

// The combined keyword writes both fields on front and back pages alike. A one-sheet letter in a
// new file gives BA: B for the last sheet, A for counter 0.
TEST_F(MarkBuilders4Test, Nirav12PutsTheLettersBeforeTheSheetText)
{
    pages("FB");
    mark(u"NIRAV1_2");
    EXPECT_EQ(namesOf(page(0)), "BARCODE BARCODE2");
    EXPECT_EQ(namesOf(page(1)), "BARCODE BARCODE2");
    EXPECT_EQ(valueOf(page(0), u"OMR_BARCODE"), "BA");
    EXPECT_EQ(valueOf(page(0), u"OMR_BARCODE2").substr(50), "2603040000");
    // Six trays are accepted.
    newLetter();
    pages("F");
    trays({0, 0, 0, 0, 0, 1});
    mark(u"NIRAV1_2");
    // A complaint about the trays would name the keyword in the log, so the missing name shows
    // that station 6 was taken without a message.
    EXPECT_EQ(log().find("NIRAV1_2"), std::string::npos) << log();
}

// The 30 digits are 15 for the descriptor, 4 for the sheet, 4 for the sheet count, 1 for the
// letter flags, 2 for the counter, 1 for the stations, 1 for the sheet flags and two zeros.
// Counted from 0, the letter flags stand at 23, the counter at 24, the stations at 26 and the
// sheet flags at 27; the substr() calls below depend on these places.
TEST_F(MarkBuilders4Test, Q19Boewe1CodesTheSheetsAndTheirBindingGroups)
{
    boundPages({u"SINGLE", u"SINGLE", u"SINGLE"});
    info().Descriptor = StringC(u"123456789012");
    // Trays 1 and 3 add up to 1 + 4 = 5 in the station digit, which is filled on the last sheet
    // only. The three letter switches below show there too, and leave the first two sheets
    // unchanged.
    trays({1, 0, 1});
    info().NichtBefeuchten = 1;
    info().Aussteuern = 1;
    info().Channel2Sheets = 1;
    mark(u"Q19_BOEWE1");
    EXPECT_EQ(namesOf(page(0)), "BARCODE TEXT");
    // Descriptor, sheet, sheets, letter flags, counter, stations, sheet flags, 00.
    EXPECT_EQ(column(u"OMR_BARCODE"), (Pages{"000123456789012"
                                             "0001"
                                             "0003"
                                             "0"
                                             "01"
                                             "0"
                                             "2"
                                             "00",
                                             "000123456789012"
                                             "0002"
                                             "0003"
                                             "0"
                                             "02"
                                             "0"
                                             "2"
                                             "00",
                                             "000123456789012"
                                             "0003"
                                             "0003"
                                             "3"
                                             "03"
                                             "5"
                                             "5"
                                             "00"}));
    // The text holds the same digits as the code, split into groups: the 15 descriptor digits
    // become 7 and 8, and a space follows each group, also the last one.
    EXPECT_EQ(valueOf(page(2), u"OMR_TEXT"), "0001234 56789012 0003 0003 3 03 5 5 00 ");
    // The counter starts at 1 in a new file and moves once per sheet, so after 01, 02 and 03 the
    // value kept for the next sheet is 4.
    EXPECT_EQ(file_.EnvelopeSortCounter, 4);
    EXPECT_EQ(file_.EnvelopeSortState, 99);

    // Groups of two sheets of one binding; back pages get empty fields; the counter runs on.
    fileWritten();
    newLetter();
    envelope().Flush();
    for (const char* layout = "FBFFFF"; *layout != 0; ++layout) {
        BVDocPage& added = envelope().AddNew();
        added.FrontPage = *layout == 'F' ? 1 : 0;
        added.RabbetType = StringC(u"A_STAPLE_");
    }
    // With two sheets per group, the five sheets form the groups 1-2, 3-4 and 5. Sheets 2 and 4
    // end a group and get flag 2; sheet 5 is the last sheet of the letter and gets 1.
    info().AnzahlSeitenProFalz = 2;
    file_.EnvelopeSortCounter = 99;
    mark(u"Q19_BOEWE1");
    Pages sheetFlags;
    // Back pages have an empty code, and substr(27, 1) on an empty string would throw
    // std::out_of_range, so they are passed through as they are.
    for (const std::string& code : column(u"OMR_BARCODE"))
        sheetFlags.push_back(code.empty() ? "" : code.substr(27, 1));
    EXPECT_EQ(sheetFlags, (Pages{"0", "", "2", "0", "2", "1"}));
    EXPECT_EQ(column(u"OMR_TEXT")[1], "");
    EXPECT_EQ(valueOf(page(0), u"OMR_BARCODE").substr(0, 15), "000000000000000");
    // These four digits are the letter flags, the two counter digits and the stations: 0, 99, 0.
    EXPECT_EQ(valueOf(page(0), u"OMR_BARCODE").substr(23, 4), "0990");
    EXPECT_EQ(valueOf(page(2), u"OMR_BARCODE").substr(23, 4), "0010");
    // After 99 the counter goes on at 01, not 00. The five front pages print 99, 01, 02, 03 and
    // 04, which leaves 5.
    EXPECT_EQ(file_.EnvelopeSortCounter, 5);
}

// The tray, the divert flag and the second-channel sheets are set on purpose although none of them
// may show: letter flags and stations stay 0 on both sheets, and the sheet flags hold just the 1
// of the last sheet.
TEST_F(MarkBuilders4Test, Q19Boewe1OnAnotherChannelShowsOnlyTheLastSheet)
{
    envelope().Channel = 2;
    pages("FBF");
    trays({1});
    info().Aussteuern = 1;
    info().Channel2Sheets = 1;
    mark(u"Q19_BOEWE1");
    EXPECT_EQ(column(u"OMR_BARCODE"), (Pages{"000000000000000"
                                             "0001"
                                             "0002"
                                             "0"
                                             "01"
                                             "0"
                                             "0"
                                             "00",
                                             "",
                                             "000000000000000"
                                             "0002"
                                             "0002"
                                             "0"
                                             "02"
                                             "0"
                                             "1"
                                             "00"}));
}

// The code has 30 digits: a seven-digit number, 16 digits of letter data and a seven-digit running
// number. The first number is g * 256 plus flags, where g is the sheet counter; the BF strokes
// show the second counter, which runs separately from g. The flags are added on the last sheet of
// a letter only.
TEST_F(MarkBuilders4Test, DorneLunvar1CodesTheSheetAndShowsTheSecondCounter)
{
    // A new file: g = 1, the second counter 0, no postcode change, running number 1.
    pages("F");
    document_->DPDVInfo.PLZ = StringC(u"12345");
    trays({1, 1, 1});
    mark(u"DORNE_LUNVAR1");
    EXPECT_EQ(namesOf(page(0)), "BARCODE SZ KUV BF1 BF2 BF4 SB1 SB2 SB3");
    // 281 is 256 for g = 1, 24 with the three stations in use and 1 for the last sheet.
    EXPECT_EQ(valueOf(page(0), u"OMR_BARCODE"), "0000281" + std::string(16, '0') + "0000001");
    EXPECT_EQ(setMarks(page(0)), "SZ KUV SB1 SB2 SB3");
    EXPECT_EQ(file_.EnvelopeSortCounter2, 0);
    EXPECT_EQ(file_.EnvelopeSortState, 12345);

    // Sheet 1 of 2 with g = 3 and running number 42; the same postcode again.
    fileWritten();
    newLetter();
    pages("FBF");
    document_->DPDVInfo.PLZ = StringC(u"12345");
    file_.NoDocs = 41;
    // g is the stored counter plus one, so 2 gives 3 * 256 = 768 on the first sheet and 4 * 256 +
    // 1 = 1025 on the second, where 1 marks the last sheet. In the same way the running number 42
    // is NoDocs plus one.
    file_.EnvelopeSortCounter = 2;
    info().Feature4 = 1;
    mark(u"DORNE_LUNVAR1");
    EXPECT_EQ(namesOf(page(1)), "BARCODE SZ KUV BF1 BF2 BF4 SB1 SB2 SB3");
    EXPECT_EQ(column(u"OMR_BARCODE"), (Pages{"0000768"
                                             "0"
                                             "000"
                                             "00"
                                             "1"
                                             "00000"
                                             "00"
                                             "0"
                                             "0"
                                             "0000042",
                                             "",
                                             "0001025"
                                             "0"
                                             "000"
                                             "00"
                                             "1"
                                             "00000"
                                             "00"
                                             "0"
                                             "0"
                                             "0000042"}));
    // The strokes show 1 and then 2, the second counter going on from the 0 of the letter before,
    // while g is 3 and 4 on the same sheets.
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ BF1", "", "SZ KUV BF2"}));

    // Nine sheets divert; another postcode is a change; the trailer has its own number.
    fileWritten();
    newLetter();
    pages("FFFFFFFFF");
    document_->DPDVInfo.PLZ = StringC(u"80331");
    document_->DocRef = StringC(u"Trailer");
    // g runs up to 15 and starts again at 1, so the first sheet gives 256 and the ninth has g = 9.
    file_.EnvelopeSortCounter = 15;
    mark(u"DORNE_LUNVAR1");
    EXPECT_EQ(valueOf(page(0), u"OMR_BARCODE"), "0000256" + std::string(16, '0') + "9999999");
    // g = 9: 2304 + 128 + 64 + 1.
    EXPECT_EQ(valueOf(page(8), u"OMR_BARCODE").substr(0, 7), "0002497");
    EXPECT_EQ(file_.EnvelopeSortState, 80331);

    newLetter();
    pages("F");
    document_->DocRef = StringC(u"Header");
    // A postcode without digits is stored as 0. It still differs from the 80331 of the letter
    // before, so it counts as a change.
    document_->DPDVInfo.PLZ = StringC(u"D-");
    mark(u"DORNE_LUNVAR1");
    // The counter stands at 9 after the nine sheets, so g = 10: 2560 + 128 for the changed
    // postcode + 1 for the last sheet = 2689. The header has the running number 0 whatever the
    // file has counted.
    EXPECT_EQ(valueOf(page(0), u"OMR_BARCODE"), "0002689" + std::string(16, '0') + "0000000");
    EXPECT_EQ(file_.EnvelopeSortState, 0);
}

// KUV is set on the first sheet, and the later sheet gets ZUF in its place. Back pages have the
// same field names with no mark set.
TEST_F(MarkBuilders4Test, KernMM2500BeltraClosesOnTheFirstSheet)
{
    pages("FBF");
    mark(u"KERNMM2500BELTRA");
    EXPECT_EQ(namesOf(page(0)), "SYN EMP LK KUV ZUF BS1 BS2 BS4");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    EXPECT_EQ(setMarksPerPage(), (Pages{"SYN LK KUV BS1", "", "SYN LK ZUF BS2"}));
    newLetter();
    pages("F");
    // After 7 the counter goes on at 1, not 0, so BS1 is set alone; 0 would leave a sheet without
    // a BS stroke.
    file_.EnvelopeSortCounter = 7;
    mark(u"KERNMM2500BELTRA");
    EXPECT_EQ(setMarks(page(0)), "SYN LK KUV BS1");
}

// The station strokes are the same on each sheet, while KUV waits for the last one. The counter
// starts at 0 here, so the first sheet has no BF stroke and the second has BF1.
TEST_F(MarkBuilders4Test, FrancotypAndNeopostShowTheirStationsOnEverySheet)
{
    pages("FBF");
    trays({1, 0, 2});
    info().EndOfJob = 1;
    mark(u"FRANCOTYPDALVEMO");
    EXPECT_EQ(namesOf(page(0)), "SZ KUV AUS MS ZS1 ZS2 ZS3 BF1 BF2 BF4 PCB SI");
    EXPECT_EQ(namesOf(page(1)), namesOf(page(0)));
    // A quantity of 2 shows but is not counted.
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ MS ZS1 ZS3 SI", "", "SZ KUV MS ZS1 ZS3 BF1 SI"}));

    newLetter();
    pages("F");
    trays({0, 0, 0, 0, 1});
    info().Aussteuern = 1;
    mark(u"NEOPOSTDS80BELTRA");
    EXPECT_EQ(namesOf(page(0)), "SZ KUV AUS MS ZS1 ZS2 ZS3 ZS4 ZS5 ZS6 BF1 BF2 BF4 PCB SI");
    // The fifth tray has a stroke of its own here, where the Francotyp layout ends at ZS3. SZ,
    // KUV, AUS, ZS5 and SI are five strokes, so PCB is added to reach an even total.
    EXPECT_EQ(setMarks(page(0)), "SZ KUV AUS ZS5 PCB SI");
}

// The code is ten flag digits, a two-digit counter that runs down and ten characters of the
// descriptor. The flags are 1 for the first sheet, seven station digits and two digits for the
// divert trays: 1, 1000001, 01. On the later sheets all ten are 0. The descriptor is trimmed
// before it is filled with zeros on the left, so "  JOB12  " gives 00000JOB12.
TEST_F(MarkBuilders4Test, FendrelTomvar1ShowsTheStationsOnTheFirstSheetOnly)
{
    pages("FBFF");
    trays({1, 0, 0, 0, 0, 0, 1});
    info().AussteuernFach2 = 1;
    info().Descriptor = StringC(u"  JOB12  ");
    mark(u"FENDRELTOMVAR1");
    EXPECT_EQ(namesOf(page(1)), "BARCODE");
    EXPECT_EQ(column(u"OMR_BARCODE"), (Pages{"1100000101"
                                             "99"
                                             "00000JOB12",
                                             "",
                                             "0000000000"
                                             "98"
                                             "00000JOB12",
                                             "0000000000"
                                             "97"
                                             "00000JOB12"}));
    // Counter 0 prints 00 and the next sheet 99; a letter that starts with a back page has no first
    // sheet.
    fileWritten();
    newLetter();
    pages("BFF");
    info().Descriptor = StringC(u"ABCDEFGHIJKL");
    // A file already in use may stand at 0 and must print it, whereas a new file starts at 99. The
    // descriptor of twelve characters is cut to its first ten.
    file_.EnvelopeSortCounter = 0;
    mark(u"FENDRELTOMVAR1");
    EXPECT_EQ(column(u"OMR_BARCODE"), (Pages{"",
                                             "0000000000"
                                             "00"
                                             "ABCDEFGHIJ",
                                             "0000000000"
                                             "99"
                                             "ABCDEFGHIJ"}));
}

// The two keywords differ in the sheet that has the stations and DGR: the first sheet for VANSOB,
// the last for VANSOF. The other sheet gets DZ instead.
TEST_F(MarkBuilders4Test, Kern686VansoShowsTheStationsOnItsSpecialSheet)
{
    pages("FBFB");
    trays({1, 0, 1});
    info().NichtBefeuchten = 1;
    mark(u"KERN686VANSOB");
    EXPECT_EQ(namesOf(page(0)), "SZ LK PK DGR DZ BF1 BF2 BF4 BF8 ZS1 ZS2 ZS3 VU");
    EXPECT_EQ(namesOf(page(3)), namesOf(page(0)));
    // PK is the parity stroke and makes the total odd. The first sheet has seven strokes without
    // it; the second has SZ, LK, DZ and BF2, so PK is added as the fifth.
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ LK DGR BF1 ZS1 ZS3 VU", "", "SZ LK PK DZ BF2", ""}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 2);

    fileWritten();
    newLetter();
    pages("FBFB");
    trays({1, 0, 1});
    // 15 is the highest value four BF strokes can show; the next sheet has 1 and the one after it
    // 2.
    file_.EnvelopeSortCounter = 15;
    mark(u"KERN686VANSOF");
    EXPECT_EQ(setMarksPerPage(), (Pages{"SZ LK PK DZ BF1", "", "SZ LK PK DGR BF2 ZS1 ZS3", ""}));
}

// Each keyword prints one sheet into an untouched file, which pins both the first value shown and
// the value left for the next sheet.
TEST_F(MarkBuilders4Test, ANewOutputFileStartsEachCounterAsItsMachineExpects)
{
    struct Case
    {
        const char16_t* keyword;
        const char16_t* field;
        const char* value;
        // What is kept depends on the builder. NIRAV1, Q19_BOEWE1 and FENDRELTOMVAR1 keep the next
        // value (01 is printed and 2 stored, 99 printed and 98 stored); the others keep the value
        // just shown, so DORNE_LUNVAR1 stores its g = 1 and the Francotyp its 0.
        int stored;
    };
    const Case cases[] = {
        {u"NIRAV1", u"OMR_BARCODE", "BA", 1},
        {u"Q19_BOEWE1", u"OMR_BARCODE",
         "000000000000000"
         "0001"
         "0001"
         "0"
         "01"
         "0"
         "1"
         "00",
         2},
        {u"DORNE_LUNVAR1", u"OMR_BF1", " ", 1},
        {u"KERNMM2500BELTRA", u"OMR_BS1", "_", 1},
        {u"FRANCOTYPDALVEMO", u"OMR_BF1", " ", 0},
        {u"NEOPOSTDS80BELTRA", u"OMR_BF1", " ", 0},
        {u"FENDRELTOMVAR1", u"OMR_BARCODE",
         "1000000000"
         "99"
         "0000000000",
         98},
        {u"KERN686VANSOF", u"OMR_BF1", "_", 1},
        {u"KERN686VANSOB", u"OMR_BF1", "_", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringC(c.keyword).toStdUtf8String());
        // Declared inside the loop so that no keyword sees the counters left by the one before;
        // the envelope has to be pointed at it before mark() runs.
        FileDescriptor file;
        newLetter();
        envelope().OutputFile = &file;
        pages("F");
        mark(c.keyword);
        EXPECT_EQ(valueOf(page(0), c.field), c.value);
        EXPECT_EQ(file.EnvelopeSortCounter, c.stored);
    }
}

TEST_F(MarkBuilders4Test, ChannelOneKeywordsGiveOtherChannelsNoMarks)
{
    // Q19_BOEWE1 is not in this list because it does write codes on channel 2, as its own test
    // shows.
    for (const char16_t* keyword : {u"KERNMM2500OMAKU",  u"STIELOWWEXAL",      u"STIELOWYAVO",
                                    u"KERN686PIMSA",     u"KERN686LUDRAPIMSA", u"KVEKT7ORVANTCH",
                                    u"BOEWEFENNAR",      u"FRANKOTYPSORVIK",   u"FRANKOTYPSORVIK1",
                                    u"KERN656NURAK",     u"TESKADI380",        u"NIRAV1",
                                    u"NIRAV2",           u"NIRAV1_2",          u"DORNE_LUNVAR1",
                                    u"KERNMM2500BELTRA", u"FRANCOTYPDALVEMO",  u"NEOPOSTDS80BELTRA",
                                    u"FENDRELTOMVAR1",   u"KERN686VANSOF",     u"KERN686VANSOB"}) {
        SCOPED_TRACE(StringC(keyword).toStdUtf8String());
        newLetter();
        envelope().Channel = 2;
        pages("FF");
        info().RefFieldValue = 77;
        mark(keyword);
        EXPECT_EQ(page(0).Fields.count() + page(1).Fields.count(), 0);
        // A letter without marks must leave the state of the file alone as well: 77 would appear
        // here if the builder had taken over the reference value of the letter.
        EXPECT_NE(file_.EnvelopeSortRefValue, 77);
    }
}

// Each parity mark makes the marks of its page add up as its machine checks them; counted over the
// set fields of the page, for every counter value and a mix of stations and flags.
TEST_F(MarkBuilders4Test, ParityMarksMakeEveryFrontPageAddUpAsItsMachineChecks)
{
    // One row per keyword: whether the set marks of a page must be odd in number, how many
    // stations the test fills, and the text of a set field, which is a star for KERNMM2500TOVIL
    // and an underscore for the others.
    struct Case
    {
        const char16_t* keyword;
        bool oddTotal;
        int trayCount;
        const char16_t* setValue;
        bool divertFlips = false; // a diverted letter turns the total round
    };
    const Case cases[] = {
        {u"KERNMM2500TOVIL", true, 2, u"*"},
        {u"KERNMM2500OMAKU", true, 2, u"_"},
        {u"STIELOWWEXAL", false, 6, u"_"},
        {u"STIELOWYAVO", false, 2, u"_"},
        {u"KERN686PIMSA", false, 2, u"_"},
        {u"KERN686LUDRAPIMSA", false, 2, u"_"},
        {u"BOEWEFENNAR", true, 2, u"_"},
        {u"TESKADI380", false, 2, u"_"},
        {u"FRANCOTYPDALVEMO", false, 3, u"_"},
        {u"NEOPOSTDS80BELTRA", false, 6, u"_"},
        {u"KERN686VANSOF", true, 3, u"_"},
        {u"KERN686VANSOB", true, 3, u"_"},
        {u"FRANKOTYPSORVIK", false, 0, u"_", true},
        {u"FRANKOTYPSORVIK1", false, 0, u"_", true},
    };
    for (const Case& c : cases) {
        for (int value = 0; value < 64; ++value) {
            SCOPED_TRACE(StringC(c.keyword).toStdUtf8String() + " " + std::to_string(value));
            newLetter();
            // Gives the file a page and a sheet so that it does not look new; new files start
            // their counters at values of their own, which would defeat the values set below.
            file_.NoPages = 1;
            file_.NoSheets = 1;
            file_.NoDocs = value;
            // Runs from 0 to 16, so it also covers counters at and past the point where the
            // strokes start again.
            file_.EnvelopeSortCounter = value % 17;
            // Two sheets, so one page is tested as the first sheet and one as the last. The
            // closing back page is not checked, as the loop at the end stops after the two front
            // pages.
            pages("FFB");
            if (value % 2 == 1) {
                for (int tray = 1; tray <= c.trayCount; ++tray) {
                    MaterialC& insertion = info().materials.insertions.AddNew();
                    insertion.MaterialID = StringC(u"I") + StringC(tray, 10);
                    insertion.Tray = StringC(tray, 10);
                    // One piece per station: a larger quantity can show as a mark that the parity
                    // does not count, and the sum below would then be wrong.
                    insertion.No = 1;
                }
            }
            // The different divisors mix the flags from one value to the next. For example, 17
            // fills the trays, sets both AussteuernFach flags, EndOfJob, Feature1 and Feature2,
            // and leaves Aussteuern, NichtBefeuchten, Channel2Sheets and Feature4 at 0.
            info().Aussteuern = value % 3 == 0 ? 1 : 0;
            info().AussteuernFach1 = value % 4 == 1 ? 1 : 0;
            info().AussteuernFach2 = value % 7 == 3 ? 1 : 0;
            info().NichtBefeuchten = value % 4 == 2 ? 1 : 0;
            info().EndOfJob = value % 5 == 2 ? 1 : 0;
            info().Channel2Sheets = value % 5 == 0 ? 1 : 0;
            info().Feature1 = value % 3 != 1 ? 1 : 0;
            info().Feature2 = value % 2;
            info().Feature4 = value % 6 == 0 ? 1 : 0;
            info().RefFieldValue = value % 3;
            envelope_fields::MatchCode32(info()) = value % 32;
            mark(c.keyword);
            for (int i = 0; i < 2; ++i) {
                int marks = 0;
                for (int f = 0; f < page(i).Fields.count(); ++f)
                    marks += page(i).Fields[f].Value == StringC(c.setValue) ? 1 : 0;
                // Comparing two bools with != swaps the expected parity when the second is true:
                // FRANKOTYPSORVIK expects an even total, and an odd one as soon as the letter is
                // diverted.
                const bool odd = c.oddTotal != (c.divertFlips && info().Aussteuern != 0);
                EXPECT_EQ(marks % 2 == 1, odd) << "page " << i << ": " << fieldsOf(page(i));
            }
        }
    }
}

} // namespace
