#include "outdoc/BVOutSelectionListType.h"

bool BVOutSelectionListType::isSimplex() const
{
    for (int i = 0; i < count(); ++i)
        if (!(*this)[i].isSimplex())
            return false;
    return true;
}

void BVOutSelectionListType::removeEmptySelections()
{
    for (int i = 0; i < count();) {
        if ((*this)[i].count() == 0)
            RemoveEntry(i);
        else
            ++i;
    }
}
