/*
 * Cuts a style text into name and value pairs in their written order, duplicates included, and
 * passes on warnings about undrawn features.
 */
#include "xfa/elements/XDesign_StyleText.h"

#include "core/EventLogC.h"

std::vector<std::pair<StringC, StringC>> styleDeclarations(const StringC& style)
{
    std::vector<std::pair<StringC, StringC>> result;
    for (const StringC& declaration : style.split(StringC(u";"))) {
        // A piece of blanks alone is not empty here and yields a pair with an empty name.
        if (declaration.length() == 0)
            continue;
        std::vector<StringC> pieces = declaration.split(StringC(u":"));
        StringC name = pieces.empty() ? StringC() : pieces[0];
        // Pieces after the second are dropped: "a:b:c" gives "a" and "b".
        StringC value = pieces.size() > 1 ? pieces[1] : StringC();
        result.emplace_back(std::move(name.trim()), std::move(value.trim()));
    }
    return result;
}

void warnNotSupportedYet(const char16_t* english, const char16_t* german)
{
    SysLog.Warn2NotRepeat(StringC(english), StringC(german), StringC(), StringC(), StringC(), StringC());
}
