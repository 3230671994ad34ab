#pragma once
// A set of id texts (the shipment plan and postage statement ids of an output file), kept in the
// order in which the ids were first added. The set owns its texts; no id is empty and no two are
// equal (exact comparison). A file holds a handful of ids, so look-ups walk the list.
#include "core/ListT.h"
#include "core/StringC.h"

class NumberSetC : public ListT<StringC>
{
  public:
    // Appends a copy of `id` unless it is empty or already in the set.
    void addID(const StringC& id);
    bool contains(const StringC& id) const;
    // The ids in set order, joined by "," without blanks; empty for an empty set.
    StringC getAsKommaSeparatedString() const;
};
