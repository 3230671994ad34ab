/*
 * Finds an equal make-up by walking back from the newest entry, else appends.
 */
#include "inserter/MaterialTypsListC.h"

MaterialTypsListC MTMM;

int MaterialTypsListC::findOrCreate(MaterialTypsC const& materials)
{
    for (int i = count() - 1; i >= 0; --i)
        if ((*this)[i] == materials)
            return i;
    Add(materials);
    return count() - 1;
}
