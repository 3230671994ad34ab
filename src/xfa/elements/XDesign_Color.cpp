#include "xfa/elements/XDesign_Color.h"

#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Extras.h"

XDesign_Color::XDesign_Color() = default;
XDesign_Color::XDesign_Color(const XDesign_Color& other) = default;
XDesign_Color& XDesign_Color::operator=(const XDesign_Color& other) = default;
XDesign_Color::~XDesign_Color() = default;

XDesign_Color::XDesign_Color(XML_Bit& element, ProtoPointerList& stack)
{
    set(element, stack);
}

void XDesign_Color::init()
{
    color = BasicColorC();
    id.flush();
    extras.Flush();
}

void XDesign_Color::set(XML_Bit& element, ProtoPointerList& stack)
{
    element.KillFillTextBits(true);
    element.KillPI(true);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    const StringC& target = element.attributes.Find(u"targetValue");
    color.set(target.length() > 0 ? target : element.attributes.Find(u"value"), ColorSpaceAuto);
    StringC space = element.attributes.Find(u"cSpace");
    color.name = space.to_upper();
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement || child.name != u"extras")
            continue;
        if (extras.count() == 0)
            extras.AddNew();
        // The record is read from the colour element itself, as the other graphic elements do.
        extras[0].set(element, stack);
    }
}

void XDesign_Color::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Color* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindColor, XDESIGN_MISSING("color", "Color"))) {
        *this = *prototype;
        id.flush();
    }
}

// The output file's overload for a template colour: it sets the colour the element holds.
void PDFFileC::set_color(const XDesign_Color& color, int type)
{
    set_color(color.color, type);
}
