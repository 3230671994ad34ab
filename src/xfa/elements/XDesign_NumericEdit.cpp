/*
 * Reads the numeric widget of a ui: a prototype named by "use" replaces the whole object first,
 * and only then are the element's own id and extras read, so that the copy cannot overwrite them.
 */
#include "xfa/elements/XDesign_NumericEdit.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/WidgetReading.h"

void XDesign_NumericEdit::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyWidgetElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    readWidgetExtras(element, extras, stack);
}

void XDesign_NumericEdit::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_NumericEdit* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindNumericEdit, XDESIGN_MISSING("numericEdit", "NumericEdit"))) {
        *this = *prototype;
        id.flush();
    }
}
