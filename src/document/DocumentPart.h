#pragma once
// DocumentPart: the output product of one work item occurrence of a document, with its composed
// pages. The document pipeline creates the parts and reads what it needs of them here; the layout
// fills the rest through the steps of DocumentLayout.h.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"
#include "document/DocPageListType.h"

class Document;
class JFStatementList;
class WorkItem;

class DocumentPart
{
  public:
    StringC name;                         // the work item's name as the work list gives it
    Document* document = nullptr;         // the document the part belongs to; not owned
    JFStatementList* dataEntry = nullptr; // the DATABIND entry, or the document itself; not owned
    WorkItem* workItem = nullptr;         // set by the layout's SetStatus; not owned
    StringC aliasName;    // upper-cased ALIASNAME or LAYOUTELEMENT of the work item; empty when none
    StringC layout;       // upper-cased LAYOUT of the work item; empty when none
    StringC printer;      // PRINTER of the work item; empty when none
    int32_t archive = 0;  // the work item's ARCHIVE switch
    DocPageListType pages; // the composed pages in page order

    // What every page of the part takes over when it is made.
    StringC copyText;                 // COPYTEXT of the work item
    StringC continuationTextPage;     // "%1" stands for the next page's number
    StringC continuationTextBackPage; // used when the next page is the back side
    StringC duplexFillPage;           // template page that fills up a duplex sheet
    bool joinBefore = false;          // the part joins the document before it
    bool noNumbers = false;           // the part's pages get empty page and sheet numbers
};
