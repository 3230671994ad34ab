#include "xfa/elements/XDesign_TextEdit.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/WidgetReading.h"

void XDesign_TextEdit::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyWidgetElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    // Designs written by the legacy designer spell the attribute this way, and stored designs rely
    // on it; the XFA spelling "multiLine" is not read.
    applyWidgetSwitch(element.attributes.Find(u"mulitLine"), multiLine);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"border")
            border.set(child, stack);
    }
    readWidgetExtras(element, extras, stack);
}

void XDesign_TextEdit::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_TextEdit* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindTextEdit, XDESIGN_MISSING("textEdit", "TextEdit"))) {
        *this = *prototype;
        id.flush();
    }
}
