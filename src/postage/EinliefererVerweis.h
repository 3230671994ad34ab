#pragma once
// The inducer references of a consolidator: for which routing regions and product codes a
// consolidator takes shipments in through which inducer, and the consolidation conditions (discount
// rate and effort by quantity) of each product code.
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

// One condition: from the quantity ABMENGE on, the discount rate (percent) and the efforts. All held
// as absolute values.
struct KonsolidierungsMengenKonditionC
{
    int AbMenge = 0;
    float Rabattsatz = 0;
    float AufwandProSendung = 0;
    float AufwandProEinlieferung = 0;

    bool operator<(const KonsolidierungsMengenKonditionC& other) const { return AbMenge < other.AbMenge; }
    // Reads the block of a condition up to its closing line.
    void read(LineReaderC& reader);
};

// The conditions of one product code, ascending by ABMENGE once read.
struct KonsolidierungsKonditionenProduktC
{
    static constexpr int kGrowthStep = 4;

    int ProduktCode = 0;
    ListT<KonsolidierungsMengenKonditionC> Mengen{kGrowthStep};

    void read(LineReaderC& reader);
};

// The KONDITIONEN object of an inducer reference, its product entries in reading order.
class KonsolidierungsKonditionenC : public ListT<KonsolidierungsKonditionenProduktC>
{
  public:
    static constexpr int kGrowthStep = 4;

    KonsolidierungsKonditionenC() : ListT<KonsolidierungsKonditionenProduktC>(kGrowthStep) {}
    // Reads the object after its opening line up to its closing line.
    void read(LineReaderC& reader);
    // Whether a product entry of the code is present.
    bool holdsProduct(int productCode) const;
    // The condition for that many shipments of the product: in the first entry of the code that
    // applies from that quantity on, the last condition not above it; none when no entry applies.
    const KonsolidierungsMengenKonditionC* findKondition(int productCode, int quantity) const;
};

class EinliefererVerweis
{
  public:
    // A routing region is the first two digits of a postcode.
    static constexpr int kRegionLength = 2;

    ListT<StringC> Leitregionen;
    StringC Einlieferer;
    StringC KonsolidiererNr;
    KonsolidierungsKonditionenC Konditionen; // empty: every product
    float AufwandProEinlieferung = 0;

    // True when every routing region has two characters and the inducer is set; gaps are logged.
    bool isOK() const;
    // Whether the reference takes the product code: it has no conditions, or conditions of the code.
    bool servesProduct(int productCode) const;
};

// Owns its references, in file order.
class EinliefererVerweisListe : public ListT<EinliefererVerweis>
{
  public:
    static constexpr int kGrowthStep = 4;

    EinliefererVerweisListe() : ListT<EinliefererVerweis>(kGrowthStep) {}
    // The first reference of the routing region that serves the product code, or -1.
    int FindAlsLeitregionProdukt(const StringC& region, int productCode) const;
    // The first reference that serves the product code, or -1.
    int FindAlsProdukt(int productCode) const;
};
