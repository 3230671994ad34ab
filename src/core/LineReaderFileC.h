#pragma once
// One open file of a line reader's include stack. Included by the line reader's source only.
#include <cstdint>
#include <fstream>

#include "core/BytestringC.h"
#include "core/StringC.h"

class LineReaderC;

// A control file opened for binary reading, with what the reader needs to know about it.
class LineReaderFileC : public std::ifstream
{
  public:
    // Finds and opens the file `name` for `reader`, whose stack already holds this file as its last
    // entry: a name with a directory that exists is taken as it is; otherwise the directories of
    // the including files are tried (innermost first), then the reader's include directories, and
    // last the name as given. True when the file is open.
    bool open(const StringC& name, const LineReaderC& reader);
    // Closes the stream and forgets the name, section and counter.
    void flush();

    StringC directory;          // with its trailing "/"
    StringC full_name;          // the absolute name the file was opened under
    StringC section;            // the section asked for; empty when the file is read whole
    BytestringC line;           // the physical line just read; its code-page tag is the file's
    bool section_active = true; // false while the lines before the section's start are skipped
    std::int32_t lines_read = 0;
};
