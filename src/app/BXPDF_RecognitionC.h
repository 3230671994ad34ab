#pragma once
// The IPDF recognition of a PDF page stream: starting at a page, it chooses the IPDF document
// definition whose rule holds (GlIPDFRecognition), then walks the following pages, choosing for
// each an IPDF page definition, running its calculations, until a page definition ends the
// document or the range ends. The result is one set of variables per page, plus the document's
// variables, with DOCSTART on the first page and DOCSTOP on the last when marking is asked for.
//
// The recognition document is a Document created fresh for one run and deleted after it: its
// variables are the recognition's document-level variables, and its preprinted-page list holds the
// input's PDF reader and one page whose number is the page under recognition, so that the Calc
// function reading a window of an input page reads the page being recognised. The rules move the
// reader's current page; the caller opens its own page again afterwards.
//
// A name that resolves to no definition, or a page nothing recognises without a default, ends the
// run (-27001).
#include "core/ListT.h"
#include "core/StringC.h"
#include "document/Document.h"
#include "statements/JFStatementList.h"

class IPDFDocC;
class IPDFPageC;
class PDFReaderC;

// The page variables that cut the stream into documents.
extern StringC const IPDFDOCSTART; // "DOCSTART"
extern StringC const IPDFDOCSTOP;  // "DOCSTOP"

// One recognised page.
class BXPDF_PageResultC
{
  public:
    int pageNo = 0;     // in the input file, from 1
    bool trash = false; // the page definition has TRASH 1: the page is dropped from its document
    JFStatementList variables; // set by the page definition's calculations
};

// The result of one recognition.
class BXPDF_PageResultsC
{
  public:
    // Empties the page results and the document variables.
    void Flush();
    int Count() const { return results.count(); }

    ListT<BXPDF_PageResultC> results; // one per recognised page, in page order
    JFStatementList documentVariables; // the recognition document's variables at the end
};

class BXPDF_RecognitionC : public Document
{
  public:
    BXPDF_RecognitionC() = default;

    // Recognises one document starting at `firstPage` (pages up to `lastPage` may belong to it)
    // of the file `reader` has open (not owned; null reads the pages through their file name
    // only). The command-line variables, then the global variables, are merged into the
    // recognition document first. With `markStartEnd`, DOCSTART and DOCSTOP carry the document
    // ID on the first and the last result. Returns the number of recognised pages.
    int process(PDFReaderC* reader, int firstPage, int lastPage, JFStatementList const& commandLineVars,
                JFStatementList const& globalVars, BXPDF_PageResultsC& results, bool markStartEnd);

    // Walks the pages of one document of definition `document` from `firstPage`: BEFORECALC once,
    // a page definition per page until ENDOFFORM ends the document or `lastPage` is passed, then
    // AFTERCALC. Returns the number of results.
    int processDoc(PDFReaderC* reader, int firstPage, int lastPage, IPDFDocC const& document,
                   BXPDF_PageResultsC& results);

    // Appends the result of page `pageNo` of definition `page` and runs the definition's CALC with
    // the page's variables as the local scope. Returns true.
    bool processPage(PDFReaderC* reader, int pageNo, int lastPage, IPDFPageC const& page,
                     BXPDF_PageResultsC& results);

    // Whether the rule of the definition holds for the page under recognition.
    bool RecognizeDoc(PDFReaderC* reader, IPDFDocC const& document);
    bool RecognizePage(PDFReaderC* reader, IPDFPageC const& page);

  private:
    // Points the preprinted page at `pageNo`, creating it on the first call.
    void setPageUnderRecognition(PDFReaderC* reader, int pageNo);
};
