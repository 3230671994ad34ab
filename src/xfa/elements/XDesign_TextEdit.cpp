#include "xfa/elements/XDesign_TextEdit.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_TextEdit::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
}

void XDesign_TextEdit::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_TextEdit* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindTextEdit, XDESIGN_MISSING("textEdit", "TextEdit"))) {
        *this = *prototype;
        id.flush();
    }
}
