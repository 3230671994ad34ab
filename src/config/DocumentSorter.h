#pragma once
// The DOCUMENTSORTER object of the TCI file: the variables by which documents are ordered before
// output. The document model sorts only when there are sort variables, ENABLED is on and the run was
// not started with -NDS; each variable gives one key per document.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

// One sort variable: alternative field names (the first non-empty field gives the key), the
// direction and whether the key is compared as an integer.
class SortVar
{
  public:
    SortVar() = default;
    // Parses one upper-cased line of the SORTVARS block.
    explicit SortVar(StringC const& line);
    void Read(StringC const& line);

    ListT<StringC> fieldNames;
    int32_t ascending = 1;
    int32_t numeric = 0;
};

class DocumentSorter
{
  public:
    // Back to the state of construction: no variables, not enabled. For tests.
    void reset();

    ListT<SortVar> sortVars;
    int32_t enabled = 0;
};

extern DocumentSorter GlDocumentSorter;

// Reads one DOCUMENTSORTER object after its header line, up to and including its closing line.
void Read_DocumentSorter(LineReaderC& reader);
// Reads the SORTVARS block of a DOCUMENTSORTER after its opening line.
void Read_DocumentSorter_SortVars(LineReaderC& reader);
