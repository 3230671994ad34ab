/*
 * Reads a password widget in layers: a prototype named by "use" replaces the whole object first,
 * then the element's own attributes and extras go on top.
 */
#include "xfa/elements/XDesign_PasswordEdit.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/WidgetReading.h"

void XDesign_PasswordEdit::init()
{
    passwordChar = StringC(u"*");
}

void XDesign_PasswordEdit::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyWidgetElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    // Assigned even when the attribute is absent, whereas an absent passwordChar keeps the
    // character already there, from the prototype or from init.
    id = element.attributes.Find(u"id");
    // One UTF-16 code unit: the rest of a longer value is dropped.
    if (const StringC& mask = element.attributes.Find(u"passwordChar"); mask.length() > 0)
        passwordChar = StringC(mask.view().substr(0, 1));
    readWidgetExtras(element, extras, stack);
}

void XDesign_PasswordEdit::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_PasswordEdit* prototype = findPrototype(
            use, stack, &XDesign_Proto::FindPasswordEdit, XDESIGN_MISSING("passwordEdit", "PasswordEdit"))) {
        *this = *prototype;
        id.flush();
    }
}
