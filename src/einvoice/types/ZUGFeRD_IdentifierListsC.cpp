/*
 * Hands path values for the identifier and text lists to the shared setEntries with spreading on;
 * the index is ignored.
 */
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"

int ZUGFeRD_IDTypeSetC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                            const StringC& name, int)
{
    return setEntries(path, values, parentPath, name, /*spreads=*/true);
}

int ZUGFeRD_TextTypeSetC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                              const StringC& name, int)
{
    return setEntries(path, values, parentPath, name, /*spreads=*/true);
}

void ZUGFeRD_TextTypeSetC::set(const StringC& text)
{
    // Entry 0 must exist before it is written; in a longer list the others stay untouched.
    if (count() == 0)
        AddNew();
    (*this)[0].set(text);
}
