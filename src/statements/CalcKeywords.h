#pragma once
// The keyword table of the Calc language: every function name with its code. Several names share
// a code (aliases). The table is fixed data; names are matched exactly, code unit by code unit, so
// callers upper-case a name before they look it up.
#include <span>
#include <string_view>

#include "statements/PNTypeE.h"

class StringC;

struct CalcKeyword
{
    std::u16string_view name;
    PNTypeE code;
};

// All keywords, sorted by their code units.
std::span<CalcKeyword const> calcKeywords();

// The code of a keyword, or -1 when the name is none.
int32_t ToKestrovaneLanguageCommandCode(std::u16string_view name);
int32_t ToKestrovaneLanguageCommandCode(StringC const& name);
// Whether the name is a keyword.
bool IsKestrovaneLanguageCommandStringValid(StringC const& name);
