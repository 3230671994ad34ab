/*
 * Holds the reading steps that widgets share: tidying, switches and extras.
 */
#include "xfa/elements/WidgetReading.h"

#include "core/XML_Bit.h"
#include "xfa/elements/XDesign_Extras.h"

void tidyWidgetElement(XML_Bit& element)
{
    // Here `true` reaches every depth, unlike the `false` in `tidyElement`.
    element.KillFillTextBits(true);
    element.KillPI(true);
}

void applyWidgetSwitch(const StringC& value, bool& member)
{
    if (value.view() == u"1")
        member = true;
    else if (value.view() == u"0")
        member = false;
}

void readWidgetExtras(XML_Bit& element, ListT<XDesign_Extras>& extras, ProtoPointerList& stack)
{
    // Several "extras" children are read in document order into the same list.
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"extras")
            readExtrasChild(extras, child, stack);
    }
}
