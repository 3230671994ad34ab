// Data and variable files: the input is read as a data stream command by command, and as a
// variable file (READVARSFROMFILE), each with and without entity resolution.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "statements/CalcRunSettings.h"
#include "statements/JFFile.h"
#include "statements/VarListC.h"

namespace {

CalcRunSettings settings;

CalcRunSettings currentSettings()
{
    return settings;
}

// Every command of the stream, as the stream readers fetch them.
void readStream(const StringC& name, bool resolveEntities, bool groupsAsPositions)
{
    JFFile file(name, JFFile::Settings{.resolveEntities = resolveEntities, .groupsAsPositions = groupsAsPositions});
    if (!file.is_open())
        return;
    BytestringC bytes;
    int emptyAtEnd = 0;
    while (emptyAtEnd < 2) {
        const JFStatement command = file.GetNextJFCommand(bytes);
        emptyAtEnd = command.type == jfNone && !file.good() ? emptyAtEnd + 1 : 0;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StringC name = StringC::fromUtf8String(fuzz::writeInputFile("data.txt", data, size));
    const CalcRunSettingsProvider previous = setCalcRunSettingsProvider(&currentSettings);
    for (const bool resolve : {false, true}) {
        fuzz::runInput([&] { readStream(name, resolve, !resolve); });
        settings.resolveEntities = resolve;
        fuzz::runInput([&] {
            VarListC vars;
            vars.ReadVarsFromFile(name);
            // What was read goes back out as a variable file.
            vars.WriteVarsToFile(StringC::fromUtf8String(fuzz::scratchDirectory() + "vars.out"));
        });
    }
    setCalcRunSettingsProvider(previous);
    return 0;
}
