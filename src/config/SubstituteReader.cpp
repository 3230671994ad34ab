#include "config/SubstituteReader.h"

#include <memory>

#include "config/ConfigFailures.h"
#include "config/Substitute.h"
#include "core/LineReaderC.h"

namespace {

constexpr char16_t const* kDefaultKey = u"DEFAULT";

} // namespace

void Read_Substitute(LineReaderC& reader, StringC const& name)
{
    auto table = std::make_unique<Substitute>(name, reader.getPosition());
    Substitute& added = *table;
    // A repeated name is appended unfiled; the check for double definitions ends the run later.
    GlSubstituteList.AddAsPointer(std::move(table));

    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return;
        // The key is the first word; the value is the rest of the line and may hold blanks.
        int const key_end = line.find(u' ');
        StringC key(line.view().substr(0, key_end < 0 ? line.length() : key_end));
        key.to_upper();
        StringC value = key_end < 0 ? StringC() : StringC(line.view().substr(key_end));
        value.trim();
        if (key == kDefaultKey)
            added.SetDefault(value); // a later DEFAULT line replaces an earlier one
        else
            added.Add(key, value);
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Substitute object at line %1%",
                 u"Unerwartetes Ende des Substitute-Objektes auf Zeile %1%", reader.getPosition());
}
