#pragma once
// DocumentPart: the output product of one work item occurrence of a document, and DocPage, one
// composed page of it. The document pipeline creates the parts and reads what it needs of them here;
// the layout fills the rest through the steps of DocumentLayout.h.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class Document;
class JFStatementList;
class WorkItem;

class DocPage
{
  public:
    StringC backPageName;  // not empty when the page shares its sheet with a back page
    int32_t duplex = 0;    // the page definition's DUPLEX value: -1, 0, 1 or 2
    int32_t frontPage = 0; // set for a preprinted page that begins a new sheet
};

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
    ListT<DocPage> pages; // the composed pages in page order
};
