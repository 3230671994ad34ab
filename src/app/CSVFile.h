#pragma once
// CSV data streams: a line of column names, then one record per line. Each line becomes a document
// of globals named after the columns, or, with ISLINEAPOSITION, the whole file one document with a
// position entry POS per line. The settings come from the CSV object of the application ini file.
#include <cstdint>
#include <fstream>

#include "core/BytestringC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class Document;

// The CSV reader unit's program-wide state: the converter every CSV line is read and decoded
// through (the local code page unless setCSVCodePage switched it).
struct CSVInputC
{
    BytestringC CharConverterICSV;

    void reset() { CharConverterICSV = BytestringC(); }
};

extern CSVInputC CSVInput;

class CSVFile : public std::ifstream
{
  public:
    // Opens the file (name in the local code page) and takes the settings of GlCSV.
    explicit CSVFile(const StringC& fileName);

    // Chooses the separator by counting the candidates in the first line, outside quotes.
    void FindSeparator();
    // Reads a line and appends its values, corrected as names, to the column names.
    void GetVarsNamesFromLine();
    // The values of a line, unquoted and with their entities resolved as the settings say.
    void GetVarsContentFromLine(const StringC& line, ListT<StringC>& values);
    // Fill the document from one line, or from every line left; true when it holds anything.
    bool GetNextDocumentSingleLine(Document& document);
    bool GetNextDocumentAllLines(Document& document);
    // Makes a column name usable as a field name.
    void CorrectCSVName(StringC& name);
    void CorrectCSVNames(ListT<StringC>& names);

    // Reads and cleans one line; false when nothing could be read.
    bool readLine(StringC& line);
    bool atEnd() const { return eof() || fail(); }

    std::int64_t LineCounter = 0;
    ListT<StringC> ColumnNames{4};
    char16_t Separator = 0;
    bool ReadVarNamesFromFirstLine = true;
    bool IsLineAPosition = false;
    bool ResolveEntities = true;
    bool ResolveJetformInlineEntities = true;
    bool InsertColumnNames = false;

  private:
    // The values of a line, split at the separator, not yet unquoted.
    void split(const StringC& line, ListT<StringC>& values) const;
    void addColumnGlobals(Document& document) const;
    // The line's values as globals of `list`, new columns named VAR<n>.
    void addValues(const ListT<StringC>& values, class JFStatementList& list);
    void resolve(StringC& text) const;

    StringC name_;
    bool malformedReported_ = false;
};

// Removes the quotes around a non-empty value ("  'a b'  " gives "a b"); leading blanks before an
// unquoted value stay.
void CorrectCSVValue(StringC& value);
// How often `c` stands in the line outside quotes and escapes.
int findNoCharInLine(const StringC& line, char16_t c);
void setCSVCodePage(const StringC& name);
// Reads the whole file and processes its documents; ends the run when it cannot be opened.
void ProcessCSVDataFile(StringC& fileName);
