#pragma once
// A name/value pair read from a PDF input file: a metadata or annotation variable, an annotation
// title with its contents, or an attached file with its description and bytes.
#include "core/BytestringC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class PDFReaderAnnotationC
{
  public:
    PDFReaderAnnotationC() = default;
    PDFReaderAnnotationC(const StringC& name_, const StringC& value_) : name(name_), value(value_) {}

    StringC name;
    StringC value;
    // The bytes of an attached file; empty for every other pair.
    BytestringC data;
};

// The result list of the facade's annotation, metadata and attachment queries; each query
// flushes it before filling it.
class PDFReaderAnnotationsC : public ListT<PDFReaderAnnotationC>
{
};
