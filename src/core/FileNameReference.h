#pragma once
// A file name that the program writes into a file (an href of a ticket or a response, the FileLink
// of a volume file) must name exactly the file. A name read from the system may hold bytes that are
// no UTF-8 (escaped bytes, StringC::from_FileName), and characters that are UTF-8 but that XML
// cannot hold in any form (the controls but TAB, LF and CR; U+FFFE; U+FFFF): written as they are,
// each would become a blank, and the name would name another file or none. The written name gives
// each such byte, and each byte of such a character, as "%" and two upper-case hex digits, as a URI
// reference writes a byte; every other character is written as it is (the XML writer gives TAB, LF
// and CR as character references where a reader would take them for blanks), so the name of a file
// whose name is UTF-8 XML can hold does not change. A character beyond the basic plane is written
// as it is too: only a lone unit of U+DC80..U+DCFF is an escaped byte, not the second unit of a
// surrogate pair.
//
// Hrefs written before, and those written by hand, keep what they say: only what the writer can
// have made is read as an escape.
// - A run of "%80" to "%FF" (hex digits of either case) stands for its bytes, unless the bytes are
//   well-formed UTF-8 of characters XML can hold: such a run ("%C3%A4") stays the text it is.
// - "%01" to "%1F" stand for their control, but for "%09", "%0A" and "%0D" (TAB, LF and CR, which
//   XML holds), which stay the text they are.
// - "%25" stands for "%" where the "%" would begin such an escape or another such "%25": that is,
//   where "%25" is followed by any number of "25" and then a pair from "80" to "FF" or of a control.
// The writer writes a literal "%" as "%25" exactly where it would otherwise be read as an escape.
// Every "%" and pair of low digits is read as itself by the readers of before, and is the written
// name of that very text: the escape of a control could not be new. So the hrefs of names that
// hold the text of such an escape ("%01", "%2501", "%EF%BF%BE") read otherwise than before, and
// these names are now written with "%25"; every other name is written, and read, as before.
#include "core/StringC.h"

// The name as it is written into a file.
StringC FileNameReference(const StringC& name);

// The name as it is written into a file of lines (the archive meta file), where a line feed or a
// carriage return would end the entry: by the same rule, with LF and CR written as "%0A" and "%0D"
// too, and a literal "%" written as "%25" also in front of those digits.
StringC FileNameLineReference(const StringC& name);

// The name that a written reference gives, escaped bytes as from StringC::from_FileName.
StringC FileNameOfReference(const StringC& reference);
