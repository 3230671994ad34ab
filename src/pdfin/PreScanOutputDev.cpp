/*
 * Gathers statistics on page content while the Poppler interpreter drives it like an ordinary
 * renderer, without producing output. Strokes, fills and text go through two separate colour
 * tests: check() lowers the strict monochrome and grey flags and notes transparency, while
 * testColorCommand() raises a colour flag that tolerates near-greys. Shadings and images are
 * judged by their colour space alone. Referenced images also have their resolution filed in
 * vectors matched by index. Page and document flags are raised together and a page start clears
 * only the page's, but the monochrome and grey flags exist once and restart with each page, so
 * read them before the next one starts.
 */
#include "pdfin/PreScanOutputDev.h"

#include <poppler/Gfx.h>
#include <poppler/GfxState.h>
#include <poppler/Object.h>
#include <poppler/Stream.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pdfin {

// The position in this list is the family index. The code below relies on 0 and 3 being the grey
// families and 8 being Pattern, so a reordering has to change those tests as well.
const std::array<const char*, colorSpaceFamilyCount> colorSpaceFamilyNames = {
    "DeviceGray", "DeviceRGB", "DeviceCMYK", "CalGray",   "CalRGB", "Lab",
    "ICCBased",   "Indexed",   "Pattern",    "Separation", "DeviceN"};

namespace {

// The value of a full colour component; check() accepts only 0 and this value as black and white.
constexpr double fullIntensity = 65536.0;
// Pairwise difference, in hundredths of the kit's units, from which a colour counts as colour.
constexpr double colorThreshold = 10.0;
// Room added to the image records when they are full.
constexpr std::size_t imageCapacityStep = 1024;
// Pattern cells inside pattern cells deeper than this are not interpreted.
constexpr int maxPatternDepth = 8;

// Text render modes 0, 2, 4 and 6 fill the glyphs; the modes from 4 on repeat 0 to 3 and add
// clipping.
bool fills(int mode)
{
    return (mode & 1) == 0;
}

// The low two bits drop the clipping part: modes 1, 2, 5 and 6 stroke, while 3 and 7 neither fill
// nor stroke.
bool strokes(int mode)
{
    return (mode & 3) == 1 || (mode & 3) == 2;
}

// Reads and discards `bytes` bytes of an inline image, so that the interpreter goes on after it.
void skipInlineData(Stream* str, long long bytes)
{
    if (!str)
        return;
    str->reset();
    for (long long i = 0; i < bytes; ++i) {
        // Data shorter than the image's dimensions promise ends the loop here.
        if (str->getChar() == EOF)
            break;
    }
    str->close();
}

// Goes by family only: an ICC-based space does not count as grey even with a single component, and
// a null space gives -1 and so is not grey either.
bool isGrayFamily(const GfxColorSpace* space)
{
    const int family = colorSpaceFamily(space);
    return family == 0 || family == 3;
}

} // namespace

int colorSpaceFamily(const GfxColorSpace* space)
{
    if (!space)
        return -1;
    // Matching by the kit's name for the mode, not by its enum value, keeps the family index
    // independent of the kit's numbering.
    const char* name = GfxColorSpace::getColorSpaceModeName(static_cast<int>(space->getMode()));
    if (!name)
        return -1;
    for (int family = 0; family < colorSpaceFamilyCount; ++family) {
        if (std::strcmp(name, colorSpaceFamilyNames[static_cast<std::size_t>(family)]) == 0)
            return family;
    }
    return -1;
}

PreScanOutputDev::PreScanOutputDev()
{
    clearDocStats();
}

PreScanOutputDev::~PreScanOutputDev() = default;

// Of the page's own flags only the image flag is reset here; the others keep their values until
// clearPageStats(). The count of drawn characters goes to -1, which means that no string has
// begun.
void PreScanOutputDev::clearDocStats()
{
    marking_doc_ = shading_doc_ = transparency_doc_ = color_doc_ = 0;
    pattern_mask_doc_ = 0;
    doc_spaces_.fill(0);
    image_refs_.clear();
    image_resolutions_.clear();
    image_refs_xy_.clear();
    image_resolutions_xy_.clear();
    images_page_ = 0;
    mono_ = gray_ = 1;
    drawn_chars_ = -1;
}

// The image records are left alone, since they belong to the document and go on growing from page
// to page.
void PreScanOutputDev::clearPageStats()
{
    marking_page_ = shading_page_ = transparency_page_ = color_page_ = 0;
    images_page_ = 0;
    pattern_mask_page_ = 0;
    page_spaces_.fill(0);
    mono_ = gray_ = 1;
}

void PreScanOutputDev::startPage(int, GfxState*, XRef*)
{
    clearPageStats();
}

void PreScanOutputDev::mark()
{
    marking_page_ = marking_doc_ = 1;
}

void PreScanOutputDev::setTransparency()
{
    transparency_page_ = transparency_doc_ = 1;
}

void PreScanOutputDev::setColorSpace(GfxColorSpace* space)
{
    const int family = colorSpaceFamily(space);
    // A space of no listed family has no slot in the flag arrays, and -1 must not be used as an
    // index.
    if (family < 0)
        return;
    page_spaces_[static_cast<std::size_t>(family)] = 1;
    doc_spaces_[static_cast<std::size_t>(family)] = 1;
}

void PreScanOutputDev::updateFillColorSpace(GfxState* state)
{
    setColorSpace(state->getFillColorSpace());
}

void PreScanOutputDev::updateStrokeColorSpace(GfxState* state)
{
    setColorSpace(state->getStrokeColorSpace());
}

// Only ever lowers the two flags, so one coloured item settles the page. The comparison is exact:
// (0, 0, 0) keeps both flags, (32768, 32768, 32768) clears monochrome only, and (65536, 0, 0)
// clears both. A Pattern space has no single colour to look at and clears both.
void PreScanOutputDev::check(GfxColorSpace* space, const GfxColor* color, double opacity, GfxBlendMode blendMode)
{
    if (colorSpaceFamily(space) == 8) {
        mono_ = gray_ = 0;
    } else if (space && color) {
        GfxRGB rgb;
        space->getRGB(color, &rgb);
        if (rgb.r != rgb.g || rgb.r != rgb.b) {
            mono_ = gray_ = 0;
        } else if (rgb.r != 0 && rgb.r != static_cast<GfxColorComp>(fullIntensity)) {
            mono_ = 0;
        }
    }
    // A value that is not a number is not 1 either.
    if (!(opacity == 1.0) || blendMode != gfxBlendNormal)
        setTransparency();
}

bool PreScanOutputDev::RGBEqualsGray(double r, double g, double b)
{
    // A pair differing by 900 units gives 9 and passes; 1100 gives 11 and fails. All three pairs
    // are needed: with r 30000, g 30900 and b 29100 both comparisons against r give 9, but b and g
    // are 1800 apart, which gives 18 and counts as colour.
    return std::fabs(r - g) * 0.01 < colorThreshold && std::fabs(r - b) * 0.01 < colorThreshold &&
           std::fabs(b - g) * 0.01 < colorThreshold;
}

// Independent of check(): a slightly tinted grey can clear the grey flag there without raising the
// colour flag here.
void PreScanOutputDev::testColorCommand(GfxColorSpace* space, const GfxColor* color)
{
    if (!space || !color)
        return;
    GfxRGB rgb;
    space->getRGB(color, &rgb);
    if (!RGBEqualsGray(rgb.r, rgb.g, rgb.b))
        color_page_ = color_doc_ = 1;
}

void PreScanOutputDev::stroke(GfxState* state)
{
    mark();
    check(state->getStrokeColorSpace(), state->getStrokeColor(), state->getStrokeOpacity(), state->getBlendMode());
    testColorCommand(state->getStrokeColorSpace(), state->getStrokeColor());
}

void PreScanOutputDev::fill(GfxState* state)
{
    mark();
    check(state->getFillColorSpace(), state->getFillColor(), state->getFillOpacity(), state->getBlendMode());
    testColorCommand(state->getFillColorSpace(), state->getFillColor());
}

// The fill rule changes which area is painted, not its colour, so both fills are recorded alike.
void PreScanOutputDev::eoFill(GfxState* state)
{
    fill(state);
}

bool PreScanOutputDev::tilingPatternFill(GfxState* state, Gfx* gfx, Catalog*, GfxTilingPattern* pattern,
                                         const double*, int, int, int, int, double, double)
{
    mark();
    if (pattern->getPaintType() == 1) {
        // The cell is interpreted once: its own drawing decides what the pattern uses.
        if (gfx && pattern_depth_ < maxPatternDepth) {
            // drawForm() sends the cell's drawing back into this same device, possibly reaching
            // this method again. The depth is raised around the call only, so patterns side by
            // side do not add up. A cell that paints itself is interpreted at depths 0 to 7 and
            // then left out.
            ++pattern_depth_;
            gfx->drawForm(pattern->getContentStream(), pattern->getResDict(), pattern->getMatrix(),
                          pattern->getBBox());
            --pattern_depth_;
        }
    } else {
        // An uncoloured pattern brings no colour of its own; it is painted in the state's fill
        // colour, so that is what gets tested.
        check(state->getFillColorSpace(), state->getFillColor(), state->getFillOpacity(), state->getBlendMode());
        testColorCommand(state->getFillColorSpace(), state->getFillColor());
    }
    // True tells the interpreter that the pattern is done, even where the cell was left out;
    // otherwise it would go on to paint the tiles itself.
    return true;
}

// Works from the colour space without evaluating any colours. A gradient is taken to have
// intermediate tones, so monochrome always goes, while grey survives only in a grey family. The
// colour-command flag is not touched.
void PreScanOutputDev::shading(GfxState* state, GfxColorSpace* space)
{
    mark();
    shading_page_ = shading_doc_ = 1;
    if (!isGrayFamily(space))
        gray_ = 0;
    mono_ = 0;
    if (!(state->getFillOpacity() == 1.0) || state->getBlendMode() != gfxBlendNormal)
        setTransparency();
}

bool PreScanOutputDev::functionShadedFill(GfxState* state, GfxFunctionShading* shading_)
{
    shading(state, shading_->getColorSpace());
    return true;
}

bool PreScanOutputDev::axialShadedFill(GfxState* state, GfxAxialShading* shading_, double, double)
{
    shading(state, shading_->getColorSpace());
    return true;
}

bool PreScanOutputDev::radialShadedFill(GfxState* state, GfxRadialShading* shading_, double, double)
{
    shading(state, shading_->getColorSpace());
    return true;
}

// Mesh shadings count as shadings too; left to the default they would be drawn as plain fills.
bool PreScanOutputDev::gouraudTriangleShadedFill(GfxState* state, GfxGouraudTriangleShading* shading_)
{
    shading(state, shading_->getColorSpace());
    return true;
}

bool PreScanOutputDev::patchMeshShadedFill(GfxState* state, GfxPatchMeshShading* shading_)
{
    shading(state, shading_->getColorSpace());
    return true;
}

// Tests the colours before any glyph arrives, so even a string of blanks has its colour examined,
// though it does not mark the page. Modes 3 and 7 test nothing.
void PreScanOutputDev::beginStringOp(GfxState* state)
{
    const int mode = state->getRender();
    if (fills(mode)) {
        check(state->getFillColorSpace(), state->getFillColor(), state->getFillOpacity(), state->getBlendMode());
        testColorCommand(state->getFillColorSpace(), state->getFillColor());
    }
    if (strokes(mode)) {
        check(state->getStrokeColorSpace(), state->getStrokeColor(), state->getStrokeOpacity(),
              state->getBlendMode());
        testColorCommand(state->getStrokeColorSpace(), state->getStrokeColor());
    }
    drawn_chars_ = 0;
}

void PreScanOutputDev::endStringOp(GfxState* state)
{
    const int mode = state->getRender();
    // Invisible text and strings in which no glyph other than a space was drawn are not tested
    // again.
    if (mode == 3 || drawn_chars_ <= 0)
        return;
    if (fills(mode) && colorSpaceFamily(state->getFillColorSpace()) >= 0)
        testColorCommand(state->getFillColorSpace(), state->getFillColor());
    if (strokes(mode) && colorSpaceFamily(state->getStrokeColorSpace()) >= 0)
        testColorCommand(state->getStrokeColorSpace(), state->getStrokeColor());
}

void PreScanOutputDev::drawChar(GfxState*, double, double, double, double, double, double, CharCode, int,
                                const Unicode* u, int uLen)
{
    // Only a glyph whose first Unicode value is a space is passed over; one without a Unicode
    // mapping counts as drawn.
    if (uLen > 0 && u && u[0] == 0x20)
        return;
    // Lifts the -1 left by a reset, so that a glyph arriving before any string began is still
    // counted as the first.
    if (drawn_chars_ < 0)
        drawn_chars_ = 0;
    ++drawn_chars_;
    mark();
}

bool PreScanOutputDev::beginType3Char(GfxState*, double, double, double, double, CharCode, const Unicode*, int)
{
    // False makes the interpreter run the glyph procedure, whose drawing then arrives at this
    // device's own callbacks.
    return false;
}

void PreScanOutputDev::drawImageMask(GfxState* state, Object* ref, Stream* str, int width, int height, bool,
                                     bool, bool inlineImg)
{
    mark();
    images_page_ = 1;
    if (!inlineImg && ref && ref->isRef())
        saveImageInfo(state, ref->getRef(), width, height);
    // A stencil mask has no colours of its own and is painted in the current fill colour, which
    // may be a pattern.
    check(state->getFillColorSpace(), state->getFillColor(), state->getFillOpacity(), state->getBlendMode());
    if (colorSpaceFamily(state->getFillColorSpace()) == 8)
        pattern_mask_page_ = pattern_mask_doc_ = 1;
    // One bit per sample, each row padded to whole bytes: 10 samples by 4 rows are 2 bytes a row,
    // 8 in all. The 64-bit arithmetic keeps large dimensions from overflowing an int.
    if (inlineImg)
        skipInlineData(str, static_cast<long long>(height) * ((static_cast<long long>(width) + 7) / 8));
}

// Needs no colour test and files no resolution; the mask only counts as marking content and as an
// image.
void PreScanOutputDev::setSoftMaskFromImageMask(GfxState*, Object*, Stream* str, int width, int height, bool,
                                                bool inlineImg, double*)
{
    mark();
    images_page_ = 1;
    if (inlineImg)
        skipInlineData(str, static_cast<long long>(height) * ((static_cast<long long>(width) + 7) / 8));
}

void PreScanOutputDev::image(GfxState* state, Object* ref, GfxImageColorMap* colorMap, int width, int height)
{
    mark();
    images_page_ = 1;
    if (ref && ref->isRef())
        saveImageInfo(state, ref->getRef(), width, height);
    GfxColorSpace* space = colorMap ? colorMap->getColorSpace() : nullptr;
    // Indexed samples are only palette positions, so the base space decides: a palette over
    // DeviceGray keeps the page grey.
    if (space && space->getMode() == csIndexed)
        space = static_cast<GfxIndexedColorSpace*>(space)->getBase();
    // An image without a colour map has a null space here and counts as not grey.
    if (!isGrayFamily(space))
        gray_ = 0;
    // Samples are not read, so even a one-bit image with a colour map ends monochrome.
    mono_ = 0;
    if (!(state->getFillOpacity() == 1.0) || state->getBlendMode() != gfxBlendNormal)
        setTransparency();
}

void PreScanOutputDev::drawImage(GfxState* state, Object* ref, Stream* str, int width, int height,
                                 GfxImageColorMap* colorMap, bool, const int*, bool inlineImg)
{
    image(state, inlineImg ? nullptr : ref, colorMap, width, height);
    if (inlineImg && colorMap) {
        // Rows are padded to whole bytes: 10 samples of 3 components at 8 bits are 240 bits, or 30
        // bytes. Without a colour map the row length is unknown and nothing is skipped.
        const long long row = (static_cast<long long>(width) * colorMap->getNumPixelComps() * colorMap->getBits() + 7) / 8;
        skipInlineData(str, static_cast<long long>(height) * row);
    }
}

void PreScanOutputDev::drawMaskedImage(GfxState* state, Object* ref, Stream*, int width, int height,
                                       GfxImageColorMap* colorMap, bool, Stream*, int, int, bool, bool)
{
    image(state, ref, colorMap, width, height);
}

void PreScanOutputDev::drawSoftMaskedImage(GfxState* state, Object* ref, Stream*, int width, int height,
                                           GfxImageColorMap* colorMap, bool, Stream*, int, int, GfxImageColorMap*,
                                           bool)
{
    image(state, ref, colorMap, width, height);
    // A soft mask can make samples partly transparent, unlike the explicit mask of
    // drawMaskedImage(), which does not raise this flag.
    setTransparency();
}

void PreScanOutputDev::beginTransparencyGroup(GfxState*, const double*, GfxColorSpace*, bool, bool, bool)
{
    setTransparency();
}

// ---- image resolutions ----------------------------------------------------------------------

int PreScanOutputDev::imageResolution(const double* ctm, int width)
{
    // Absolute values make mirrored placements equal to upright ones. The tests for zero are
    // exact, so a slight skew already gives 0. For example, 400 samples across a scale of 200 give
    // 400 / 200 * 72 = 144.
    const double a = std::fabs(ctm[0]), b = std::fabs(ctm[1]), c = std::fabs(ctm[2]), d = std::fabs(ctm[3]);
    double value = 0;
    if (b == 0 && c == 0)
        value = a == 0 ? 0 : width / a * 72.0;
    else if (a == 0 && d == 0)
        value = b == 0 ? 0 : width / b * 72.0;
    // Cut toward zero; a value beyond the integer range cannot be a real placement.
    if (!std::isfinite(value) || value >= 2147483647.0)
        return 0;
    return static_cast<int>(value);
}

void PreScanOutputDev::grow()
{
    // Extends both vectors by a fixed step, and the second reserve reads the capacity just
    // enlarged, so the two stay in step.
    if (image_refs_.size() == image_refs_.capacity()) {
        image_refs_.reserve(image_refs_.capacity() + imageCapacityStep);
        image_resolutions_.reserve(image_refs_.capacity());
    }
}

// Keeps one entry per image object for the whole document; an entry in one vector belongs to the
// entry at the same index in the other. An image placed at 144, 72 and 144 again ends as {2, 144,
// 72}. Placements whose resolution cannot be told are filed as 0.
void PreScanOutputDev::saveImageInfo(GfxState* state, const Ref& ref, int width, int)
{
    const int resolution = imageResolution(state->getCTM(), width);
    for (std::size_t i = 0; i < image_refs_.size(); ++i) {
        if (image_refs_[i] == ref) {
            auto& list = image_resolutions_[i];
            // The search starts after the count in element 0; otherwise a resolution equal to the
            // count would pass for one already filed.
            if (std::find(list.begin() + 1, list.end(), resolution) == list.end()) {
                list.push_back(resolution);
                ++list[0];
            }
            return;
        }
    }
    grow();
    image_refs_.push_back(ref);
    image_resolutions_.push_back({1, resolution});
}

void PreScanOutputDev::saveImageInfoXY(GfxState* state, const Ref& ref, int width, int height)
{
    const double* m = state->getCTM();
    int x = 0, y = 0;
    const double a = std::fabs(m[0]), b = std::fabs(m[1]), c = std::fabs(m[2]), d = std::fabs(m[3]);
    const auto dpi = [](int samples, double scale) {
        // A zero scale is caught before the division, and results outside the integer range become
        // 0, as in imageResolution().
        const double value = scale == 0 ? 0 : samples / scale * 72.0;
        return std::isfinite(value) && value < 2147483647.0 ? static_cast<int>(value) : 0;
    };
    // Upright, the width runs along a and the height along d; after a quarter turn they run along
    // b and c. An upright image of 400 by 300 samples with scales 200 and 100 gives 144 and 216.
    // Any other matrix leaves both at 0.
    if (b == 0 && c == 0) {
        x = dpi(width, a);
        y = dpi(height, d);
    } else if (a == 0 && d == 0) {
        x = dpi(width, b);
        y = dpi(height, c);
    }
    for (std::size_t i = 0; i < image_refs_xy_.size(); ++i) {
        if (image_refs_xy_[i] == ref) {
            auto& list = image_resolutions_xy_[i];
            // Steps over the count and then pair by pair; both values must match for a placement
            // to be known. Element 0 counts pairs, not numbers, so two placements make a list of
            // five elements.
            for (std::size_t k = 1; k + 1 < list.size(); k += 2) {
                if (list[k] == x && list[k + 1] == y)
                    return;
            }
            list.push_back(x);
            list.push_back(y);
            ++list[0];
            return;
        }
    }
    image_refs_xy_.push_back(ref);
    image_resolutions_xy_.push_back({1, x, y});
}

} // namespace pdfin
