#include "xfa/elements/XDesign_Color.h"

#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFFileColorsC.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Extras.h"

#include <cmath>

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
    const StringC& value = target.length() > 0 ? target : element.attributes.Find(u"value");
    const StringC& space = element.attributes.Find(u"cSpace");
    if (value.length() > 0) {
        // A value brings its own profile: the one of "cSpace", none when that is absent.
        color.set(value, ColorSpaceAuto);
        color.name = space;
        color.name.to_upper();
    } else {
        // Without a value of its own a colour keeps what its prototype gave it; without either it
        // is black.
        if (use.length() == 0)
            color = BasicColorC();
        if (space.length() > 0) {
            color.name = space;
            color.name.to_upper();
        }
    }
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"extras")
            readExtrasOfElement(extras, element, stack);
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

void XDesign_Color::applyFill(PDFFileC& pdf) const
{
    pdf.set_color(*this, FST_FILL);
}

void XDesign_Color::applyStroke(PDFFileC& pdf) const
{
    pdf.set_color(*this, FST_STROKE);
}

void XDesign_Color::applyFillStroke(PDFFileC& pdf) const
{
    pdf.set_color(*this, FST_FILLSTROKE);
}

void XDesign_Color::applyReset(PDFFileC& pdf) const
{
    pdf.set_color(BasicColorC(), FST_FILL);
}

namespace {
// White less both darknesses, scaled: the product in single precision, the difference rounded down.
int mixComponent(int a, int b, float factor)
{
    const float darkness = static_cast<float>(510 - a - b) * factor;
    return static_cast<int>(std::floor(255.0 - static_cast<double>(darkness)));
}
} // namespace

XDesign_Color XDesign_Color::mixColors(const XDesign_Color& other, float factor) const
{
    XDesign_Color mixed;
    mixed.color.red = mixComponent(color.red, other.color.red, factor);
    mixed.color.green = mixComponent(color.green, other.color.green, factor);
    mixed.color.blue = mixComponent(color.blue, other.color.blue, factor);
    mixed.color.name = color.name;
    return mixed;
}

// The output file's overload for a template colour: it sets the colour the element holds.
void PDFFileC::set_color(const XDesign_Color& color, int type)
{
    set_color(color.color, type);
}
