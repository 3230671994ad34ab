#pragma once
// A list of definition names of an IPDF object (the documents of the recognition, the pages of a
// document), in the order they are tried. Owns its names.
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class StringListEntryC : public ListT<StringC>
{
  public:
    // Empties the list, then reads one name per line, each upper-cased as a whole, up to and including
    // a line that begins with '}'. Returns whether at least one name was read. The end of the file
    // before the closing line ends the run (-105).
    bool Read(LineReaderC& reader);
    // The value of a FORMS, DOCS or PAGES line: "{" reads the names that follow as a block; any other
    // text is split at blanks and its pieces, as written, become the list.
    void Set(StringC const& rest, LineReaderC& reader);
};
