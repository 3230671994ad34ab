#pragma once
// The records of an SAP RDI data stream (header "H", index "I", archive parameters "P", data "D"),
// cut out of their fixed columns, and the statements they become: globals with fixed names for the
// first three, one field for a data record. Beside them the corrections the RDI reader applies to a
// finished document: generated names, window prefixes, line-break codes, empty entries removed and
// names made fit for XML.
#include <array>

#include "core/ListT.h"
#include "core/StringC.h"

class JFStatement;
class JFStatementList;
class PositionsType;

class STXRDIH
{
  public:
    static constexpr int kFields = 40;
    STXRDIH() = default;
    explicit STXRDIH(StringC& line) { GetFromLine(line); }
    int GetFromLine(StringC& line);
    // One "STXRDI_" global per non-empty field, in field order.
    int BuildFields(JFStatementList& list) const;
    const StringC& formName() const { return fields[4]; }

    std::array<StringC, kFields> fields;
};

class STXRDII
{
  public:
    static constexpr int kFields = 10;
    int GetFromLine(StringC& line);
    int BuildFields(JFStatementList& list) const; // "STIRDI_" globals

    std::array<StringC, kFields> fields;
};

class STXRDIP
{
  public:
    static constexpr int kFields = 19;
    int GetFromLine(StringC& line);
    int BuildFields(JFStatementList& list) const; // "STPRDI_" globals

    std::array<StringC, kFields> fields;
};

// A data record, read in the long (fixed-column) or the short ("Dname value") format.
class STXRDID
{
  public:
    // Fills the record; with reduceToShort (the form is listed in REDUCERDI2SRDI) only the field
    // name and the value are kept. isShort tells the format read.
    int GetFromLine(StringC& line, bool reduceToShort = false);
    // The record as a field; the window goes to the statement's qualifier, the element name to its
    // parameters, from where the reader's placement reads them.
    void BuildField(JFStatement& statement);

    StringC window;
    StringC column9Flag;
    StringC newLineFlag;
    StringC elementName;
    StringC fieldName;
    StringC continuationFlag;
    StringC valueLength;
    StringC value;
    StringC kindLabel; // "GLOBAL" after a "^GLOBAL" command; never read from the line
    bool isShort = false;
};

// A name counter of generated names: the base name and the next number to append.
struct StringListNoC
{
    StringC name;
    int number = 1;
};
using NameCounters = ListT<StringListNoC>;

StringC NewWindowElementName(const StringC& window, const StringC& element, NameCounters& counters);
void CorrectLineBreaks(JFStatement& statement);
// Names unnamed statements by window and element (the counters are emptied first) and puts the
// window in front of named ones when INCLUDEWINDOWNAMEINGLOBALFIELDS says so.
void SetFieldNameInJFList(JFStatementList& list, NameCounters& counters);
void SetFieldNameInJFList(PositionsType& positions, NameCounters& counters);
// Whether empty statements are removed at all (KILLEMPTYFIELDS or KILLFIELDSCONTAINSONLYSPACES).
bool KillsEmptyFields();
void KillEmptyFieldInJFList(JFStatementList& list);
void KillEmptyFieldInPositions(PositionsType& positions);
// The list's own statements in one walk, each named as SetFieldNameInJFList names it, removed when
// empty as KillEmptyFieldInJFList removes it, without control data and, with `xmlNames`, with its
// name made fit for XML: one visit per statement where the corrections one after the other would
// make four. The list's name and its entries stay as they are.
void CorrectStatementsOfList(JFStatementList& list, NameCounters& counters, bool xmlNames);
void CorrectXMLNames(StringC& name);
void CorrectXMLNames(JFStatement& statement);
// The list's name, its statements' names and its entries at every depth.
void CorrectXMLNames(JFStatementList& list);
void CorrectXMLNames(PositionsType& positions);
// Only the name of the list of entries; the entries stay as they are.
void CorrectXMLNamesOfList(PositionsType& positions);
