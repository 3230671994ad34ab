#include "config/FLDCalcBlockC.h"

#include <memory>

#include "config/ConfigFailures.h"
#include "core/LineReaderC.h"

FLDCalcBlockSetC GlCalcBlockSet;

void FLDCalcListType::Read(LineReaderC& reader)
{
    while (!reader.eof()) {
        StringC const& line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return;
        // One statement per line: there are no continuation lines.
        Read(StringC(line), reader.getPosition());
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of Calc object at line %1%",
                 u"Unerwartetes Ende des Calc-Objektes auf Zeile %1%", reader.getPosition());
}

void Read_CalcBlock(LineReaderC& reader, StringC const& name)
{
    auto block = std::make_unique<FLDCalcBlockC>();
    block->name = name;
    FLDCalcBlockC& added = *block;
    // A repeated name is appended unfiled; the check for double definitions ends the run later.
    GlCalcBlockSet.AddAsPointer(std::move(block));
    added.statements.Read(reader);
}
