// Compiling and running the Calc texts of the control files.
#include "config/FLDCalc.h"

#include "core/EventLogC.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// A Calc text is compiled once; one that does not compile ends the run before any document. The
// message goes in as the last placeholder's value: the log fills its placeholders one after the
// other, and a Calc text may well contain "%2%" of its own.
[[noreturn]] void endRunWithSyntaxError(StringC const& message)
{
    StringC const whole(u"%4%");
    SysLog.Exit2(kCalcSyntaxExitCode, whole, whole, StringC(), StringC(), StringC(), message);
}

void compileOrEndRun(PNC& root, StringC const& text, StringC const& location)
{
    root.flush();
    PNError result = root.BuildPNStructur(text, location);
    if (result.failed())
        endRunWithSyntaxError(result.message);
}

} // namespace

// --- CALC blocks ------------------------------------------------------------------------------------

bool FLDCalc::Read(StringC const& line, StringC const& location)
{
    compileOrEndRun(root_, line, location);
    return root_.isCompleteAssignment();
}

void FLDCalc::Process(JFStatementListReferenceList const& scopes) const
{
    root_.Process(scopes);
}

void FLDCalcListType::Read(StringC const& line, StringC const& location)
{
    auto line_calc = std::make_unique<FLDCalc>();
    if (line_calc->Read(line, location))
        AddAsPointer(std::move(line_calc));
}

void FLDCalcListType::Process(JFStatementListReferenceList const& scopes) const
{
    for (int i = 0; i < count(); ++i)
        (*this)[i].Process(scopes);
}
