/*
 * Keeps element pointers in one array where the position is the ID; `set` and `forget` both look
 * an element up through `find`, which answers null for an unknown and a cleared ID alike.
 */
#include "einvoice/core/ZUGFeRD_BasicObjectsC.h"

#include "einvoice/core/IBasicObject.h"
#include "einvoice/core/ZUGFeRD_ExceptionC.h"

ZUGFeRD_BasicObjectsC::ZUGFeRD_BasicObjectsC() : ListTAbstractionC(kDefaultGrowthStep) {}

ZUGFeRD_BasicObjectsC::~ZUGFeRD_BasicObjectsC()
{
    releaseArray(items_);
}

int ZUGFeRD_BasicObjectsC::add(IBasicObject* element)
{
    return insertSlot(items_, count(), element);
}

IBasicObject* ZUGFeRD_BasicObjectsC::find(int id) const
{
    if (id < 0 || id >= count())
        return nullptr;
    return static_cast<IBasicObject*>(items_[id]);
}

int ZUGFeRD_BasicObjectsC::set(int id, const ZUGFeRD_URLsC& path, const ListT<StringC>& values)
{
    IBasicObject* element = find(id);
    if (element == nullptr)
        throw ZUGFeRD_ExceptionC(EInvoiceError::InvalidId, StringC(id, 10));
    return element->set(path, values, StringC(), StringC(), -1);
}

// The element is compared because IDs start again at 0 after `clear`: an old element still holding
// ID 0 must not clear the slot of the new element 0.
void ZUGFeRD_BasicObjectsC::forget(int id, const IBasicObject* element)
{
    if (find(id) == element)
        items_[id] = nullptr;
}
