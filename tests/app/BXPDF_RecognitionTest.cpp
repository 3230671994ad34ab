// The IPDF recognition of a PDF page stream: documents cut by the page definitions' ENDOFFORM, the
// document ID on the first and last page, waste pages, the document calculations around the walk,
// and the run's end when no definition recognises a page. The rules read the page under
// recognition through windows of PDFs the tests write with our PDF kit.
#include "config/TCITesting.h"

#include <string>
#include <vector>

#include "app/BXPDF_RecognitionC.h"
#include "config/IPDFRecognitionC.h"
#include "kits/pdfkit/Kit.h"
#include "pdfin/CalcPdfFunctions.h"
#include "pdfin/PDFReaderC.h"

namespace {

std::u16string u16(const std::string& text)
{
    return std::u16string(StringC::fromUtf8String(text).view());
}

// Each page of the document shows one letter of `letters`.
std::string writePdf(const std::string& path, const std::string& letters)
{
    pdfkit::Kit kit;
    EXPECT_EQ(kit.begin_document(u16(path), u""), 1);
    const int font = kit.load_font(u"Helvetica", u"winansi", u"");
    for (char letter : letters) {
        kit.begin_page_ext(595, 842, u"");
        kit.setfont(font, 12);
        kit.set_text_pos(72, 770);
        kit.show(u16(std::string(1, letter)));
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
    return path;
}

// The letter on the page under recognition: the whole first inch-square band at the top.
const std::string kLetter = "GETTEXTFROMPDFPAGE('1', '0', '0', '8', '2')";

std::string pageRule(char letter)
{
    return "  REC {\n    ISEQUALS(" + kLetter + ", '" + std::string(1, letter) + "')\n  }\n";
}

// S starts a document, E ends one, O is a document of its own, W is waste, anything else is body.
std::string cuttingJob()
{
    return "IPDFRECOGNITION {\n  DOCS D\n}\n"
           "IPDFDOC D {\n"
           "  BEFORECALC {\n    GLOBAL.LOG = CONCATS(GLOBAL.LOG, 'b')\n  }\n"
           "  AFTERCALC {\n    GLOBAL.LOG = CONCATS(GLOBAL.LOG, 'a')\n  }\n"
           "  PAGES START END ONE WASTE\n  DEFAULTPAGE BODY\n}\n"
           "IPDFPAGE START {\n" +
           pageRule('S') +
           "  ENDOFFORM BEFORE\n  CALC {\n    DOCSTART = CONCATS('start')\n  }\n}\n"
           "IPDFPAGE END {\n" +
           pageRule('E') +
           "  ENDOFFORM AFTER\n  CALC {\n    DOCSTOP = CONCATS('stop')\n  }\n}\n"
           "IPDFPAGE ONE {\n" +
           pageRule('O') + "  ENDOFFORM BEFOREAFTER\n}\n" + "IPDFPAGE WASTE {\n" + pageRule('W') +
           "  TRASH 1\n}\n"
           "IPDFPAGE BODY {\n  CALC {\n    GLOBAL.LOG = CONCATS(GLOBAL.LOG, 'p')\n    LOCAL.KIND = CONCATS('body')\n  }\n}\n";
}

struct Recognised
{
    std::vector<int> pages;
    std::vector<BXPDF_PageResultC const*> results;
};

class BXPDF_RecognitionTest : public TCIFixture
{
  protected:
    BXPDF_RecognitionTest() { registerCalcPdfFunctions(); }

    void open(const std::string& letters)
    {
        reader.closePDF();
        const std::string path = writePdf(directory.path("input" + std::to_string(++files) + ".pdf"), letters);
        ASSERT_TRUE(reader.openPDF(StringC::fromUtf8String(path), StringC()));
        pageCount = static_cast<int>(letters.size());
    }

    // Cuts the whole file as the page walk does: one recognition per document, each starting at the
    // page after the last one.
    std::vector<std::vector<int>> cut()
    {
        std::vector<std::vector<int>> documents;
        all.clear();
        for (int page = 1; page <= pageCount;) {
            BXPDF_RecognitionC recognition;
            all.emplace_back();
            BXPDF_PageResultsC& results = all.back();
            const int count =
                recognition.process(&reader, page, pageCount, JFStatementList(), JFStatementList(), results, true);
            EXPECT_EQ(count, results.Count());
            if (count <= 0) {
                ADD_FAILURE() << "no page recognised at page " << page;
                break;
            }
            std::vector<int> pages;
            for (int i = 0; i < results.Count(); ++i)
                pages.push_back(results.results[i].pageNo);
            documents.push_back(pages);
            page += count;
        }
        return documents;
    }

    static std::string field(JFStatementList const& list, const char16_t* name)
    {
        return narrow(list.FindField(StringC(name)));
    }

    PDFReaderC reader;
    int pageCount = 0;
    int files = 0;
    std::vector<BXPDF_PageResultsC> all;
};

TEST_F(BXPDF_RecognitionTest, EndOfFormCutsTheStreamIntoDocuments)
{
    struct Row
    {
        const char* letters;
        std::vector<std::vector<int>> documents;
        const char* firstId; // DOCSTART on the first page and DOCSTOP on the last of the first document
    };
    const Row rows[] = {
        {"BBB", {{1, 2, 3}}, ""},                  // nothing ends it: the document runs to the last page
        {"BBEBB", {{1, 2, 3}, {4, 5}}, ""},        // AFTER ends it with the page; the ID is the first page's
        {"SBSB", {{1, 2}, {3, 4}}, "start"},       // BEFORE ends it before the page, but not on the first
        {"OBOO", {{1}, {2}, {3}, {4}}, ""},        // BEFOREAFTER: a document of one page
        {"E", {{1}}, "stop"},                      // the ID from DOCSTOP when DOCSTART is empty
        {"SBE", {{1, 2, 3}}, "start"},             // DOCSTART wins over DOCSTOP
    };
    readMain(cuttingJob());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.letters);
        open(row.letters);
        EXPECT_EQ(cut(), row.documents);
        ASSERT_FALSE(all.empty());
        BXPDF_PageResultsC const& first = all.front();
        ASSERT_GT(first.Count(), 0);
        EXPECT_EQ(field(first.results[0].variables, u"DOCSTART"), row.firstId);
        EXPECT_EQ(field(first.results[first.Count() - 1].variables, u"DOCSTOP"), row.firstId);
        EXPECT_NE(first.results[0].variables.FindData(StringC(u"DOCSTART"), 0), nullptr);
        EXPECT_NE(first.results[first.Count() - 1].variables.FindData(StringC(u"DOCSTOP"), 0), nullptr);
    }
}

TEST_F(BXPDF_RecognitionTest, TheDocumentCalculationsRunOnceAroundThePages)
{
    readMain(cuttingJob());
    open("BWBB");
    BXPDF_RecognitionC recognition;
    BXPDF_PageResultsC results;
    JFStatementList commandLine;
    commandLine.AddVarAsFIELD(StringC(u"X"), StringC(u"command line"));
    commandLine.AddVarAsFIELD(StringC(u"Y"), StringC(u"command line"));
    JFStatementList globals;
    globals.AddVarAsGLOBAL(StringC(u"X"), StringC(u"global"));
    ASSERT_EQ(recognition.process(&reader, 1, 3, commandLine, globals, results, false), 3);

    // BEFORECALC once, the CALC of each body page, AFTERCALC once; the results of every page stay.
    EXPECT_EQ(field(results.documentVariables, u"LOG"), "bppa");
    EXPECT_EQ(field(results.documentVariables, u"X"), "global");
    EXPECT_EQ(field(results.documentVariables, u"Y"), "command line");
    EXPECT_EQ(field(results.results[0].variables, u"KIND"), "body");
    EXPECT_EQ(field(results.results[2].variables, u"KIND"), "body");
    EXPECT_EQ(results.results[0].variables.FindData(StringC(u"KIND"), 0) != nullptr, true);

    // The waste page carries TRASH = "1", and nothing of the body page's calculation.
    EXPECT_TRUE(results.results[1].trash);
    EXPECT_EQ(field(results.results[1].variables, u"TRASH"), "1");
    EXPECT_EQ(field(results.results[1].variables, u"KIND"), "");
    EXPECT_FALSE(results.results[0].trash);
    EXPECT_EQ(results.results[0].variables.FindData(StringC(u"TRASH"), 0), nullptr);

    // Without marking the pages carry no DOCSTART or DOCSTOP; the range stopped the walk at page 3.
    EXPECT_EQ(results.results[0].variables.FindData(StringC(u"DOCSTART"), 0), nullptr);
    EXPECT_EQ(results.results[2].variables.FindData(StringC(u"DOCSTOP"), 0), nullptr);

    // A second run over the same results starts them afresh.
    BXPDF_RecognitionC again;
    ASSERT_EQ(again.process(&reader, 4, 4, JFStatementList(), JFStatementList(), results, true), 1);
    EXPECT_EQ(results.results[0].pageNo, 4);
    EXPECT_EQ(field(results.documentVariables, u"LOG"), "bpa");
    EXPECT_EQ(field(results.documentVariables, u"Y"), "");
}

TEST_F(BXPDF_RecognitionTest, TheDocumentRuleReadsTheFirstPage)
{
    readMain("IPDFRECOGNITION {\n  DOCS LETTER NOPE\n  DEFAULTDOC OTHER\n"
             "  IPDFDOC LETTER {\n" +
             pageRule('L') +
             "    DEFAULTPAGE P\n  }\n}\n"
             "IPDFDOC OTHER {\n  DEFAULTPAGE Q\n}\n"
             "IPDFPAGE P {\n  CALC {\n    LOCAL.DOC = CONCATS('letter')\n  }\n}\n"
             "IPDFPAGE Q {\n  CALC {\n    LOCAL.DOC = CONCATS('other')\n  }\n}\n");
    open("LL");
    BXPDF_RecognitionC recognition;
    BXPDF_PageResultsC results;
    // A rule that holds hides a later name that is defined nowhere.
    ASSERT_EQ(recognition.process(&reader, 2, 2, JFStatementList(), JFStatementList(), results, true), 1);
    EXPECT_EQ(field(results.results[0].variables, u"DOC"), "letter");

    open("LX");
    BXPDF_RecognitionC second;
    catcher.expectRunEnds(
        [&] { second.process(&reader, 2, 2, JFStatementList(), JFStatementList(), results, true); }, -27001,
        "unable to find IPDFDoc 'NOPE' called from IPDFRecognition");
}

TEST_F(BXPDF_RecognitionTest, APageNoDefinitionRecognisesEndsTheRun)
{
    struct Row
    {
        std::string job;
        const char* letters;
        const char* message;
    };
    const Row rows[] = {
        {"IPDFRECOGNITION {\n  DOCS A\n}\nIPDFDOC A {\n  REC KIND=INVOICE\n}\n", "B",
         "there is no IPDFDoc in IPDFRecognition for Input Page '1'"},
        {"IPDFRECOGNITION {\n  DOCS A\n}\nIPDFDOC A {\n  PAGES P\n}\nIPDFPAGE P {\n" + pageRule('B') + "}\n",
         "BX", "there is no IPDFPage in IPDFForm 'A' for Input Page '2'"},
        {"IPDFRECOGNITION {\n  DOCS A\n}\nIPDFDOC A {\n  PAGES P NOPE\n}\nIPDFPAGE P {\n" + pageRule('B') +
             "}\n",
         "BX", "unable to find IPDFPage 'NOPE' called from IPDFForm 'A'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        ResetTCI();
        readMain(row.job);
        open(row.letters);
        BXPDF_RecognitionC recognition;
        BXPDF_PageResultsC results;
        catcher.expectRunEnds(
            [&] {
                recognition.process(&reader, 1, pageCount, JFStatementList(), JFStatementList(), results, true);
            },
            -27001, row.message);
    }
}

} // namespace
