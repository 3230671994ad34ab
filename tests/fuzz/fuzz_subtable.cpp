// Substitution tables: the input is loaded as a table file (CONVERTVARSINFILE), with and without
// entity resolution, and every line is weighed against keys taken from the table itself.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/StringC.h"
#include "statements/CalcRunSettings.h"
#include "statements/SubTableListC.h"

namespace {

CalcRunSettings settings;

CalcRunSettings currentSettings()
{
    return settings;
}

void weighLines(const SubTable& table)
{
    if (table.lines.count() == 0)
        return;
    const ListT<StringC>& keys = table.lines[0].columns;
    for (int i = 0; i < table.lines.count(); ++i)
        (void)table.lines[i].Wigth(keys);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StringC name = StringC::fromUtf8String(fuzz::writeInputFile("table.sub", data, size));
    const CalcRunSettingsProvider previous = setCalcRunSettingsProvider(&currentSettings);
    for (const bool resolve : {false, true}) {
        settings.resolveEntities = resolve;
        fuzz::runInput([&] {
            GlSubTableList.reset();
            const int index = GlSubTableList.ReadSubTableFile(name);
            if (index >= 0)
                weighLines(GlSubTableList[index]);
        });
        GlSubTableList.reset();
    }
    setCalcRunSettingsProvider(previous);
    return 0;
}
