// Completion of a material from the configured materials, the paper formats and defaults, and
// taking over a configured material by id.
#include <memory>

#include "core/EventLogC.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"

namespace {

// Gaps in a material are filled first from the configured material of the same id, then from its
// paper format and constants. completeFrom() copies the open fields and hands over to
// completePlain(), which works out what is still missing. An id without a configured entry takes
// its own path in complete(kind) and leaves a copy in the registry. Zero stands for a missing
// measure, so anything below this threshold counts as not given.
constexpr float kUnset = 0.001f;

// Format from size, or size from format when a side is missing.
void completeFormat(MaterialC& m, PaperFormatsC& formats)
{
    // One missing side is enough to replace both. With both sides known the size wins and
    // overwrites a format name given earlier.
    if (m.Height < kUnset || m.Width < kUnset) {
        if (m.Format.is_null())
            m.Format = StringC(u"A4");
        PaperFormatC const& format = formats.findOrCreate(m.Format, m.Height, m.Width);
        m.Height = format.Height;
        m.Width = format.Width;
    } else {
        m.Format = formats.findOrCreate(StringC(), m.Height, m.Width).Name;
    }
}

void completePlain(MaterialC& m, PaperFormatsC& formats)
{
    completeFormat(m, formats);
    if (m.Thickness < kUnset)
        m.Thickness = 0.1f;
    if (m.Grammage < kUnset)
        m.Grammage = 80;
    // Needs size and grammage settled above: 297 x 210 mm at 80 g/m² gives 62370 / 1000000 x 80 =
    // 4.99 g.
    if (m.Weight < kUnset)
        m.Weight = static_cast<double>(m.Height) * m.Width / 1000000.0 * m.Grammage;
    if (m.FoldLayers < 2) {
        if (m.FoldType == MaterialC::ISFOLDED)
            m.FoldType = MaterialC::ISFOLDABLE;
        m.FoldLayers = 1;
    }
}

void completeFrom(MaterialC& m, MaterialC const& configured, PaperFormatsC& formats)
{
    if (m.Tray.is_null())
        m.Tray = configured.Tray;
    if (m.Code.is_null())
        m.Code = configured.Code;
    if (m.Description.is_null())
        m.Description = configured.Description;
    if (m.SheetsLayers < 1)
        m.SheetsLayers = configured.SheetsLayers;
    int32_t const foldType = m.FoldType;
    // Size and fold state are copied together, as the configured measures belong to the piece
    // folded in that many layers. This also overwrites a fold type from the description, hence the
    // copy saved above.
    if (!m.SizeDefined) {
        m.Format = configured.Format;
        m.Height = configured.Height;
        m.Width = configured.Width;
        m.FoldLayers = configured.FoldLayers;
        m.Thickness = configured.Thickness;
        m.FoldType = configured.FoldType;
    }
    if (!m.GrammageDefined)
        m.Grammage = configured.Grammage;
    if (!m.FoldTypeDefined) {
        m.FoldLayers = configured.FoldLayers;
        m.Thickness = configured.Thickness;
        m.FoldType = configured.FoldType;
    }
    if (!m.SizeDefined) {
        // The configured weight suits the configured size only; for a size of its own,
        // completePlain() computes a missing weight.
        if (m.Weight < kUnset)
            m.Weight = configured.Weight;
        if (m.Thickness < kUnset)
            m.Thickness = configured.Thickness;
    }
    if (!m.Optional)
        m.Optional = configured.Optional;
    if (m.No <= 1)
        m.No = configured.No;
    completePlain(m, formats);
    // A fold type the description gave wins, unless completion found the piece already folded.
    if (m.FoldTypeDefined && m.FoldType != foldType && m.FoldType != MaterialC::ISFOLDED)
        m.FoldType = foldType;
}

// The capacity of an envelope in fold layers, by its size.
int32_t envelopeCapacity(MaterialC const& m)
{
    // Largest class first, because a big envelope also meets the later tests. Orientation counts:
    // 229 high and 162 wide gives 66, 162 high and 229 wide gives 27.
    if (m.Height >= 297 && m.Width > 210)
        return 2000;
    if (m.Height >= 210 && m.Width > 148)
        return 66;
    if (m.Height >= 99 && m.Width > 210)
        return 27;
    return 9;
}

} // namespace

void MaterialC::complete()
{
    completePlain(*this, GlMaterialsFormats.formats);
}

void MaterialC::complete(MaterialC const& configured)
{
    completeFrom(*this, configured, GlMaterialsFormats.formats);
}

void MaterialC::complete(MaterialTypeE kind)
{
    complete(kind, GlMaterialsFormats);
}

void MaterialC::complete(MaterialTypeE kind, MaterialsAndFormatsC& registry)
{
    if (MaterialID.is_null())
        return;
    if (MaterialC const* configured = registry.findConfigured(MaterialID, kind)) {
        // The configured entry may move when completion adds to the registry: work on a copy.
        MaterialC const copy = *configured;
        completeFrom(*this, copy, registry.formats);
        return;
    }

    bool recomputeWeight = false;
    if (Height < kUnset || Width < kUnset) {
        recomputeWeight = !SizeDefined;
        if (Format.is_null())
            Format = StringC(u"A4");
        PaperFormatC const& format = registry.formats.findOrCreate(Format, Height, Width);
        Height = format.Height;
        Width = format.Width;
    } else {
        Format = registry.formats.findOrCreate(StringC(), Height, Width).Name;
    }
    // After reading a description, zero means neither L: nor O: was given, as both leave at least
    // 1. It must be settled before the area, which is multiplied by the layers and later used as a
    // divisor.
    if (FoldLayers == 0) {
        FoldType = ISFOLDABLE;
        FoldLayers = 1;
    }
    if (Thickness < kUnset)
        Thickness = 0.1f;
    // The area of the unfolded piece: 99 x 210 mm in 3 layers is 62370 mm².
    double const area = static_cast<double>(Height) * Width * FoldLayers;
    if (Grammage < kUnset)
        Grammage = Weight > kUnset ? static_cast<float>(1000000.0 / area * Weight) : 80.0f;
    if (Weight < kUnset || recomputeWeight)
        Weight = area / 1000000.0 * Grammage;
    if (kind == ENVELOPE) {
        if (SheetsLayers < 1)
            SheetsLayers = envelopeCapacity(*this);
        No = 1;
        FoldType = DONOTFOLD;
        FoldLayers = 1;
    } else {
        SheetsLayers = 0;
    }

    // The count belongs to this letter, so the registered copy goes back to 1; completeFrom()
    // would otherwise pass it on to later materials. Insertions keep their tray, which then fills
    // an open one.
    auto registered = std::make_unique<MaterialC>(*this);
    registered->No = 1;
    if (kind == SHEET || kind == ENVELOPE)
        registered->Tray = StringC();
    registry.materialsOf(kind).AddAsPointer(std::move(registered));
}

MaterialC& MaterialC::call(StringC const& materialId, MaterialTypeE kind)
{
    return call(materialId, kind, GlMaterialsFormats);
}

MaterialC& MaterialC::call(StringC const& materialId, MaterialTypeE kind, MaterialsAndFormatsC& registry)
{
    MaterialC const* configured = registry.findConfigured(materialId, kind);
    // The assignment below dereferences the pointer, so it depends on Exit2 not returning.
    if (!configured)
        SysLog.Exit2(-22004, StringC(u"material whith MaterialID '%1%' couldn't be found"),
                     StringC(u"Material mit der MaerialID '%1%' konnte nicht gefunden werden"), materialId,
                     StringC(), StringC(), StringC());
    *this = *configured;
    return *this;
}
