/*
 * Renders pages through poppler's Splash device and finds out whether the images drawn on them
 * show colour. Each image method here notes the pixel box the image can touch, lets the base class
 * paint, then has testPage scan that box in the finished bitmap. The box is shared state: masks
 * widen it, while the other images start it afresh. startPage must come before the drawing, since
 * it resets the page's flag and the box; the first coloured pixel clears the flags of both page
 * and document.
 */
#include "pdfin/CheckSplashColorOutputDev.h"

#include <poppler/Error.h>
#include <poppler/GfxState.h>
#include <poppler/splash/SplashBitmap.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pdfin {

CheckSplashColorOutputDev::CheckSplashColorOutputDev(SplashColorMode colorMode, int bitmapRowPad,
                                                     bool reverseVideo, SplashColorPtr paperColor,
                                                     bool bitmapTopDown, bool antialias, int checkEnabled)
    : SplashOutputDev(colorMode, bitmapRowPad, reverseVideo, paperColor, bitmapTopDown), check_(checkEnabled)
{
    setVectorAntialias(antialias);
    setFontAntialias(antialias);
}

CheckSplashColorOutputDev::~CheckSplashColorOutputDev() = default;

void CheckSplashColorOutputDev::startPage(int pageNum, GfxState* state, XRef* xref)
{
    SplashOutputDev::startPage(pageNum, state, xref);
    page_bw_ = 1;
    // The box counts pixels of the current bitmap, so one left over from the page before would
    // point at the wrong place.
    clearModRegion();
}

// Grey means that no two channels differ by more than 10, which leaves room for slight tints.
// (100, 110, 105) passes; (100, 105, 111) fails because red and blue are 11 apart.
bool CheckSplashColorOutputDev::RGBEqualsGray(double r, double g, double b)
{
    return std::fabs(r - g) <= 10 && std::fabs(r - b) <= 10 && std::fabs(b - g) <= 10;
}

void CheckSplashColorOutputDev::clearModRegion()
{
    // A maximum below its minimum marks the empty box; addModRegion and bitmapIsBlackAndWhite both
    // test for it.
    x_min_ = y_min_ = 0;
    x_max_ = y_max_ = -1;
}

// Adds the device box of the unit square under the current matrix, cut to the clip box and to
// the bitmap, widened by one pixel for the rasteriser's rounding at the edges.
void CheckSplashColorOutputDev::addModRegion(GfxState* state)
{
    const SplashBitmap* bitmap = getBitmap();
    if (!bitmap)
        return;
    double xs[4], ys[4];
    // An image fills the unit square, and the matrix may rotate or mirror it, so all four corners
    // are needed to find its extent.
    state->transform(0, 0, &xs[0], &ys[0]);
    state->transform(1, 0, &xs[1], &ys[1]);
    state->transform(0, 1, &xs[2], &ys[2]);
    state->transform(1, 1, &xs[3], &ys[3]);
    double x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
    double y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
    double cx0, cy0, cx1, cy1;
    state->getClipBBox(&cx0, &cy0, &cx1, &cy1);
    x0 = std::max(x0, cx0);
    y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1);
    y1 = std::min(y1, cy1);
    // Written as a negation so that a NaN bound also ends here, before the casts to int below.
    if (!(x0 <= x1 && y0 <= y1))
        return;
    const double w = bitmap->getWidth(), h = bitmap->getHeight();
    // Clamping happens in double because casting an out-of-range value to int is undefined. The
    // box includes both ends: an image from x 10 to 110 on a bitmap 600 wide gives 9 to 111.
    const int ix0 = static_cast<int>(std::clamp(std::floor(x0) - 1, 0.0, w - 1));
    const int iy0 = static_cast<int>(std::clamp(std::floor(y0) - 1, 0.0, h - 1));
    const int ix1 = static_cast<int>(std::clamp(std::ceil(x1) + 1, 0.0, w - 1));
    const int iy1 = static_cast<int>(std::clamp(std::ceil(y1) + 1, 0.0, h - 1));
    // The first box replaces the empty one; merging with its minimum of 0 would stretch the box to
    // the bitmap's corner.
    if (x_max_ < x_min_ || y_max_ < y_min_) {
        x_min_ = ix0;
        y_min_ = iy0;
        x_max_ = ix1;
        y_max_ = iy1;
        return;
    }
    x_min_ = std::min(x_min_, ix0);
    y_min_ = std::min(y_min_, iy0);
    x_max_ = std::max(x_max_, ix1);
    y_max_ = std::max(y_max_, iy1);
}

bool CheckSplashColorOutputDev::bitmapIsBlackAndWhite()
{
    SplashBitmap* bitmap = getBitmap();
    if (!bitmap || bitmap->getMode() != splashModeRGB8) {
        error(errInternal, -1, "Splash is not in RGB color mode, can not check color");
        // Without RGB pixels nothing can be judged, so the page keeps its flag and only the error
        // message tells.
        return true;
    }
    if (x_max_ < x_min_ || y_max_ < y_min_ || x_min_ < 0 || y_min_ < 0)
        return true;
    const SplashColorPtr data = bitmap->getDataPtr();
    const int row_size = bitmap->getRowSize();
    const int y_end = std::min(y_max_, bitmap->getHeight() - 1);
    const int x_end = std::min(x_max_, bitmap->getWidth() - 1);
    for (int y = y_min_; y <= y_end; ++y) {
        // Rows are stepped by the bitmap's row size, which can include padding, and the product is
        // formed in ptrdiff_t so that a large bitmap does not overflow int.
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * row_size;
        for (int x = x_min_; x <= x_end; ++x) {
            const unsigned char* pixel = row + 3 * x;
            // Every pixel in the box counts, whatever painted it, so paper or earlier drawing
            // around a rotated image can decide the result too.
            if (!RGBEqualsGray(pixel[0], pixel[1], pixel[2]))
                return false;
        }
    }
    return true;
}

void CheckSplashColorOutputDev::testPage()
{
    // Once a page has shown colour, its remaining images need no scan. Nothing here sets the
    // document's flag back to 1.
    if (!check_ || !page_bw_)
        return;
    if (!bitmapIsBlackAndWhite())
        page_bw_ = doc_bw_ = 0;
}

void CheckSplashColorOutputDev::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height,
                                              bool invert, bool interpolate, bool inlineImg)
{
    // The box is not cleared first, so the scan also covers the last image and the masks drawn
    // since.
    addModRegion(state);
    SplashOutputDev::drawImageMask(state, ref, str, width, height, invert, interpolate, inlineImg);
    testPage();
}

void CheckSplashColorOutputDev::setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width,
                                                         int height, bool invert, bool inlineImg,
                                                         double* baseMatrix)
{
    addModRegion(state);
    SplashOutputDev::setSoftMaskFromImageMask(state, ref, str, width, height, invert, inlineImg, baseMatrix);
    testPage();
}

void CheckSplashColorOutputDev::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                          GfxImageColorMap* colorMap, bool interpolate, const int* maskColors,
                                          bool inlineImg)
{
    // An image is judged by its own box alone; keeping the earlier ones would scan their pixels
    // again with each image.
    clearModRegion();
    addModRegion(state);
    SplashOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors, inlineImg);
    testPage();
}

void CheckSplashColorOutputDev::drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                                GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr,
                                                int maskWidth, int maskHeight, bool maskInvert,
                                                bool maskInterpolate)
{
    clearModRegion();
    addModRegion(state);
    SplashOutputDev::drawMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth,
                                     maskHeight, maskInvert, maskInterpolate);
    testPage();
}

void CheckSplashColorOutputDev::drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width,
                                                    int height, GfxImageColorMap* colorMap, bool interpolate,
                                                    Stream* maskStr, int maskWidth, int maskHeight,
                                                    GfxImageColorMap* maskColorMap, bool maskInterpolate)
{
    clearModRegion();
    addModRegion(state);
    SplashOutputDev::drawSoftMaskedImage(state, ref, str, width, height, colorMap, interpolate, maskStr, maskWidth,
                                         maskHeight, maskColorMap, maskInterpolate);
    // The test has to follow the base call, because it reads the pixels that call has just
    // painted.
    testPage();
}

} // namespace pdfin
