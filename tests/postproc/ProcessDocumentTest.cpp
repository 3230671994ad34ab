// Writing one finished document: page counters per print file, page ranges with their offsets,
// paper-type sums, page materials, the channel document numbers, and the parts not built yet.
#include "DocumentOutputTesting.h"

#include <map>
#include <string>
#include <vector>

#include "document/RunGlobals.h"
#include "outfiles/OUT_XTF_FileC.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

using namespace docout;

// A design page that keeps the fields and the material of every page it draws.
class RecordingPage : public SquarePage
{
  public:
    // Copies the page's fields and material into plain strings before the base class draws it, so
    // a test can still read them once the document and its pages are gone.
    void applyPage(PDFFileC& file, BVDocPage& page, const StringC& a, bool b, const StringC& c, float d, float e,
                   bool f, int g) override
    {
        // Keyed by field name: if a page carried the same name twice, the later value would
        // replace the earlier one.
        std::map<std::string, std::string> fields;
        for (int i = 0; i < page.Fields.count(); ++i)
            fields[u8(page.Fields[i].Name)] = u8(page.Fields[i].Value);
        pages.push_back(fields);
        // Joined as "id/format/count", so a page with material M1, format A3 and count 1 is kept
        // as "M1/A3/1", and an empty id leaves the text before the first slash empty.
        materials.push_back(u8(page.Material.MaterialID) + "/" + u8(page.Material.Format) + "/" +
                            std::to_string(page.Material.No));
        SquarePage::applyPage(file, page, a, b, c, d, e, f, g);
    }
    // One entry per applyPage call, in drawing order; the entry at the same index in `materials`
    // belongs to the same page.
    std::vector<std::map<std::string, std::string>> pages;
    std::vector<std::string> materials;
};

class RecordingDesigns : public SquareDesigns
{
  public:
    // Ignores the requested names and gives the same page object for each request, so the pages of
    // all files and documents in a test end up in one recorder. The object stays owned by this
    // class; the caller gets a plain pointer.
    PDFPageSubformI* findPage(const StringC&, const StringC&, bool, StringC&, int& design_index) override
    {
        design_index = 0;
        return &recording;
    }
    RecordingPage recording;
};

class ProcessDocument : public DocumentOutputTest
{
  protected:
    // Registers in the constructor body, when recording_ is already built. RunSettings is global,
    // so it is reset here and again in the destructor to keep one test's switches out of the next.
    ProcessDocument()
    {
        PDFDesignPages::Register(&recording_);
        RunSettings.reset();
    }
    ~ProcessDocument() override { RunSettings.reset(); }

    // A central selection of `fronts` single-sided pages for printer `printer`.
    static BVOutSelection& addSelection(BVDocument& doc, int fronts, const char16_t* printer = u"P1")
    {
        // The returned reference points into the document's own list, which lets a test go on
        // changing the selection (channel, central flag, paper types) before processing.
        BVOutSelection& selection = doc.OutSelections.AddNew();
        selection.Central = 1;
        selection.Printer = printer;
        selection.PDFProfile = u"TEST";
        for (int i = 0; i < fronts; ++i)
            selection.AddNew();
        // Single-sided pages use one sheet each, so both counts equal `fronts`; a test that
        // changes the page layout has to keep them in step itself.
        selection.PageNo = fronts;
        selection.SheetNo = fronts;
        return selection;
    }

    std::vector<std::map<std::string, std::string>>& pages() { return recording_.recording.pages; }

    // Gives "document page sheet" within the print file, for example "2 4 4". Since at() throws on
    // a missing name, a field that was not set fails the test instead of comparing as empty text.
    static std::string counters(const std::map<std::string, std::string>& page)
    {
        return page.at("FILE_DOC_NO") + " " + page.at("FILEPAGE_NO") + " " + page.at("FILESHEET_NO");
    }

    RecordingDesigns recording_;
};

TEST_F(ProcessDocument, SelectionsSharingAFileNumberTheirPagesOnAndAreWrittenAsOneDocument)
{
    // Both selections use the default printer P1 and so share one print file: 2 + 1 pages, yet a
    // single document in NoDocs.
    auto first = std::make_unique<BVDocument>();
    addSelection(*first, 2);
    addSelection(*first, 1);
    BVProcessor.ProcessDocument(*first, StringC(), -1, StringC());
    EXPECT_EQ(first->OutSelections.count(), 0);
    ASSERT_EQ(FileDescriptorList.count(), 1);
    // The reference is held across the second document below, whose NoDocs must rise on this same
    // descriptor from 1 to 2.
    FileDescriptor& file = FileDescriptorList[0];
    EXPECT_EQ(file.NoDocs, 1);
    EXPECT_EQ(file.NoPages, 3);

    auto second = std::make_unique<BVDocument>();
    addSelection(*second, 1);
    BVProcessor.ProcessDocument(*second, StringC(), -1, StringC());
    EXPECT_EQ(file.NoDocs, 2);

    ASSERT_EQ(pages().size(), 4u);
    std::vector<std::string> seen;
    for (const auto& page : pages())
        seen.push_back(counters(page));
    // The third page comes from the second selection and still counts on to page 3 of document 1.
    // The next document takes number 2, but its page and sheet go on at 4 instead of starting
    // again at 1.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 1 1", "1 2 2", "1 3 3", "2 4 4"}));
    EXPECT_EQ(pages()[2].at("SERIESPAGE_NO"), "3");
    EXPECT_EQ(pages()[2].at("SERIESPAGE_NO_FILL"), "3");
}

TEST_F(ProcessDocument, FrontPagesTakeTheLetterMaterialAndRearPagesTheDefault)
{
    auto doc = std::make_unique<BVDocument>();
    // Both pages name M1, but only the first stays a front page; the second is turned into a rear
    // page to show that its own material id is not used.
    BVOutSelection& selection = addSelection(*doc, 2);
    selection[0].Material.MaterialID = u"M1";
    selection[1].Material.MaterialID = u"M1";
    selection[1].FrontPage = 0;
    // The letter's sheet entry supplies the format for the front page. Its count of 4 must not
    // reach the page, which reports 1.
    MaterialC& sheet = doc->EnvelopeInfo.materials.sheets.AddNew();
    sheet.MaterialID = u"M1";
    sheet.Format = u"A3";
    sheet.No = 4;
    doc->EnvelopeInfo.Channel1Sel = 0;
    BVProcessor.ProcessDocument(*doc, StringC(), -1, StringC());
    // Front page: id M1 with format A3 taken from the letter's sheets. Rear page: no id, format
    // A4, count 1, although M1 was set on it.
    EXPECT_EQ(recording_.recording.materials, (std::vector<std::string>{"M1/A3/1", "/A4/1"}));
    // The letter's numbers and match codes reach the pages as page globals of the document.
    EXPECT_EQ(doc->EnvelopeInfo.DocumentID, 1);
}

TEST_F(ProcessDocument, PageRangesStartAfterTheOffsetAndContinueInTheFile)
{
    // A reference field is configured here; the later test that configures none finds C1FROMPAGE
    // empty.
    GlCommonSettings.outFileDocRefFields.Add(StringC(u"DOCREF"));
    GlCommonSettings.decentralRefFiles = 0;
    std::vector<std::string> ranges;
    // Each round processes a new document with equal input, while the print file from the first
    // round is carried on into the second.
    for (int round = 0; round < 2; ++round) {
        auto doc = std::make_unique<BVDocument>();
        BVOutSelection& selection = addSelection(*doc, 3);
        selection.Central = 0;
        doc->EnvelopeInfo.Channel1Sel = 0;
        doc->DocRefFields.SetField(StringC(u"C1PAGEOFFSET"), StringC(u"0"), 1, false);
        doc->DocRefFields.SetField(StringC(u"C1SHEETOFFSET"), StringC(u"5"), 1, false);
        // Paper A comes from two trays and is summed by paper name, not by tray: 4 + 2 = 6. The
        // entry with intray "<4" also names A, but its 9 is left out, otherwise the sum would be
        // 15.
        PaperType& a = selection.PaperTypes.AddNew();
        a.Intray = u"3";
        a.Paper = u"A";
        a.Count = 4;
        PaperType& b = selection.PaperTypes.AddNew();
        b.Intray = u"2";
        b.Paper = u"B";
        b.Count = 1;
        PaperType& c = selection.PaperTypes.AddNew();
        c.Intray = u"1";
        c.Paper = u"A";
        c.Count = 2;
        PaperType& exit = selection.PaperTypes.AddNew();
        exit.Intray = u"<4";
        exit.Paper = u"A";
        exit.Count = 9;
        BVProcessor.ProcessDocument(*doc, StringC(), -1, StringC());
        // The results are written back into the document's own reference fields, so they are read
        // from there while the document is still alive.
        const JFStatementList& vars = doc->DocRefFields;
        ranges.push_back(u8(vars.FindField(StringC(u"C1FROMPAGE"))) + "-" + u8(vars.FindField(StringC(u"C1TOPAGE"))));
        EXPECT_EQ(u8(vars.FindField(StringC(u"C1PAPERTYPE1_NAME"))), "A");
        EXPECT_EQ(u8(vars.FindField(StringC(u"C1PAPERTYPE1_NO"))), "6");
        EXPECT_EQ(u8(vars.FindField(StringC(u"C1PAPERTYPE2_NAME"))), "B");
        EXPECT_EQ(u8(vars.FindField(StringC(u"C1PAPERTYPE2_NO"))), "1");
        EXPECT_EQ(u8(vars.FindField(StringC(u"C1PAPERTYPE3_NAME"))), "");
        EXPECT_EQ(u8(vars.FindField(StringC(u"CHANNEL1_PAGES"))), "0");
        EXPECT_EQ(u8(vars.FindField(StringC(u"CHANNEL2_SHEETS_FILL"))), "0");
    }
    // With sheet offset 5, the first three pages run from 5 + 1 = 6 to 5 + 3 = 8. The file then
    // holds 3 pages, so the second document starts at 5 + 3 + 1 = 9 and ends at 11.
    EXPECT_EQ(ranges, (std::vector<std::string>{"6-8", "9-11"}));
}

TEST_F(ProcessDocument, PerSelectionRangesReadOnlyTheSheetOffset)
{
    // Here the field is added to the SAP list instead of the document list, and no channel-1
    // selection is set on the letter.
    GlCommonSettings.outFileSapRefFields.Add(StringC(u"X"));
    GlCommonSettings.decentralRefFiles = 0;
    auto doc = std::make_unique<BVDocument>();
    BVOutSelection& selection = addSelection(*doc, 2);
    selection.Central = 0;
    doc->DocRef = u"R7";
    doc->DocRefFields.SetField(StringC(u"C1PAGEOFFSET"), StringC(u"100"), 1, false);
    doc->DocRefFields.SetField(StringC(u"C1SHEETOFFSET"), StringC(u"10"), 1, false);
    BVProcessor.ProcessDocument(*doc, StringC(), -1, StringC());
    const JFStatementList& vars = doc->DocRefFields;
    // Two pages after sheet offset 10 give 11 to 12; had the page offset of 100 been read, the
    // range would start beyond 100.
    EXPECT_EQ(u8(vars.FindField(StringC(u"C1FROMPAGE"))), "11");
    EXPECT_EQ(u8(vars.FindField(StringC(u"C1TOPAGE"))), "12");
    EXPECT_EQ(u8(vars.FindField(StringC(u"DOCREF"))), "R7");
    EXPECT_EQ(u8(vars.FindField(StringC(u"CHANNEL1_FILE_DOC_NO"))), "1");
    EXPECT_EQ(u8(vars.FindField(StringC(u"PRINTED_PAGES"))), "2");
    EXPECT_EQ(u8(vars.FindField(StringC(u"ENVELOPEWEIGHT"))), "0.0");
}

TEST_F(ProcessDocument, WithoutReferenceFieldsOnlyConsumptionAndQualifiersAreSet)
{
    auto doc = std::make_unique<BVDocument>();
    addSelection(*doc, 1);
    doc->EnvelopeInfo.Channel1Sel = 0;
    doc->Qualifier = u"Q";
    doc->EnvelopeInfo.RunName = u"RUN";
    BVProcessor.ProcessDocument(*doc, StringC(), -1, StringC());
    const JFStatementList& vars = doc->DocRefFields;
    // Qualifier and run name come straight from the document and its envelope data; no process
    // qualifier was given, so that one reads as empty.
    EXPECT_EQ(u8(vars.FindField(StringC(u"QUALIFIER"))), "Q");
    EXPECT_EQ(u8(vars.FindField(StringC(u"RUNNAME"))), "RUN");
    EXPECT_EQ(u8(vars.FindField(StringC(u"PROCESSQUALIFIER"))), "");
    EXPECT_EQ(u8(vars.FindField(StringC(u"CHANNEL1_FILENAME"))), "");
    EXPECT_EQ(u8(vars.FindField(StringC(u"C1FROMPAGE"))), "");
}

TEST_F(ProcessDocument, TwoChannelLettersAlwaysCarryBothFileDocumentNumbers)
{
    auto doc = std::make_unique<BVDocument>();
    // A different printer gives the second selection its own print file, hence the two descriptors
    // checked below.
    addSelection(*doc, 1).Channel = 1;
    addSelection(*doc, 1, u"P2").Channel = 2;
    // The channel fields hold positions in OutSelections: 0 is the selection for P1, 1 the one for
    // P2.
    doc->EnvelopeInfo.Channel1Sel = 0;
    doc->EnvelopeInfo.Channel2Sel = 1;
    BVProcessor.ProcessDocument(*doc, StringC(), -1, StringC());
    ASSERT_EQ(FileDescriptorList.count(), 2);
    ASSERT_EQ(pages().size(), 2u);
    // The globals went to the pages; both pages see the two numbers.
    ASSERT_EQ(doc->PageGlobals.count(), 1);
    std::map<std::string, std::string> globals;
    for (int i = 0; i < doc->PageGlobals[0].count(); ++i)
        globals[u8(doc->PageGlobals[0][i].Name)] = u8(doc->PageGlobals[0][i].Value);
    // Each file counts its documents on its own, so the letter is number 1 in both, not 1 and 2.
    EXPECT_EQ(globals.at("CHANNEL1_FILE_DOC_NO"), "1");
    EXPECT_EQ(globals.at("CHANNEL2_FILE_DOC_NO"), "1");
    EXPECT_EQ(globals.at("DOCUMENTIDMATCH"), "1");
    EXPECT_EQ(FileDescriptorList[0].NoDocs, 1);
    EXPECT_EQ(FileDescriptorList[1].NoDocs, 1);
}

TEST_F(ProcessDocument, SeriesTicketsAreNamedAfterTheHeadFileAndMadeOnce)
{
    RunSettings.SeriesTicketingVarsConfig.enabled = 1;
    RunSettings.SeriesTicketingVarsConfig.optimized = 1;
    // Filled in round 0, so the pointer comparison says something only in round 1: the second
    // document must find the existing ticket and not replace it.
    OUT_XTF_FileC* ticket = nullptr;
    for (int round = 0; round < 2; ++round) {
        auto doc = std::make_unique<BVDocument>();
        addSelection(*doc, 1);
        doc->EnvelopeInfo.Channel1Sel = 0;
        BVProcessor.ProcessDocument(*doc, StringC(), -1, StringC());
        ASSERT_EQ(FileDescriptorList.count(), 1);
        FileDescriptor& file = FileDescriptorList[0];
        ASSERT_TRUE(file.XTFFile);
        if (round == 0)
            ticket = file.XTFFile.get();
        EXPECT_EQ(file.XTFFile.get(), ticket);
        EXPECT_EQ(u8(file.XTFFile->GetHashName()), u8(file.FileName) + ".cs");
        EXPECT_EQ(u8(file.XTFFile->fileType), "CSXTF");
        EXPECT_TRUE(file.XTFFile->optimizeTicket);
        EXPECT_FALSE(file.XTFFile->abstractMaterials);
    }
    // Documents without channel-1 selection go into no series ticket.
    FileDescriptorList[0].XTFFile.reset();
    // The ticket was dropped just above, so one found after this document could only have been
    // made by it. Channel1Sel is left at its default here.
    auto loose = std::make_unique<BVDocument>();
    addSelection(*loose, 1);
    BVProcessor.ProcessDocument(*loose, StringC(), -1, StringC());
    EXPECT_FALSE(FileDescriptorList[0].XTFFile);
}

} // namespace
