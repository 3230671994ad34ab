/*
 * Hands out layout-area numbers and resolves them again; a number is the position of its reference
 * in the list.
 */
#include "transpromo/TP_LayoutAreaRefListC.h"

#include <memory>

#include "transpromo/TP_LayoutAreaC.h"

TP_LayoutAreaRefListC GlTP_LayoutAreaRefList;

void TP_LayoutAreaRefListC::findOrCreate(TP_LayoutAreaC& area)
{
    if (area.refIndex >= 0 && area.refIndex < references_.count()) {
        references_[area.refIndex].point(area);
        return;
    }
    // The count before the append is the new position: the first area gets 0, the next 1.
    area.refIndex = references_.count();
    references_.AddAsPointer(std::make_unique<TP_LayoutAreaReferenceIDC>(area));
}

TP_LayoutAreaC& TP_LayoutAreaRefListC::getLayoutArea(int index)
{
    // One object serves all failed look-ups, so a caller that changed it would change the answer
    // for the others.
    static TP_LayoutAreaC empty;
    if (index < 0 || index >= references_.count() || references_[index].getLayoutArea() == nullptr)
        return empty;
    return *references_[index].getLayoutArea();
}
