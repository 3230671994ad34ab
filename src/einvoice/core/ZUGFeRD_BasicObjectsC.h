#pragma once
// The element registry of a document: element IDs are positions in the order of registration. The
// registry borrows its elements, never owns or deletes one; every element belongs to its parent or
// its list. An element deleted while registered clears its slot, and the position stays taken, so
// the IDs of the other elements do not move and the cleared ID answers as unknown.
#include "core/ListT.h"
#include "core/StringC.h"

class IBasicObject;
class ZUGFeRD_URLsC;

class ZUGFeRD_BasicObjectsC : private ListTAbstractionC
{
  public:
    ZUGFeRD_BasicObjectsC();
    ~ZUGFeRD_BasicObjectsC();

    // Appends the element and returns its position, the element's ID.
    int add(IBasicObject* element);
    // `set` on the element registered under `id`, with an empty parent path and name (its path is
    // fixed already). -5664 when no element answers to the ID.
    int set(int id, const ZUGFeRD_URLsC& path, const ListT<StringC>& values);
    // Clears the slot of `id` when it still holds `element`.
    void forget(int id, const IBasicObject* element);
    // Forgets every element without deleting any; IDs start again at 0.
    void clear() { setCount(0); }
    // The element under `id`, or null for an unknown or cleared ID.
    IBasicObject* find(int id) const;

    using ListTAbstractionC::count;

  private:
    void** items_ = nullptr;
};
