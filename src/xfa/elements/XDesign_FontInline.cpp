// A font written as inline text commands: the commands that turn one font into another, in the
// code the text layout's inline reader reads back.
#include "xfa/elements/XDesign_Font.h"

#include <cmath>

namespace {

// The reader's unit of a baseline shift, in points (a millimetre).
constexpr double kShiftUnit = 0.3527777777777778;
// A shift stored as a float from a whole number of units lies this close below it.
constexpr double kUnitSlack = 0.0001;
// Decimal colour components closer than this are the same.
constexpr double kComponentTolerance = 0.001;

StringC number(long long value)
{
    return StringC(value, 10);
}

// "\ul0." or "\ul" [db] [w] "." for one text line.
StringC lineCommand(const char16_t* command, int kind, int period)
{
    StringC text(u"\\");
    text += command;
    if (kind == 0)
        return text += u"0.";
    if (kind == 2)
        text += u"db";
    if (period != 0)
        text += u"w";
    return text += u".";
}

bool decimalsDiffer(double a, double b)
{
    return std::fabs(a - b) >= kComponentTolerance;
}

bool colorsDiffer(const BasicColorC& a, const BasicColorC& b)
{
    if (a.kind != b.kind || a.name != b.name)
        return true;
    switch (a.kind) {
    case ColorSpaceRGB:
        return a.red != b.red || a.green != b.green || a.blue != b.blue;
    case ColorSpaceGray:
        return a.red != b.red;
    case ColorSpaceCMYK:
        return decimalsDiffer(a.component1, b.component1) || decimalsDiffer(a.component2, b.component2) ||
               decimalsDiffer(a.component3, b.component3) || decimalsDiffer(a.component4, b.component4);
    case ColorSpaceLAB:
        return decimalsDiffer(a.component1, b.component1) || decimalsDiffer(a.component2, b.component2) ||
               decimalsDiffer(a.component3, b.component3);
    default:
        return false;
    }
}

// The size in tenths of a point, rounded at the thousandth and then truncated.
long long tenthsOf(float size)
{
    const double thousandths = std::floor(static_cast<double>(size) * 1000 + 0.5);
    return static_cast<long long>(thousandths / 100);
}

StringC shiftCommand(float shift)
{
    if (shift == 0)
        return StringC(u"\\up0.");
    const double units = static_cast<double>(shift) / kShiftUnit;
    if (shift > 0)
        return StringC(u"\\up") + number(static_cast<long long>(std::floor(units + 0.5))) + StringC(u".");
    return StringC(u"\\dn") + number(static_cast<long long>(std::trunc(-units + kUnitSlack))) + StringC(u".");
}

// The reader ends a command at a point or blank outside quotes, so such colour texts are quoted.
StringC colorCommand(const BasicColorC& color)
{
    const StringC text = color.toString();
    if (text.contains(u'.') || text.contains(u' '))
        return StringC(u"\\cn\"") + text + StringC(u"\".");
    return StringC(u"\\cn") + text + StringC(u".");
}

} // namespace

StringC XDesign_Font::toDeltaInlineString(const XDesign_Font& previous) const
{
    StringC delta;
    if (typeface != previous.typeface)
        delta += StringC(u"\\fn\"") + typeface + StringC(u"\".");
    if (size != previous.size)
        delta += StringC(u"\\fs") + number(tenthsOf(size)) + StringC(u".");
    if ((weight != 0) != (previous.weight != 0))
        delta += weight != 0 ? u"\\b." : u"\\b0.";
    if (underline != previous.underline)
        delta += lineCommand(u"ul", underline, underlinePeriod);
    if (overline != previous.overline)
        delta += lineCommand(u"ol", overline, overlinePeriod);
    if (lineThrough != previous.lineThrough)
        delta += lineCommand(u"sl", lineThrough, lineThroughPeriod);
    if ((posture != 0) != (previous.posture != 0))
        delta += posture != 0 ? u"\\i." : u"\\i0.";
    if (baselineShift != previous.baselineShift)
        delta += shiftCommand(baselineShift);
    if (colorsDiffer(textColor(), previous.textColor()))
        delta += colorCommand(textColor());
    return delta;
}
