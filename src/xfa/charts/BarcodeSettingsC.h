#pragma once
// The BARCODES object of the application ini file: barcodes defined once for the installation so
// that templates and design fields can name them. Standard definitions, cast definitions (which a
// design field asks for through a tag in its name), and the table that turns the barcode type
// numbers of JetForm designs into barcode names. One program-wide object, GlBarcodeSettings,
// built with its defaults before main, filled while the application ini file is read and only
// read afterwards.
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"

class LineReaderC;

// A JetForm design's barcode type number and the barcode it stands for.
struct BarcodeJetFormLinkC
{
    int type = 0;
    int textFlag = 0; // 1: the design shows the human-readable text
    StringC name;     // upper-cased
};

// The owning list of JetForm links; constructed with the links of the JetForm barcode types.
class BarcodeJetFormLinks : public ListT<BarcodeJetFormLinkC>
{
  public:
    static constexpr int kInitialCapacity = 20;
    BarcodeJetFormLinks();
};

// A design field name split at the cast tags: ADDRESS_BCCAST_MYCAST is the field ADDRESS with the
// cast MYCAST.
struct BarcodeCastFieldC
{
    StringC field;
    StringC cast;
};

class BarcodeSettingsC
{
  public:
    BarcodeSettingsC() = default;
    // Every field back to its default. For tests.
    void reset() { *this = BarcodeSettingsC(); }

    // The definition of a barcode name: a cast of that name, else a standard one; null for none.
    const KVBarcodeDefinitionC* findBarcode(const StringC& name) const;
    // The first link of a JetForm type number; without one, an empty name and text flag 0.
    BarcodeJetFormLinkC jetFormBarcode(int type) const;
    // Whether a design field's name asks for a cast, and which.
    bool castField(const StringC& fieldName, BarcodeCastFieldC& result) const;

    BarcodeJetFormLinks jetFormLinks;
    // Keyed by the definitions' names; a name defined twice keeps finding its first definition.
    HashListT<StringC, KVBarcodeDefinitionC> standards;
    HashListT<StringC, KVBarcodeDefinitionC> casts;
    StringC startCastTag{u"_BCCAST_"};
    StringC stopCastTag;
};

extern BarcodeSettingsC GlBarcodeSettings;

// The body of a BARCODES object and its blocks, read into GlBarcodeSettings.
void Read_Barcodes(LineReaderC& reader);
void Read_BarcodesStandards(LineReaderC& reader);
void Read_BarcodesCasts(LineReaderC& reader);
void Read_BarcodesJetForm(LineReaderC& reader);
// The body of one BARCODE block, applied to the definition.
void Read_Barcode(LineReaderC& reader, KVBarcodeDefinitionC& definition);
