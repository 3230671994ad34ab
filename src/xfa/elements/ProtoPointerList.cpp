/*
 * Keeps the stack of prototype stores and a running total of copied elements, which removing
 * stores does not lower.
 */
#include "xfa/elements/ProtoPointerList.h"

#include "core/EventLogC.h"

void ProtoPointerList::push(XDesign_Proto* store)
{
    entries.AddNew().store = store;
}

void ProtoPointerList::pop()
{
    entries.RemoveEntry(entries.count() - 1);
}

void ProtoPointerList::truncate(int cells)
{
    // The second condition ends the loop for a negative `cells`.
    while (entries.count() > cells && entries.count() > 0)
        pop();
}

void ProtoPointerList::noteCopied(long long elements)
{
    // A total equal to the limit still passes.
    copied_ += elements;
    if (copied_ > copyLimit)
        SysLog.Exit2(-3000, StringC(u"Design '%1%': its prototype references copy more than %2% elements"),
                     StringC(u"Design '%1%': die Prototyp-Verweise kopieren mehr als %2% Elemente"), designName,
                     StringC(copyLimit, 10), StringC(), StringC());
}
