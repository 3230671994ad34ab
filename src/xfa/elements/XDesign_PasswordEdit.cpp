#include "xfa/elements/XDesign_PasswordEdit.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_PasswordEdit::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_PasswordEdit::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_PasswordEdit* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindPasswordEdit, XDESIGN_MISSING("passwordEdit", "PasswordEdit"))) {
        *this = *prototype;
        id.flush();
    }
}
