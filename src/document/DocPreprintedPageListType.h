#pragma once
// The preprinted (input) pages of a document: where each page of the document came from.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class PDFReaderC;

class DocPreprintedPage
{
  public:
    StringC inputFileName;
    int32_t pageNumber = 0; // page of the input file, from 1
};

class DocPreprintedPageListType
{
  public:
    int Count() const { return pages.count(); }

    ListT<DocPreprintedPage> pages;
    // A PDF input reader already open on the document's input file, when there is one; not owned.
    PDFReaderC* reader = nullptr;
};
