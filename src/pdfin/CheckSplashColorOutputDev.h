#pragma once
// The black-and-white check device of the reader core: a raster device of the PDF-parsing kit
// that paints only images (image masks included) and tests, after each image, whether the pixels
// the image may have changed are all grey. Paths and text are not painted at all; their colours
// are judged by the statistics device.
//
// The kit's rasteriser keeps no record of the pixels it changed, so the device keeps its own
// region: the device-space box of each image (the unit square under the current matrix, cut to
// the clip box and the bitmap). An image draws only inside that box and nothing but images is
// painted, so the pixels of the box that the image left alone are either paper or pixels of earlier
// images, which had passed the test while the page is still black and white.
#include <poppler/SplashOutputDev.h>

namespace pdfin {

class CheckSplashColorOutputDev : public SplashOutputDev
{
  public:
    CheckSplashColorOutputDev(SplashColorMode colorMode, int bitmapRowPad, bool reverseVideo,
                              SplashColorPtr paperColor, bool bitmapTopDown, bool antialias, int checkEnabled);
    ~CheckSplashColorOutputDev() override;

    bool useDrawChar() override { return true; }
    bool useTilingPatternFill() override { return true; }
    bool interpretType3Chars() override { return true; }

    void startPage(int pageNum, GfxState* state, XRef* xref) override;

    void updateFlatness(GfxState*) override {}
    void updateStrokeAdjust(GfxState*) override {}
    void updateFont(GfxState*) override {}

    void stroke(GfxState*) override {}
    void fill(GfxState*) override {}
    void eoFill(GfxState*) override {}
    void drawChar(GfxState*, double, double, double, double, double, double, CharCode, int, const Unicode*,
                  int) override
    {
    }
    // Glyph procedures of Type 3 fonts are run so that images inside them are painted; the kit's
    // glyph cache is not used, as no font is made.
    bool beginType3Char(GfxState*, double, double, double, double, CharCode, const Unicode*, int) override
    {
        return false;
    }
    void endType3Char(GfxState*) override {}
    void type3D0(GfxState*, double, double) override {}
    void type3D1(GfxState*, double, double, double, double, double, double) override {}

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override;
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                                  bool inlineImg, double* baseMatrix) override;
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                         int maskHeight, bool maskInvert, bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) override;

    // True when every pixel of the modified region is grey (and when the bitmap is not RGB with
    // 8 bits per component, which is reported through the kit's error channel).
    bool bitmapIsBlackAndWhite();
    // The grey rule on 0..255 components: no two differ by more than 10.
    static bool RGBEqualsGray(double r, double g, double b);
    bool isBlackAndWhitePage() const { return page_bw_ != 0; }
    bool isBlackAndWhiteDoc() const { return doc_bw_ != 0; }

  private:
    void clearModRegion();
    void addModRegion(GfxState* state);
    void testPage();

    int doc_bw_ = 1;
    int page_bw_ = 1;
    int check_ = 0;
    // The modified region in bitmap pixels, bounds included; empty while x_max < x_min.
    int x_min_ = 0;
    int y_min_ = 0;
    int x_max_ = -1;
    int y_max_ = -1;
};

} // namespace pdfin
