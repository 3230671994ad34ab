/*
 * Fills the shared FileDescriptorList with small sets of files and checks what its whole-list
 * operations make of them. Files with the same SeriesIndex form a series, and a channel-2 partner
 * belongs to one through the pointer that its channel-1 file holds. The operations write ids,
 * counters and series numbers back into the descriptors, and BuildSeriesCounters also returns the
 * totals. Rows and indices in the tests follow the order of the addFile calls, so they hold only
 * if a test finds the list empty.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "OutfilesTesting.h"
#include "inserter/MaterialC.h"
#include "outfiles/FileSeriesCounter.h"

namespace {

using FileDescriptorListTest = OutfilesTest;

// Appends to the shared list and returns a reference into it. Tests keep such references while
// they add more files, which needs the elements to stay in place; no test adds more than the five
// files the list starts with room for.
FileDescriptor& addFile(int seriesIndex, std::vector<const char16_t*> shipmentPlans,
                        std::vector<const char16_t*> statements = {})
{
    FileDescriptor& file = FileDescriptorList.AddNew();
    file.FileKind = FileDescriptor::kCentralPrintFile;
    file.Channel = 1;
    file.SeriesIndex = seriesIndex;
    for (const char16_t* id : shipmentPlans)
        file.ShipmentPlanIDs.addID(id);
    for (const char16_t* id : statements)
        file.StatementIDs.addID(id);
    return file;
}

TEST_F(FileDescriptorListTest, StartsEmptyWithRoomForFiveFiles)
{
    EXPECT_EQ(FileDescriptorList.count(), 0);
    EXPECT_EQ(FileDescriptorList.capacity(), 5);
    EXPECT_EQ(FileDescriptorList.growthStep(), 5);
    EXPECT_FALSE(FileDescriptorList.VolumeFiles);
    EXPECT_TRUE(FileDescriptorList.InputFileName.is_null());
    EXPECT_EQ(FileDescriptorList.XTFFiles, nullptr);
}

TEST_F(FileDescriptorListTest, EveryFileOfASeriesGetsThePostageIdsOfTheSeriesOnce)
{
    addFile(-1, {u"X"}, {u"ST9"});        // 0: no series
    addFile(1, {u"A", u"B"}, {u"ST1"});   // 1: the series' first file
    addFile(1, {u"C"});                   // 2
    addFile(1, {u"B"}, {u"ST1", u"ST2"}); // 3
    addFile(-1, {});                      // 4: no series, no ids
    FileDescriptorList.CopyPostalIDs();

    // Ids pass from the first file of the series to the later ones, not back: C of file 2 and ST2
    // of file 3 reach no other file. A file's own ids stay in front and the missing ones are
    // appended, so file 3 starts with B, gets only A and ends as "B,A".
    const struct
    {
        const char* shipmentPlans;
        const char* statements;
    } expected[] = {
        {"X", "ST9"}, {"A,B", "ST1"}, {"C,A,B", "ST1"}, {"B,A", "ST1,ST2"}, {"", ""},
    };
    for (int i = 0; i < FileDescriptorList.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(utf8(FileDescriptorList[i].ShipmentPlanIDs.getAsKommaSeparatedString()),
                  expected[i].shipmentPlans);
        EXPECT_EQ(utf8(FileDescriptorList[i].StatementIDs.getAsKommaSeparatedString()),
                  expected[i].statements);
    }
}

TEST_F(FileDescriptorListTest, CompletionKeepsTheDocumentCountersAndCountsTheFilesOfEachSeries)
{
    FileDescriptor& first = addFile(0, {});    // 0: first of series 0, with a channel-2 partner
    FileDescriptor& partner = addFile(-1, {}); // 1: the partner
    partner.Channel = 2;
    // The pair is linked in both directions, and the partner still has series -1 here; it gets its
    // number only on completion.
    partner.Channel1File = &first;
    first.Channel2File = &partner;
    FileDescriptor& second = addFile(0, {}); // 2: second of series 0
    addFile(-1, {});                         // 3: no series
    // Five different values, so that a counter saved into the wrong OnlyDocs field shows up.
    first.NoPages = 10;
    first.NoSheets = 6;
    first.NoPagesFill = 12;
    first.NoSheetsFill = 7;
    first.NoFillPages = 2;

    FileDescriptorList.BuildHeaderAndTrailerPages();

    EXPECT_EQ(first.NoPagesOnlyDocs, 10);
    EXPECT_EQ(first.NoSheetsOnlyDocs, 6);
    EXPECT_EQ(first.NoPagesFillOnlyDocs, 12);
    EXPECT_EQ(first.NoSheetsFillOnlyDocs, 7);
    EXPECT_EQ(first.NoFillPagesOnlyDocs, 2);
    EXPECT_EQ(partner.SeriesIndex, 0); // a partner joins its file's series
    // Series 0 has two channel-1 files and one partner, hence {2, 1} for files 0 and 2. The
    // partner and the file without a series keep the {1, 0} of a new descriptor, although the
    // partner now carries series number 0.
    const struct
    {
        int channel1Files;
        int channel2Files;
    } expected[] = {{2, 1}, {1, 0}, {2, 1}, {1, 0}};
    for (int i = 0; i < FileDescriptorList.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FileDescriptorList[i].NoChannel1FilesInSeries, expected[i].channel1Files);
        EXPECT_EQ(FileDescriptorList[i].NoChannel2FilesInSeries, expected[i].channel2Files);
    }
    EXPECT_EQ(second.SeriesIndex, 0);
}

TEST_F(FileDescriptorListTest, SeriesTotalsSumTheFilesAndTheirPartnersWithTheirMaterials)
{
    // Creates the material lists at a file's first sheet and then appends without merging; adding
    // up equal ids is left to the series totals.
    const auto sheets = [](FileDescriptor& file, const char16_t* id, int pieces) {
        if (!file.LetterMaterials)
            file.LetterMaterials = makeOpaque(std::make_unique<MaterialTypsC>());
        MaterialC& sheet = file.LetterMaterials->sheets.AddNew();
        sheet.MaterialID = id;
        sheet.No = pieces;
    };
    addFile(-1, {}).NoPages = 99; // 0: outside any series, no counter
    for (int i = 0; i < 3; ++i) { // 1..3: a series of three 10-page files
        FileDescriptor& file = addFile(1, {});
        file.NoPages = 10;
        file.NoSheets = 5;
        file.NoPagesFill = 11;
        file.NoSheetsFill = 6;
        file.NoDocs = 2;
        sheets(file, u"A4", 5);
    }
    FileDescriptor& partner = addFile(-1, {}); // 4: channel-2 partner of file 2
    partner.Channel = 2;
    partner.NoPages = 4;
    partner.NoSheets = 2;
    sheets(partner, u"A4", 2);
    sheets(partner, u"A3", 1);
    // Only this direction is linked, so the partner's pages and materials must be found through
    // file 2. Its own SeriesIndex is still -1 at this point.
    FileDescriptorList[2].Channel2File = &partner;
    FileDescriptorList[1].EnvelopeMaterials = makeOpaque(std::make_unique<MaterialsC>());
    FileDescriptorList[1].EnvelopeMaterials->AddNew().MaterialID = u"C4";
    FileDescriptorList[1].LetterMaterials->insertions.AddNew().MaterialID = u"FLYER";

    const ListT<FileSeriesCounter> counters = FileDescriptorList.BuildSeriesCounters();

    ASSERT_EQ(counters.count(), 1);
    const FileSeriesCounter& series = counters[0];
    EXPECT_EQ(series.SeriesIndex, 1);
    EXPECT_EQ(series.NoChannel1FilesInSeries, 3);
    EXPECT_EQ(series.NoChannel2FilesInSeries, 1);
    // Three equal files give 3 x 10 pages, 3 x 5 sheets, 3 x 11 and 3 x 6 for the fill counters
    // and 3 x 2 documents. The partner's 4 pages go to channel 2 alone, and the 99 pages of file 0
    // appear nowhere.
    EXPECT_EQ(series.NoChannel1PagesInSeries, 30);
    EXPECT_EQ(series.NoChannel1SheetsInSeries, 15);
    EXPECT_EQ(series.NoChannel1PagesInSeriesFill, 33);
    EXPECT_EQ(series.NoChannel1SheetsInSeriesFill, 18);
    EXPECT_EQ(series.NoDocsInSeries, 6);
    EXPECT_EQ(series.NoChannel2PagesInSeries, 4);
    EXPECT_EQ(series.NoChannel2SheetsInSeries, 2);
    EXPECT_EQ(partner.SeriesIndex, 1);
    ASSERT_EQ(series.LetterMaterials.sheets.count(), 2) << "one entry per material id";
    EXPECT_EQ(series.LetterMaterials.sheets[0].No, 17) << "three files of 5 sheets and the partner's 2";
    EXPECT_EQ(utf8(series.LetterMaterials.sheets[1].MaterialID), "A3");
    ASSERT_EQ(series.LetterMaterials.insertions.count(), 1);
    ASSERT_EQ(series.EnvelopeMaterials.count(), 1);
    EXPECT_EQ(utf8(series.EnvelopeMaterials[0].MaterialID), "C4");
    EXPECT_EQ(series.EnvelopeMaterials[0].No, 1);
}

TEST_F(FileDescriptorListTest, ResetEmptiesTheList)
{
    addFile(-1, {u"A"});
    // Both members are moved off their starting values first, otherwise the checks after the reset
    // would prove nothing.
    FileDescriptorList.VolumeFiles = true;
    FileDescriptorList.InputFileName = u"in.pdf";
    FileDescriptorList.reset();
    EXPECT_EQ(FileDescriptorList.count(), 0);
    EXPECT_FALSE(FileDescriptorList.VolumeFiles);
    EXPECT_TRUE(FileDescriptorList.InputFileName.is_null());
}

} // namespace
