// Compiling and running the Calc texts of the control files.
#include "config/FLDCalc.h"

#include "core/EventLogC.h"
#include "statements/CalcMessages.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Settings that name a whole expression wrap it in CALC(...); the wrapper is no function of its own.
constexpr std::u16string_view kCalcWrapper = u"CALC(";
// The target under which a setting's expression is compiled; its value is never stored.
constexpr char16_t const* kSettingTarget = u"FIELDORVALUE=";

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

// --- settings ---------------------------------------------------------------------------------------

void FieldOrValue::Set(StringC const& text, StringC const& location)
{
    text_ = text;
    isExpression_ = text.startsWith(u"@");
    expression_.flush();
    if (!isExpression_)
        return;

    // "@NAME", "@SUBSTITUTE(...)", "@CALC(expression)": what follows the "@" is the expression.
    StringC body(text.view().substr(1));
    body.trim();
    if (body.startsWithIgnoreCases(StringC(kCalcWrapper)) && body.endsWith(StringC(u')')))
        body = StringC(body.view().substr(kCalcWrapper.size(), body.length() - kCalcWrapper.size() - 1));
    StringC source(kSettingTarget);
    source.append(body);
    compileOrEndRun(expression_, source, location);
    if (!expression_.isCompleteAssignment())
        endRunWithSyntaxError(calcMessageAt(calc_messages::settingWithoutExpression, text, location));
}

StringC FieldOrValue::Get(JFStatementListReferenceList const& scopes) const
{
    return isExpression_ ? expression_.ProcessDirect(scopes) : text_;
}

// --- recognition conditions -------------------------------------------------------------------------

void RecognitionC::set(StringC const& text, StringC const& location)
{
    compileOrEndRun(condition_, text, location);
    isSet_ = true;
}

bool RecognitionC::process(JFStatementListReferenceList const& scopes) const
{
    return isSet_ && condition_.processAsBool(scopes);
}
