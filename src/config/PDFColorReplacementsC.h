#pragma once
// The colour replacements of a PDF output profile: each entry a colour and the colour that
// replaces it.
#include "config/BasicColorC.h"
#include "core/ListT.h"

class LineReaderC;

struct PDFColorReplacementC
{
    BasicColorC from;
    BasicColorC to;
};

class PDFColorReplacementsC : public ListT<PDFColorReplacementC>
{
  public:
    PDFColorReplacementsC() : ListT<PDFColorReplacementC>(4) {}
    // Reads "colour:replacement" lines up to the closing line; lines without two colours are
    // skipped.
    void Read_ColorReplacements(LineReaderC& reader);
};
