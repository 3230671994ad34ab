// Document PDF output: ticket fields per side, the reserved-name filter, document, sheet and page
// parts, header pages inserted at the front, back sides of archive PDFs, bookmarks, and the PDF
// read back.
#include "DocumentOutputTesting.h"
#include "kits/pdfkit/PdfCheck.h"

#include "inserter/MaterialC.h"

#include <algorithm>

namespace {

using namespace docout;

class DocumentPDFOutput : public DocumentOutputTest
{
  protected:
    // The base constructor resets the PDF settings, so the profile can only be changed after it
    // has run. With ticketing 1 the ticket fields arrive as annotations, which ticketsOf reads;
    // the test of the nested parts switches to another value.
    DocumentPDFOutput() { profile().ticketing = 1; }
};

// Three pages give four printed sides, since "FB" prints a front and a back. The test follows
// where each field goes: document and work-item fields on the first side, sheet fields on front
// sides, docstop on the last side.
TEST_F(DocumentPDFOutput, TicketFieldsOfEachSide)
{
    auto doc = document("D1", {"FB", "F", "R"});
    BVOutSelection& selection = doc->OutSelections[0];
    // A channel of -1 is written out, but only on front sides: sides 0 and 2 carry it, the back
    // side and the rear page do not.
    selection.Channel = -1;
    selection.WorkItemData.AddVarAsGLOBAL(u"JobKey", u"j");
    // A statement named like a ticket field must not override it: the value "x" appears on no
    // side, and the first side keeps the "on" derived from the page's own Duplex of 0.
    selection.WorkItemData.AddVarAsGLOBAL(u"Duplex", u"x");
    BVDocPage& first = selection[0];
    first.Duplex = 0;
    first.Intray = u"1";
    first.PaperType = u"White";
    first.Label = u"i";
    // This name and the one starting with "Insertion" are reserved and dropped; the three after
    // them pass and are written in lower case.
    first.PageVars.AddVarAsGLOBAL(u"PageName", u"no");
    first.PageVars.AddVarAsGLOBAL(u"InsertionFoo", u"no");
    first.PageVars.AddVarAsGLOBAL(u"Name", u"n");
    first.PageVars.AddVarAsGLOBAL(u"Descriptor", u"d");
    first.PageVars.AddVarAsGLOBAL(u"Custom", u"c");
    selection[1].Duplex = -1;

    auto file = printFile("out");
    doc->ToPDF(false, true, false, *file, false);

    const auto sides = ticketsOf(recorder_);
    ASSERT_EQ(sides.size(), 4u);
    // Compared as a list, so the order of the fields counts here; the other sides go through
    // asMap, which ignores it.
    const std::vector<std::pair<std::string, std::string>> front = {
        {"duplex", "on"},  {"frontpage", "1"}, {"trayin", "1"},    {"papertype", "White"}, {"page_label", "i"},
        {"name", "n"},     {"descriptor", "d"}, {"custom", "c"},   {"channel", "-1"},      {"docstart", "D1"},
        {"jobkey", "j"}};
    EXPECT_EQ(sides[0], front);
    EXPECT_EQ(asMap(sides[1]), (std::map<std::string, std::string>{{"frontpage", "0"}}));
    EXPECT_EQ(asMap(sides[2]),
              (std::map<std::string, std::string>{{"duplex", "off"}, {"frontpage", "1"}, {"channel", "-1"}}));
    EXPECT_EQ(asMap(sides[3]), (std::map<std::string, std::string>{{"frontpage", "0"}, {"docstop", "D1"}}));

    // The pages are consumed; the filtered statements keep their lower-case names.
    EXPECT_EQ(selection.count(), 0);
    // Filtering works on the document's own list, so the lower-case name remains there after the
    // output.
    EXPECT_EQ(u8(selection.WorkItemData[0].name), "jobkey");
    EXPECT_EQ(file->PDFFile->page_count, 4);

    // The file has to be closed before the external tools can read a complete PDF from disk.
    close(*file);
    const std::string path = directory_.path("out.pdf");
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
    const pdfcheck::RunResult info = pdfcheck::run({"pdfinfo", path});
    EXPECT_EQ(pdfinfoPages(info.output), 4) << info.output;
}

TEST_F(DocumentPDFOutput, DuplexAndChannelValues)
{
    struct Case
    {
        int duplex;
        const char* text;
    };
    // 0 gives "on" and -1 gives "off"; 1 and 2 name the binding edge, and a value outside these,
    // such as 5, falls back to "on".
    const Case cases[] = {{0, "on"}, {-1, "off"}, {1, "long"}, {2, "short"}, {5, "on"}};
    auto doc = document("D", {"F", "F", "F", "F", "F"});
    // Unlike -1 in the test above, channel 0 leaves the channel field out.
    doc->OutSelections[0].Channel = 0;
    for (int i = 0; i < 5; ++i)
        doc->OutSelections[0][i].Duplex = cases[i].duplex;
    auto file = printFile("out");
    doc->ToPDF(false, true, false, *file, false);
    const auto sides = ticketsOf(recorder_);
    ASSERT_EQ(sides.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const auto fields = asMap(sides[i]);
        EXPECT_EQ(fields.at("duplex"), cases[i].text) << cases[i].duplex;
        EXPECT_EQ(fields.count("channel"), 0u);
    }
}

// The two pages have three sides. Print output writes them all, an archive PDF drops the back side
// and has two, and archiveBackPages brings it back.
TEST_F(DocumentPDFOutput, DocstopGoesOnTheLastBackSideAndArchivePDFsLeaveBackSidesOut)
{
    struct Case
    {
        const char* what;
        bool archive;
        int archiveBackPages;
        std::size_t sides;
    };
    const Case cases[] = {{"print", false, 0, 3}, {"archive", true, 0, 2}, {"archive with back pages", true, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one recorder; without clearing it, the sides of earlier cases would be
        // counted again.
        recorder_.clear();
        GlCommonSettings.archiveBackPages = c.archiveBackPages;
        auto doc = document("D", {"F", "FB"});
        auto file = printFile(c.what);
        doc->ToPDF(c.archive, false, false, *file, false);
        const auto sides = ticketsOf(recorder_);
        ASSERT_EQ(sides.size(), c.sides);
        // In print this is the front of the last sheet, whose back side still follows. In the
        // two-sided archive it is the last side, and even there no docstop is written.
        EXPECT_EQ(asMap(sides[1]).count("docstop"), 0u);
        if (!c.archive) {
            EXPECT_EQ(asMap(sides[2]).at("docstop"), "D");
        } else if (c.sides == 3) {
            EXPECT_TRUE(sides[2].empty()); // archive back sides carry no tickets
        }
    }
}

// The last argument of ToPDF asks for insertion at the front. The body is written first, and the
// header's three sides then take positions 1, 2 and 3 ahead of it; 0 stands for a side appended.
TEST_F(DocumentPDFOutput, HeaderPagesAreInsertedInFrontUnlessDebugging)
{
    auto file = printFile("out");
    auto body = document("Body", {"F", "F"});
    body->ToPDF(false, true, false, *file, false);
    auto header = document("Header", {"FB", "F"});
    header->ToPDF(false, true, false, *file, true);
    EXPECT_EQ(positionsOf(recorder_), (std::vector<int>{0, 0, 1, 2, 3}));
    close(*file);
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(directory_.path("out.pdf")));

    recorder_.clear();
    // In debug mode the same request is ignored, and all three header sides are appended.
    PDFOutputRun.debugPDF = true;
    auto debugFile = printFile("debug");
    auto debugHeader = document("Header", {"FB", "F"});
    debugHeader->ToPDF(false, true, false, *debugFile, true);
    EXPECT_EQ(positionsOf(recorder_), (std::vector<int>{0, 0, 0}));
}

TEST_F(DocumentPDFOutput, DocumentSheetAndPagePartsNest)
{
    profile().ticketing = 4;
    profile().versionText = u"2.0";
    // Evaluates the version text, so it comes after the text is set. The assertion makes sure
    // these settings really call for document parts before the trace is compared.
    profile().analyseVersion();
    ASSERT_TRUE(profile().needDParts());

    auto doc = document("D", {"FB", "R", "F"});
    MaterialsC& insertions = doc->EnvelopeInfo.materials.insertions;
    // Entered with the larger count first, so that the sorting shows: 3 and 1 must come out as 1
    // and 3.
    MaterialC& many = insertions.AddNew();
    many.MaterialID = u"MANY";
    many.No = 3;
    MaterialC& one = insertions.AddNew();
    one.MaterialID = u"ONE";
    one.No = 1;
    doc->EnvelopeInfo.materials.envelope.MaterialID = u"ENV";
    doc->EnvelopeInfo.materials.envelope.No = 1;
    BVOutSelection& selection = doc->OutSelections[0];
    selection[0].Intray = u"1";
    selection[2].Intray = u"2";
    selection[2].Label = u"iii";
    selection[2].PageVars.AddVarAsGLOBAL(u"Name", u"filtered");
    // Passes the filter, while Name is dropped here, although the annotation tickets of the first
    // test let it through.
    selection[2].PageVars.AddVarAsGLOBAL(u"Extra", u"kept");

    auto file = printFile("vt");
    // This call reorders the insertions inside the document, and the reference sees the new order.
    // The expected text is therefore put together only afterwards.
    doc->ToPDF(false, true, false, *file, false);
    // The insertions are sorted by their counts before they are numbered.
    const std::string docPart = "kv_doc(docref=D,insertion1=" + u8(insertions[0].toString()) +
                                ",insertion2=" + u8(insertions[1].toString()) +
                                ",envelope=" + u8(doc->EnvelopeInfo.materials.envelope.toString()) + ") ";
    EXPECT_EQ(u8(insertions[0].MaterialID), "ONE");
    // The first "part" is the root, which has no end yet because the file is still open. Below the
    // document, the first sheet holds the front side, its back side as a part without metadata,
    // and the rear page, which opens no sheet of its own. The next front page closes that sheet
    // and starts the second.
    const std::string expected = "part " + docPart +
                                 "kv_sheet(duplex=off,trayin=1) kv_page() page end part page end "
                                 "kv_page() page end end "
                                 "kv_sheet(duplex=off,trayin=2) kv_page(page_label=iii,extra=kept) page end end "
                                 "end ";
    EXPECT_EQ(partTrace(recorder_), expected);
    close(*file);
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(directory_.path("vt.pdf")));

    // A selection without pages still opens and closes its document part.
    recorder_.clear();
    // The document still has one selection, only without pages.
    auto empty = document("E", {});
    auto emptyFile = printFile("empty");
    empty->ToPDF(false, true, false, *emptyFile, false);
    EXPECT_EQ(partTrace(recorder_), "part kv_doc(docref=E) end ");
}

// The material report skips a document named "Header" but lists any other sheet material under its
// document's bookmark. Debug mode bookmarks the header as well and adds sort key, fold type and
// franking data.
TEST_F(DocumentPDFOutput, MaterialReportAndDebugBookmarks)
{
    profile().materialReport = true;
    auto withSheets = [](const std::string& name) {
        auto doc = document(name, {"F"});
        MaterialC& sheet = doc->EnvelopeInfo.materials.sheets.AddNew();
        sheet.MaterialID = u"S1";
        sheet.Description = u"Paper";
        sheet.Tray = u"3";
        sheet.No = 2;
        sheet.SizeDefined = true;
        doc->SortKey = u"K";
        return doc;
    };
    auto file = printFile("marks");
    withSheets("Header")->ToPDF(false, true, false, *file, false);
    EXPECT_TRUE(bookmarksOf(recorder_).empty());
    withSheets("Letter")->ToPDF(false, true, false, *file, false);
    // The recorder was not cleared in between; since the header left no bookmark, the list holds
    // the letter's alone.
    EXPECT_EQ(bookmarksOf(recorder_),
              (std::vector<std::string>{"Document: \"Letter\"", "Material", "Description: \"Paper\"", "Tray: \"3\"",
                                        "MaterialID: \"S1\"", "No: \"2\""}));

    recorder_.clear();
    PDFOutputRun.debugPDF = true;
    auto debugFile = printFile("debug");
    auto header = withSheets("Header");
    header->DPDVInfo.Enabled = true;
    header->DPDVInfo.PSP = u"DPAG";
    header->DPDVInfo.PLZ = u"12345";
    header->ToPDF(false, true, false, *debugFile, false);
    const std::vector<std::string> marks = bookmarksOf(recorder_);
    // The marks are read by index below, so a short list must stop the test here.
    ASSERT_GE(marks.size(), 4u);
    EXPECT_EQ(marks[0], "Document: \"Header\"");
    EXPECT_EQ(marks[1], "SortKey: \"K\"");
    EXPECT_EQ(marks[2], "Materials");
    // Looks a bookmark up anywhere in the list, so the remaining checks do not depend on its
    // order.
    const auto has = [&marks](const std::string& mark) {
        return std::find(marks.begin(), marks.end(), mark) != marks.end();
    };
    EXPECT_TRUE(has("SheetMaterials"));
    EXPECT_TRUE(has("FoldType: \"isFoldable\""));
    EXPECT_TRUE(has("Sheets: \"2\""));
    EXPECT_TRUE(has("Deutsche Post DV-Freimachung"));
    EXPECT_TRUE(has("PLZ: \"12345\""));
    EXPECT_TRUE(has("LKZ")); // always written, empty or not
    EXPECT_EQ(debugFile->PDFFile->document_bookmark > 0, true);
}

TEST_F(DocumentPDFOutput, SharedFieldListsAreCopiedToTheirPages)
{
    auto doc = document("D", {"F"});
    BVFieldList& shared = doc->PageGlobals.AddNew();
    shared.Add(BVField(u"S", u"1"));
    BVDocPage& page = doc->OutSelections[0][0];
    // Only index 0 names an existing list. 5 lies beyond the end and -1 names nothing; both must
    // be passed over without adding fields.
    page.GDDP = {0, 5, -1};
    // Notes the page's fields at the moment it is drawn. ToPDF consumes the pages, so they can no
    // longer be inspected after it returns.
    struct Seen : SquarePage
    {
        void applyPage(PDFFileC& file, BVDocPage& p, const StringC& d, bool b, const StringC& n, float x, float y,
                       bool a, int du) override
        {
            fields = p.Fields.count();
            value = u8(p.Fields.Find(u"S"));
            frontpage = u8(p.Fields.Find(u"FRONTPAGE"));
            SquarePage::applyPage(file, p, d, b, n, x, y, a, du);
        }
        int fields = 0;
        std::string value;
        std::string frontpage;
    };
    Seen seen;
    struct Designs : SquareDesigns
    {
        explicit Designs(Seen& s) : seen(s) {}
        PDFPageSubformI* findPage(const StringC&, const StringC&, bool, StringC&, int& index) override
        {
            index = 0;
            return &seen;
        }
        // Held by reference, so the page object has to outlive the designs; it is declared before
        // them for that.
        Seen& seen;
    };
    Designs designs(seen);
    PDFDesignPages::Register(&designs);
    auto file = printFile("out");
    doc->ToPDF(false, true, false, *file, false);
    // The registered object is local to this test, so the fixture's designs are put back before it
    // goes out of scope.
    PDFDesignPages::Register(&designs_);
    // The copied field S and the FRONTPAGE field set during output make two.
    EXPECT_EQ(seen.fields, 2);
    EXPECT_EQ(seen.value, "1");
    EXPECT_EQ(seen.frontpage, "1");
}

} // namespace
