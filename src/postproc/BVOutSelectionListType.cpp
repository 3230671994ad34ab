/*
 * Reports a selection list as simplex unless one selection is not; an empty list counts as
 * simplex.
 */
#include "postproc/BVOutSelectionListType.h"

bool BVOutSelectionListType::isSimplex() const
{
    for (int i = 0; i < count(); ++i)
        if (!(*this)[i].isSimplex())
            return false;
    return true;
}
