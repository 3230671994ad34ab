// Painting a fill: a colour for solid fills and mixed stipples, else a shading pattern (gradients)
// or an uncoloured tiling pattern (hatches, stipples) built through the kit once per output file
// and kept in the file's cache under a name of the kind, its colours, the rectangle (gradients)
// and the transformation matrix. Hatch and stipple patterns are uncoloured: one serves every
// colour, which is set just before the pattern.
#include "xfa/elements/XDesign_Fill.h"

#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "core/FixedDecimalText.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFFileColorsC.h"
#include "pdfout/PDFResourceCaches.h"
#include "pdfout/PDFlibAdapter.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace {
constexpr double kSmallestPatternLength = 0.0001;

[[noreturn]] void throwPatternError(int number, const char16_t* english, const char16_t* german)
{
    throw EventLogExceptionC(number, StringC(english), StringC(german), StringC(), StringC(), StringC(),
                             StringC());
}

// The four values the kit takes for a shading's end colour, by the colour's space.
struct ShadingColor
{
    double c[4];
};

ShadingColor shadingColor(const BasicColorC& color)
{
    switch (color.kind) {
    case ColorSpaceCMYK:
        return {
            {color.component1 / 100, color.component2 / 100, color.component3 / 100, color.component4 / 100}};
    case ColorSpaceLAB:
        return {{color.component1, color.component2, color.component3, 0}};
    case ColorSpaceGray:
        return {{color.red / 255.0, 0, 0, 0}};
    default:
        return {{color.red / 255.0, color.green / 255.0, color.blue / 255.0, 0}};
    }
}

struct Point
{
    double x;
    double y;
};

Point mapped(const double (&m)[6], float x, float y)
{
    return {m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]};
}

// A number as StringC(double) writes it ("%f", trailing zeros removed but one after the point),
// appended without a StringC of its own: a gradient's name takes ten of them at every use.
void appendNumberText(std::u16string& name, double value)
{
    if (!std::isfinite(value)) {
        name += StringC(value).view();
        return;
    }
    char text[fixed_decimal::kBufferSize];
    const char* const begin = text;
    const char* end = fixed_decimal::write(text, value, 6);
    while (end[-1] == '0' && end[-2] != '.')
        --end;
    name.append(begin, end);
}

void appendNumbers(std::u16string& name, char16_t open, std::initializer_list<double> numbers, char16_t close)
{
    name += open;
    const char16_t* separator = u"";
    for (const double number : numbers) {
        name += separator;
        appendNumberText(name, number);
        separator = u":";
    }
    name += close;
}

// One line of a hatch or a stipple dot, its own path.
void strokeLine(PDFlibAdapter& kit, double x0, double y0, double x1, double y1)
{
    kit.moveto(x0, y0);
    kit.lineto(x1, y1);
    kit.stroke();
}

int buildLinear(PDFFileC& file, const XDesign_Color& start, const XDesign_Linear& linear, float x, float y,
                float w, float h, const double (&ctm)[6])
{
    if (linear.color.color.kind != start.color.kind)
        throwPatternError(
            -12004, u"error in pattern definition: the two linear shading colors have different color models",
            u"Fehler in der Definition von Pattern: die beiden Linear-Shading-Farben haben "
            u"unterschiedliche Farbmodelle");
    Point from{}, to{};
    switch (linear.type) {
    case 1: // toBottom
        from = mapped(ctm, x, y + h), to = mapped(ctm, x, y);
        break;
    case 2: // toLeft
        from = mapped(ctm, x + w, y), to = mapped(ctm, x, y);
        break;
    case 3: // toTop
        from = mapped(ctm, x, y), to = mapped(ctm, x, y + h);
        break;
    default: // toRight
        from = mapped(ctm, x, y), to = mapped(ctm, x + w, y);
        break;
    }
    // The kit takes the start colour of a shading from the current fill colour.
    start.applyFillStroke(file);
    const ShadingColor end = shadingColor(linear.color.color);
    PDFlibAdapter& kit = file.getAdapter();
    const int shading =
        kit.shading(u"axial", from.x, from.y, to.x, to.y, end.c[0], end.c[1], end.c[2], end.c[3], u"");
    return kit.shading_pattern(shading, u"");
}

int buildRadial(PDFFileC& file, const XDesign_Color& start, const XDesign_Radial& radial, float x, float y,
                float w, float h, const double (&ctm)[6])
{
    if (radial.color.color.kind != start.color.kind)
        throwPatternError(
            -12005, u"error in pattern definition: the two radial shading colors have different color models",
            u"Fehler in der Definition von Pattern: die beiden Radial-Shading-Farben haben "
            u"unterschiedliche Farbmodelle");
    const Point centre = mapped(ctm, x + w * 0.5f, y + h * 0.5f);
    const double halfW = w / 2.0;
    const double halfH = h / 2.0;
    const StringC r(std::sqrt(halfW * halfW + halfH * halfH));
    StringC options;
    if (radial.type == 1) { // toCenter
        options = u"r0=";
        options += r;
        options += u" r1=0";
    } else {
        options = u"r0=0 r1=";
        options += r;
    }
    start.applyFillStroke(file);
    const ShadingColor end = shadingColor(radial.color.color);
    PDFlibAdapter& kit = file.getAdapter();
    const int shading = kit.shading(u"radial", centre.x, centre.y, centre.x, centre.y, end.c[0], end.c[1],
                                    end.c[2], end.c[3], options.view());
    return kit.shading_pattern(shading, u"");
}

int buildHatch(PDFFileC& file, int type)
{
    const float size = static_cast<float>(GlPDFSettings.patternSize);
    const float thickness = static_cast<float>(GlPDFSettings.patternStrokeThickness);
    // Tested before the pattern is begun, so that a refusal leaves no open pattern in the kit.
    if (static_cast<double>(thickness) < kSmallestPatternLength)
        throwPatternError(-12001, u"error in tiling pattern definition: wrong PatternStrokeThickness",
                          u"Fehler in der Definition von Tiling Pattern: Falsche PatternStrokeThickness");
    PDFlibAdapter& kit = file.getAdapter();
    const int handle = kit.begin_pattern_painttype_uncolored(size, size);
    kit.setlinewidth(thickness);
    kit.set_graphics_option(u"linecap=butt");
    const double s = size;
    const double h = size * 0.5f;
    // Lines beyond the cell are cut by it; their parts make the hatching run on across cells.
    switch (type) {
    case 1: // horizontal
        strokeLine(kit, 0, h, s, h);
        break;
    case 2: // vertical
        strokeLine(kit, h, 0, h, s);
        break;
    case 3: // diagonalLeft
        strokeLine(kit, 0, s, s, 0);
        strokeLine(kit, 0, 2 * s, 2 * s, 0);
        strokeLine(kit, -s, s, s, -s);
        break;
    case 4: // diagonalRight
        strokeLine(kit, 0, 0, s, s);
        strokeLine(kit, -s, 0, s, 2 * s);
        strokeLine(kit, 0, -s, 2 * s, s);
        break;
    case 5: // crossDiagonal
        strokeLine(kit, 0, s, s, 0);
        strokeLine(kit, 0, 0, s, s);
        break;
    default: // crossHatch
        strokeLine(kit, 0, h, s, h);
        strokeLine(kit, h, 0, h, s);
        break;
    }
    kit.end_pattern();
    return handle;
}

// The dot masks of the four stipple densities: rows from the bottom, bit 3 the left column.
constexpr unsigned char kStippleMasks[4][4] = {
    {0b1000, 0b0010, 0b1000, 0b0010},
    {0b1010, 0b0101, 0b1010, 0b0101},
    {0b1110, 0b1011, 0b1101, 0b0111},
    {0b1111, 0b1111, 0b1111, 0b1111},
};

int buildStipple(PDFFileC& file, int rate)
{
    const float t = static_cast<float>(GlPDFSettings.stipplePointSize);
    if (static_cast<double>(t) < kSmallestPatternLength)
        throwPatternError(-12001, u"error in stipple pattern definition: wrong StipplePointSize",
                          u"Fehler in der Definition von Stipple Pattern: Falsche StipplePointSize");
    PDFlibAdapter& kit = file.getAdapter();
    const int handle = kit.begin_pattern_painttype_uncolored(4 * t, 4 * t);
    kit.setlinewidth(t);
    kit.set_graphics_option(u"linecap=butt");
    // With line width t and butt caps each dot fills its square of the 4 by 4 grid exactly.
    if (const int level = XDesign_Stipple::levelOf(rate); level >= 0) {
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                if (kStippleMasks[level][row] & (0b1000 >> column)) {
                    const double y = (2 * row + 1) * t / 2.0;
                    strokeLine(kit, column * t, y, (column + 1) * t, y);
                }
    }
    kit.end_pattern();
    return handle;
}
} // namespace

bool XDesign_Fill::mixedStippleColor(XDesign_Color& mixed) const
{
    const BasicColorC& dots = stipple.color.color;
    const BasicColorC& ground = color.color;
    if (dots.kind != ground.kind)
        return false;
    const float weight =
        static_cast<float>(stipple.rate) * static_cast<float>(GlPDFSettings.stippleWeight) / 100.0f;
    switch (dots.kind) {
    case ColorSpaceRGB:
        mixed = stipple.color.mixColors(color, weight);
        return true;
    case ColorSpaceGray:
        // A gray level mixes as the red number of an RGB colour does.
        mixed = stipple.color.mixColors(color, weight);
        mixed.color.kind = ColorSpaceGray;
        mixed.color.green = mixed.color.blue = 0;
        return true;
    case ColorSpaceCMYK: {
        // Inks are darknesses already: the two are added and scaled.
        mixed = XDesign_Color();
        mixed.color.kind = ColorSpaceCMYK;
        mixed.color.name = dots.name;
        mixed.color.component1 = (dots.component1 + ground.component1) * weight;
        mixed.color.component2 = (dots.component2 + ground.component2) * weight;
        mixed.color.component3 = (dots.component3 + ground.component3) * weight;
        mixed.color.component4 = (dots.component4 + ground.component4) * weight;
        return true;
    }
    default:
        return false;
    }
}

bool XDesign_Fill::paintsBackgroundFirst() const
{
    if (fillType == XDesign_FillPattern)
        return true;
    if (fillType != XDesign_FillStipple)
        return false;
    XDesign_Color mixed;
    return !GlPDFSettings.stippleAsMixedColor || !mixedStippleColor(mixed);
}

void XDesign_Fill::applyBackround(PDFFileC& file) const
{
    if (fillType == XDesign_FillPattern || fillType == XDesign_FillStipple)
        color.applyFill(file);
}

void XDesign_Fill::applyForFont(PDFFileC& file) const
{
    color.applyFill(file);
}

void XDesign_Fill::apply(PDFFileC& file, float x, float y, float width, float height) const
{
    if (fillType == XDesign_FillNone)
        return;
    if (fillType == XDesign_FillSolid) {
        color.applyFill(file);
        return;
    }
    if (fillType == XDesign_FillStipple && GlPDFSettings.stippleAsMixedColor) {
        XDesign_Color mixed;
        if (mixedStippleColor(mixed)) {
            mixed.applyFill(file);
            return;
        }
    }
    // The name is built from what the fill holds now: a fill changed after reading (a border's
    // style attributes) must not find the pattern of what it was.
    std::u16string text(kindName().view());
    const bool gradient = fillType == XDesign_FillLinear || fillType == XDesign_FillRadial;
    if (gradient)
        appendNumbers(text, u'{', {x, y, width, height}, u'}');
    PDFlibAdapter& kit = file.getAdapter();
    double ctm[6];
    static constexpr const char16_t* kCtmKeys[6] = {u"ctm_a", u"ctm_b", u"ctm_c",
                                                    u"ctm_d", u"ctm_e", u"ctm_f"};
    for (int i = 0; i < 6; ++i)
        ctm[i] = kit.get_option(kCtmKeys[i], u"");
    appendNumbers(text, u'[', {ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]}, u']');
    const StringC name(text);

    int handle = -1;
    if (const ShadingPatternLinkC* cached = file.shading_patterns.Find(name)) {
        handle = cached->pattern_handle;
    } else {
        handle = buildPaint(file, x, y, width, height, ctm);
        file.shading_patterns.AddAsPointer(std::make_unique<ShadingPatternLinkC>(name, handle));
    }
    if (handle == -1)
        return;
    if (fillType == XDesign_FillPattern)
        pattern.color.applyFill(file);
    else if (fillType == XDesign_FillStipple)
        stipple.color.applyFill(file);
    kit.setcolor(u"fill", u"pattern", handle, 0, 0, 0);
    // The kit's fill colour is now the pattern: the next colour anyone sets must be written again.
    file.undefine_color(FST_FILL);
}

int XDesign_Fill::buildPaint(PDFFileC& file, float x, float y, float width, float height,
                             const double (&ctm)[6]) const
{
    switch (fillType) {
    case XDesign_FillLinear:
        return buildLinear(file, color, linear, x, y, width, height, ctm);
    case XDesign_FillRadial:
        return buildRadial(file, color, radial, x, y, width, height, ctm);
    case XDesign_FillPattern:
        return buildHatch(file, pattern.type);
    default:
        return buildStipple(file, stipple.rate);
    }
}
