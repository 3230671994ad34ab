// Folding pieces to fit an envelope: the fit test of one piece, folding and unfolding it, and
// folding a letter's sheets and insertions into its envelope.
#include <algorithm>

#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"

namespace {

// Sizes below this count as not given.
constexpr float kNoSize = 0.0001f;

// Separates a piece's sides from its orientation: 297 x 210 and 210 x 297 give the same pair, so
// the tests below treat both alike.
struct Sides
{
    float longer;
    float shorter;
};

Sides sidesOf(MaterialC const& m)
{
    return {std::max(m.Height, m.Width), std::min(m.Height, m.Width)};
}

bool anySizeMissing(float envelopeHeight, float envelopeWidth, Sides const& sides)
{
    return envelopeHeight < kNoSize || envelopeWidth < kNoSize || sides.longer < kNoSize ||
           sides.shorter < kNoSize;
}

// Upright or turned, without folding.
bool fitsFlat(float envelopeHeight, float envelopeWidth, Sides const& sides)
{
    // Strict comparisons: a side exactly as long as the envelope's does not fit.
    return (envelopeHeight > sides.longer && envelopeWidth > sides.shorter) ||
           (envelopeHeight > sides.shorter && envelopeWidth > sides.longer);
}

bool fitsFolded(float envelopeHeight, float envelopeWidth, Sides const& sides, int layers)
{
    // Only the longer side is divided, and the folded piece is not tried turned. A 297 x 210 sheet
    // in 3 layers is 99 x 210, which fits 110 x 220.
    return envelopeHeight > sides.longer / static_cast<float>(layers) && envelopeWidth > sides.shorter;
}

// The layers the contents are folded into: fewer the taller the envelope.
int layersForEnvelopeHeight(float height)
{
    // For example, an envelope height of 110 gives 3 layers, 162 gives 2 and 229 gives 1.
    if (height > 209)
        return 1;
    if (height > 140)
        return 2;
    return 3;
}

} // namespace

bool MaterialC::doFitsFolding(float envelopeHeight, float envelopeWidth, int layers) const
{
    Sides const sides = sidesOf(*this);
    if (anySizeMissing(envelopeHeight, envelopeWidth, sides))
        return false;
    if (fitsFlat(envelopeHeight, envelopeWidth, sides))
        return true;
    if (layers <= 0)
        return false;
    if (layers == 1)
        return true;
    if (FoldType != ISFOLDABLE)
        return false;
    return fitsFolded(envelopeHeight, envelopeWidth, sides, layers);
}

void MaterialC::folding(float envelopeHeight, float envelopeWidth, int layers)
{
    Sides const sides = sidesOf(*this);
    // A piece that needs no folding or cannot be folded stays as it is. So does a piece on a
    // second call, as FoldType is then ISFOLDED.
    if (anySizeMissing(envelopeHeight, envelopeWidth, sides) ||
        fitsFlat(envelopeHeight, envelopeWidth, sides) || layers < 2 || FoldType != ISFOLDABLE ||
        !fitsFolded(envelopeHeight, envelopeWidth, sides, layers))
        return;
    FoldLayers = layers;
    FoldType = ISFOLDED;
    // The sides were copied before, so overwriting Height cannot disturb Width. With 3 layers 297
    // x 210 becomes 99 x 210 at triple thickness, and the empty name makes the format come from
    // the size, here A4_ZFOLD.
    Height = sides.longer / static_cast<float>(layers);
    Width = sides.shorter;
    Thickness = static_cast<float>(layers) * Thickness;
    Format = GlMaterialsFormats.formats.findOrCreate(StringC(), Height, Width).Name;
}

void MaterialC::defolding()
{
    if (FoldType != ISFOLDED || FoldLayers <= 0)
        return;
    // FoldLayers is needed for both calculations, so it is reset only after them. A piece that lay
    // turned before folding comes back upright, its longer side as Height.
    Height = Height * static_cast<float>(FoldLayers);
    Thickness = Thickness / static_cast<float>(FoldLayers);
    FoldType = ISFOLDABLE;
    FoldLayers = 1;
    Format = GlMaterialsFormats.formats.findOrCreate(StringC(), Height, Width).Name;
}

bool MaterialsC::doFitsFolding(float envelopeHeight, float envelopeWidth, int layers) const
{
    // An empty set fits.
    for (int i = 0; i < count(); ++i)
        if (!(*this)[i].doFitsFolding(envelopeHeight, envelopeWidth, layers))
            return false;
    return true;
}

bool MaterialTypsC::foldingIntoEnvelopeIfPossible()
{
    float const height = envelope.Height;
    float const width = envelope.Width;
    int const layers = layersForEnvelopeHeight(height);
    // Both sets are tested before any piece is changed, so a refusal leaves all pieces as they
    // were.
    if (!sheets.doFitsFolding(height, width, layers) || !insertions.doFitsFolding(height, width, layers))
        return false;
    for (MaterialsC* set : {&sheets, &insertions})
        for (int i = 0; i < set->count(); ++i)
            (*set)[i].folding(height, width, layers);
    return true;
}
