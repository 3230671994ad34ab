#pragma once
// JFStatement: one named value of a business document (a field or a global) or one command of a
// JetForm-style data stream, which the stream reader uses to drive its document building.
//
// Only fields and globals are data: searches, updates, records and outputs look at those two kinds
// and skip every other kind, while the list operations hold, copy and merge statements of any kind.
#include <cstdint>
#include <iosfwd>

#include "core/StringC.h"

class BytestringC;
class XML_Bit;

// The kind of a statement. The numbers are stored and compared as plain integers by the stream
// reader, so they are fixed.
enum JFStatementTypeE : int32_t {
    jfNone = 0,             // a statement without data (a command that carries nothing, an empty field)
    jfField = 1,            // a document value
    jfGlobal = 2,           // a value written as a global by the JetForm-style output
    jfJob = 3,              // a job command
    jfCaretCommand = 4,     // a line whose first word is a bare caret; the next word is the name
    jfPositionStart = 5,    // start of an item or position
    jfPositionEnd = 6,      // end of an item or position
    jfGroupStart = 7,       // start of a group
    jfGroupEnd = 8,         // end of a group
    jfSubPositionStart = 9, // start of a sub-position
    jfSubPositionEnd = 10,  // end of a sub-position
};

class JFStatement
{
  public:
    JFStatement() = default;
    JFStatement(StringC const& name, StringC const& value, JFStatementTypeE type);

    // Empties the control texts (qualifier and parameters) and nothing else.
    void KillControlData();

    // Fields and globals: the kinds that searches, records and outputs consider.
    bool isData() const { return type == jfField || type == jfGlobal; }

    // --- text forms (StatementRecords.cpp, StatementJetForm.cpp, StatementXml.cpp) ---
    // The "^F"/"^G" record; empty text for other kinds.
    StringC ToSerialized() const;
    void appendSerialized(StringC& out) const;
    // Sets name and kind (a global when isGlobal is not 0) and reads the value lines of a record whose
    // header line the caller has read, up to its "^E" line. Throws std::runtime_error on a line that
    // is not UTF-8.
    void FromSerialized(std::istream& stream, int isGlobal, StringC const& name, BytestringC& lineBuffer);
    // "^field"/"^global" text; nothing for other kinds and for an inactive global.
    StringC ToJetForm() const;
    void appendJetForm(StringC& out) const;
    // Makes the node an element named after the statement with the value as its text.
    void ToXMLBit(XML_Bit& node) const;

    // The two integers side by side: a document holds millions of statements, and apart they would
    // each pad a statement by 8 bytes and push its allocation into the next larger size.
    JFStatementTypeE type = jfNone;
    int32_t active = 1; // 0 once the document layout has consumed the statement
    StringC qualifier;  // control text: the "-Z" value of a job command, the caret word of a caret command
    StringC name;
    StringC parameters; // control text: other options of a job command, the rest of a start command's line
    StringC value;      // may hold line feeds
};
