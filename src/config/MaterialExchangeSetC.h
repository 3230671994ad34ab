#pragma once
// The MATERIALEXCHANGESET objects of the TCI files: named lists of material exchanges. An exchange
// has an IN side, conditions on a material (material id, paper type, input tray, kind), and an OUT
// side, values that replace properties of a material meeting them and designs to add. A DOCDEF names
// the set its documents use; the document model applies it when it assigns a document's materials,
// so every value here is a setting evaluated per document.
#include "config/FieldOrValue.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class MaterialExchangeC
{
  public:
    // An exchange that applies to every material of every kind and changes nothing.
    MaterialExchangeC();

    // IN: conditions; "*" matches every value.
    FieldOrValue inMaterialId;   // MATERIALID
    FieldOrValue inPaperType;    // PAPERTYPE
    FieldOrValue inInTray;       // INTRAY
    FieldOrValue inMaterialType; // MATERIALTYPE or TYPE: ALL, SHEET, ENVELOPE, INSERTION, comma-separated

    // OUT: each value replaces its property only when its given flag is set, even when it is empty.
    FieldOrValue outPaperType; // PAPERTYPE
    bool outPaperTypeGiven = false;
    FieldOrValue outInTray; // INTRAY
    bool outInTrayGiven = false;
    FieldOrValue outOutTray; // OUTTRAY
    bool outOutTrayGiven = false;
    FieldOrValue outFinishing; // FINISHING
    bool outFinishingGiven = false;
    FieldOrValue outMaterial; // MATERIAL
    bool outMaterialGiven = false;
    ListT<FieldOrValue> outDesigns; // DESIGNS, one per line, in order
};

class MaterialExchangeSetC
{
  public:
    explicit MaterialExchangeSetC(StringC const& setName) : name(setName) {}
    MaterialExchangeSetC(MaterialExchangeSetC const&) = delete;
    MaterialExchangeSetC& operator=(MaterialExchangeSetC const&) = delete;

    ListT<MaterialExchangeC> exchanges; // owned, in file order; the first that applies wins
    StringC name;                       // upper-case; "DEFAULT" for a set written without a name
};

// Every set of the run, in file order; owns them until the end of the run. A second set of a name is
// kept, find answers the first, and the check for double definitions ends the run over it.
class MaterialExchangeSetsC : public ListT<MaterialExchangeSetC>
{
  public:
    // The index of the first set whose name equals `name` upper-cased; -1 when there is none.
    int find(StringC const& name) const;
};

extern MaterialExchangeSetsC GlMaterialExchangeSets;

// Reads one MATERIALEXCHANGESET object after its header line, up to and including its closing line:
// the set, named `name` upper-cased, is appended to GlMaterialExchangeSets before its body is read.
// Every error ends the run.
void ReadMaterialExchangeSet(LineReaderC& reader, StringC const& name);
// Appends a new exchange to `set` and reads its body.
void ReadMaterialExchange(LineReaderC& reader, MaterialExchangeSetC& set);
// Read an IN or an OUT block into `exchange`.
void ReadMaterialExchangeIn(LineReaderC& reader, MaterialExchangeC& exchange);
void ReadMaterialExchangeOut(LineReaderC& reader, MaterialExchangeC& exchange);
