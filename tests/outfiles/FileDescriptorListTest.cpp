#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OutfilesTesting.h"

namespace {

using FileDescriptorListTest = OutfilesTest;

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
    partner.Channel1File = &first;
    first.Channel2File = &partner;
    FileDescriptor& second = addFile(0, {}); // 2: second of series 0
    addFile(-1, {});                         // 3: no series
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

TEST_F(FileDescriptorListTest, AHeaderTrailerOrIndicantWorkItemEndsTheRunUntilSuchPagesAreBuilt)
{
    const struct
    {
        const char16_t* header0;
        const char16_t* trailer1;
        const char16_t* indicant0;
        const char* message;
        const char* why;
    } cases[] = {
        {u"HDR", u"TRL", u"IND",
         "the Header workitem 'HDR' of the output file '/out/a_Q1.pdf' is not supported yet",
         "files in list order"},
        {u"", u"TRL", u"IND",
         "the Trailer workitem 'TRL' of the output file '/out/b_Q2.pdf' is not supported yet",
         "header and trailer documents come before indicant files"},
        {u"", u"", u"IND",
         "the IndicantJob workitem 'IND' of the output file '/out/a_Q1.pdf' is not supported yet",
         "an indicant work item"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        FileDescriptorList.reset();
        FileDescriptor& a = addFile(-1, {});
        a.Directory = u"/out/";
        a.FileName = u"a_Q1";
        a.Extension = u".pdf";
        a.HeaderWorkItem = c.header0;
        a.IndicantWorkItem = c.indicant0;
        FileDescriptor& b = addFile(-1, {});
        b.Directory = u"/out/";
        b.FileName = u"b_Q2";
        b.Extension = u".pdf";
        b.TrailerWorkItem = c.trailer1;
        catcher_.expectRunEnds([] { FileDescriptorList.BuildHeaderAndTrailerPages(); }, -110, c.message);
    }
}

TEST_F(FileDescriptorListTest, ResetEmptiesTheList)
{
    addFile(-1, {u"A"});
    FileDescriptorList.VolumeFiles = true;
    FileDescriptorList.InputFileName = u"in.pdf";
    FileDescriptorList.reset();
    EXPECT_EQ(FileDescriptorList.count(), 0);
    EXPECT_FALSE(FileDescriptorList.VolumeFiles);
    EXPECT_TRUE(FileDescriptorList.InputFileName.is_null());
}

} // namespace
