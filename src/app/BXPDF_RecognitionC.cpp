/*
 * Recognises one document in a run of PDF pages and collects the variables of each of its pages.
 * process merges the given variables, has a document definition chosen and hands it to processDoc,
 * which picks a page definition for each page and lets processPage run its calculations. The rules
 * and calculations work on scopes that refer to this object, so the page under recognition must be
 * set before each choice. The results object is filled along the way and gets the document's own
 * variables last.
 */
#include "app/BXPDF_RecognitionC.h"

#include "config/FieldOrValue.h"
#include "config/IPDFDocC.h"
#include "config/IPDFPageC.h"
#include "config/IPDFRecognitionC.h"
#include "config/JobData.h"
#include "pdfin/PDFReaderC.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementListReferenceList.h"

StringC const IPDFDOCSTART(u"DOCSTART");
StringC const IPDFDOCSTOP(u"DOCSTOP");

namespace {

// A definition may end the document on both sides of its page, so that value counts here and in
// endsAfter.
bool endsBefore(IPDFPageC const& page)
{
    return page.endOfForm == IPDFPageC::kEndOfFormBefore || page.endOfForm == IPDFPageC::kEndOfFormBeforeAndAfter;
}

bool endsAfter(IPDFPageC const& page)
{
    return page.endOfForm == IPDFPageC::kEndOfFormAfter || page.endOfForm == IPDFPageC::kEndOfFormBeforeAndAfter;
}

} // namespace

void BXPDF_PageResultsC::Flush()
{
    results.Flush();
    documentVariables.FlushAll();
}

// Later calls move only the reader and the number: the one page entry and its file name stay from
// the first call, so an object serves one input file.
void BXPDF_RecognitionC::setPageUnderRecognition(PDFReaderC* reader, int pageNo)
{
    preprintedPages.reader = reader;
    if (preprintedPages.Count() == 0) {
        DocPreprintedPage& page = preprintedPages.pages.AddNew();
        if (reader != nullptr)
            page.FileName = reader->getFileName();
    }
    preprintedPages.pages[0].PageNo = pageNo;
}

int BXPDF_RecognitionC::process(PDFReaderC* reader, int firstPage, int lastPage,
                                JFStatementList const& commandLineVars, JFStatementList const& globalVars,
                                BXPDF_PageResultsC& results, bool markStartEnd)
{
    results.Flush();
    AddList(commandLineVars);
    AddList(globalVars);
    // Must come before recognizeDocument, whose rules look at the page set here.
    setPageUnderRecognition(reader, firstPage);

    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    IPDFDocC const& document = GlIPDFRecognition.recognizeDocument(scopes, StringC(firstPage, 10));

    processDoc(reader, firstPage, lastPage, document, results);

    // Without results there is no first or last entry to mark.
    if (markStartEnd && results.Count() > 0) {
        JFStatementList& first = results.results[0].variables;
        StringC documentId = first.FindField(IPDFDOCSTART);
        // The ID comes from the first page alone: its DOCSTART, or its DOCSTOP when DOCSTART is
        // not used. With a single result both marks land on the same page.
        if (!documentId.is_used())
            documentId = first.FindField(IPDFDOCSTOP);
        first.SetField(IPDFDOCSTART, documentId, 0, false);
        results.results[results.Count() - 1].variables.SetField(IPDFDOCSTOP, documentId, 0, false);
    }

    positions.Flush();
    results.documentVariables.AddList(*this);
    return results.Count();
}

int BXPDF_RecognitionC::processDoc(PDFReaderC* reader, int firstPage, int lastPage, IPDFDocC const& document,
                                   BXPDF_PageResultsC& results)
{
    // The document's calculations run once around the whole walk: BEFORECALC when it starts,
    // AFTERCALC when it ends, with the pages' results kept in between.
    results.results.Flush();
    setPageUnderRecognition(reader, firstPage);
    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    document.beforeCalc.Process(scopes);

    // With pages 1 to 3 and a definition for page 2 that ends the form before it, page 2 is
    // recognised but not added, and the count is 1. If page 1 has that definition, the count is
    // still 0 and the page is kept. An empty range runs only the two document calculations.
    for (int pageNo = firstPage; pageNo <= lastPage;) {
        IPDFPageC const& page = GlIPDFRecognition.recognizePage(document, scopes, StringC(pageNo, 10));
        // A page that starts a new document ends this one before it, unless it is its first page.
        if (results.Count() > 0 && endsBefore(page))
            break;
        processPage(reader, pageNo, lastPage, page, results);
        if (endsAfter(page))
            break;
        ++pageNo;
        // The next recognizePage reads its page through this entry, so it has to move together
        // with pageNo.
        setPageUnderRecognition(reader, pageNo);
    }

    document.afterCalc.Process(scopes);
    return results.Count();
}

// A trashed page still gets its result and its calculations, so it counts in results.Count() and
// can carry the document marks.
bool BXPDF_RecognitionC::processPage(PDFReaderC* /*reader*/, int pageNo, int /*lastPage*/, IPDFPageC const& page,
                                     BXPDF_PageResultsC& results)
{
    BXPDF_PageResultC& result = results.results.AddNew();
    result.pageNo = pageNo;
    result.trash = page.trash;
    // Set before CALC runs, so the calculations find TRASH among the page's variables.
    if (page.trash)
        result.variables.AddVarAsFIELD(StringC(u"TRASH"), StringC(u"1"));

    // The page's own variables are its local scope; the recognition document stays the global one.
    JFStatementListReferenceList scopes(this);
    scopes.AddAsRefernce(StringC(xGLOBALs), this, true);
    scopes.AddAsRefernce(StringC(xLOCALs), &result.variables, false);
    scopes.AddAsRefernce(StringC(DGLOBALDOTs), this, true);
    scopes.AddAsRefernce(StringC(DRECORDDOTs), &result.variables, false);
    scopes.AddAsRefernce(StringC(DJOBs), &JobData, false);
    page.calc.Process(scopes);
    return true;
}

// The reader parameter is not needed: the rule reaches the page through the preprinted page set
// beforehand.
bool BXPDF_RecognitionC::RecognizeDoc(PDFReaderC* /*reader*/, IPDFDocC const& document)
{
    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    return document.recognition.process(scopes);
}

bool BXPDF_RecognitionC::RecognizePage(PDFReaderC* /*reader*/, IPDFPageC const& page)
{
    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    return page.recognition.process(scopes);
}
