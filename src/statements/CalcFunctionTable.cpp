// The program-wide function table: built-in rows of this folder plus rows registered at start-up.
#include "statements/CalcFunctionTable.h"

#include "statements/CalcDocumentFunctions.h" // document data, variable files, files and programs

#include <array>
#include <stdexcept>

namespace {

using Rows = std::array<CalcFunctionRow, kPNLastFunctionCode + 1>;

// Each area of functions in this folder contributes its rows here; an area added later is one more
// line.
void addBuiltIns(Rows& rows)
{
    for (auto area : {calcFrameFunctionRows(), calcTextFunctionRows(), calcNumberFunctionRows(),
                      calcLookupFunctionRows()})
        for (CalcFunctionRow const& row : area)
            rows[row.code] = row;
    // Document data, variable files, files, directories and programs.
    for (auto area : {calcDocumentFunctionRows(), calcVariableFileFunctionRows(), calcFileFunctionRows()})
        for (CalcFunctionRow const& row : area)
            rows[row.code] = row;
}

Rows& table()
{
    // Built on first use, so that no start-up order between translation units matters.
    static Rows rows = [] {
        Rows fresh{};
        addBuiltIns(fresh);
        return fresh;
    }();
    return rows;
}

} // namespace

namespace CalcFunctionTable {

CalcFunctionRow const* find(int32_t code)
{
    if (!isPNFunction(code))
        return nullptr;
    CalcFunctionRow const& row = table()[code];
    return row.eval ? &row : nullptr;
}

void Register(CalcFunctionRow const& row)
{
    if (!isPNFunction(row.code) || row.eval == nullptr || row.min_args < 0 || row.max_args < row.min_args)
        throw std::invalid_argument(
            "Calc function row without a function code, handler or valid argument range");
    table()[row.code] = row;
}

void reset()
{
    Rows& rows = table();
    rows = Rows{};
    addBuiltIns(rows);
}

} // namespace CalcFunctionTable
