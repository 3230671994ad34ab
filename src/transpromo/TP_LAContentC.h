#pragma once
// One TransPromo layout-area content of a page: the text a resource produced for a layout area, with
// its "^XF" line in the records of parked documents.
#include <cstdint>
#include <iosfwd>

#include "core/StringC.h"

class TP_LAContentC
{
  public:
    TP_LAContentC() = default;
    TP_LAContentC(int32_t area, int32_t resource, StringC const& text)
        : layoutAreaRef(area), resourceIndex(resource), contentText(text)
    {
    }

    void init() { *this = TP_LAContentC(); }

    // Appends "^XF <area> <resource> <base64 text>\n" to `out` and returns it; an empty text leaves
    // the line ending in a blank.
    StringC& ToSerialized(StringC& out) const;
    // Reads the content from its one line: with fewer than three words nothing is set, without a
    // fourth word the text is kept.
    void FromSerialized(std::istream& stream, StringC const& line);

    int32_t layoutAreaRef = -1; // index into the program-wide layout-area list
    int32_t resourceIndex = -1; // index into the program-wide resource list
    StringC contentText;
};
