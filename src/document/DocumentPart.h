#pragma once
// DocumentPart: the output product of one work item of a document, and DocPage, one composed page
// of it. Held here: what the page and sheet counts of the Calc language read of them.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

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
    StringC aliasName;    // upper-cased ALIASNAME or LAYOUTELEMENT of the work item; empty when none
    StringC printer;      // PRINTER of the work item; empty when none
    ListT<DocPage> pages; // the composed pages in page order
};
