#pragma once
// The function table of the Calc language: one row per function code with how many arguments the
// function takes and the handler that computes it.
//
// The dispatcher (PNC::ProcessInto) is the one place that applies a row: a call with fewer arguments
// than the row's minimum gets the row's short result without evaluating anything, arguments beyond the
// maximum are never evaluated, and the handler runs only with at least the minimum. Handlers therefore
// read their arguments without counting them again.
//
// The functions of this folder come from the built-in rows (CalcFunctionTable.cpp lists the areas).
// Functions that live in higher folders (PDF files, postage, e-invoices, TransPromo, charts) register
// their rows at start-up with CalcFunctionTable::Register; the keyword table already knows their
// names. A keyword whose code has no row yet is rejected when a text is compiled, so a control file
// that uses it fails at once, naming the function, instead of computing something silently wrong.
#include <cstdint>
#include <span>

#include "statements/PNTypeE.h"

class CalcCall;

using CalcHandler = void (*)(CalcCall& call);

struct CalcFunctionRow
{
    // Marks a function that takes any number of arguments.
    static constexpr int kAnyNumber = 0x7fffffff;

    PNTypeE code = PN_EMPTY;
    int min_args = 0;
    int max_args = kAnyNumber;
    // The result of a call with fewer than min_args arguments.
    char16_t const* short_result = u"";
    CalcHandler eval = nullptr;
};

namespace CalcFunctionTable {

// The row of a code, or null when the code has no function (yet).
CalcFunctionRow const* find(int32_t code);
// Whether a function code has a handler.
inline bool isAvailable(int32_t code)
{
    return find(code) != nullptr;
}
// Installs or replaces the row of row.code (which must be a function code).
void Register(CalcFunctionRow const& row);
// Back to the built-in rows of this folder: registered rows are forgotten. For tests.
void reset();

} // namespace CalcFunctionTable

// Built-in rows by area, each defined beside its handlers.
std::span<CalcFunctionRow const> calcFrameFunctionRows();
std::span<CalcFunctionRow const> calcTextFunctionRows();
std::span<CalcFunctionRow const> calcNumberFunctionRows(); // numbers, logic, dates, check digits
// Substitution objects and table files, address blocks and Lua (CalcLookupFunctionTables.cpp).
std::span<CalcFunctionRow const> calcLookupFunctionRows();
