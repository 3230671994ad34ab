// SUBSTITUTE (alias GETSUBSTITUTE) over the TCI's SUBSTITUTE objects, and CONVERTVARSINFILE over
// substitution-table files. Calls with fewer than two arguments never get here: their row answers
// the empty text without evaluating anything.
#include "statements/CalcLookupFunctions.h"

#include "statements/CalcCall.h"
#include "statements/SubTableListC.h"
#include "statements/SubstituteTablesI.h"

namespace {

// The value of the chosen line: "@n" names key n (from 0), any other value is the result.
void resultOfLine(SubLine const& line, ListT<StringC> const& keys, StringC& result)
{
    StringC const& value = line.value;
    if (value.length() <= 1 || value[0] != u'@') {
        result = value;
        return;
    }
    int n = StringC(value.view().substr(1)).to_int();
    if (n >= 0 && n < keys.count())
        result = keys[n];
}

} // namespace

SubstituteTablesI::~SubstituteTablesI() = default;

// Constant-initialised, so the tables may install themselves from any static initialiser.
SubstituteTablesI const* pGlSubstituteTables = nullptr;

namespace calc_lookup {

StringC& stripBlanks(StringC& text)
{
    int end = text.length();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    text.remove(end, text.length() - end);
    int start = 0;
    while (start < text.length() && text[start] == u' ')
        ++start;
    return text.remove(0, start);
}

void evalSubstitute(CalcCall& call)
{
    StringC& name = call.arg(0);
    StringC& key = call.arg(1);
    call.result() =
        pGlSubstituteTables != nullptr ? pGlSubstituteTables->Get(name, key, call.scopes()) : StringC();
}

void evalConvertVarsInFile(CalcCall& call)
{
    int index = GlSubTableList.ReadSubTableFile(stripBlanks(call.arg(0)));
    if (index < 0)
        return;
    ListT<StringC> keys(4);
    for (int i = 1; i < call.count(); ++i)
        keys.Add(stripBlanks(call.arg(i)));

    // Weights start at 0 and ">=" lets a later line of equal weight win; a line that does not fit
    // weighs -1 and is never chosen.
    SubTable const& table = GlSubTableList[index];
    SubLine const* chosen = nullptr;
    std::int64_t best = 0;
    for (int i = 0; i < table.lines.count(); ++i) {
        std::int64_t weight = table.lines[i].Wigth(keys);
        if (weight >= best) {
            best = weight;
            chosen = &table.lines[i];
        }
    }
    if (chosen != nullptr)
        resultOfLine(*chosen, keys, call.result());
}

} // namespace calc_lookup
