// The Calc functions that move values between the document and variable files: READVARSFROMFILE
// and the four WRITE...VARSTOFILE functions.
//
// A file named without a directory lives in the ini path of the run. Reading a file that does not
// exist stays silent (it simply holds no variables yet); a file that cannot be written is logged,
// naming it, since the values it should have kept would otherwise be lost without a trace.
#include "core/EventLogC.h"
#include "statements/CalcCall.h"
#include "statements/CalcDocumentFunctions.h"
#include "statements/CalcRunSettings.h"
#include "statements/CalcStrip.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/VarListC.h"

namespace {

constexpr char16_t const* kErrorWritingVarFileEN = u"error writing variable file '%1%'";
constexpr char16_t const* kErrorWritingVarFileDE = u"Fehler beim Schreiben der Variablendatei '%1%'";

enum class ScopeSide { global, local };

StringC resolvedFileName(StringC name)
{
    stripCalcBlanks(name);
    if (name.is_used() && !name.contains(u'/'))
        name.prepend(currentCalcRunSettings().iniPath);
    return name;
}

StringC upperWord(CalcCall& call, int i)
{
    StringC word = call.arg(i);
    stripCalcBlanks(word).to_upper();
    return word;
}

// The scope a variable function reads from or writes into: the first global scope, or the first
// local one ("LOCAL", "$record" or no prefix); null when the evaluation has none.
JFStatementListReference const* scopeOf(JFStatementListReferenceList const& scopes, ScopeSide side)
{
    for (int i = 0; i < scopes.Size(); ++i) {
        JFStatementListReference const& scope = scopes[i];
        bool fits = side == ScopeSide::global
                        ? scope.isGlobal
                        : scope.prefix == u"LOCAL" || scope.prefix == u"$record" || scope.prefix.is_null();
        if (fits && scope.list != nullptr)
            return &scope;
    }
    return nullptr;
}

// The list a write starts with: the file's variables unless the mode asks for a fresh file.
void startList(VarListC& vars, StringC const& fileName, CalcCall& call)
{
    bool update = call.count() < 2 || upperWord(call, 1) == u"UPDATE";
    if (update)
        vars.ReadVarsFromFile(fileName);
}

void writeList(VarListC const& vars, StringC const& fileName)
{
    if (!vars.WriteVarsToFile(fileName))
        SysLog.Error2(kErrorWritingVarFileEN, kErrorWritingVarFileDE, fileName, StringC(), StringC(), StringC());
}

// --- the handlers -----------------------------------------------------------------------------------

void evalReadVarsFromFile(CalcCall& call)
{
    StringC fileName = resolvedFileName(call.arg(0));
    bool global = call.count() > 1 && upperWord(call, 1) == u"GLOBAL";
    VarListC vars;
    vars.ReadVarsFromFile(fileName);
    JFStatementListReference const* target = scopeOf(call.scopes(), global ? ScopeSide::global : ScopeSide::local);
    if (target == nullptr)
        return;
    for (int i = 0; i < vars.vars.count(); ++i)
        target->SetField(vars.vars[i].name, vars.vars[i].value, call.scopes(), global ? 1 : 0, /*atFront=*/false);
}

void writeAllVars(CalcCall& call, ScopeSide side)
{
    StringC fileName = resolvedFileName(call.arg(0));
    VarListC vars;
    startList(vars, fileName, call);
    if (JFStatementListReference const* source = scopeOf(call.scopes(), side)) {
        JFStatementList const& list = *source->list;
        for (int i = 0; i < list.Size(); ++i)
            if (list[i].isData())
                vars.SetVar(list[i].name, list[i].value);
    }
    writeList(vars, fileName);
}

void writeNamedVars(CalcCall& call, ScopeSide side)
{
    StringC fileName = resolvedFileName(call.arg(0));
    VarListC vars;
    startList(vars, fileName, call);
    JFStatementListReference const* source = scopeOf(call.scopes(), side);
    for (int i = 2; i < call.count(); ++i) {
        StringC name = upperWord(call, i);
        StringC value = source != nullptr ? source->FindField(name, call.scopes()) : StringC();
        vars.SetVar(name, value);
    }
    writeList(vars, fileName);
}

void evalWriteAllGlobalVars(CalcCall& call)
{
    writeAllVars(call, ScopeSide::global);
}

void evalWriteAllLocalVars(CalcCall& call)
{
    writeAllVars(call, ScopeSide::local);
}

void evalWriteGlobalVars(CalcCall& call)
{
    writeNamedVars(call, ScopeSide::global);
}

void evalWriteLocalVars(CalcCall& call)
{
    writeNamedVars(call, ScopeSide::local);
}

constexpr int kAny = CalcFunctionRow::kAnyNumber;

constexpr CalcFunctionRow kVariableFileRows[] = {
    {.code = PN_READVARSFROMFILE, .min_args = 1, .max_args = 2, .eval = &evalReadVarsFromFile},
    {.code = PN_WRITEALLGLOBALVARSTOFILE, .min_args = 1, .max_args = 2, .eval = &evalWriteAllGlobalVars},
    {.code = PN_WRITEALLLOCALVARSTOFILE, .min_args = 1, .max_args = 2, .eval = &evalWriteAllLocalVars},
    {.code = PN_WRITEGLOBALVARSTOFILE, .min_args = 1, .max_args = kAny, .eval = &evalWriteGlobalVars},
    {.code = PN_WRITELOCALVARSTOFILE, .min_args = 1, .max_args = kAny, .eval = &evalWriteLocalVars},
};

} // namespace

std::span<CalcFunctionRow const> calcVariableFileFunctionRows()
{
    return kVariableFileRows;
}
