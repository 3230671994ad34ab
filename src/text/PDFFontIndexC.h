#pragma once
// The kit font handles of one output PDF file, by font index of the registry, so that each font is
// loaded into the file once. The file holds it in its font index slot and drops it with itself:
// kit handles belong to one document.
#include "core/ListT.h"
#include "pdfout/PDFGraphicStates.h"

class PDFFontIndexC : public ListT<PDFFontReferenzC>
{
  public:
    PDFFontIndexC() : ListT<PDFFontReferenzC>(4) {}

    // The stored handle; -1 when the entry does not exist or was never set.
    int getPDFlibID(int fontIndex) const;
    // Stores the handle, appending unset entries until the index exists.
    void setPDFlibID(int fontIndex, int handle);
};
