#pragma once
// Reading the SUBSTITUTE objects of the TCI files into GlSubstituteList.
#include "core/StringC.h"

class LineReaderC;

// Reads one SUBSTITUTE object after its header line; `name` is upper-cased. Each line is a key (its
// first word, upper-cased) and a value (the rest of the line, trimmed, as written); a DEFAULT line
// gives the table's default instead.
void Read_Substitute(LineReaderC& reader, StringC const& name);
