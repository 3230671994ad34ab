#pragma once
// The second positional value of the elements whose first value is an identifier with a scheme
// (the electronic address, the legal organisation): it turns the pair into identifier and scheme,
// the first value then taken whole, separator included.
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

inline void ZUGFeRD_TakeIdentifierWithScheme(ZUGFeRD_schemeIDTypeC& identifier, const ListT<StringC>& values,
                                             const StringC& parentPath, const char16_t* pathName)
{
    if (values.count() < 2 || values[1].is_null())
        return;
    identifier.set(values[0], values[1]);
    identifier.setPath(parentPath, StringC(pathName), -1);
}
