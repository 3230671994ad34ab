// Folding pieces into an envelope: the fit test, folding and unfolding one piece, folding a letter's
// contents, and the thickness totals that the postal products are picked by.
#include <gtest/gtest.h>

#include <string>

#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"

namespace {

std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

// Builds a piece of one layer, even when foldType says it is folded. A test that needs a folded
// piece with more layers sets FoldLayers itself, and its thickness must then already be that of
// the folded piece.
MaterialC piece(float height, float width, int32_t foldType = MaterialC::ISFOLDABLE, float thickness = 0.1f)
{
    MaterialC m;
    m.Height = height;
    m.Width = width;
    m.Thickness = thickness;
    m.FoldType = foldType;
    m.FoldLayers = 1;
    return m;
}

// GlMaterialsFormats is global, so it is reset on both sides of a test to keep changes from
// reaching the next one.
class MaterialFoldingTest : public testing::Test
{
  protected:
    MaterialFoldingTest() { GlMaterialsFormats.reset(); }
    ~MaterialFoldingTest() override { GlMaterialsFormats.reset(); }

    ScratchDirectory directory_;
    // Declared after directory_ because it is built from it: members are constructed in the order
    // of declaration and destroyed in reverse.
    RunEndCatcher catcher_{directory_};
};

// The rows fix the order of the rules. A piece or envelope without size fails first, even with one
// layer, and 0.00005 already counts as no size. A piece that fits flat, upright or turned, passes
// whatever the layer count, even 0. One layer then passes at any size. Otherwise the piece must be
// foldable, and its long side divided by the layers, as well as its short side, must be strictly
// below the envelope's sides.
TEST_F(MaterialFoldingTest, FitTest)
{
    struct Case
    {
        float height, width;
        int32_t foldType;
        float envelopeHeight, envelopeWidth;
        int layers;
        bool fits;
        char const* why;
    } const cases[] = {
        {297, 210, MaterialC::ISFOLDABLE, 110, 220, 3, true, "folded in three: 99 < 110"},
        {297, 210, MaterialC::ISFOLDABLE, 110, 220, 2, false, "148.5 is not below 110"},
        {297, 210, MaterialC::ISFOLDABLE, 99, 220, 3, false, "the comparison is strict"},
        {297, 210, MaterialC::ISFOLDABLE, 110, 210, 3, false, "width must exceed the shorter side"},
        {297, 210, MaterialC::ISFOLDED, 110, 220, 3, false, "only a foldable piece is folded"},
        {297, 210, MaterialC::DONOTFOLD, 110, 220, 3, false, "must not be folded"},
        {297, 210, MaterialC::DONOTFOLD, 324, 229, 3, true, "fits upright"},
        {210, 297, MaterialC::DONOTFOLD, 229, 324, 0, true, "fits turned, layers do not matter"},
        {297, 210, MaterialC::DONOTFOLD, 110, 220, 1, true, "one layer fits anything of a size"},
        {2000, 2000, MaterialC::ISFOLDABLE, 110, 220, 1, true, "one layer fits anything of a size"},
        {297, 210, MaterialC::ISFOLDABLE, 110, 220, 0, false, "no layers"},
        {297, 210, MaterialC::ISFOLDABLE, 110, 220, -2, false, "no layers"},
        {0, 210, MaterialC::ISFOLDABLE, 110, 220, 1, false, "piece without size"},
        {297, 210, MaterialC::ISFOLDABLE, 0.00005f, 220, 1, false, "envelope without size"},
        {297, 210, MaterialC::ISFOLDABLE, 110, 0, 3, false, "envelope without size"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(
            piece(c.height, c.width, c.foldType).doFitsFolding(c.envelopeHeight, c.envelopeWidth, c.layers),
            c.fits)
            << c.height << "x" << c.width << " into " << c.envelopeHeight << "x" << c.envelopeWidth << " in "
            << c.layers << ": " << c.why;
}

// Folding divides the long side and multiplies the thickness by the layers: 297 / 3 = 99 and 0.1 *
// 3 = 0.3. The format name gets a suffix, which unfolding has to take off again.
TEST_F(MaterialFoldingTest, FoldingAndUnfoldingAnA4Sheet)
{
    MaterialC sheet = piece(297, 210);
    sheet.Format = StringC(u"A4");
    sheet.Weight = 5;
    sheet.folding(110, 220, 3);
    EXPECT_FLOAT_EQ(sheet.Height, 99);
    EXPECT_FLOAT_EQ(sheet.Width, 210);
    EXPECT_NEAR(sheet.Thickness, 0.3, 1e-6);
    EXPECT_EQ(sheet.FoldLayers, 3);
    EXPECT_EQ(sheet.FoldType, MaterialC::ISFOLDED);
    EXPECT_EQ(utf8(sheet.Format), "A4_ZFOLD");
    EXPECT_DOUBLE_EQ(sheet.Weight, 5); // the piece weighs what it weighed
    // Three layers of a sheet: one folded piece, 0.3 mm, not three times that.
    EXPECT_NEAR(sheet.GetTotalThickness(), 0.3, 1e-6);

    sheet.defolding();
    // Unfolding gets the flat size back from the folded one: 99 * 3 = 297 and 0.3 / 3 = 0.1.
    EXPECT_FLOAT_EQ(sheet.Height, 297);
    EXPECT_FLOAT_EQ(sheet.Width, 210);
    EXPECT_NEAR(sheet.Thickness, 0.1, 1e-6);
    EXPECT_EQ(sheet.FoldLayers, 1);
    EXPECT_EQ(sheet.FoldType, MaterialC::ISFOLDABLE);
    EXPECT_EQ(utf8(sheet.Format), "A4");
}

// folding() changes the piece in place and leaves it untouched, without an error, when there is
// nothing to fold or the fold would not fit. A caller that has to know must look at FoldType or
// ask doFitsFolding().
TEST_F(MaterialFoldingTest, FoldingChangesNothingWhereItIsNotNeededOrNotAllowed)
{
    struct Case
    {
        MaterialC m;
        float envelopeHeight, envelopeWidth;
        int layers;
    } const cases[] = {
        {piece(297, 210), 324, 229, 3}, // fits flat
        {piece(297, 210), 229, 324, 3}, // fits turned
        {piece(297, 210), 110, 220, 1}, // one layer
        {piece(297, 210, MaterialC::DONOTFOLD), 110, 220, 3},
        {piece(297, 210), 110, 220, 2}, // does not fit folded
        {piece(0, 210), 110, 220, 3},   // no size
    };
    for (Case const& c : cases) {
        // Works on a copy, so that the case keeps the piece as it was for the comparison.
        MaterialC folded = c.m;
        folded.folding(c.envelopeHeight, c.envelopeWidth, c.layers);
        EXPECT_EQ(folded, c.m) << c.envelopeHeight << "x" << c.envelopeWidth << " " << c.layers;
        // Thickness is compared by itself, so the check does not depend on whether the equality
        // above covers it.
        EXPECT_FLOAT_EQ(folded.Thickness, c.m.Thickness);
    }
    MaterialC flat = piece(297, 210);
    flat.defolding(); // not folded: nothing to undo
    EXPECT_FLOAT_EQ(flat.Height, 297);
}

// The number of layers follows from the envelope's height: three up to 140, two up to 209, one
// above that. C5 stands here as 229 high and 162 wide, so it gets one layer. An A4 sheet is wider
// than that, but one layer is accepted at any size, so the call succeeds and changes nothing.
TEST_F(MaterialFoldingTest, FoldingTheContentsIntoEnvelopes)
{
    struct Case
    {
        float height, width;
        int layers;
        float sheetHeight;
    } const cases[] = {
        {110, 220, 3, 99},    // DINLANG: three layers
        {140, 220, 3, 99},    // exactly 140 still folds in three
        {160, 230, 2, 148.5}, // above 140: two layers
        {209, 230, 2, 148.5}, // exactly 209: two layers
        {229, 162, 1, 297},   // C5: one layer, nothing changes
        {324, 229, 1, 297},   // C4
    };
    for (Case const& c : cases) {
        MaterialTypsC letter;
        letter.envelope.MaterialID = StringC(u"E");
        letter.envelope.Height = c.height;
        letter.envelope.Width = c.width;
        letter.sheets.Add(piece(297, 210));
        letter.insertions.Add(piece(297, 210));
        EXPECT_TRUE(letter.foldingIntoEnvelopeIfPossible()) << c.height;
        // Sheets and insertions are folded alike, with the same number of layers.
        for (MaterialsC const* set : {&letter.sheets, &letter.insertions}) {
            EXPECT_EQ((*set)[0].FoldLayers, c.layers) << c.height;
            EXPECT_FLOAT_EQ((*set)[0].Height, c.sheetHeight) << c.height;
        }
    }

    // An insertion that cannot be folded keeps the letter as it was: the sheets are not folded
    // either.
    MaterialTypsC letter;
    letter.envelope.Height = 110;
    letter.envelope.Width = 220;
    letter.sheets.Add(piece(297, 210));
    letter.insertions.Add(piece(297, 210, MaterialC::DONOTFOLD));
    // The sheet alone would fold to 99 by 210 and fit. The insertion's refusal has to count before
    // any fold is kept, or the letter would end up half folded.
    EXPECT_FALSE(letter.foldingIntoEnvelopeIfPossible());
    EXPECT_FLOAT_EQ(letter.sheets[0].Height, 297);
    EXPECT_EQ(letter.sheets[0].FoldLayers, 1);

    // An envelope without size takes only a letter without contents.
    MaterialTypsC unsized;
    // With no piece that could fail the fit, the missing envelope size does not matter. The sheet
    // added next turns the result to false.
    EXPECT_TRUE(unsized.foldingIntoEnvelopeIfPossible());
    unsized.sheets.Add(piece(297, 210));
    EXPECT_FALSE(unsized.foldingIntoEnvelopeIfPossible());
}

TEST_F(MaterialFoldingTest, ThicknessTotalsCountEveryPiece)
{
    MaterialTypsC letter;
    letter.envelope.MaterialID = StringC(u"DINLANG");
    letter.envelope.Thickness = 0.02f;
    letter.envelope.Weight = 4.3;
    letter.envelope.Height = 110;
    letter.envelope.Width = 220;
    MaterialC sheets = piece(297, 210);
    sheets.No = 10;
    sheets.Weight = 5;
    letter.sheets.Add(sheets);
    // The flyer comes already folded, so 0.3 is the thickness of all its three layers. At 99 by
    // 210 it fits the envelope flat and does not stop the sheets from being folded below.
    MaterialC flyer = piece(99, 210, MaterialC::ISFOLDED, 0.3f);
    flyer.FoldLayers = 3;
    flyer.No = 2;
    flyer.Weight = 5;
    letter.insertions.Add(flyer);
    EXPECT_NEAR(letter.sheets.GetTotalThickness(), 1.0, 1e-5); // ten sheets, not one
    EXPECT_NEAR(letter.insertions.GetTotalThickness(), 0.6, 1e-5);
    EXPECT_NEAR(letter.GetTotalThickness(), 1.62, 1e-5);
    EXPECT_DOUBLE_EQ(letter.GetContentWeight(), 60);
    EXPECT_DOUBLE_EQ(letter.GetTotalWeight(), 64.3);

    // Folding the ten sheets in three: each folded piece is three layers thick.
    ASSERT_TRUE(letter.foldingIntoEnvelopeIfPossible());
    // The total is now 10 * 0.3 = 3.0 where it was 1.0, so a thickness taken before folding is too
    // small for choosing a postal product.
    EXPECT_NEAR(letter.sheets.GetTotalThickness(), 3.0, 1e-5);
}

} // namespace
