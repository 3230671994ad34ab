#pragma once
// The RECORD objects of the TCI files: record types of fixed-column record files. A record type says
// how a line of its type is recognised (its name standing at a column), where each of its fields
// stands in the line, and how its records are grouped into documents and data positions. The record
// input applies them; this file holds and reads them.
#include <cstdint>

#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

// One field of a record type: a column range of the line, or a value whose length is written in
// front of it.
class CONF_RecordFieldC
{
  public:
    CONF_RecordFieldC() { init(); }

    // Back to the defaults: name and position text emptied, the numbers 0, trimming on. The default
    // text keeps its content.
    void init() { flush(); }
    void flush();
    // Checks the name and the lengths; with `report` a failed check ends the run. A valid field gets
    // negative start positions raised to 0.
    bool isOK(bool report);

    StringC name;             // upper-case: the global variable that receives the value
    int32_t startPos = 0;     // 1-based column of the value; 0 right after the part read before it
    int32_t length = 0;       // characters of the value
    int32_t sizeStartPos = 0; // 1-based column of the length prefix; 0 right after the part before it
    int32_t sizeLength = 0;   // characters of the length prefix; when above 0 it replaces length
    StringC defaultValue;     // taken when the value is empty after trimming
    bool trim = true;
    StringC position; // the reader's position text where the field was defined, for messages
};

class CONF_RecordC
{
  public:
    // What the record input does with a record of this type (POSITIONRESTARTCONTROL,
    // DOCUMENTRESTARTCONTROL); the numbers are those of stored settings.
    enum RestartControl : int32_t {
        kAddToGlobal = 0,              // position only: the fields go to the document's own fields
        kAddToPrevious = 1,            // to the last entry, or to the current document
        kRestart = 2,                  // every record starts a new entry or document
        kRestartWithChangingField = 3, // a new one starts when the restart field's value changes
    };

    CONF_RecordC() { init(); }
    explicit CONF_RecordC(StringC const& recordName);
    CONF_RecordC(CONF_RecordC const&) = delete;
    CONF_RecordC& operator=(CONF_RecordC const&) = delete;

    // Back to the defaults: fields removed, texts emptied.
    void init() { flush(); }
    void flush();
    StringC const& GetHashName() const { return name; }
    // Checks the name; with `report` an empty one ends the run. Raises negative numbers to 0.
    bool isOK(bool report);

    ListT<CONF_RecordFieldC> fields; // owned, in file order
    StringC name;                    // upper-case; also the identifier that marks a line of this type
    int32_t startPos = 0;            // 1-based column of the identifier (0 counts as 1)
    int32_t length = 0;              // characters of the identifier; 0 stands for the name's length
    int32_t positionRestartControl = kRestart;
    int32_t documentRestartControl = kAddToPrevious;
    StringC positionRestartField; // upper-case
    StringC documentRestartField; // upper-case
    StringC position;             // the reader's position text at the header line, for messages
    bool killEmptyFields = true;  // fields whose value is empty are dropped
};

// The record types of the run, by name, in the order the record input tries them.
class CONV_RecordFormatC : public HashListT<StringC, CONF_RecordC>
{
};

extern CONV_RecordFormatC GlRecordFormat;

// Reads one RECORD object after its header line, up to and including its closing line; `name` is
// upper-cased. A second record of a name ends the run at once.
void Read_Record(LineReaderC& reader, StringC const& name);
// Resets `field`, gives it the reader's position text and `name` (trimmed, upper-cased) and reads a
// field block after its opening line, up to and including its closing line.
void Read_RecordField(LineReaderC& reader, StringC const& name, CONF_RecordFieldC& field);
