#pragma once
// The program-wide registry of configured materials (envelopes, sheets, insertions, sheet
// insertions, each keyed by material id) and named paper formats. It starts with the standard
// formats and a few standard materials and grows by what completion of materials meets: a new
// material id is registered with the values it was completed to, a size without a name gets a
// "CUSTOM" format. Nothing is removed during a run.
#include "core/HashListT.h"
#include "core/StringC.h"
#include "inserter/MaterialsHashListC.h"

// A named paper size: height first, millimetres; the name upper-cased.
class PaperFormatC
{
  public:
    // Ends the run (-22003) on an empty name or a side below 1 mm.
    PaperFormatC(StringC const& name, float height, float width);

    StringC const& GetHashName() const { return Name; }

    StringC Name;
    float Height = 0;
    float Width = 0;
};

// The paper formats in the order they were added; a name is found by hash, a size by walking them.
class PaperFormatsC : public HashListT<StringC, PaperFormatC>
{
  public:
    // The format of the name (upper-cased), or of the size when the name is empty; a format of the
    // name, or "CUSTOM<width>MMX<height>MM" for an unknown size, is added when there is none. A
    // format found by name keeps its own size.
    PaperFormatC& findOrCreate(StringC const& name, float height, float width);
    // The first format within 0.999 mm of the size, upright first, then turned; empty when none.
    StringC findFormatName(float height, float width) const;
    // The sizes of the format of that name (any case); 0 when there is none.
    float getFormatHeight(StringC const& name) const;
    float getFormatWidth(StringC const& name) const;

  private:
    PaperFormatC const* findByName(StringC const& name) const;
};

class MaterialsAndFormatsC
{
  public:
    // The standard formats (ISO A, B, C, D series and a few named ones), then the standard
    // envelopes and sheets, completed for their kinds.
    MaterialsAndFormatsC();

    // The configured sheet for a page size: the first sheet, else the first sheet insertion, whose
    // format is the size's format; a new sheet of that format is registered when there is none.
    MaterialC* findOrCreateStandardSheetMaterial(float height, float width);

    // The configured list of a kind.
    MaterialsHashListC& materialsOf(MaterialTypeE kind);
    // The configured material of that id, searched in the lists a kind completes from, in their
    // order; null when none holds it.
    MaterialC* findConfigured(StringC const& materialId, MaterialTypeE kind);

    // Back to the state of program start. For tests.
    void reset();

    MaterialsHashListC envelopes;
    MaterialsHashListC sheets;
    MaterialsHashListC insertions;
    MaterialsHashListC sheetInsertions;
    PaperFormatsC formats;
};

extern MaterialsAndFormatsC GlMaterialsFormats;
