#pragma once
// The materials of a letter: one material (a sheet, an insertion or the envelope), a set of them, and
// the letter's make-up of envelope, sheets and insertions, with their caret-tag records and the
// material description language ("M:FLYER7 T:3 D:210x99 O:isFolded L:3 W:5g"), and completion from
// the configured materials and paper formats of the registry (MaterialsAndFormatsC).
#include <cstdint>
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"

class BytestringC;
class MaterialsAndFormatsC;

enum MaterialTypeE : int32_t { SHEET = 0, INSERTION = 1, SHEETINSERTION = 2, ENVELOPE = 3 };

class MaterialC
{
  public:
    // Back to the values of a new material.
    void init() { *this = MaterialC(); }

    // Applies a material description: blank-separated items of a command letter, ':' and a value;
    // "0" and "1" alone set the count. Fields the description does not name keep their values.
    // Unknown characters and out-of-range values are warned about and skipped.
    MaterialC& set(StringC const& description);
    // The material as a description; empty when it has neither material id nor tray.
    StringC toString() const;
    // Width, height and thickness in millimetres: "210.0mmx297.0mmx0.1mm".
    StringC GetDimension() const;

    // Every field from the configured material of that id, searched in the lists the kind completes
    // from (GlMaterialsFormats); an id none of them holds ends the run (-22004).
    MaterialC& call(StringC const& materialId, MaterialTypeE kind);
    MaterialC& call(StringC const& materialId, MaterialTypeE kind, MaterialsAndFormatsC& registry);
    // Completion for a kind, the form callers use: from the configured material of the id when
    // there is one; otherwise from the paper formats and defaults, and the id is registered as
    // configured with the values it was completed to. A material without id is left as it is.
    void complete(MaterialTypeE kind);
    void complete(MaterialTypeE kind, MaterialsAndFormatsC& registry);
    // Fills what the description left open from a configured material, then completes plainly.
    void complete(MaterialC const& configured);
    // Format and size from each other, thickness, grammage and weight from defaults.
    void complete();

    // Whether the piece goes into an envelope of that height and width: upright, turned, or, when it
    // may be folded, folded into `layers` layers across its longer side.
    bool doFitsFolding(float envelopeHeight, float envelopeWidth, int layers) const;
    // Folds the piece into `layers` layers when it needs and allows folding and then fits; the
    // thickness becomes that of the folded piece, the format the name of the folded size.
    void folding(float envelopeHeight, float envelopeWidth, int layers);
    // Back to the unfolded piece, for a piece folded into one or more layers.
    void defolding();

    // Ids, counts, fold state, format, flags and sheet layers equal; sizes and weight within 1,
    // grammage within 0.001. The "defined" flags are not compared.
    bool operator==(MaterialC const& other) const;
    bool operator!=(MaterialC const& other) const { return !(*this == other); }
    // By the number of pieces alone: the order of insertions in the output.
    bool operator<(MaterialC const& other) const { return No < other.No; }

    double GetTotalWeight() const { return No * Weight; }
    int32_t GetTotalNoOfFoldLayers() const { return FoldLayers * No < 0 ? 0 : FoldLayers * No; }
    // Thickness is one piece as it lies, already folded: the pieces stack.
    double GetTotalThickness() const { return No * Thickness; }
    int32_t GetTotalNo() const { return No; }
    // The key of the hash lists of materials.
    StringC const& GetHashName() const { return MaterialID; }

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
    StringC Code; // a second identifier, upper-cased
    StringC Description;
    int32_t No = 1; // pieces in the letter
    StringC Tray;
    bool FoldTypeDefined = false; // the description gave the fold type
    int32_t FoldType = ISFOLDABLE;
    int32_t FoldLayers = 0; // layers of the piece as it lies in the envelope; the record's "Folds"
    bool SizeDefined = false; // the description gave the size or the format
    StringC Format{u"A4"};
    float Height = 0;    // millimetres
    float Width = 0;     // millimetres
    float Thickness = 0; // millimetres
    double Weight = 0;   // grams, one piece
    bool Optional = false;
    bool GrammageDefined = false; // the description gave the grammage
    float Grammage = 80.0f; // g/m²
    int32_t SheetsLayers = 0; // of an envelope: the fold layers it can hold
};

// An owning, ordered set of materials.
class MaterialsC : public ListT<MaterialC>
{
  public:
    // The sum of No × Weight over the materials, in grams.
    double GetTotalWeight() const;
    int32_t GetTotalNo() const;
    double GetTotalThickness() const;
    int32_t GetTotalNoOfFoldLayers() const;

    // The position of the first material with exactly that id, -1 when none.
    int findMaterialID(StringC const& materialId) const;
    // The last material with exactly that id; a new material with the id is appended when none.
    MaterialC* findOrCreate(StringC const& materialId);
    // Merges the materials of one id, then those of one tray, drops those without pieces and gives
    // sizes left undefined their defaults (with an information each).
    void condenseMaterials();

    // Merges the insertions of one letter: the same id, then the same tray, into one entry each;
    // drops empty entries and gives undefined sizes their defaults, each with a message.
    void condenseInsertions();
    // Joins the insertions of another letter that goes into the same envelope: a material both
    // letters have counts with the larger number of pieces, the others are added; then condensed.
    void join(MaterialsC const& other);

    // The pieces of the first material whose tray is the decimal text of `tray` ("03" is not 3); 0
    // when none.
    int32_t GetNoForInsertionTray(int tray) const;
    // Whether some material feeds more than one piece.
    bool useMultiFeeds() const;
    // The largest tray number among the trays written in digits only; 0 when there is none.
    int GetHighestUsedTray() const;
    // Whether every material goes into the envelope (true for an empty set).
    bool doFitsFolding(float envelopeHeight, float envelopeWidth, int layers) const;
    // Matches a letter's insertions against the tray assignment of its output file: insertions move
    // to the tray that holds their material or to a free one, new trays are entered in `fileTrays`,
    // and every tray used counts the letter's pieces.
    void evaluateTrays(MaterialsC& fileTrays);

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
    // The envelope of a new letter make-up counts no piece.
    MaterialTypsC() { envelope.No = 0; }

    // Same envelope, and the same sheets and insertions position by position.
    bool operator==(MaterialTypsC const& other) const;

    // The sheets' and insertions' weights, and the envelope's when it has a material id.
    double GetTotalWeight() const;
    // The sheets' and insertions' thickness, and the envelope's when it has a material id.
    double GetTotalThickness() const;
    // The sheets' and insertions' weights, without the envelope.
    double GetContentWeight() const;
    // Of the sheets and insertions; the envelope does not count.
    int32_t GetTotalNoOfFoldLayers() const;
    int32_t GetTotalNo() const;

    // Folds the sheets and then the insertions into the envelope, in as many layers as its height
    // asks, when all of them fit; false, with nothing changed, when some do not.
    bool foldingIntoEnvelopeIfPossible();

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
