#pragma once
// The line rules shared by the object readers of the application ini file: a block is read up
// to the line that begins with "}" (or the end of the file), empty lines are skipped, the keyword
// is the first blank-separated word upper-cased, and the value is either the second word or the
// trimmed rest of the line.
#include "core/EventLogMessages.h"
#include "core/StringC.h"

class LineReaderC;

struct IniLineC
{
    StringC keyword; // upper-cased
    StringC word;    // the second blank-separated word, as written
    StringC rest;    // everything after the keyword, trimmed
};

// The next line of the block; false at the closing line (consumed) or at the end of the file.
bool ReadIniBlockLine(LineReaderC& reader, IniLineC& line);
// Switches are on for exactly "1".
inline bool IniSwitch(const StringC& value) { return value == "1"; }
// A number that may be written with a decimal comma.
double IniNumber(const StringC& value);
// Ends the run with -104 and the object's message about an unexpected keyword.
[[noreturn]] void IniUnexpectedKeyword(LineReaderC& reader, const LogMessage& message, const StringC& keyword);
