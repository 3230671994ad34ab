#pragma once
// One field name of a page area or subform with the occurrence numbers at which fields of that
// name stand; the page area or subform files them in a hash list by name.
#include "core/ListT.h"
#include "core/StringC.h"

class XDesign_FieldOccurrence
{
  public:
    const StringC& GetHashName() const { return name; }

    StringC name;
    ListT<int> occurrences;
};
