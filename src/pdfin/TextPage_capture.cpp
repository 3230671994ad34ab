// Capture: what the page keeps of the content interpreter's calls.
//
// Characters are kept wherever they lie, also off the page; only a character whose box is not a
// finite number is left out (a glyph scaled beyond the range of doubles), because nothing could be
// measured or segmented with it. Spaces are never stored: word gaps are found geometrically.
#include "pdfin/TextPage.h"

#include "pdfin/TextChar.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextLink.h"

#include <poppler/GfxFont.h>
#include <poppler/GfxState.h>
#include "pdfin/UnicodeTypes.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace pdfin {
namespace {

// Advance below which (in points, both directions) a character counts as tiny.
constexpr double tinyCharSize = 3;
// Tiny characters a page keeps when it does not keep them all.
constexpr int maxTinyChars = 50000;
// A text matrix whose minor component exceeds this part of the major one is diagonal.
constexpr double diagonalRatio = 0.1;
// A filled rectangle thinner than this (points) is an underline candidate.
constexpr double maxUnderlineThickness = 3;
// Characters per storage chunk of a page.
constexpr std::size_t charChunkSize = 1024;
// Colour components of the kit come in units of 1/65536.
constexpr double colorUnit = 65536.0;
// Type 3 glyphs are drawn in their own units: the size is scaled so that an "m" is 0.6 and any
// other letter 0.5 of the size wide, as in common text fonts.
constexpr double type3MWidth = 0.6;
constexpr double type3LetterWidth = 0.5;

bool isAsciiLetter(const char* name)
{
    return name[0] != '\0' && name[1] == '\0' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// The size of a Type 3 font's text from the widths of its glyphs.
double correctType3Size(double size, Gfx8BitFont& font)
{
    char** names = font.getEncoding();
    int m_code = -1;
    int letter_code = -1;
    int any_code = -1;
    for (int code = 0; code < 256; ++code) {
        const char* name = names[code];
        if (!name)
            continue;
        if (std::strcmp(name, "m") == 0)
            m_code = code;
        if (letter_code < 0 && isAsciiLetter(name))
            letter_code = code;
        if (any_code < 0 && font.getWidth(static_cast<unsigned char>(code)) > 0)
            any_code = code;
    }
    const auto width = [&font](int code) { return font.getWidth(static_cast<unsigned char>(code)); };
    if (m_code >= 0 && width(m_code) > 0)
        size *= width(m_code) / type3MWidth;
    else if (letter_code >= 0 && width(letter_code) > 0)
        size *= width(letter_code) / type3LetterWidth;
    else if (any_code >= 0 && width(any_code) > 0)
        size *= width(any_code) / type3LetterWidth;
    const double* matrix = font.getFontMatrix();
    if (matrix[0] != 0)
        size *= std::fabs(matrix[3] / matrix[0]);
    return size;
}

bool allRightToLeft(const char32_t* u, int uLen)
{
    for (int i = 0; i < uLen; ++i)
        if (!unicodeTypeR(u[i]))
            return false;
    return true;
}

bool isFiniteBox(const TextChar::Box& box)
{
    return std::isfinite(box.xMin) && std::isfinite(box.yMin) && std::isfinite(box.xMax) &&
           std::isfinite(box.yMax);
}

} // namespace

void TextPage::startPage(GfxState* state)
{
    clear();
    if (state) {
        pageWidth = state->getPageWidth();
        pageHeight = state->getPageHeight();
    }
}

void TextPage::updateFont(GfxState* state, XRef* xref, TextFontStyleCache* styles)
{
    curFont = nullptr;
    for (const auto& font : fonts) {
        if (font->matches(state)) {
            curFont = font.get();
            break;
        }
    }
    if (!curFont) {
        fonts.push_back(std::make_unique<TextFontInfo>(state, xref, styles));
        curFont = fonts.back().get();
    }

    GfxFont* gfx_font = state->getFont().get();
    const bool type3 = gfx_font && gfx_font->getType() == fontType3;
    curFontSize = state->getTransformedFontSize();
    if (type3)
        curFontSize = correctType3Size(curFontSize, *static_cast<Gfx8BitFont*>(gfx_font));

    double m11, m12, m21, m22;
    state->getFontTransMat(&m11, &m12, &m21, &m22);
    if (type3) {
        const double* fm = gfx_font->getFontMatrix();
        const double n11 = fm[0] * m11 + fm[1] * m21;
        const double n12 = fm[0] * m12 + fm[1] * m22;
        const double n21 = fm[2] * m11 + fm[3] * m21;
        const double n22 = fm[2] * m12 + fm[3] * m22;
        m11 = n11;
        m12 = n12;
        m21 = n21;
        m22 = n22;
    }
    if (std::fabs(m11) >= std::fabs(m12)) {
        curRot = m11 > 0 ? 0 : 2;
        diagonal = std::fabs(m12) > diagonalRatio * std::fabs(m11) ? 1 : 0;
    } else {
        curRot = m12 > 0 ? 1 : 3;
        diagonal = std::fabs(m11) > diagonalRatio * std::fabs(m12) ? 1 : 0;
    }

    // Without a font the angle of the text drawn before stays.
    if (!gfx_font)
        return;
    double angle = std::atan2(m21, m11 * state->getHorizScaling()) * 180.0 / std::numbers::pi;
    const double* ctm = state->getCTM();
    // A device matrix that flips the y axis (as the upside-down device's does) mirrors the angle.
    if (ctm[1] * ctm[2] > ctm[0] * ctm[3])
        angle = -angle;
    if (angle < 0)
        angle += 360;
    rotationAngle = angle == 0 ? 0.0 : angle;
}

void TextPage::addChar(GfxState* state, double x, double y, double dx, double dy, unsigned int code, int nBytes,
                       const char32_t* u, int uLen)
{
    if (actualText) {
        if (!actualTextStarted) {
            actualTextX0 = x;
            actualTextY0 = y;
            actualTextStarted = true;
        }
        actualTextNBytes += nBytes;
        actualTextX1 = x + dx;
        actualTextY1 = y + dy;
        return;
    }
    if (!curFont)
        updateFont(state, nullptr);
    if (control.discardDiagonal && diagonal) {
        nextCharPos += nBytes;
        return;
    }

    // The advance without character and word spacing.
    double spacing = state->getCharSpace();
    if (code == 0x20)
        spacing += state->getWordSpace();
    spacing *= state->getHorizScaling();
    double spacing_dx, spacing_dy;
    state->textTransformDelta(spacing, 0, &spacing_dx, &spacing_dy);
    dx -= spacing_dx;
    dy -= spacing_dy;
    double w1, h1, x1, y1;
    state->transformDelta(dx, dy, &w1, &h1);
    state->transform(x, y, &x1, &y1);

    if (!control.keepTinyChars && std::fabs(w1) < tinyCharSize && std::fabs(h1) < tinyCharSize) {
        if (++tinyCharCount > maxTinyChars) {
            nextCharPos += nBytes;
            return;
        }
    }
    if (uLen <= 0 || (uLen == 1 && (u[0] == 0x20 || u[0] == 0x09))) {
        nextCharPos += nBytes;
        return;
    }

    const bool reversed = uLen > 1 && allRightToLeft(u, uLen);
    w1 /= uLen;
    h1 /= uLen;
    const double ascent = curFont->ascent * curFontSize;
    const double descent = curFont->descent * curFontSize;
    const int render = state->getRender();
    GfxRGB rgb;
    if ((render & 3) == 1)
        state->getStrokeRGB(&rgb);
    else
        state->getFillRGB(&rgb);
    const TextChar::Color color{rgb.r / colorUnit, rgb.g / colorUnit, rgb.b / colorUnit};
    const bool invisible = render == 3;
    double clip_x_min = 0, clip_y_min = 0, clip_x_max = 0, clip_y_max = 0;
    if (control.separateClipped)
        state->getClipBBox(&clip_x_min, &clip_y_min, &clip_x_max, &clip_y_max);

    for (int i = 0; i < uLen; ++i) {
        const double x2 = x1 + i * w1;
        const double y2 = y1 + i * h1;
        TextChar::Box box{};
        switch (curRot) {
        case 0: box = {x2, y2 - ascent, x2 + w1, y2 - descent}; break;
        case 1: box = {x2 + descent, y2, x2 + ascent, y2 + h1}; break;
        case 2: box = {x2 + w1, y2 + descent, x2, y2 + ascent}; break;
        default: box = {x2 - ascent, y2 + h1, x2 - descent, y2}; break;
        }
        if (!isFiniteBox(box) || !std::isfinite(curFontSize))
            continue;
        bool clipped = false;
        if (control.separateClipped) {
            const double xc = 0.5 * (box.xMin + box.xMax);
            const double yc = 0.5 * (box.yMin + box.yMax);
            clipped = xc < clip_x_min || xc > clip_x_max || yc < clip_y_min || yc > clip_y_max;
        }
        const char32_t c = u[reversed ? uLen - 1 - i : i];
        if (charChunks.empty() || charChunks.back().size() == charChunkSize) {
            charChunks.emplace_back();
            charChunks.back().reserve(charChunkSize);
        }
        chars.push_back(&charChunks.back().emplace_back(c, nextCharPos, nBytes, box, curRot, rotationAngle, clipped,
                                                        invisible, curFont, curFontSize, color));
    }
    nextCharPos += nBytes;
}

void TextPage::beginActualText(std::u32string text)
{
    actualText = std::move(text);
    actualTextStarted = false;
    actualTextNBytes = 0;
}

void TextPage::endActualText(GfxState* state)
{
    if (!actualText)
        return;
    // Taken out first, so that the replacement itself takes the ordinary way through addChar.
    const std::u32string text = std::move(*actualText);
    actualText.reset();
    if (actualTextNBytes > 0)
        addChar(state, actualTextX0, actualTextY0, actualTextX1 - actualTextX0, actualTextY1 - actualTextY0, 0,
                actualTextNBytes, text.data(), static_cast<int>(text.size()));
    actualTextStarted = false;
    actualTextNBytes = 0;
}

void TextPage::addStrokedSegment(GfxState* state)
{
    const GfxPath* path = state->getPath();
    if (!path || path->getNumSubpaths() != 1)
        return;
    const GfxSubpath* subpath = path->getSubpath(0);
    if (subpath->getNumPoints() != 2)
        return;
    double x0, y0, x1, y1;
    state->transform(subpath->getX(0), subpath->getY(0), &x0, &y0);
    state->transform(subpath->getX(1), subpath->getY(1), &x1, &y1);
    if (x0 != x1 && y0 != y1)
        return;
    underlines.push_back(std::make_unique<TextUnderlineSeg>(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
                                                            std::max(y0, y1), y0 == y1));
}

void TextPage::addFilledRectangle(GfxState* state)
{
    const GfxPath* path = state->getPath();
    if (!path || path->getNumSubpaths() != 1)
        return;
    const GfxSubpath* subpath = path->getSubpath(0);
    constexpr int rectanglePoints = 5;
    if (subpath->getNumPoints() != rectanglePoints)
        return;
    double x[rectanglePoints], y[rectanglePoints];
    for (int i = 0; i < rectanglePoints; ++i) {
        if (subpath->getCurve(i))
            return;
        state->transform(subpath->getX(i), subpath->getY(i), &x[i], &y[i]);
    }
    double rx0, ry0, rx1, ry1;
    if (x[0] == x[1] && y[1] == y[2] && x[2] == x[3] && y[3] == y[4] && x[0] == x[4] && y[0] == y[4]) {
        rx0 = x[0];
        ry0 = y[0];
        rx1 = x[2];
        ry1 = y[1];
    } else if (y[0] == y[1] && x[1] == x[2] && y[2] == y[3] && x[3] == x[4] && x[0] == x[4] && y[0] == y[4]) {
        rx0 = x[0];
        ry0 = y[0];
        rx1 = x[1];
        ry1 = y[2];
    } else {
        return;
    }
    if (rx1 < rx0)
        std::swap(rx0, rx1);
    if (ry1 < ry0)
        std::swap(ry0, ry1);
    if (rx1 - rx0 > ry1 - ry0) {
        if (ry1 - ry0 < maxUnderlineThickness) {
            const double middle = 0.5 * (ry0 + ry1);
            underlines.push_back(std::make_unique<TextUnderlineSeg>(rx0, middle, rx1, middle, true));
        }
    } else if (rx1 - rx0 < maxUnderlineThickness) {
        const double middle = 0.5 * (rx0 + rx1);
        underlines.push_back(std::make_unique<TextUnderlineSeg>(middle, ry0, middle, ry1, ry0 == ry1));
    }
}

void TextPage::addLink(double xMinA, double yMinA, double xMaxA, double yMaxA, const std::string* uri)
{
    if (uri)
        links.push_back(std::make_unique<TextLink>(xMinA, yMinA, xMaxA, yMaxA, *uri));
}

} // namespace pdfin
