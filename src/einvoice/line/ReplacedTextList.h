#pragma once
// A positional text that stands for a whole list of texts (a characteristic's descriptions, a
// classification's names): the list is emptied, entries set earlier by path included, and holds
// the one text afterwards, at index 0 below its owner. The new entry is not registered.
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"

inline void ZUGFeRD_ReplaceTexts(ZUGFeRD_TextTypeSetC& list, const StringC& ownerPath, const StringC& name,
                                 const StringC& text)
{
    list.Flush();
    ZUGFeRD_TextTypeC* entry = list.AddNew();
    entry->setPath(ownerPath, name, 0);
    entry->set(text);
}
