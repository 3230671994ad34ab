#pragma once
// Fixed-column record data streams: each line is one record, its kind told by a key at a fixed
// place, its fields cut from fixed or length-prefixed columns as the RECORD definitions of the TCI
// file say. Records start documents and position entries by their restart controls.
#include <cstdint>
#include <fstream>

#include "core/BytestringC.h"
#include "core/StringC.h"

class CONF_RecordC;
class JFStatementList;

// The record reader unit's program-wide state: the converter every record line is read and decoded
// through (the local code page unless setRecordCodePage switched it).
struct RecordInputC
{
    BytestringC CharConverterIRecord;

    void reset() { CharConverterIRecord = BytestringC(); }
};

extern RecordInputC RecordInput;

class RecordFile : public std::ifstream
{
  public:
    // Opens the file (name in the local code page).
    explicit RecordFile(const StringC& fileName);

    // Reads lines until one is not blank, or to the end of the file; the last line read.
    StringC& getNextLine();
    bool atEnd() const { return eof() || fail(); }

    StringC Line;
    std::int64_t LineCounter = 0; // every line read, blank ones included

  private:
    StringC name_;
    bool malformedReported_ = false;
};

// Whether a RECORD definition matches the line: the dispatch's test for record files.
bool isLineARecord(const StringC& line);
// The first definition, in definition order, whose key stands in the line; null when none does.
CONF_RecordC* FindRecord(const StringC& line);
// The columns from `position` (from 1) of `length` columns, the line padded with blanks as needed.
StringC getContentFromLine(const StringC& line, int position, int length);
// The record's fields cut from the line, appended to `fields` as globals.
void getFieldsFromLine(const StringC& line, const CONF_RecordC& record, JFStatementList& fields);
void setRecordCodePage(const StringC& name);
// Reads the whole file and processes its documents; ends the run when the file cannot be opened or
// a line matches no definition.
void ProcessRecordDataFile(StringC& fileName);
