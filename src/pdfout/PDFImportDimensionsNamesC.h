#pragma once
// The pages of PDF (or design) files that a work item lays under its pages: per page its size, its
// name and the file. The list owns its entries and copies them deeply. The design loader fills it
// (GetNoOfImportPages), the document layout reserves and fills pages from it.
#include "core/ListT.h"
#include "core/StringC.h"

class PDFImportDimensionNameC
{
  public:
    float width = 0;   // points
    float height = 0;  // points
    StringC page_name; // "1" for the first page of a PDF file; a design page's own name
    StringC file_name;
};

class PDFImportDimensionsNamesC : public ListT<PDFImportDimensionNameC>
{
};
