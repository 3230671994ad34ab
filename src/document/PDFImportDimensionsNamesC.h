#pragma once
// The pages of PDF (or design) files that a work item lays under its pages: per page its size, its
// name and the file. The list owns its entries and copies them deeply.
#include "core/ListT.h"
#include "core/StringC.h"

class PDFImportDimensionNameC
{
  public:
    float Width = 0;  // points
    float Height = 0; // points
    StringC PageName; // "1" for the first page of a PDF file; a design page's own name
    StringC FileName;
};

class PDFImportDimensionsNamesC : public ListT<PDFImportDimensionNameC>
{
};
