#include "core/EntityExchange.h"

#include "core/EntityTable.h"

namespace {

// Unit-by-unit order of two NUL-terminated names, the terminator included, so that only a whole
// name matches ("amp" is not "amp;").
int compareNames(const char16_t* a, const char16_t* b)
{
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

} // namespace

char16_t EntityExchange(const char16_t* name)
{
    if (name == nullptr)
        return 0;
    int low = 0;
    int high = EntityNamesSize - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const int order = compareNames(name, EntityNames[middle].name);
        if (order == 0)
            return EntityNames[middle].value;
        if (order > 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return 0;
}
