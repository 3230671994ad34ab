/*
 * Builds a word from a sorted slice of characters and derives its text, character boxes and
 * baseline. The constructor turns the slice into reading order and stores one more position and
 * edge than there are characters, so later queries need only two neighbouring entries. The
 * rotation decides which axis the run follows and in which direction, and the constructor, the box
 * query and the baseline must agree on it.
 */
#include "pdfin/TextWord.h"

#include "pdfin/TextChar.h"
#include "pdfin/TextEncoding.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextLink.h"

namespace pdfin {
namespace {

// Where a character begins and ends along the reading direction of a rotation.
double leadingEdge(const TextChar& ch, int rot)
{
    switch (rot) {
    case 0: return ch.xMin;
    case 1: return ch.yMin;
    case 2: return ch.xMax;
    default: return ch.yMax;
    }
}

double trailingEdge(const TextChar& ch, int rot)
{
    switch (rot) {
    case 0: return ch.xMax;
    case 1: return ch.yMax;
    case 2: return ch.xMin;
    default: return ch.yMin;
    }
}

int compare(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

TextWord::TextWord(const std::vector<TextChar*>& chars, int start, int lenA, int rotA, double rotationAngleA,
                   bool spaceAfterA)
    : rot(rotA), rotationAngle(rotationAngleA), len(lenA), spaceAfter(spaceAfterA ? 1 : 0)
{
    const TextChar& first = *chars[static_cast<std::size_t>(start)];
    // The length must be at least 1, since this reads the element at start + len - 1.
    const TextChar& last = *chars[static_cast<std::size_t>(start + len - 1)];
    xMin = first.xMin;
    // The slice is sorted by rising coordinate, so its two ends give the extent along the run. The
    // extent across the run comes from the first character alone.
    if (rot == 0 || rot == 2) {
        yMin = first.yMin;
        yMax = first.yMax;
        xMax = last.xMax;
    } else {
        xMax = first.xMax;
        yMin = first.yMin;
        yMax = last.yMax;
    }
    const auto n = static_cast<std::size_t>(len);
    text.resize(n);
    charPos.resize(n + 1);
    charEdges.resize(n + 1);
    // Rotations 2 and 3 read against the sort order, so the slice is walked backwards: with start
    // 4 and length 3, i = 0 takes chars[6] and i = 2 takes chars[4].
    const bool reversed = rot == 2 || rot == 3;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t from = static_cast<std::size_t>(start) + (reversed ? n - 1 - i : i);
        const TextChar& ch = *chars[from];
        text[i] = ch.c;
        charPos[i] = ch.charPos;
        charEdges[i] = leadingEdge(ch, rot);
        // The last character read also supplies the closing entry, which getCharLen and the box of
        // the last character depend on.
        if (i == n - 1) {
            charPos[n] = ch.charPos + ch.charLen;
            charEdges[n] = trailingEdge(ch, rot);
        }
    }
    // The style comes from the first character of the slice, which for rotations 2 and 3 is the
    // last one read.
    font = first.font;
    fontSize = first.fontSize;
    colorR = first.colorR;
    colorG = first.colorG;
    colorB = first.colorB;
    invisible = first.invisible;
    rotationAngle = first.rotationAngle;
}

std::unique_ptr<TextWord> TextWord::copy() const
{
    return std::make_unique<TextWord>(*this);
}

std::string TextWord::getText() const
{
    std::string out;
    const UnicodeMap* map = textEncoding();
    if (!map)
        return out;
    for (const char32_t c : text)
        appendEncoded(*map, c, out);
    return out;
}

void TextWord::getCharBBox(int i, double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const
{
    if (i < 0 || i >= len)
        return;
    const double a = charEdges[static_cast<std::size_t>(i)];
    const double b = charEdges[static_cast<std::size_t>(i) + 1];
    // Edges fall along the reading direction for rotations 2 and 3, so the pair is swapped there:
    // edges 90 and 80 give a low of 80 and a high of 90.
    const double low = (rot == 0 || rot == 1) ? a : b;
    const double high = (rot == 0 || rot == 1) ? b : a;
    if (rot == 0 || rot == 2) {
        *xMinA = low;
        *xMaxA = high;
        *yMinA = yMin;
        *yMaxA = yMax;
    } else {
        *xMinA = xMin;
        *xMaxA = xMax;
        *yMinA = low;
        *yMaxA = high;
    }
}

void TextWord::getBBox(double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const
{
    *xMinA = xMin;
    *yMinA = yMin;
    *xMaxA = xMax;
    *yMaxA = yMax;
}

const std::string* TextWord::getFontName() const
{
    return font ? font->getFontName() : nullptr;
}

void TextWord::getColor(double* r, double* g, double* b) const
{
    *r = colorR;
    *g = colorG;
    *b = colorB;
}

const std::string* TextWord::getLinkURI() const
{
    return link ? &link->uri : nullptr;
}

double TextWord::getBaseline() const
{
    return textBaseline(rot, xMin, yMin, xMax, yMax, font ? font->descent : TextFontInfo::defaultDescent,
                        fontSize);
}

int TextWord::cmpYX(const TextWord* a, const TextWord* b)
{
    // The comparison is exact, so x decides only between words whose yMin is equal.
    const int by_y = compare(a->yMin, b->yMin);
    return by_y != 0 ? by_y : compare(a->xMin, b->xMin);
}

int TextWord::cmpCharPos(const TextWord* a, const TextWord* b)
{
    return a->charPos[0] - b->charPos[0];
}

double textBaseline(int rot, double xMin, double yMin, double xMax, double yMax, double descent, double fontSize)
{
    // The descent is negative, so d is too and the baseline lands inside the box: for rotation 0,
    // a yMax of 100, descent -0.2 and size 10 give 98.
    const double d = descent * fontSize;
    switch (rot) {
    case 0: return yMax + d;
    case 1: return xMin - d;
    case 2: return yMin - d;
    default: return xMax + d;
    }
}

} // namespace pdfin
