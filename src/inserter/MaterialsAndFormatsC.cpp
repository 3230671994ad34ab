/*
 * Builds the registry and answers its lookups by format name, size and material id. Format names
 * are upper-cased on entry and on lookup, so any case finds them; sizes are matched by walking the
 * formats in the order they were added, which makes that order part of the result. The constructor
 * fills the formats first, because the standard materials take their sizes from them. A sheet for
 * a page size is found by settling the format first and then looking for its name.
 */
#include "inserter/MaterialsAndFormatsC.h"

#include <cmath>
#include <memory>

#include "core/EventLogC.h"

MaterialsAndFormatsC GlMaterialsFormats;

PaperFormatC::PaperFormatC(StringC const& name, float height, float width)
    : Name(StringC(name).to_upper()), Height(height), Width(width)
{
    if (Name.is_null())
        SysLog.Exit2(-22003, StringC(u"PaperFormat needs a valid name"),
                     StringC(u"PapierFormat benoetigt einen gueltige Namen"), StringC(), StringC(), StringC(),
                     StringC());
    if (height < 1 || width < 1)
        SysLog.Exit2(-22003, StringC(u"PaperFormat '%1%' needs a valid size"),
                     StringC(u"PapierFormat '%1%' benoetigt eine gueltige Groessenangabe"), Name, StringC(),
                     StringC(), StringC());
}

PaperFormatC const* PaperFormatsC::findByName(StringC const& name) const
{
    return Find(StringC(name).to_upper());
}

PaperFormatC& PaperFormatsC::findOrCreate(StringC const& name, float height, float width)
{
    // The key is settled in three steps: the given name, the name of a known format of that size,
    // then a name made from the size. The made name puts the width before the height, the reverse
    // of the parameters.
    StringC key = StringC(name).to_upper();
    if (key.is_null())
        key = findFormatName(height, width);
    if (key.is_null()) {
        key = StringC(u"CUSTOM");
        key += StringC(width);
        key += u"MMX";
        key += StringC(height);
        key += u"MM";
    }
    if (PaperFormatC* found = Find(key))
        return *found;
    int const index = AddAsPointer(std::make_unique<PaperFormatC>(key, height, width));
    return (*this)[index];
}

StringC PaperFormatsC::findFormatName(float height, float width) const
{
    // Allows for rounding: 296.5 x 210.4 is still A4.
    auto const near = [](float a, float b) { return std::fabs(a - b) <= 0.999f; };
    // All formats are tried upright before any is tried turned: 148 x 210 is A4_HALFFOLD, although
    // A5, which matches turned, stands earlier in the list.
    for (int i = 0; i < count(); ++i)
        if (near((*this)[i].Height, height) && near((*this)[i].Width, width))
            return (*this)[i].Name;
    for (int i = 0; i < count(); ++i)
        if (near((*this)[i].Height, width) && near((*this)[i].Width, height))
            return (*this)[i].Name;
    return StringC();
}

float PaperFormatsC::getFormatHeight(StringC const& name) const
{
    PaperFormatC const* format = findByName(name);
    return format ? format->Height : 0;
}

float PaperFormatsC::getFormatWidth(StringC const& name) const
{
    PaperFormatC const* format = findByName(name);
    return format ? format->Width : 0;
}

namespace {

struct FormatSize
{
    char16_t const* name;
    float height;
    float width;
};

// The ISO 216 and ISO 269 series, 0 first, then the named formats. The order matters: a size is
// named by the first format that has it (279 x 216 is MONARCH, not LETTER).
constexpr FormatSize kStandardFormats[] = {
    {u"A0", 1189, 841}, {u"A1", 841, 594}, {u"A2", 594, 420}, {u"A3", 420, 297}, {u"A4", 297, 210},
    {u"A5", 210, 148},  {u"A6", 148, 105}, {u"A7", 105, 74},  {u"A8", 74, 52},   {u"A9", 52, 37},
    {u"A10", 37, 26},   {u"B0", 1414, 1000}, {u"B1", 1000, 707}, {u"B2", 707, 500}, {u"B3", 500, 353},
    {u"B4", 353, 250},  {u"B5", 250, 176}, {u"B6", 176, 125}, {u"B7", 125, 88},  {u"B8", 88, 62},
    {u"B9", 62, 44},    {u"B10", 44, 31},  {u"C0", 1297, 917}, {u"C1", 917, 648}, {u"C2", 648, 458},
    {u"C3", 458, 324},  {u"C4", 324, 229}, {u"C5", 229, 162}, {u"C6", 162, 114}, {u"C7", 114, 81},
    {u"C8", 81, 57},    {u"C9", 57, 40},   {u"C10", 40, 28},  {u"D0", 1091, 771}, {u"D1", 771, 545},
    {u"D2", 545, 385},  {u"D3", 385, 272}, {u"D4", 272, 192}, {u"D5", 192, 136}, {u"D6", 136, 96},
    {u"D7", 96, 68},    {u"MONARCH", 279, 216}, {u"LEGAL", 356, 216}, {u"LETTER", 279, 216},
    {u"INVOICE", 216, 140}, {u"EXECUTIVE", 267, 184}, {u"DINLANG", 110, 220}, {u"DINLANGPLUS", 114, 229},
    {u"A4_ZFOLD", 99, 210}, {u"A4_HALFFOLD", 148, 210},
};

// The name serves as material id and as format name, so it must also stand in kStandardFormats;
// otherwise the constructor would set a height and width of 0.
struct StandardMaterial
{
    char16_t const* name;
    MaterialTypeE kind;
    int32_t foldType;
    float thickness;
    double weight;
};

// Sheet weights halve from one size to the next as the area does: 80 for A0, 5 for A4 four steps
// on.
constexpr StandardMaterial kStandardMaterials[] = {
    {u"DINLANG", ENVELOPE, MaterialC::DONOTFOLD, 0.02f, 4.3},
    {u"DINLANGPLUS", ENVELOPE, MaterialC::DONOTFOLD, 0.02f, 4.6},
    {u"C5", ENVELOPE, MaterialC::DONOTFOLD, 0.02f, 6.4},
    {u"C4", ENVELOPE, MaterialC::DONOTFOLD, 0.02f, 13.4},
    {u"A0", SHEET, MaterialC::ISFOLDABLE, 0.01f, 80},
    {u"A1", SHEET, MaterialC::ISFOLDABLE, 0.01f, 40},
    {u"A2", SHEET, MaterialC::ISFOLDABLE, 0.01f, 20},
    {u"A3", SHEET, MaterialC::ISFOLDABLE, 0.01f, 10},
    {u"A4", SHEET, MaterialC::ISFOLDABLE, 0.01f, 5},
    {u"A5", SHEET, MaterialC::ISFOLDABLE, 0.01f, 2.5},
    {u"A6", SHEET, MaterialC::ISFOLDABLE, 0.01f, 1.25},
};

} // namespace

MaterialsAndFormatsC::MaterialsAndFormatsC()
{
    for (FormatSize const& f : kStandardFormats)
        formats.AddAsPointer(std::make_unique<PaperFormatC>(StringC(f.name), f.height, f.width));
    for (StandardMaterial const& s : kStandardMaterials) {
        MaterialC m;
        m.MaterialID = StringC(s.name);
        m.Format = m.MaterialID;
        m.Height = formats.getFormatHeight(m.Format);
        m.Width = formats.getFormatWidth(m.Format);
        m.No = 1;
        m.Optional = false;
        m.Grammage = 80;
        m.FoldType = s.foldType;
        m.FoldLayers = 1;
        m.Thickness = s.thickness;
        m.Weight = s.weight;
        // The registry is passed explicitly because the global one may itself be under
        // construction here.
        m.complete(s.kind, *this);
    }
}

// Assigns a newly built registry over this one, so everything added since the start is dropped and
// pointers into the lists must not be used afterwards.
void MaterialsAndFormatsC::reset()
{
    *this = MaterialsAndFormatsC();
}

MaterialsHashListC& MaterialsAndFormatsC::materialsOf(MaterialTypeE kind)
{
    switch (kind) {
    case SHEET:
        return sheets;
    case INSERTION:
        return insertions;
    case SHEETINSERTION:
        return sheetInsertions;
    // An unlisted kind is treated as an envelope, here and in findConfigured().
    case ENVELOPE:
    default:
        return envelopes;
    }
}

MaterialC* MaterialsAndFormatsC::findConfigured(StringC const& materialId, MaterialTypeE kind)
{
    // Slots a kind does not use stay null and are skipped below. The first list that holds the id
    // wins, so an id in both sheets and sheetInsertions yields the sheet for SHEET but the sheet
    // insertion for SHEETINSERTION.
    MaterialsHashListC* order[3] = {};
    switch (kind) {
    case SHEET:
        order[0] = &sheets;
        order[1] = &sheetInsertions;
        break;
    case INSERTION:
        order[0] = &insertions;
        order[1] = &sheetInsertions;
        break;
    case SHEETINSERTION:
        order[0] = &sheetInsertions;
        order[1] = &sheets;
        order[2] = &insertions;
        break;
    case ENVELOPE:
    default:
        order[0] = &envelopes;
        break;
    }
    for (MaterialsHashListC* list : order)
        if (list)
            if (MaterialC* found = list->Find(materialId))
                return found;
    return nullptr;
}

MaterialC* MaterialsAndFormatsC::findOrCreateStandardSheetMaterial(float height, float width)
{
    // The empty name makes the format come from the size, and an unknown size gets its CUSTOM
    // format here. A 210 x 297 page yields A4, so its sheet is searched and created upright.
    PaperFormatC const& format = formats.findOrCreate(StringC(), height, width);
    for (MaterialsHashListC* list : {&sheets, &sheetInsertions})
        for (int i = 0; i < list->count(); ++i)
            if ((*list)[i].Format == format.Name)
                return &(*list)[i];
    auto sheet = std::make_unique<MaterialC>();
    sheet->MaterialID = format.Name;
    sheet->Format = format.Name;
    sheet->Height = format.Height;
    sheet->Width = format.Width;
    sheet->Thickness = 0.1f;
    sheet->Grammage = 80;
    // Square millimetres become square metres, times 80 grams: 297 x 210 gives 0.06237 square
    // metres and about 4.99 g. The passed sides are used, not the format's, which may differ by up
    // to 0.999 mm.
    sheet->Weight = static_cast<double>(height) * width / 1000000.0 * 80;
    sheet->No = 1;
    sheet->FoldType = MaterialC::ISFOLDABLE;
    sheet->FoldLayers = 0;
    int const index = sheets.AddAsPointer(std::move(sheet));
    return &sheets[index];
}
