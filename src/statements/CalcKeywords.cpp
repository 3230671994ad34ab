// Look-up in the keyword table.
#include "statements/CalcKeywords.h"

#include <algorithm>

#include "core/StringC.h"

// Relies on calcKeywords() being sorted by code units. The search finds the first keyword not less
// than the name, which may be a neighbour, so equality is tested before its code is taken.
int32_t ToKestrovaneLanguageCommandCode(std::u16string_view name)
{
    auto keywords = calcKeywords();
    auto found = std::lower_bound(keywords.begin(), keywords.end(), name,
                                  [](CalcKeyword const& k, std::u16string_view n) { return k.name < n; });
    if (found == keywords.end() || found->name != name)
        return -1;
    return found->code;
}

int32_t ToKestrovaneLanguageCommandCode(StringC const& name)
{
    return ToKestrovaneLanguageCommandCode(name.view());
}

bool IsKestrovaneLanguageCommandStringValid(StringC const& name)
{
    return ToKestrovaneLanguageCommandCode(name) >= 0;
}
