// Header, trailer and indicant documents composed from their work items over the real page building:
// the work item's rows broken into pages of the test design, the copies in the output selection, the
// envelope record, the simplex file and the output document linked to its file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageBreakingTesting.h"
#include "document/HeaderTrailerDocument.h"
#include "document/OutSelection.h"
#include "document/PageLayout.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Rows of 50 points: four fill the content area of P1, so ITEM entries 1 to 5 give two pages.
std::string const kHeaderItem =
    "WORKITEM HDR {\nFIRSTPAGE P1\nFORMFILENAME form.xdp\nPOSITIONS ITEM()\n%EXTRA%}\n"
    "POSITION ITEM {\nSUBFORM ROW {\nHEIGHT 50pt\nFIELDS N\n}\n}\n";

std::string headerItem(std::string const& extra)
{
    // Works on a copy, so the template keeps its placeholder for the next call; 7 is the length of
    // %EXTRA%. The closing brace follows the placeholder directly, so extra settings bring their
    // own line end.
    std::string text = kHeaderItem;
    text.replace(text.find("%EXTRA%"), 7, extra);
    return text;
}

// A test first reads its work item with readMain(headerItem(...)) and then composes from file and
// data, either through HeaderTrailerDocument for the pages alone or through
// BuildHeaderOrTrailerDoc for the finished output document.
class HeaderTrailerDocumentTest : public PageBreakingFixture
{
  protected:
    HeaderTrailerDocumentTest()
    {
        // The layout is a global setting, so the destructor clears it again for tests that install
        // another one.
        SetDocumentLayout(&DocumentPageLayout());
        file.Printer = StringC(u"PRN1");
        data.AddVarAsFIELD(StringC(u"JOBID"), StringC(u"J1"));
        // Five rows of 50 points need 250 points, and the content area takes 200: rows 1 to 4 go
        // on the first page and row 5 on the second.
        for (int n = 1; n <= 5; ++n)
            data.positions.AddNew(StringC(u"ITEM")).AddVarAsFIELD(StringC(u"N"), StringC(n, 10));
    }
    ~HeaderTrailerDocumentTest() override { SetDocumentLayout(nullptr); }

    // The N of every row of a page, in order.
    static std::string rowsOf(DocPage& page)
    {
        // Walks the content areas in order and joins their rows without a separator, so the first
        // page reads "1234".
        std::string text;
        for (int a = 0; a < page.ContentAreas.count(); ++a)
            for (int r = 0; r < page.ContentAreas[a].Rows.Size(); ++r)
                text += field(page.ContentAreas[a].Rows[r], u"N");
        return text;
    }
    // Per page: its rows, then "s" for StartWithNewPage and "e" for PartEnd.
    static std::vector<std::string> describePages(OutSelection& selection)
    {
        std::vector<std::string> pages;
        for (int p = 0; p < selection.count(); ++p) {
            DocPage& page = selection[p];
            // A first page that starts a new page but does not end the part reads "1234s", and the
            // closing page reads "5e".
            pages.push_back(rowsOf(page) + (page.StartWithNewPage == 1 ? "s" : "") +
                            (page.PartEnd == 1 ? "e" : ""));
        }
        return pages;
    }

    FileDescriptor file;
    JFStatementList data;
};

// --- copies ----------------------------------------------------------------------------------------

TEST_F(HeaderTrailerDocumentTest, EachCopyIsARunOfThePartsPagesStartingANewPageAndEndingThePart)
{
    struct Case
    {
        char const* copy;
        std::vector<std::string> pages;
    };
    // COPY 3 repeats the run of two pages three times. Zero, an empty text and a negative number
    // all fall back to a single run, so a copy count cannot suppress the document; PRINT 0 does
    // that.
    Case const cases[] = {
        {"3", {"1234s", "5e", "1234s", "5e", "1234s", "5e"}},
        {"0", {"1234s", "5e"}},
        {"''", {"1234s", "5e"}},
        {"-2", {"1234s", "5e"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string("COPY ") + c.copy);
        // HDR is read anew for each case, so the definitions of the previous case are reset first.
        ResetTCI();
        readMain(headerItem(std::string("COPY ") + c.copy + "\n"));
        HeaderTrailerDocument header(file, data, StringC(u"HDR"), StringC(kHeaderDocumentKind));
        OutSelection& selection = header.Compose();
        EXPECT_EQ(describePages(selection), c.pages);
        for (int p = 0; p < selection.count(); ++p) {
            // The copies carry no number of their own: all pages show copy 0 and part 0, and a run
            // is recognised by its page marks alone.
            EXPECT_EQ(selection[p].CopyIndex, 0);
            EXPECT_EQ(selection[p].PartIndex, 0);
        }
    }
}

TEST_F(HeaderTrailerDocumentTest, EarlierCopiesAreDeepCopiesAndTheLastCopyIsThePartsOwnPages)
{
    readMain(headerItem("COPY 3\n"));
    HeaderTrailerDocument header(file, data, StringC(u"HDR"), StringC(kHeaderDocumentKind));
    OutSelection& selection = header.Compose();
    ASSERT_EQ(selection.count(), 6);
    // With two pages per run, pages 0, 2 and 4 begin the three copies. Changing a field on page 0
    // would show on pages 2 and 4 if the rows were shared.
    SubFormC& firstRowOfFirstCopy = selection[0].ContentAreas[0].Rows[0];
    firstRowOfFirstCopy.fields[0].Value = StringC(u"changed");
    EXPECT_EQ(rowsOf(selection[2]), "1234");
    EXPECT_EQ(rowsOf(selection[4]), "1234");
    EXPECT_EQ(selection[4].Part, selection[0].Part) << "the part is shared, not copied";
}

// --- the output document -----------------------------------------------------------------------------

TEST_F(HeaderTrailerDocumentTest, TheOutputDocumentHoldsOneCentralSelectionLinkedToTheFile)
{
    // Two copies of the two-page part give the four pages counted below.
    readMain(headerItem("COPY 2\nPDFPROFILE P\nARCHIVEPDFPROFILE A\n"));
    std::unique_ptr<BVDocument> output =
        BuildHeaderOrTrailerDoc(file, data, StringC(u"HDR"), StringC(kHeaderDocumentKind));
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(narrow(output->DocRef), "Header");
    ASSERT_EQ(output->OutSelections.count(), 1);
    BVOutSelection& selection = output->OutSelections[0];
    // Compares addresses: the selection points to the caller's descriptor itself, which therefore
    // has to outlive the output document.
    EXPECT_EQ(selection.OutputFile, &file);
    EXPECT_EQ(narrow(selection.Printer), "PRN1");
    EXPECT_EQ(selection.Central, 1);
    EXPECT_EQ(selection.count(), 4);
    EXPECT_EQ(narrow(selection.PDFProfile), "P");
    EXPECT_EQ(narrow(selection.ArcPDFProfile), "A");
    EXPECT_THAT(catcher.log(), HasSubstr("processing Header workitem 'HDR'"));
}

TEST_F(HeaderTrailerDocumentTest, AWorkItemThatDoesNotPrintGivesNoDocument)
{
    readMain(headerItem("PRINT 0\n"));
    // The result is a null pointer rather than an empty document, so a caller has to check it
    // before use.
    EXPECT_EQ(BuildHeaderOrTrailerDoc(file, data, StringC(u"HDR"), StringC(kTrailerDocumentKind)), nullptr);
}

TEST_F(HeaderTrailerDocumentTest, AnUndefinedWorkItemEndsTheRun)
{
    readMain(headerItem(""));
    // Unlike a work item that does not print, an unknown name is fatal: the run ends with code
    // -311 instead of returning null.
    catcher.expectRunEnds(
        [&] { BuildHeaderOrTrailerDoc(file, data, StringC(u"OTHER"), StringC(kHeaderDocumentKind)); }, -311,
        "workitem 'OTHER' not found");
}

// The file-level variables reach the work item's calculations, its printer (for an indicant) and the
// part's field lists; the lists go to the selection as the part took them.
TEST_F(HeaderTrailerDocumentTest, AnIndicantPrintsOnItsWorkItemsPrinterWithItsIndicantFields)
{
    // TARGET is a file-level variable. The calculation joins it with 'PRN' to INDPRN, which
    // PRINTER then reads through @WHERE; so the printer name proves that the variables were
    // visible when the calculation ran.
    data.AddVarAsFIELD(StringC(u"TARGET"), StringC(u"IND"));
    readMain(headerItem("CALC {\nGLOBAL.WHERE = CONCATS(TARGET, 'PRN')\n}\nPRINTER @WHERE\n"
                        "INDICANTFIELDS JOBID\nPDFFIELDS JOBID\n"));
    for (char16_t const* kind : {kIndicantDocumentKind, kTrailerDocumentKind}) {
        SCOPED_TRACE(narrow(StringC(kind)));
        std::unique_ptr<BVDocument> output =
            BuildHeaderOrTrailerDoc(file, data, StringC(u"HDR"), StringC(kind));
        ASSERT_NE(output, nullptr);
        BVOutSelection& selection = output->OutSelections[0];
        bool const indicant = StringC(kind) == StringC(kIndicantDocumentKind);
        // The trailer ignores the work item's PRINTER and stays on the file's PRN1, and it takes
        // no indicant fields.
        EXPECT_EQ(narrow(selection.Printer), indicant ? "INDPRN" : "PRN1");
        EXPECT_EQ(selection.IndicantData.Size(), indicant ? 1 : 0);
        // Taken once by an indicant's fields and again after its rows: both stay.
        EXPECT_EQ(selection.DocPDFData.Size(), indicant ? 2 : 1);
    }
}

// --- envelope record and simplex files ------------------------------------------------------------

TEST_F(HeaderTrailerDocumentTest, TheEnvelopeRecordNeedsAChannelAndFallsBackToTheKindAsDocRef)
{
    struct Case
    {
        char const* why;
        char const* sortSystem;
        char const* docRef;
        int divert;
    };
    // The channel decides whether there is a record at all: without one, or with the marks
    // suppressed, DOCREF stays empty and DIVERT has no effect. With a channel, a missing DOCREF is
    // replaced by the kind, here "Trailer".
    Case const cases[] = {
        {"channel 1, no DOCREF", "ENVELOPESORTSYSTEM {\nTYPE T\nCHANNEL 1\nDIVERT 1\n}\n", "Trailer", 1},
        {"channel 2 with DOCREF", "ENVELOPESORTSYSTEM {\nTYPE T\nCHANNEL 2\nDOCREF 42\n}\n", "42", 0},
        {"no channel", "ENVELOPESORTSYSTEM {\nTYPE T\nDIVERT 1\n}\n", "", 0},
        {"marks suppressed", "SUPPRESSENVELOPEMARKS 1\nENVELOPESORTSYSTEM {\nTYPE T\nCHANNEL 1\n}\n", "", 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        ResetTCI();
        readMain(headerItem(c.sortSystem));
        std::unique_ptr<BVDocument> output =
            BuildHeaderOrTrailerDoc(file, data, StringC(u"HDR"), StringC(kTrailerDocumentKind));
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(narrow(output->EnvelopeInfo.DocRef), c.docRef);
        EXPECT_EQ(output->EnvelopeInfo.Aussteuern, c.divert);
        // The reference value is the number in DOCREF, so "42" gives 42 while the fallback text
        // "Trailer" gives 0.
        EXPECT_EQ(output->EnvelopeInfo.RefFieldValue, std::string(c.docRef) == "42" ? 42 : 0);
    }
}

TEST_F(HeaderTrailerDocumentTest, ASimplexFileStripsDuplexFromHeadersButNotFromIndicants)
{
    file.SimplexJob = true;
    // The work item asks for all four duplex settings at once, so that whatever a kind drops shows
    // up as a difference below.
    readMain(headerItem("DUPLEXFIRST 1\nBACKPAGEFIRST P1\nCOMPELLEDDUPLEXFILL 1\nDUPLEXFILLPAGE P1\n"));
    for (char16_t const* kind : {kHeaderDocumentKind, kIndicantDocumentKind}) {
        SCOPED_TRACE(narrow(StringC(kind)));
        HeaderTrailerDocument document(file, data, StringC(u"HDR"), StringC(kind));
        OutSelection& selection = document.Compose();
        // The header loses the fill flag, the fill page and the back page, and its pages report -1
        // for duplex instead of 1; the indicant keeps everything although the file is simplex.
        bool const keeps = StringC(kind) == StringC(kIndicantDocumentKind);
        EXPECT_EQ(selection.CompelledDuplexFill, keeps ? 1 : 0);
        EXPECT_EQ(narrow(selection.DuplexFillPage), keeps ? "P1" : "");
        for (int p = 0; p < selection.count(); ++p) {
            EXPECT_EQ(selection[p].Duplex, keeps ? 1 : -1);
            EXPECT_EQ(narrow(selection[p].BackPage), keeps ? "P1" : "");
        }
    }
}

} // namespace
