/*
 * Fills the list from a block of lines or from the words of one line, replacing the earlier names.
 */
#include "config/StringListEntryC.h"

#include "config/ConfigFailures.h"
#include "core/LineReaderC.h"

bool StringListEntryC::Read(LineReaderC& reader)
{
    Flush();
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        // Set ignores this result, so an empty block just leaves the list empty.
        if (line[0] == u'}')
            return count() > 0;
        Add(line).to_upper();
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of RecognitionList object at line %1%",
                 u"Unerwartetes Ende des RecognitionList-Objektes auf Zeile %1%", reader.getPosition());
}

void StringListEntryC::Set(StringC const& rest, LineReaderC& reader)
{
    if (rest == u"{") {
        Read(reader);
        return;
    }
    Flush();
    // Double blanks add no empty names: "a  b" gives two.
    rest.tokenizer(u' ', *this, /*skipEmpty=*/true);
}
