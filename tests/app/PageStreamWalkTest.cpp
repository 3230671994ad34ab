// The page walk in process: PDF page streams made with our PDF kit are cut into documents, which a
// recording completion step lists with their pages and sheets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTesting.h"
#include "app/PageStreamPdf.h"
#include "app/xStream_Document.h"
#include "app/xStream_File.h"
#include "config/IPDFC.h"
#include "config/JobData.h"
#include "config/TCIReader.h"
#include "document/Document.h"
#include "document/DocumentSteps.h"
#include "pdfin/CalcPdfFunctions.h"
#include "statements/CalcPdfWindowHook.h"

namespace {

using pagestream::TestPage;

// The completion step is a plain function without captures, so it hands its results to the tests
// through this one list. It lives as long as the process, and whoever needs a fresh start has to
// clear it.
std::vector<std::string>& completed()
{
    static std::vector<std::string> documents;
    return documents;
}

// "name:from-to/pages/sheets" of every completed document.
void recordDocument(Document& document, DocumentVal&)
{
    // Reads the field by name from the document itself, so the page and sheet numbers are those
    // the walk had stored by the time the document was finished.
    auto field = [&](const char16_t* name) { return narrow(document.FindField(StringC(name))); };
    completed().push_back(narrow(document.docName) + ":" + field(u"INPUT_FROMPAGE") + "-" + field(u"INPUT_TOPAGE") +
                          "/" + field(u"INPUT_DOC_PAGENO") + "/" + field(u"INPUT_DOC_SHEETNO"));
}

// The walk works on process-wide state (the TCI, open files, the document counter, GlIPDF and the
// window reader), so the fixture clears it on both sides of a test.
class PageWalkTest : public AppFixture
{
  protected:
    PageWalkTest()
    {
        ResetTCI();
        CloseAllBrevantisFiles();
        DocRefRecConter = 0;
        completed().clear();
        registerCalcPdfFunctions();
        // Saved before registerPageStreamInput, so that the destructor puts back the reader that
        // was set before this test and not one set by the registration.
        previousWindowReader_ = currentCalcPdfWindowReader();
        registerPageStreamInput();
        readTci("");
        CommandLineVars.AddVarAsFIELD(StringC(u"KIND"), StringC(u"A"));
        // Every walk in this file reports through this hook; without it completed() would stay
        // empty.
        DocumentSteps.finshDocument = &recordDocument;
    }
    ~PageWalkTest() override
    {
        DocumentSteps.reset();
        setCalcPdfWindowReader(previousWindowReader_);
        CloseAllBrevantisFiles();
        ResetTCI();
        GlIPDF.reset();
        DocRefRecConter = 0;
    }

    // Every document is recognised as ALL; `more` adds objects.
    void readTci(const std::string& more)
    {
        ResetTCI();
        StringC tci = StringC::fromUtf8String(write("walk.tci", "DOCREC {\nALL KIND=A\n}\nDOCDEF ALL {\n}\n" + more));
        Read_TCI(tci);
    }

    // Results are appended, so a second call in one test returns the earlier documents too. A run
    // that ends early becomes a test failure, and the documents finished until then are still
    // returned for comparison.
    std::vector<std::string> walk(const std::vector<TestPage>& pages)
    {
        pagestream::writePdf(directory.path("in.pdf"), pages);
        StringC name(u"in.pdf");
        try {
            ProcessBrevantisFile(name);
        } catch (const RunEnded& ended) {
            ADD_FAILURE() << "the run ended with " << ended.code << ": " << catcher.finalMessage();
        }
        return completed();
    }

    CalcPdfWindowReader previousWindowReader_ = nullptr;
};

// Expected strings read id:from-to/pages/sheets. Starts on pages 1, 3 and 4 of 5 give D1:1-2,
// D3:3-3 and D4:4-5. Without duplex each page takes a sheet; DUPLEX LONG puts 4 pages on 2 sheets,
// and FRONTPAGE 0 makes page 2 a back side, so 3 pages need 2 sheets.
TEST_F(PageWalkTest, DocstartAndDocstopCutTheStream)
{
    struct Case
    {
        std::vector<TestPage> pages;
        std::vector<std::string> documents;
        const char* why;
    } cases[] = {
        {pagestream::pagesStartingAt(5, {1, 3, 4}), {"D1:1-2/2/2", "D3:3-3/1/1", "D4:4-5/2/2"}, "DOCSTART"},
        {{{{{"DOCSTART", "A"}, {"DOCSTOP", "A"}}}, {{{"DOCSTART", "B"}}}},
         {"A:1-1/1/1", "B:2-2/1/1"},
         "DOCSTART with DOCSTOP is a document of one page"},
        {{{{{"DOCSTART", "A"}}}, {{{"TRASH", "1"}, {"DOCSTART", "B"}}}, {}},
         {"A:1-1/1/1", "B:3-3/1/1"},
         "a trashed page still starts the next document without being in it"},
        {{{{{"DOCSTART", "A"}, {"DUPLEX", "LONG"}}}, {}, {}, {}}, {"A:1-4/4/2"}, "DUPLEX LONG: back sides"},
        {{{{{"DOCSTART", "A"}}}, {{{"FRONTPAGE", "0"}}}, {{{"DOCSTOP", "Z"}}}}, {"A:1-3/3/2"}, "FRONTPAGE 0"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        completed().clear();
        CloseAllBrevantisFiles();
        DocRefRecConter = 0;
        EXPECT_EQ(walk(row.pages), row.documents);
    }
}

TEST_F(PageWalkTest, DocumentsWithoutIdAreNumberedAcrossFiles)
{
    // An empty DOCSTART value still starts a document, but leaves it without an id. The third
    // document gets 3 because nothing is reset between the files, while its page number starts at
    // 1 again.
    walk({{{{"DOCSTART", ""}}}, {{{"DOCSTART", ""}}}});
    pagestream::writePdf(directory.path("second.pdf"), {{{{"DOCSTART", ""}}}});
    StringC second(u"second.pdf");
    ProcessBrevantisFile(second);
    EXPECT_EQ(completed(), (std::vector<std::string>{"1:1-1/1/1", "2:2-2/1/1", "3:1-1/1/1"}));
}

TEST_F(PageWalkTest, PageCommandsCutWhenAllowed)
{
    GlIPDF.pageVariables.allow = true;
    TestPage first, second;
    first.lines = {">>>DOCSTART:X1<<<"};
    second.lines = {">>>DOCSTART:X2<<<"};
    // The middle page has no command and stays with X1, which therefore ends at page 2.
    EXPECT_EQ(walk({first, {}, second}), (std::vector<std::string>{"X1:1-2/2/2", "X2:3-3/1/1"}));
}

TEST_F(PageWalkTest, WithoutDocstartTheRecognitionNeedsADocument)
{
    pagestream::writePdf(directory.path("in.pdf"), {{}, {}});
    StringC name(u"in.pdf");
    // Calls the reader directly, because walk() would catch the RunEnded that is expected here.
    catcher.expectRunEnds([&] { ProcessBrevantisFile(name); }, -27001,
                          "there is no IPDFDoc in IPDFRecognition for Input Page '1'");
}

TEST_F(PageWalkTest, PagesWithoutDocstartAreCutByTheRecognition)
{
    // A page whose top reads "S" starts a document; the recognition reads it through the window
    // text of the input page.
    readTci(std::string("IPDFRECOGNITION {\n  DOCS D\n}\n"
                          "IPDFDOC D {\n  PAGES START\n  DEFAULTPAGE BODY\n}\n"
                          "IPDFPAGE START {\n  REC {\n    ISEQUALS(GETTEXTFROMPDFPAGE('1', '0', '0', '8', '2'), 'S')\n"
                          "  }\n  ENDOFFORM BEFORE\n}\n"
                          "IPDFPAGE BODY {\n  CALC {\n    LOCAL.NOTE = CONCATS('body')\n  }\n}\n"));
    std::vector<TestPage> pages(5);
    // Indexes 0 and 2 are input pages 1 and 3. ENDOFFORM BEFORE closes the open document ahead of
    // a START page, so the cuts are 1-2 and 3-5.
    for (int start : {0, 2})
        pages[static_cast<size_t>(start)].lines = {"S"};
    EXPECT_EQ(walk(pages), (std::vector<std::string>{"1:1-2/2/2", "2:3-5/3/3"}));
}

TEST_F(PageWalkTest, ASelectionThatSuppressesReadingIsOneDocument)
{
    pagestream::writePdf(directory.path("in.pdf"), pagestream::pagesStartingAt(3, {1, 2}));
    PageSelectionC selection;
    selection.fileName = StringC(u"in.pdf");
    // The selection starts on the page whose DOCSTART would have named a document of its own. Its
    // docID S is used instead, and with no last page given it runs to page 3, the end of the file.
    selection.fromPage = 2;
    selection.docID = StringC(u"S");
    selection.suppressPDFReading = true;
    ProcessBrevantisFileAsSelection(selection);
    EXPECT_EQ(completed(), (std::vector<std::string>{"S:2-3/2/2"}));
}

} // namespace
