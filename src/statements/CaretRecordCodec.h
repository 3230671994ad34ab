#pragma once
// The line rules shared by every caret-tag record (statements, documents, postage and envelope
// records, materials, output documents): how a field and a header are written, and how lines, fields
// and header words are read back.
//
// Two things are escaped so that every value and name reads back as it was written, while all other
// text is written unchanged:
// - a value line that begins with "^" gets one more "^" in front; otherwise a line such as "^EUR 12"
//   would end the value early, and "^F..." or "^G..." lines would be dropped;
// - a name or header word holding a blank or a "%" is written with "%20" for each blank and "%25"
//   for each "%"; otherwise the reader, which splits header lines at blanks, would cut it.
// The readers undo both; a line of an unescaped record is read as before.
#include <iosfwd>
#include <string_view>

#include "core/ListT.h"
#include "core/StringC.h"

class BytestringC;

namespace caret {

// Appends the name (or header word) with blanks and "%" escaped.
void appendName(StringC& out, StringC const& name);
void appendName(StringC& out, std::u16string_view name);
// "tag name\n".
void appendHeader(StringC& out, char16_t const* tag, StringC const& name);
void appendHeader(StringC& out, char16_t const* tag, std::u16string_view name);
// The value's lines, each ended by a line feed, an initial "^" doubled.
void appendValueLines(StringC& out, StringC const& value);
// A whole field under the tag: "tag name\n", the value lines, "^E\n".
void appendTaggedField(StringC& out, char16_t const* tag, std::u16string_view name, StringC const& value);
// A whole field: "^F name\n", the value lines, "^E\n". Records name their members by constants:
// the view forms write them without making a string of each name.
void appendField(StringC& out, StringC const& name, StringC const& value);
void appendField(StringC& out, StringC const& name, int value);
void appendField(StringC& out, std::u16string_view name, StringC const& value);
void appendField(StringC& out, std::u16string_view name, int value);

// Whether the line begins with the tag. Readers test each line against several tags, so this is
// kept to a plain comparison.
inline bool hasTag(StringC const& line, std::u16string_view tag)
{
    return line.view().starts_with(tag);
}

// The next line of the stream into `line`; false at the end of the stream (or when it fails). A last
// line without a line feed is not used: it is the cut-off end of a file being written. A line that
// is not UTF-8 is damage, not text: it fails the stream, so the record ends there unread; so does
// a line longer than a string can hold.
bool nextLine(std::istream& stream, BytestringC& buffer, StringC& line);

// Reverses appendName.
StringC unescapedName(std::u16string_view word);
// The header line's words after the tag, split at single blanks (empty words kept), unescaped.
ListT<StringC>& headerWords(StringC const& line, ListT<StringC>& words);
// The same words still escaped, as views into the line: the first `most` of them into `words`;
// returns how many the line has, at most `most`.
size_t headerWordViews(StringC const& line, std::u16string_view* words, size_t most);

// Reads the value of a field whose header line has been read: value lines up to a line beginning
// "^E"; lines beginning "^DF" or "^DG" are skipped; an escaped line loses its extra "^". The lines
// are joined with line feeds, empty lines kept.
StringC readFieldValue(std::istream& stream, BytestringC& buffer);
// Reads a field whose header line "^F name" has been read: the name is the header's second word
// (runs of blanks count as one), unescaped. A header without a name reads nothing and gives false.
bool readField(std::istream& stream, BytestringC& buffer, StringC const& header, StringC& name,
               StringC& value);

} // namespace caret
