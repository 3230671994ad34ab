/*
 * Turns a stroke into line state of the output file, compares two strokes, and supplies the
 * reading helpers for classes built on it. applyStroke takes its pattern from dashLengths and
 * sends pattern, colour and width in that order; a kind without a pattern of its own inherits the
 * one set before. The thickness comes from the global PDF settings when a stroke is constructed,
 * so later changes to them do not reach existing strokes.
 */
#include "xfa/elements/XDesign_Stroke.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFGraphicStates.h"
#include "xfa/elements/ElementKeywords.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {
// The array size is written out: a new keyword needs a larger number, and a number above the row
// count would add rows with an empty keyword.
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

// The bound itself is excluded: 0.5 and 0.5004 are near, 0.5 and 0.502 are not.
bool near(double a, double b)
{
    return std::fabs(a - b) < kComponentTolerance;
}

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
    // In such a space even a colour compared with itself gives false, so a stroke using it is not
    // equal to its own copy.
    default:
        return false;
    }
}

// The dash and gap lengths of a kind for the width: dash 3t, dot t, gap 2t; the count, 0 for a
// solid line, -1 for the three-dimensional kinds, which keep the pattern in force.
int dashLengths(int stroke, float width, float (&lengths)[PDFFileStateC::kMostDashes])
{
    // For a width of 0.5 the dash is 1.5, the dot 0.5 and the gap 1, so dashDot gives 1.5, 1, 0.5,
    // 1 and a count of 4.
    const float dash = width * 3.0f;
    const float dot = width;
    const float gap = width + width;
    auto put = [&](std::initializer_list<float> values) {
        // The copy checks no bound. The longest list below has six values, so kMostDashes must be
        // at least 6.
        std::copy(values.begin(), values.end(), lengths);
        return static_cast<int>(values.size());
    };
    switch (stroke) {
    case XDesign_StrokeSolid:
        return 0;
    case XDesign_StrokeDashed:
        return put({dash, gap});
    case XDesign_StrokeDotted:
        return put({dot, gap});
    case XDesign_StrokeDashDot:
        return put({dash, gap, dot, gap});
    case XDesign_StrokeDashDotDot:
        return put({dash, gap, dot, gap, dot, gap});
    default:
        return -1;
    }
}
} // namespace

XDesign_Stroke::XDesign_Stroke() : thickness(defaultThickness()) {}

float XDesign_Stroke::defaultThickness()
{
    return static_cast<float>(GlPDFSettings.strokeThickness);
}

void XDesign_Stroke::applyStroke(PDFFileC& pdf, float width) const
{
    float lengths[PDFFileStateC::kMostDashes];
    const int count = dashLengths(stroke, width, lengths);
    // A solid line still makes the call, with count 0, or an earlier dash pattern would stay in
    // force. With 0 or -1 nothing was written to lengths, so only the count may be relied on.
    if (count >= 0)
        pdf.setdasharray(lengths, count);
    color.applyStroke(pdf);
    if (static_cast<double>(width) < kSmallestStrokeLength)
        throw EventLogExceptionC(-12001, StringC(u"error in stroke definition: wrong Thickness"),
                                 StringC(u"Fehler in der Definition von Strokes: Falsche Thickness"),
                                 StringC(), StringC(), StringC(), StringC());
    pdf.setlinewidth(width);
}

bool XDesign_Stroke::isStrokeEqual(const XDesign_Stroke& other) const
{
    // Thickness is compared exactly, while some colours have a tolerance. given and extras take no
    // part.
    return presence == other.presence && thickness == other.thickness &&
           colorsDrawAlike(color.color, other.color.color) && stroke == other.stroke;
}

void XDesign_Stroke::readPresence(const StringC& value)
{
    applyElementKeyword(kPresenceKeywords, value, presence);
}

void XDesign_Stroke::readStroke(const StringC& value)
{
    applyElementKeyword(kStrokeKeywords, value, stroke);
}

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
    // A bare 0.5 is taken as inches and gives 36 points.
    if (value.length() > 0)
        length = value.convert2pt(StringC::MeasureInch);
}
