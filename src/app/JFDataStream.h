#pragma once
// Caret-statement data streams (the JetForm-style "JF" format): each ^JOB starts a document, its
// ^FIELD and ^GLOBAL lines become the document's globals, ^ITEM and ^POSITION open position entries
// holding the fields after them, ^SUBPOSITION nests entries and ^GROUP gathers entries into a group.
// The commands come from the caret-statement line reader JFFile.
#include <cstdint>

#include "core/BytestringC.h"
#include "core/StringC.h"

class JFFile;
class JFStatement;
class JFStatementList;

// The caret-statement reader unit's program-wide state. The code page a job or ^SYMBOLSET switches
// to stays in force for the rest of the run, later input files included.
struct JFInputC
{
    BytestringC CharConverterIJF;
    StringC CharConverterIJFLastJFCodePage; // the name last given to setJFCodePage
    std::int64_t JFLineCounter = 0;         // lines read by the reader in the run

    void reset() { *this = JFInputC(); }
};

extern JFInputC JFInput;

// Reads the whole file and processes one document per job; ends the run when it cannot be opened.
void ProcessJFDataFile(StringC& fileName);
// Fills one position entry from the commands that follow; true when the caller's entry or group
// has ended too. `again` is set when the command that ended the entry (left in `command`) is for
// the caller to take.
bool ProcessSubPosition(JFFile& file, JFStatement& command, JFStatementList& entry, JFStatementList& document,
                        int& again, BytestringC& converter);
// Switches the code page of CharConverterIJF: a number of the code-page table stands for its name,
// anything else is a code-page name. The same name again changes nothing.
void setJFCodePage(const StringC& name);
