// The header, trailer and indicant pages of the output files with a fake document model: the order
// in which documents are built, the pages they count into their files and series, their placing,
// and the indicant files with their central series tickets. Output is suppressed by the profile, so
// writing a document only counts it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "OutfilesTesting.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileSeriesCounter.h"
#include "outfiles/HeaderTrailerDocuments.h"
#include "outfiles/OUT_XTF_FileC.h"
#include "outfiles/ProtokollVorkommenListC.h"
#include "outfiles/TicketingVarsConfigC.h"
#include "pdfout/MetaDataNames.h"

namespace {

using ::testing::ElementsAre;

// Answers each work item with a document of `pages[workItem]` pages (none for 0) and records each
// call as "kind workitem file FILENAME-variable".
class FakeDocuments : public HeaderTrailerDocumentsI
{
  public:
    // The fixture holds one of these as a member, so a document model is registered before the
    // fixture's constructor body runs and is removed after the test.
    FakeDocuments() { SetHeaderTrailerDocuments(this); }
    ~FakeDocuments() override { SetHeaderTrailerDocuments(nullptr); }

    std::unique_ptr<BVDocument> BuildHeaderOrTrailerDoc(FileDescriptor& file, JFStatementList& data,
                                                        StringC const& workItemName,
                                                        StringC const& kind) override
    {
        // FILENAME is read from data, so a recorded name shows that the file's variables were
        // already filled in when the document was asked for.
        calls.push_back(utf8(kind) + " " + utf8(workItemName) + " " + utf8(file.FileName) + " " +
                        utf8(data.FindField(StringC(u"FILENAME"))));
        // operator[] enters an unlisted work item with 0, so it gets no document, just like one
        // listed with 0 pages.
        const int count = pages[utf8(workItemName)];
        if (count == 0)
            return nullptr;
        auto document = std::make_unique<BVDocument>();
        // One selection of count pages, counted as one sheet per page. The material id is the same
        // for all pages, which is why they add up in one LetterMaterials entry. INDPRN is the
        // printer an indicant file takes over.
        BVOutSelection& selection = document->OutSelections.AddNew();
        for (int p = 0; p < count; ++p)
            selection.AddNew().Material.MaterialID = u"A4";
        selection.PageNo = count;
        selection.SheetNo = count;
        selection.Printer = u"INDPRN";
        selection.OutputFile = &file;
        document->Globals.AddNew();
        return document;
    }
    TicketingVarsConfigC const& TicketingVarsConfig() const override { return ticketing; }
    TicketingVarsConfigC const& SeriesTicketingVarsConfig() const override { return series; }

    std::map<std::string, int> pages;
    std::vector<std::string> calls;
    TicketingVarsConfigC ticketing;
    TicketingVarsConfigC series;
};

class HeaderTrailerPagesTest : public OutfilesTest
{
  protected:
    // Writing is suppressed for the profile, while tickets still go to the scratch directory
    // through outputPath. The counter record lets a job number drawn in a test follow on from 100.
    HeaderTrailerPagesTest()
    {
        ProtokollVorkommenList.Flush();
        GlPDFSettings.profile(StringC(u"DEFAULT")).suppressOutput = true;
        GlOutputInterface.outputPath = text(directory_.path());
        setCounter(record("100"));
    }

    FileDescriptor& addFile(const char* name, int seriesIndex = -1, int serialNo = 1)
    {
        FileDescriptor& file = FileDescriptorList.AddNew();
        file.FileKind = FileDescriptor::kCentralPrintFile;
        file.Channel = 1;
        file.FileName = text(name);
        file.Extension = u".pdf";
        file.SeriesIndex = seriesIndex;
        file.FileSerialNo = serialNo;
        return file;
    }

    FakeDocuments documents;
};

TEST_F(HeaderTrailerPagesTest, TheTrailerIsBuiltFirstAndBothCountOnceIntoTheFileButNotAsDocuments)
{
    documents.pages = {{"HDR", 3}, {"TRL", 2}};
    FileDescriptor& file = addFile("out1");
    file.HeaderWorkItem = u"HDR";
    file.TrailerWorkItem = u"TRL";
    file.NoPages = 10;
    file.NoPagesFill = 10;
    file.NoDocs = 4;

    // This one call builds, counts and writes. NoPagesOnlyDocs keeps the 10 document pages, then
    // trailer and header add 2 + 3 to give 15. The documents are released afterwards, and the five
    // A4 pages end as one material with a count of 5.
    FileDescriptorList.BuildHeaderAndTrailerPages();

    EXPECT_THAT(documents.calls, ElementsAre("Trailer TRL out1 out1", "Header HDR out1 out1"));
    EXPECT_EQ(file.NoPagesOnlyDocs, 10);
    EXPECT_EQ(file.NoPages, 15);
    EXPECT_EQ(file.NoPagesFill, 15) << "without duplex fill the written pages count as filled ones, once";
    EXPECT_EQ(file.NoDocs, 4);
    EXPECT_EQ(file.InserterSequence, 5) << "the default start 8 less the header's 3 pages";
    EXPECT_FALSE(file.HeaderDocument);
    EXPECT_FALSE(file.TrailerDocument);
    ASSERT_TRUE(file.LetterMaterials);
    ASSERT_EQ(file.LetterMaterials->sheets.count(), 1);
    EXPECT_EQ(file.LetterMaterials->sheets[0].No, 5);
}

TEST_F(HeaderTrailerPagesTest, SeriesTotalsIncludeTheHeaderAndTrailerPages)
{
    documents.pages = {{"HDR", 1}, {"TRL", 1}};
    for (int i = 0; i < 3; ++i) {
        FileDescriptor& file = addFile(("s" + std::to_string(i)).c_str(), 0, i + 1);
        file.NoPages = 10;
        file.HeaderWorkItem = u"HDR";
        file.TrailerWorkItem = u"TRL";
    }
    // Taken before the pages exist: 3 files of 10 pages give 30. The build adds a header and a
    // trailer page per file, 30 + 3 * 2 = 36, so series totals have to be built anew once those
    // pages are counted.
    const ListT<FileSeriesCounter> before = FileDescriptorList.BuildSeriesCounters();
    EXPECT_EQ(before[0].NoChannel1PagesInSeries, 30);
    FileDescriptorList.BuildHeaderAndTrailerPages();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FileDescriptorList[i].NoChannel1FilesInSeries, 3);
    EXPECT_EQ(FileDescriptorList.BuildSeriesCounters()[0].NoChannel1PagesInSeries, 36);
}

TEST_F(HeaderTrailerPagesTest, IndicantFilesOnlyForTheFirstSpoolOfASeriesWhenAsked)
{
    documents.pages = {{"IND", 1}};
    // With 0 each of the three files gets an indicant file, 3 + 3 = 6 entries; with 1 only s0
    // does, 3 + 1 = 4. The list is emptied at the start of a round, since the counts and the index
    // 3 below rely on it.
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        FileDescriptorList.reset();
        documents.calls.clear();
        GlCommonSettings.indicantOnlyForFirstSpoolInSeries = setting;
        for (int i = 0; i < 3; ++i)
            addFile(("s" + std::to_string(i)).c_str(), 0, i + 1).IndicantWorkItem = u"IND";
        FileDescriptorList.BuildHeaderAndTrailerPages();
        ASSERT_EQ(FileDescriptorList.count(), setting != 0 ? 4 : 6);
        // Indicant files are appended behind the print files, so index 3 is the one for s0 in both
        // rounds. Its RunName is the name of its base file.
        FileDescriptor& indicant = FileDescriptorList[3];
        EXPECT_EQ(indicant.FileKind, FileDescriptor::kIndicantFile);
        EXPECT_EQ(utf8(indicant.RunName), "s0");
        EXPECT_EQ(utf8(indicant.JobName), "Dezentral");
        EXPECT_EQ(utf8(indicant.Printer), "INDPRN");
        EXPECT_EQ(indicant.NoDocs, 1);
        EXPECT_FALSE(indicant.IndicantWorkItem.is_used()) << "indicant files get no documents of their own";
    }
}

TEST_F(HeaderTrailerPagesTest, CentralSeriesTicketsAreOpenedAndCompletedEvenWithoutMetadata)
{
    documents.pages = {{"IND", 1}};
    documents.series.enabled = 1;
    addFile("base").IndicantWorkItem = u"IND";
    FileDescriptorList.BuildHeaderAndTrailerPages();
    ASSERT_EQ(FileDescriptorList.count(), 2);
    const std::string ticketStart = utf8(FileDescriptorList[1].FileName) + ".cs";
    int tickets = 0;
    // Matches by the start of the name, so a leftover or second file of the same ticket would
    // raise the count above 1.
    for (const auto& entry : std::filesystem::directory_iterator(directory_.path()))
        if (entry.path().filename().string().rfind(ticketStart, 0) == 0)
            ++tickets;
    EXPECT_EQ(tickets, 1);
}

// Two series with names repeated within and across them, a file of no series between, and an
// indicant file for every file: each central series ticket names its base file first and then every
// file of the base's series once, in list order, and the metadata of every ticket of a series file
// comes from the last indicant file of that series, with the file's own kind.
TEST_F(HeaderTrailerPagesTest, CentralSeriesTicketsNameEachFileOfTheSeriesOnce)
{
    documents.pages = {{"IND", 1}};
    documents.series.enabled = 1;
    documents.series.metadata = 1;
    // In series 0 the name dup stands twice but is listed once, and both its indicant files list
    // the same names. Series 5 reuses the name a1 and stays apart from series 0. The ticket for a1
    // of series 0 starts with a1 and goes on in list order: a1,a0,dup. The last indicant file of
    // series 0 belongs to the second dup, hence the metadata dup,a0,a1; in series 5 it belongs to
    // b2, hence b2,b0,a1.
    const struct
    {
        const char* name;
        int seriesIndex;
        int kind;
        const char* files;     // in the central series ticket of this file's indicant file
        const char* metadata;  // FILES in the metadata of this file's own ticket
        const char* fileType;  // FILETYPE there
    } rows[] = {
        {"a0", 0, FileDescriptor::kCentralPrintFile, "a0,a1,dup", "dup,a0,a1", "CENTRAL"},
        {"a1", 0, FileDescriptor::kCentralPrintFile, "a1,a0,dup", "dup,a0,a1", "CENTRAL"},
        {"dup", 0, FileDescriptor::kCentralPrintFile, "dup,a0,a1", "dup,a0,a1", "CENTRAL"},
        {"dup", 0, FileDescriptor::kCentralPrintFile, "dup,a0,a1", "dup,a0,a1", "CENTRAL"},
        {"x", -1, FileDescriptor::kCentralPrintFile, "x", "x", "CENTRAL"},
        {"b0", 5, FileDescriptor::kCentralPrintFile, "b0,a1,b2", "b2,b0,a1", "CENTRAL"},
        {"a1", 5, FileDescriptor::kDecentralPrintFile, "a1,b0,b2", "b2,b0,a1", "DECENTRAL"},
        {"b2", 5, FileDescriptor::kCentralPrintFile, "b2,b0,a1", "b2,b0,a1", "CENTRAL"},
    };
    const int count = static_cast<int>(std::size(rows));
    for (int i = 0; i < count; ++i) {
        FileDescriptor& file = addFile(rows[i].name, rows[i].seriesIndex, i + 1);
        file.FileKind = rows[i].kind;
        file.IndicantWorkItem = u"IND";
        // Gives each file a ticket of its own, whose metadata is read from memory below. The file
        // takes ownership of it.
        file.XTFFile = makeOpaque(std::make_unique<OUT_XTF_FileC>(text("t" + std::to_string(i) + ".cs")));
    }

    FileDescriptorList.BuildHeaderAndTrailerPages();

    // One indicant file per print file, in the same order: 8 + 8 = 16 entries, and the one for row
    // i stands at count + i.
    ASSERT_EQ(FileDescriptorList.count(), 2 * count);
    const std::regex filesVariable("<var name=\"FILES\">([^<]*)</var>");
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // Kept in a named string, since the match results point into it while they are read.
        const std::string ticket =
            ScratchDirectory::read(directory_.path(utf8(FileDescriptorList[count + i].FileName) + ".cs.xtf"));
        std::smatch files;
        ASSERT_TRUE(std::regex_search(ticket, files, filesVariable)) << ticket;
        EXPECT_EQ(files[1], rows[i].files);
        const XTF_ContainerC& own = FileDescriptorList[i].XTFFile->root;
        ASSERT_NE(own.varSets.findVar(MetaDataS, u"FILES"), nullptr);
        EXPECT_EQ(utf8(own.varSets.findVar(MetaDataS, u"FILES")->value), rows[i].metadata);
        EXPECT_EQ(utf8(own.varSets.findVar(MetaDataS, u"FILETYPE")->value), rows[i].fileType);
    }
}

TEST_F(HeaderTrailerPagesTest, WithoutTheDocumentModelAWorkItemEndsTheRun)
{
    // Takes away the fixture's model, so nothing is registered that could build the work item. The
    // message joins directory, name and extension to the path /out/a_Q1.pdf.
    SetHeaderTrailerDocuments(nullptr);
    FileDescriptor& file = addFile("a_Q1");
    file.Directory = u"/out/";
    file.TrailerWorkItem = u"TRL";
    catcher_.expectRunEnds(
        [] { FileDescriptorList.BuildHeaderAndTrailerPages(); }, -110,
        "the Trailer workitem 'TRL' of the output file '/out/a_Q1.pdf' is not supported yet");
}

} // namespace
