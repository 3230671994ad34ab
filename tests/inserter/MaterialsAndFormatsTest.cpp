/*
 * Checks the global GlMaterialsFormats, which holds the paper formats and the configured
 * envelopes, sheets, insertions and sheet insertions. Formats are found by name or by size.
 * complete() fills the gaps of a material from a configured one with the same id, or works out its
 * values and registers it, while call() replaces the whole material by the configured one. Both
 * complete() and findOrCreate() can add to the global, so later lookups in a test depend on the
 * calls before them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

// Resets the shared global before and after each test. Without that, a format or material added by
// one test would change the counts and lookups of the next, depending on their order.
class MaterialsAndFormatsTest : public testing::Test
{
  protected:
    MaterialsAndFormatsTest() { GlMaterialsFormats.reset(); }
    ~MaterialsAndFormatsTest() override { GlMaterialsFormats.reset(); }

    PaperFormatsC& formats() { return GlMaterialsFormats.formats; }

    ScratchDirectory directory_;
    RunEndCatcher catcher_{directory_};
};

TEST_F(MaterialsAndFormatsTest, FormatNameOfSize)
{
    struct Case
    {
        float height;
        float width;
        char const* name;
    } const cases[] = {
        {297, 210, "A4"},      {210, 297, "A4"},          {297.9f, 210.5f, "A4"}, {298, 210, ""},
        {279, 216, "MONARCH"}, {220, 110, "DINLANG"},     {210, 99, "A4_ZFOLD"},  {1414, 1000, "B0"},
        {96, 68, "D7"},        {148, 210, "A4_HALFFOLD"}, {105, 148, "A6"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(utf8(formats().findFormatName(c.height, c.width)), c.name) << c.height << " x " << c.width;
}

TEST_F(MaterialsAndFormatsTest, FindOrCreateByNameOrSize)
{
    int const builtIn = formats().count();
    // There are 50 formats to start with; the checks below count from here.
    EXPECT_EQ(builtIn, 11 + 11 + 11 + 8 + 9);

    // Without a name, the name is built from the size, width first, although the height is the
    // first argument. The new format is then found by size within the tolerance, so 200.5 x 300
    // adds no second one.
    PaperFormatC& custom = formats().findOrCreate(StringC(), 200, 300);
    EXPECT_EQ(utf8(custom.Name), "CUSTOM300.0MMX200.0MM");
    EXPECT_FLOAT_EQ(custom.Height, 200);
    EXPECT_FLOAT_EQ(custom.Width, 300);
    EXPECT_EQ(&formats().findOrCreate(StringC(), 200.5f, 300), &custom); // found by size now
    EXPECT_EQ(formats().count(), builtIn + 1);

    // A known name needs no size, and its case does not matter.
    PaperFormatC& a5 = formats().findOrCreate(text("a5"), 0, 0);
    EXPECT_EQ(utf8(a5.Name), "A5");
    EXPECT_FLOAT_EQ(a5.Height, 210);
    EXPECT_FLOAT_EQ(a5.Width, 148);
    // For a known name the given size is ignored: A5 keeps its height of 210 and is not redefined
    // as 100 x 100.
    PaperFormatC& again = formats().findOrCreate(text("A5"), 100, 100);
    EXPECT_EQ(&again, &a5);
    EXPECT_FLOAT_EQ(again.Height, 210);

    EXPECT_FLOAT_EQ(formats().getFormatWidth(text("letter")), 216);
    // Asking for the size of an unknown format yields 0 and does not end the run, in contrast to
    // findOrCreate().
    EXPECT_FLOAT_EQ(formats().getFormatHeight(text("NOSUCHFORMAT")), 0);
}

TEST_F(MaterialsAndFormatsTest, FormatWithoutValidSizeEndsTheRun)
{
    // A name that is not known yet can be created only with a size, so 0 x 0 ends the run. The
    // message shows the name in upper case.
    catcher_.expectRunEnds([&] { formats().findOrCreate(text("poster"), 0, 0); }, -22003,
                           "PaperFormat 'POSTER' needs a valid size");
}

TEST_F(MaterialsAndFormatsTest, BuiltInMaterials)
{
    struct Envelope
    {
        char const* id;
        float height;
        float width;
        double weight;
        int capacity;
    } const envelopes[] = {
        {"DINLANG", 110, 220, 4.3, 27}, {"DINLANGPLUS", 114, 229, 4.6, 27}, {"C5", 229, 162, 6.4, 66}, {"C4", 324, 229, 13.4, 2000},
    };
    ASSERT_EQ(GlMaterialsFormats.envelopes.count(), 4);
    for (Envelope const& e : envelopes) {
        MaterialC const* m = GlMaterialsFormats.envelopes.Find(text(e.id));
        // Fatal, because the lines below read through the pointer; a missing id would otherwise
        // crash the test program.
        ASSERT_NE(m, nullptr) << e.id;
        EXPECT_EQ(utf8(m->Format), e.id);
        EXPECT_FLOAT_EQ(m->Height, e.height);
        EXPECT_FLOAT_EQ(m->Width, e.width);
        EXPECT_FLOAT_EQ(m->Thickness, 0.02f);
        EXPECT_DOUBLE_EQ(m->Weight, e.weight);
        EXPECT_EQ(m->SheetsLayers, e.capacity) << e.id;
        EXPECT_EQ(m->FoldType, MaterialC::DONOTFOLD);
        EXPECT_EQ(m->FoldLayers, 1);
    }
    ASSERT_EQ(GlMaterialsFormats.sheets.count(), 7);
    MaterialC const* a4 = GlMaterialsFormats.sheets.Find(text("A4"));
    ASSERT_NE(a4, nullptr);
    // One piece and the default grammage are not written, so the line shows just what differs or
    // is written regardless.
    EXPECT_EQ(utf8(a4->toString()), "M:A4 F:A4 D:210.0mmx297.0mmx0.01mm W:5.0gram O:isFoldable");
    EXPECT_EQ(a4->SheetsLayers, 0);
    EXPECT_EQ(GlMaterialsFormats.insertions.count(), 0);
}

TEST_F(MaterialsAndFormatsTest, StandardSheetMaterialOfPageSize)
{
    EXPECT_EQ(GlMaterialsFormats.findOrCreateStandardSheetMaterial(297, 210), GlMaterialsFormats.sheets.Find(text("A4")));
    // The page is turned and slightly off, 210.4 x 297.3, and still has to give the very same A4
    // sheet, not a new one.
    EXPECT_EQ(GlMaterialsFormats.findOrCreateStandardSheetMaterial(210.4f, 297.3f), GlMaterialsFormats.sheets.Find(text("A4")));

    MaterialC* custom = GlMaterialsFormats.findOrCreateStandardSheetMaterial(300, 200);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(utf8(custom->MaterialID), "CUSTOM200.0MMX300.0MM");
    EXPECT_EQ(utf8(custom->Format), "CUSTOM200.0MMX300.0MM");
    // Worked out from the size and the default of 80 g per square metre: 0.3 x 0.2 x 80 = 4.8.
    EXPECT_NEAR(custom->Weight, 4.8, 1e-9);
    EXPECT_FLOAT_EQ(custom->Thickness, 0.1f);
    EXPECT_EQ(custom->FoldLayers, 0);
    // The first call registered the sheet, so the second returns the same pointer and the count
    // rises by just one, from 7 to 8.
    EXPECT_EQ(GlMaterialsFormats.findOrCreateStandardSheetMaterial(300, 200), custom);
    EXPECT_EQ(GlMaterialsFormats.sheets.count(), 8);

    // A sheet insertion of the format serves when no sheet has it.
    MaterialC b5;
    // No sheet has the format B5, whose size is 250 x 176, so this sheet insertion is returned
    // instead of a new custom sheet.
    b5.set(text("M:B5PAPER F:B5"));
    b5.complete(SHEETINSERTION);
    EXPECT_EQ(GlMaterialsFormats.findOrCreateStandardSheetMaterial(250, 176), GlMaterialsFormats.sheetInsertions.Find(text("B5PAPER")));
}

TEST_F(MaterialsAndFormatsTest, CompletionOfNewIdsRegistersThem)
{
    MaterialC insertion;
    insertion.set(text("M:FLYER T:3 F:A5"));
    insertion.complete(INSERTION);
    EXPECT_FLOAT_EQ(insertion.Height, 210);
    EXPECT_FLOAT_EQ(insertion.Width, 148);
    EXPECT_EQ(insertion.FoldLayers, 1);
    // The size comes from the format A5, and the weight follows from it: 0.210 x 0.148 x 80 =
    // 2.4864.
    EXPECT_NEAR(insertion.Weight, 2.4864, 1e-6);
    EXPECT_FLOAT_EQ(insertion.Thickness, 0.1f);
    MaterialC const* registered = GlMaterialsFormats.insertions.Find(text("FLYER"));
    ASSERT_NE(registered, nullptr);
    EXPECT_EQ(utf8(registered->Tray), "3"); // an insertion keeps its station

    MaterialC sheet;
    // D:250 gives a width without a height. Such a half size is dropped and both sides are taken
    // from the format A4.
    sheet.set(text("M:LETTERHEAD T:2 D:250 N:3"));
    sheet.complete(SHEET);
    EXPECT_FLOAT_EQ(sheet.Width, 210); // a partial size is not kept
    EXPECT_FLOAT_EQ(sheet.Height, 297);
    EXPECT_EQ(utf8(sheet.Format), "A4");
    EXPECT_EQ(sheet.No, 3);
    registered = GlMaterialsFormats.sheets.Find(text("LETTERHEAD"));
    ASSERT_NE(registered, nullptr);
    // The registered sheet differs from the one completed: it has no tray and one piece, while the
    // caller keeps its 3 pieces. Values of a single use must not become the configuration.
    EXPECT_TRUE(registered->Tray.is_null());
    EXPECT_EQ(registered->No, 1);

    MaterialC envelope;
    // The size leads to the format C6. The number 4 is overridden, since a letter has one
    // envelope, and the fold type is forced too.
    envelope.set(text("M:SMALL D:162x114 N:4"));
    envelope.complete(ENVELOPE);
    EXPECT_EQ(envelope.SheetsLayers, 9);
    EXPECT_EQ(envelope.No, 1);
    EXPECT_EQ(envelope.FoldType, MaterialC::DONOTFOLD);
    EXPECT_EQ(utf8(envelope.Format), "C6");

    MaterialC folded;
    folded.set(text("M:FOLDEDNEW O:isFolded"));
    folded.complete(INSERTION);
    EXPECT_EQ(folded.FoldType, MaterialC::ISFOLDED);
    // A folded insertion without L: gets one layer and stays folded in the completed material
    // itself.
    EXPECT_EQ(folded.FoldLayers, 1);

    // Without id nothing happens.
    MaterialC anonymous;
    anonymous.complete(SHEET);
    EXPECT_FLOAT_EQ(anonymous.Height, 0);
}

TEST_F(MaterialsAndFormatsTest, CompletionFromConfiguredMaterial)
{
    MaterialC heavier;
    // The weight given in the description wins, and what is missing comes from the built-in A4,
    // whose thickness of 0.01 shows that no default was used. The id is known, so no sheet is
    // added.
    heavier.set(text("M:A4 W:6g"));
    heavier.complete(SHEET);
    EXPECT_FLOAT_EQ(heavier.Height, 297);
    EXPECT_FLOAT_EQ(heavier.Width, 210);
    EXPECT_DOUBLE_EQ(heavier.Weight, 6);
    EXPECT_FLOAT_EQ(heavier.Thickness, 0.01f);
    EXPECT_EQ(GlMaterialsFormats.sheets.count(), 7);

    // A configured piece folded in one layer comes out flat.
    MaterialC configured;
    configured.set(text("M:ONELAYER O:isFolded"));
    configured.complete(INSERTION);
    MaterialC later;
    // Takes its folding from the material registered just above, which was folded in one layer;
    // the tray is its own.
    later.set(text("M:ONELAYER T:5"));
    later.complete(INSERTION);
    EXPECT_EQ(later.FoldType, MaterialC::ISFOLDABLE);
    EXPECT_EQ(later.FoldLayers, 1);
    EXPECT_EQ(utf8(later.Tray), "5");

    // A sheet insertion is found among the sheets when no sheet insertion has the id.
    MaterialC a5;
    a5.set(text("M:A5 N:2"));
    a5.complete(SHEETINSERTION);
    EXPECT_FLOAT_EQ(a5.Height, 210);
    // The weight 2.5 is that of the configured sheet. Working it out from the size would give
    // 2.4864, so this shows where the values came from.
    EXPECT_DOUBLE_EQ(a5.Weight, 2.5);
    EXPECT_EQ(a5.No, 2);
    EXPECT_EQ(GlMaterialsFormats.sheetInsertions.count(), 0);
}

TEST_F(MaterialsAndFormatsTest, CallTakesTheConfiguredMaterial)
{
    MaterialC envelope;
    // Every value set here must be gone after call(): unlike complete(), it keeps nothing of the
    // material it is called on.
    envelope.set(text("M:OTHER T:9 N:5"));
    envelope.call(text("C5"), ENVELOPE);
    EXPECT_EQ(envelope, *GlMaterialsFormats.envelopes.Find(text("C5")));
    EXPECT_TRUE(envelope.Tray.is_null());

    MaterialC sheet;
    // C5 exists as an envelope but not as a sheet, and call() looks only among the materials of
    // the given kind. An unknown id ends the run instead of leaving the material as it was.
    catcher_.expectRunEnds([&] { sheet.call(text("C5"), SHEET); }, -22004,
                           "material whith MaterialID 'C5' couldn't be found");
}

TEST_F(MaterialsAndFormatsTest, ResetForgetsWhatARunAdded)
{
    MaterialC m;
    m.set(text("M:EXTRA"));
    m.complete(INSERTION);
    // Adds a custom format besides the insertion, so that the reset is checked for both.
    // Afterwards the 7 built-in sheets must be there again.
    formats().findOrCreate(StringC(), 500, 500);
    GlMaterialsFormats.reset();
    EXPECT_EQ(GlMaterialsFormats.insertions.count(), 0);
    EXPECT_TRUE(formats().findFormatName(500, 500).is_null());
    EXPECT_EQ(GlMaterialsFormats.sheets.count(), 7);
}

} // namespace
