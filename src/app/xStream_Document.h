#pragma once
// The pages of one business document while a page-stream reader collects them, and their assembly
// into a Document of the document model: variables, one position per page, preprinted pages,
// envelope and insertions. Then the Document is processed and deleted.
#include "app/xStream_Page.h"
#include "core/StringC.h"
#include "statements/JFStatementList.h"

class DocPreprintedPage;
class MaterialTypsC;

class xStream_Document
{
  public:
    // Builds and processes the business document of the collected pages (nothing without pages)
    // and empties `documentVars`.
    void process(JFStatementList const& globalVars, JFStatementList& documentVars);
    // Pages deleted, own variables and ID emptied: ready for the next document.
    void clear();

    xStream_PageList Pages;
    JFStatementList Variables;
    StringC DocID;
};

// Numbers the documents without an ID across the run.
extern int DocRefRecConter;

// Fills a preprinted page from an input page; a page without size ends the run (-27102).
void BuildDocPreprintedPage(xStream_Page const& page, DocPreprintedPage& preprinted);
// The page's envelope and insertion texts as the letter's materials: a text holding ':' is a
// material description, any other the id of a configured envelope or insertion (an unknown id ends
// the run, -22004); each is completed for its kind. The envelope counts at most one piece, unfolded.
void TakeFirstPageMaterials(xStream_Page const& first, MaterialTypsC& materials);
