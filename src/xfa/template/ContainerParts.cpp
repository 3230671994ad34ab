/*
 * Passes three walks over a finished template on to the direct children of one container; an
 * area's own methods call back into these functions, so the walk descends level by level.
 */
#include "xfa/template/ContainerParts.h"

void buildChildRefNames(XDesign_ChildList& children, const StringC& refName)
{
    for (int i = 0; i < children.count(); ++i)
        children[i].buildRefNames(refName);
}

bool anyChildTranspromo(const XDesign_ChildList& children)
{
    for (int i = 0; i < children.count(); ++i)
        if (children[i].existsTranspromoDefinitions())
            return true;
    return false;
}

long long countChildElements(const XDesign_ChildList& children)
{
    long long total = 0;
    for (int i = 0; i < children.count(); ++i)
        total += children[i].countElements();
    return total;
}
