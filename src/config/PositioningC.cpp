/*
 * Collects start-field and data-position pairs line by line until the closing brace; words after
 * the second are dropped.
 */
#include "config/PositioningC.h"

#include "config/ConfigFailures.h"
#include "core/LineReaderC.h"

bool PositioningC::Read(LineReaderC& reader)
{
    // Pairs accumulate over calls, so only growth beyond this count shows that the present block
    // held one.
    int const before = pairs.count();
    while (!reader.eof()) {
        StringC line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return pairs.count() > before;
        line.to_upper();
        ListT<StringC> words;
        line.tokenizer(u' ', words, /*skipEmpty=*/true);
        if (words.count() < 2)
            continue;
        pairs.Add(PositioningPair{.startField = words[0], .position = words[1]});
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Positioning object at line %1%",
                 u"Unerwartetes Ende des Positioning-Objektes auf Zeile %1%", reader.getPosition());
}
