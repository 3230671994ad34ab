#pragma once
// The materials of a letter: one material (a sheet, an insertion or the envelope), a set of them, and
// the letter's make-up of envelope, sheets and insertions, with their caret-tag records. The material
// description language and the configured materials that complete a material come with the
// inserter's material registry.
#include <cstdint>
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"

class BytestringC;

enum MaterialTypeE : int32_t { SHEET = 0, INSERTION = 1, SHEETINSERTION = 2, ENVELOPE = 3 };

class MaterialC
{
  public:
    // The record of the material: "^MATER" (with the name when not empty), the fields that differ
    // from a new material, "^MATERE".
    StringC ToSerialized(StringC const& name) const;
    void appendSerialized(StringC& out, StringC const& name) const;
    // Reads the lines after the opening line up to and including the first line beginning "^MATER".
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    static constexpr int32_t DONOTFOLD = 0;
    static constexpr int32_t ISFOLDED = 1;
    static constexpr int32_t ISFOLDABLE = 2;

    StringC MaterialID;
    StringC Code;
    StringC Description;
    int32_t No = 1; // pieces in the letter
    StringC Tray;
    bool FoldTypeDefined = false;
    int32_t FoldType = ISFOLDABLE;
    int32_t FoldLayers = 0; // layers of the piece as it lies in the envelope; the record's "Folds"
    bool SizeDefined = false;
    StringC Format{u"A4"};
    float Height = 0;    // millimetres
    float Width = 0;     // millimetres
    float Thickness = 0; // millimetres
    double Weight = 0;   // grams, one piece
    bool Optional = false;
    bool GrammageDefined = false;
    float Grammage = 80.0f; // g/m²
    int32_t SheetsLayers = 0;
};

// An owning, ordered set of materials.
class MaterialsC : public ListT<MaterialC>
{
  public:
    // The sum of No × Weight over the materials, in grams.
    double GetTotalWeight() const;

    // Merges the insertions of one letter: the same id, then the same tray, into one entry each;
    // drops empty entries and gives undefined sizes their defaults, each with a message.
    void condenseInsertions();
    // Joins the insertions of another letter that goes into the same envelope: a material both
    // letters have counts with the larger number of pieces, the others are added; then condensed.
    void join(MaterialsC const& other);

    // "^MATES" (with the name when not empty), each material's record without name, "^MATESE".
    StringC ToSerialized(StringC const& name) const;
    void appendSerialized(StringC& out, StringC const& name) const;
    // Reads up to and including "^MATESE", appending the materials to those already there.
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);
};

// A letter's make-up: its envelope, the sheets it is printed on and its insertions.
class MaterialTypsC
{
  public:
    // The sheets' and insertions' weights, and the envelope's when it has a material id.
    double GetTotalWeight() const;

    // "^MATET", the envelope "E" (when it has an id or No above 0), the sheets "S" and insertions
    // "I" (each when not empty), "^MATETE".
    StringC ToSerialized() const;
    void appendSerialized(StringC& out) const;
    // Reads the lines after the opening line up to and including "^MATETE".
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    MaterialC envelope;
    MaterialsC sheets;
    MaterialsC insertions;
};
