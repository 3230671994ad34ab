#pragma once
// The statistics device of the reader core: an output device of the PDF-parsing kit that draws
// nothing and records what a page's content does: whether it marks the page at all, uses
// shadings or transparency, paints with colour (and whether every colour is grey or black and
// white), which colour-space families it sets, and at which resolutions image objects are placed.
//
// Page statistics are reset by each page start, document statistics accumulate over every page
// rendered into the device. Coloured tiling patterns have their cell interpreted, and the glyph
// procedures of Type 3 fonts are run, so that drawing inside them is examined too.
//
// Colours are compared in the kit's units, 0 to 65536 per component.
#include <poppler/OutputDev.h>

#include <array>
#include <vector>

class GfxColorSpace;
struct GfxRGB;

namespace pdfin {

// The colour-space families in the order of the device's flags and of the reader's colour-space
// word.
inline constexpr int colorSpaceFamilyCount = 11;
extern const std::array<const char*, colorSpaceFamilyCount> colorSpaceFamilyNames;

// The family index (0..10) of a kit colour space, or -1 for a space of no listed family.
int colorSpaceFamily(const GfxColorSpace* space);

class PreScanOutputDev : public OutputDev
{
  public:
    using ColorSpaceFlags = std::array<int, colorSpaceFamilyCount>;

    PreScanOutputDev();
    ~PreScanOutputDev() override;

    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool useTilingPatternFill() override { return true; }
    bool useShadedFills(int) override { return true; }
    bool interpretType3Chars() override { return true; }

    void startPage(int pageNum, GfxState* state, XRef* xref) override;
    // The interpreter announces its whole initial state at the start of a page and of some
    // groups; only the content's own colour-space operators count as use.
    void updateAll(GfxState*) override {}
    void endPage() override {}

    void updateFillColorSpace(GfxState* state) override;
    void updateStrokeColorSpace(GfxState* state) override;

    void stroke(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    bool tilingPatternFill(GfxState* state, Gfx* gfx, Catalog* cat, GfxTilingPattern* pattern, const double* mat,
                           int x0, int y0, int x1, int y1, double xStep, double yStep) override;
    bool functionShadedFill(GfxState* state, GfxFunctionShading* shading) override;
    bool axialShadedFill(GfxState* state, GfxAxialShading* shading, double tMin, double tMax) override;
    bool radialShadedFill(GfxState* state, GfxRadialShading* shading, double sMin, double sMax) override;
    bool gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading) override;
    bool patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading) override;

    void beginStringOp(GfxState* state) override;
    void endStringOp(GfxState* state) override;
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override;
    bool beginType3Char(GfxState* state, double x, double y, double dx, double dy, CharCode code,
                        const Unicode* u, int uLen) override;
    void endType3Char(GfxState*) override {}

    void drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                       bool interpolate, bool inlineImg) override;
    void setSoftMaskFromImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool invert,
                                  bool inlineImg, double* baseMatrix) override;
    void unsetSoftMaskFromImageMask(GfxState*, double*) override {}
    void drawImage(GfxState* state, Object* ref, Stream* str, int width, int height, GfxImageColorMap* colorMap,
                   bool interpolate, const int* maskColors, bool inlineImg) override;
    void drawMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                         GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                         int maskHeight, bool maskInvert, bool maskInterpolate) override;
    void drawSoftMaskedImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool interpolate, Stream* maskStr, int maskWidth,
                             int maskHeight, GfxImageColorMap* maskColorMap, bool maskInterpolate) override;

    void beginTransparencyGroup(GfxState* state, const double* bbox, GfxColorSpace* blendingColorSpace,
                                bool isolated, bool knockout, bool forSoftMask) override;

    // Resets what construction resets, and what a page start resets.
    void clearDocStats();
    void clearPageStats();

    bool isMonochrome() const { return mono_ != 0; }
    bool isGray() const { return gray_ != 0; }
    bool usesTransparencyDoc() const { return transparency_doc_ != 0; }
    bool hasMarkingContentDoc() const { return marking_doc_ != 0; }
    bool hasShadingPatternsDoc() const { return shading_doc_ != 0; }
    bool hasColorCommandsDoc() const { return color_doc_ != 0; }
    bool usesPatternImageMaskDoc() const { return pattern_mask_doc_ != 0; }
    bool usesTransparencyPage() const { return transparency_page_ != 0; }
    bool hasMarkingContentPage() const { return marking_page_ != 0; }
    bool hasShadingPatternsPage() const { return shading_page_ != 0; }
    bool hasColorCommandsPage() const { return color_page_ != 0; }
    bool hasImagesPage() const { return images_page_ != 0; }
    bool usesPatternImageMaskPage() const { return pattern_mask_page_ != 0; }
    const ColorSpaceFlags& usesPageColorSpaces() const { return page_spaces_; }
    const ColorSpaceFlags& usesDocColorSpaces() const { return doc_spaces_; }

    // The image objects met, one reference each, and per image its list of resolutions: element
    // 0 is the number of resolutions, then the distinct resolutions in dots per inch.
    const std::vector<Ref>& getImagesIDs() const { return image_refs_; }
    int getImagesIDLen() const { return static_cast<int>(image_refs_.size()); }
    const std::vector<std::vector<int>>& getImagesResolutions() const { return image_resolutions_; }

    // The resolution rule in dots per inch for an image of `width` samples under the matrix
    // (a, b, c, d): width / |a| * 72 when not rotated, width / |b| * 72 when turned a quarter;
    // 0 for any other matrix and for a zero scale.
    static int imageResolution(const double* ctm, int width);
    // The colour-command test as a grey rule: true when the three components (0..65536) differ
    // by less than 1000 units pairwise.
    static bool RGBEqualsGray(double r, double g, double b);

    // Records the resolution of an image object placed with the state's matrix.
    void saveImageInfo(GfxState* state, const Ref& ref, int width, int height);
    // The same with a horizontal and vertical resolution per entry; kept apart from the above.
    void saveImageInfoXY(GfxState* state, const Ref& ref, int width, int height);
    const std::vector<std::vector<int>>& getImagesResolutionsXY() const { return image_resolutions_xy_; }

  private:
    void mark();
    void setColorSpace(GfxColorSpace* space);
    void check(GfxColorSpace* space, const GfxColor* color, double opacity, GfxBlendMode blendMode);
    void testColorCommand(GfxColorSpace* space, const GfxColor* color);
    void setTransparency();
    void shading(GfxState* state, GfxColorSpace* space);
    void image(GfxState* state, Object* ref, GfxImageColorMap* colorMap, int width, int height);
    void grow();

    int marking_doc_ = 0;
    int shading_doc_ = 0;
    int transparency_doc_ = 0;
    int color_doc_ = 0;
    int marking_page_ = 0;
    int shading_page_ = 0;
    int transparency_page_ = 0;
    int color_page_ = 0;
    int images_page_ = 0;
    std::vector<Ref> image_refs_;
    std::vector<std::vector<int>> image_resolutions_;
    std::vector<Ref> image_refs_xy_;
    std::vector<std::vector<int>> image_resolutions_xy_;
    int mono_ = 1;
    int gray_ = 1;
    int pattern_mask_doc_ = 0;
    int pattern_mask_page_ = 0;
    ColorSpaceFlags page_spaces_{};
    ColorSpaceFlags doc_spaces_{};
    int drawn_chars_ = -1;
    // Nesting of coloured pattern cells being interpreted; a pattern that paints itself stops here.
    int pattern_depth_ = 0;
};

} // namespace pdfin
