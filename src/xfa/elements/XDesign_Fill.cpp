#include "xfa/elements/XDesign_Fill.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ProtoUse.h"

void XDesign_Fill::set(XML_Bit& element, ProtoPointerList& stack)
{
    element.KillFillTextBits(true);
    element.KillPI(true);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    const StringC& shown = element.attributes.Find(u"presence");
    if (shown == u"visible")
        presence = 0;
    else if (shown == u"invisible")
        presence = 1;
    else if (shown == u"hidden")
        presence = 2;
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        const StringC& n = child.name;
        if (n == u"color") {
            color.set(child, stack);
        } else if (n == u"linear") {
            fillType = XDesign_FillLinear;
            linear.set(child, stack);
        } else if (n == u"pattern") {
            fillType = XDesign_FillPattern;
            pattern.set(child, stack);
        } else if (n == u"radial") {
            fillType = XDesign_FillRadial;
            radial.set(child, stack);
        } else if (n == u"solid") {
            fillType = XDesign_FillSolid;
            solid.set(child, stack);
        } else if (n == u"stipple") {
            fillType = XDesign_FillStipple;
            stipple.set(child, stack);
        }
    }
    if (fillType == XDesign_FillNone)
        fillType = XDesign_FillSolid;
}

void XDesign_Fill::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Fill* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindFill, XDESIGN_MISSING("fill", "Fill"))) {
        *this = *prototype;
        id.flush();
    }
}
