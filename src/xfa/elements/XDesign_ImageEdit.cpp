/*
 * Reads the image widget of a ui by copying the prototype named by "use" first and then reading
 * the element's own id and extras, since the copy replaces the whole object and would discard
 * anything read earlier.
 */
#include "xfa/elements/XDesign_ImageEdit.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/WidgetReading.h"

void XDesign_ImageEdit::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyWidgetElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    readWidgetExtras(element, extras, stack);
}

void XDesign_ImageEdit::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_ImageEdit* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindImageEdit, XDESIGN_MISSING("imageEdit", "ImageEdit"))) {
        *this = *prototype;
        id.flush();
    }
}
