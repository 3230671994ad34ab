#pragma once
// A file name that the program writes into a file (an href of a ticket or a response, the FileLink
// of a volume file) must name exactly the file. A name read from the system may hold bytes that are
// no UTF-8 (escaped bytes, StringC::from_FileName), and XML has no character for them: written as
// it is, each would become a blank, and the name would name another file or none. The written
// name gives each such byte as "%" and two upper-case hex digits, as a URI reference writes a byte;
// every other character is written as it is, so the name of a file whose name is UTF-8 does not
// change.
//
// Hrefs written before, and those written by hand, keep what they say: only what the writer can
// have made is read as an escape.
// - A run of "%80" to "%FF" (hex digits of either case) whose bytes are no well-formed UTF-8 stands
//   for those bytes. A run that is UTF-8 ("%C3%A4") stays the text it is.
// - "%25" stands for "%" where the "%" would begin such a run or another such "%25": that is, where
//   "%25" is followed by any number of "25" and then a pair from "80" to "FF".
// The writer writes a literal "%" as "%25" exactly where it would otherwise be read as an escape.
#include "core/StringC.h"

// The name as it is written into a file.
StringC FileNameReference(const StringC& name);

// The name that a written reference gives, escaped bytes as from StringC::from_FileName.
StringC FileNameOfReference(const StringC& reference);
