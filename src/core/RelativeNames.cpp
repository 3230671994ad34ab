/*
 * Checks the front of a name for a root or drive, then walks the steps between its separators.
 */
#include "core/RelativeNames.h"

bool climbsOrIsAbsolute(std::u16string_view name)
{
    if (name.empty())
        return false;
    if (name.front() == u'/' || name.front() == u'\\' || (name.size() > 1 && name[1] == u':'))
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of(u"/\\", start);
        if (end == std::u16string_view::npos)
            end = name.size();
        // Whole steps are compared, so a/../b is caught while a..b passes.
        if (name.substr(start, end - start) == u"..")
            return true;
        start = end + 1;
    }
    return false;
}
