#include "xfa/elements/XDesign_Stroke.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/ElementKeywords.h"

#include <cmath>

namespace
{
constexpr std::array<ElementKeyword, 9> kStrokeKeywords{{
    {u"solid", XDesign_StrokeSolid},
    {u"dashed", XDesign_StrokeDashed},
    {u"dotted", XDesign_StrokeDotted},
    {u"lowered", XDesign_StrokeLowered},
    {u"raised", XDesign_StrokeRaised},
    {u"etched", XDesign_StrokeEtched},
    {u"embossed", XDesign_StrokeEmbossed},
    {u"dashDot", XDesign_StrokeDashDot},
    {u"dashDotDot", XDesign_StrokeDashDotDot},
}};

constexpr double kComponentTolerance = 0.001;

bool near(double a, double b) { return std::fabs(a - b) < kComponentTolerance; }

// Same space and profile, RGB and gray numbers exactly, CMYK and Lab components within 0.001; a
// colour of any other space never draws alike.
bool colorsDrawAlike(const BasicColorC& a, const BasicColorC& b)
{
    if (a.kind != b.kind || !(a.name == b.name))
        return false;
    switch (a.kind) {
    case ColorSpaceRGB:
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    case ColorSpaceCMYK:
        return near(a.component1, b.component1) && near(a.component2, b.component2) &&
               near(a.component3, b.component3) && near(a.component4, b.component4);
    case ColorSpaceLAB:
        return near(a.component1, b.component1) && near(a.component2, b.component2) &&
               near(a.component3, b.component3);
    case ColorSpaceGray:
        return a.red == b.red;
    default:
        return false;
    }
}

// The dash pattern of a dashed kind for the width: dash 3t, dot t, gap 2t, joined by blanks.
StringC dashPattern(int stroke, float width)
{
    const StringC dash(width * 3.0f);
    const StringC dot(width);
    const StringC gap(width + width);
    StringC pattern;
    auto add = [&](const StringC& part) {
        if (pattern.length() > 0)
            pattern += u" ";
        pattern += part;
    };
    switch (stroke) {
    case XDesign_StrokeDashed:
        add(dash), add(gap);
        break;
    case XDesign_StrokeDotted:
        add(dot), add(gap);
        break;
    case XDesign_StrokeDashDot:
        add(dash), add(gap), add(dot), add(gap);
        break;
    default: // dashDotDot
        add(dash), add(gap), add(dot), add(gap), add(dot), add(gap);
        break;
    }
    return pattern;
}
} // namespace

XDesign_Stroke::XDesign_Stroke() : thickness(defaultThickness()) {}

float XDesign_Stroke::defaultThickness() { return static_cast<float>(GlPDFSettings.strokeThickness); }

void XDesign_Stroke::applyStroke(PDFFileC& pdf, float width) const
{
    PDFlibAdapter& kit = pdf.getAdapter();
    switch (stroke) {
    case XDesign_StrokeSolid:
        kit.clear_dasharray();
        break;
    case XDesign_StrokeDashed:
    case XDesign_StrokeDotted:
    case XDesign_StrokeDashDot:
    case XDesign_StrokeDashDotDot:
        kit.set_dasharray(dashPattern(stroke, width).view());
        break;
    default: // the three-dimensional kinds keep the pattern in force
        break;
    }
    color.applyStroke(pdf);
    if (static_cast<double>(width) < kSmallestStrokeLength)
        throw EventLogExceptionC(-12001, StringC(u"error in stroke definition: wrong Thickness"),
                                 StringC(u"Fehler in der Definition von Strokes: Falsche Thickness"), StringC(),
                                 StringC(), StringC(), StringC());
    pdf.setlinewidth(width);
}

bool XDesign_Stroke::isStrokeEqual(const XDesign_Stroke& other) const
{
    return presence == other.presence && thickness == other.thickness &&
           colorsDrawAlike(color.color, other.color.color) && stroke == other.stroke;
}

void XDesign_Stroke::readPresence(const StringC& value) { applyElementKeyword(kPresenceKeywords, value, presence); }

void XDesign_Stroke::readStroke(const StringC& value) { applyElementKeyword(kStrokeKeywords, value, stroke); }

void XDesign_Stroke::readChildren(XML_Bit& element, ProtoPointerList& stack)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"color")
            color.set(child, stack);
        else if (child.name == u"extras")
            readExtrasOfElement(extras, element, stack);
    }
}

void XDesign_Stroke::readLength(const StringC& value, float& length)
{
    if (value.length() > 0)
        length = value.convert2pt(StringC::MeasureInch);
}
