#pragma once
// The one way every element class resolves its "use" reference against the prototype stack.
#include "core/StringC.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Proto.h"

// Writes the level-32 not-found error once per distinct text and run.
void reportMissingPrototype(const char16_t* english, const char16_t* german, const StringC& id);

// The prototype that `use` (its first code unit dropped) names among the stores of `stack`,
// newest store first; null after reporting the miss. A hit counts the elements the caller is
// about to copy against the stack's limit.
template <class T>
const T* findPrototype(const StringC& use, ProtoPointerList& stack,
                       const T* (XDesign_Proto::*find)(const StringC&) const, const char16_t* english,
                       const char16_t* german)
{
    StringC id;
    if (use.length() > 0)
        id.substring(use, 1, use.length() - 1);
    for (int i = stack.count() - 1; i >= 0; --i) {
        if (const T* found = (stack.at(i)->*find)(id)) {
            if constexpr (requires { found->countElements(); })
                stack.noteCopied(found->countElements());
            else
                stack.noteCopied(1);
            return found;
        }
    }
    reportMissingPrototype(english, german, id);
    return nullptr;
}

#define XDESIGN_MISSING(english, german)                                                                   \
    u"" english " protype '%1%' not found", u"Der Protype '%1%' vom Typ " german " konnte nicht gefunden werden"

class XML_Bit;
// Removes the filler text and the processing instructions directly under `element`.
void tidyElement(XML_Bit& element);
