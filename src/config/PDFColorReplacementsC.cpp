/*
 * Turns the lines of a profile's colour block into from/to pairs, appended to whatever the list
 * already holds.
 */
#include "config/PDFColorReplacementsC.h"

#include "core/LineReaderC.h"

void PDFColorReplacementsC::Read_ColorReplacements(LineReaderC& reader)
{
    while (!reader.eof()) {
        const StringC line = reader.read_line();
        if (line.is_used() && line[0] == u'}')
            return;
        const int first_colon = line.find(u':');
        if (first_colon < 0)
            continue;
        // Text after a second colon is dropped: in "red:blue:x" the colons are at 3 and 8, so `to`
        // takes 8 - 3 - 1 = 4 characters, "blue".
        const int second_colon = line.find(u':', first_colon + 1);
        const int end = second_colon < 0 ? line.length() : second_colon;
        StringC from;
        StringC to;
        from.substring(line, 0, first_colon).trim();
        to.substring(line, first_colon + 1, end - first_colon - 1).trim();
        if (from.is_null() || to.is_null())
            continue;
        PDFColorReplacementC& entry = AddNew();
        entry.from.set(from, ColorSpaceAuto);
        entry.to.set(to, ColorSpaceAuto);
    }
}
