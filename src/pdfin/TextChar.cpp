/*
 * Sets up a character record with an ordered box and compares records by their left or top edge
 * for sorting.
 */
#include "pdfin/TextChar.h"

#include <utility>

namespace pdfin {
namespace {

int compare(double a, double b)
{
    // Equal values give 0, and so does a NaN on either side.
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

TextChar::TextChar(char32_t c_, int charPos_, int charLen_, Box box, int rot_, double rotationAngle_,
                   bool clipped_, bool invisible_, TextFontInfo* font_, double fontSize_, Color color)
    : c(c_), charPos(charPos_), charLen(charLen_), rot(static_cast<std::uint8_t>(rot_)), clipped(clipped_ ? 1 : 0),
      invisible(invisible_ ? 1 : 0), xMin(box.xMin), yMin(box.yMin), xMax(box.xMax), yMax(box.yMax),
      fontSize(fontSize_), rotationAngle(rotationAngle_), font(font_), colorR(color.r), colorG(color.g),
      colorB(color.b)
{
    // A box given as xMin 30, xMax 10 is stored as 10 and 30, so code that reads the box can rely
    // on min not exceeding max.
    if (xMin > xMax)
        std::swap(xMin, xMax);
    if (yMin > yMax)
        std::swap(yMin, yMax);
}

int TextChar::cmpX(const TextChar* a, const TextChar* b)
{
    return compare(a->xMin, b->xMin);
}

int TextChar::cmpY(const TextChar* a, const TextChar* b)
{
    return compare(a->yMin, b->yMin);
}

} // namespace pdfin
