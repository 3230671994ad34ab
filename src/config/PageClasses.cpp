#include "config/PageClasses.h"

#include "config/ConfigFailures.h"
#include "core/LineReaderC.h"

PageClasses GlPageClasses;

void Read_PageClasses(LineReaderC& reader)
{
    // Each object starts its comparison afresh, so a second object may repeat smaller bounds.
    int32_t last_kept = 0;
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return;
        // A line that is not above the last bound is ignored without a word.
        int32_t const bound = line.to_int();
        if (bound > last_kept) {
            GlPageClasses.Add(bound);
            last_kept = bound;
        }
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of PageClasses object at line %1%",
                 u"Unerwartetes Ende des PageClasses-Objektes auf Zeile %1%", reader.getPosition());
}
