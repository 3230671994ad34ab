#pragma once
// The CSV object of the application ini file: how CSV input files are read. One program-wide
// object, GlCSV, filled at start-up and read afterwards.
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class CSVC
{
  public:
    // The variable-name list grows four names at a time.
    static constexpr int kVarNamesGrowthStep = 4;

    // Every field back to its default. For tests.
    void reset() { *this = CSVC(); }

    bool readVarNamesFromFirstLine = true;
    bool isLineAPosition = false;
    bool resolveEntities = true;
    bool resolveJetFormInlineEntities = true;
    bool insertColumnNames = false;
    // The column separator; 0 lets the CSV reader find it in the file itself.
    char16_t delimiter = 0;
    ListT<StringC> varNames{kVarNamesGrowthStep}; // upper-cased
};

extern CSVC GlCSV;

// The body of a CSV object.
void Read_CSV(LineReaderC& reader);
