#include "config/FLDCalcBlockC.h"

#include <memory>

#include "config/ConfigFailures.h"
#include "core/LineReaderC.h"
#include "statements/ICalcBlocks.h"

FLDCalcBlockSetC GlCalcBlockSet;

namespace {

// The Calc function CALCBLOCK sits below the control files and reaches these blocks through
// pGlCalcBlocks.
class TciCalcBlocks final : public ICalcBlocks
{
  public:
    bool HasCalcBlock(StringC const& name) const override { return GlCalcBlockSet.Find(name) != nullptr; }
    void RunCalcBlock(StringC const& name, JFStatementListReferenceList const& scopes) const override
    {
        if (FLDCalcBlockC const* block = GlCalcBlockSet.Find(name))
            block->statements.Process(scopes);
    }
};

TciCalcBlocks calcBlocks;

} // namespace

void registerCalcBlocks()
{
    pGlCalcBlocks = &calcBlocks;
}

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
