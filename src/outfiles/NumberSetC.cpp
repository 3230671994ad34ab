/*
 * Ids are filtered for blanks and repeats on insertion by a linear search, so joining them needs
 * no further checks.
 */
#include "outfiles/NumberSetC.h"

void NumberSetC::addID(const StringC& id)
{
    if (id.is_null() || contains(id))
        return;
    Add(id);
}

bool NumberSetC::contains(const StringC& id) const
{
    for (int i = 0; i < count(); ++i) {
        if ((*this)[i] == id)
            return true;
    }
    return false;
}

StringC NumberSetC::getAsKommaSeparatedString() const
{
    StringC joined;
    for (int i = 0; i < count(); ++i) {
        // The comma goes before each id except the first, so "12" and "7" give "12,7".
        if (i > 0)
            joined.append(u',');
        joined.append((*this)[i]);
    }
    return joined;
}
