#pragma once
// Consolidator productions: the letters (or, when stored statements are consolidated again, the
// bundles of shipment plans) of one postal product, collected into shipment quantities per mandant
// and candidate consolidators, and the choice of at most one consolidator per quantity that earns
// the most discount after the consolidators' and inducers' efforts.
//
// Which consolidator wins is defined by single-precision arithmetic: rates and efforts are `float`,
// a saving is rounded to `float` and truncated to whole cents. The search keeps that arithmetic
// exactly; totals that leave it are summed elsewhere, exactly.
//
// A production owns its quantities, a quantity its entries and references; the references point
// into the postage configuration, which outlives every production.
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/KonsolidiererReferenzenC.h"

class GebindeProduktC;
class GebindeSoftFileIDC;
class MandantC;
class Produkt;

// One letter (its position in the caller's dispatch list) or one bundle (its index in its bundle
// product) with its number of shipments.
class KonsolSendungOderGroupC
{
  public:
    KonsolSendungOderGroupC() = default;
    explicit KonsolSendungOderGroupC(int sendung) : Sendung(sendung) {}
    KonsolSendungOderGroupC(int sendung, unsigned anzahl) : Sendung(sendung), Anzahl(anzahl) {}
    void init()
    {
        Sendung = -1;
        Anzahl = 1;
    }

    int Sendung = -1;
    unsigned Anzahl = 1;
};

// The shipments of one mandant that may go to the same consolidators. Before the optimisation
// `Referenzen` holds the candidates, after it the chosen consolidator or none.
class KonsolSendungsmengeC
{
  public:
    static constexpr int kGrowthStep = 4;

    // Both return the new number of entries.
    int AddSendung(int sendung);
    int AddGroup(int bundleIndex, unsigned anzahl);
    unsigned getAnzahlSendungen() const;

    ListT<KonsolSendungOderGroupC> Sendungen{kGrowthStep};
    const MandantC* Mandant = nullptr; // only while collecting
    int TeilNr = 0;
    int KonsolidierungsNr = 0;
    KonsolidiererReferenzenC Referenzen;
    float Rabattsatz = 0; // percent
    float Aufwand = 0;    // euros per shipment
};

// The quantities of one postal product within one production separation.
class KonsolProduktionC
{
  public:
    static constexpr int kGrowthStep = 4;
    // A quantity of letters takes more while it holds no more than this, so that it ends with at
    // most one more; the consolidator's order splits larger quantities anyway.
    static constexpr unsigned kMaxSendungenJeMenge = 5000;
    // The search visits (references + 1)^n assignments; past this many evaluated assignments the run
    // ends instead of holding up the batch.
    static constexpr long long kMaxBewertungen = 50000000;

    // The quantity that received the letter: the last one of the mandant with the same candidates
    // that still takes letters, else a new one.
    KonsolSendungsmengeC& FindOrCreate(MandantC& mandant, int shipment, const StringC& postcode);
    // The same for a letter whose document answers getPLZ(digits) and getProduktCashPos().
    template <class Document>
    KonsolSendungsmengeC& FindOrCreate(MandantC& mandant, int shipment, Document& document)
    {
        return FindOrCreate(mandant, shipment, document.getPLZ(kPostcodeDigits));
    }
    // Adds the bundle at that index of its bundle product as one entry; a bundle whose statement
    // names an unknown mandant ends the run (-8013).
    KonsolSendungsmengeC& FindOrCreate(int bundleIndex, GebindeSoftFileIDC& bundle);

    // Chooses at most one reference per quantity (see KonsolProduktionC_search.cpp) and returns the
    // score of the choice. Callers pass an empty assignment and depth 0; the quantities then hold
    // their choice, merged where they share it, with their discount rate and effort.
    float Optimieren(ListT<int>& assignment, int depth);
    // The discount rate and effort per shipment of every quantity that has a consolidator.
    void berechneRabattsatzUndAufwand();

    // For tests: the evaluation limit, returning the one before.
    static long long setBewertungsLimit(long long limit);

    static constexpr int kPostcodeDigits = 5;

    ListT<KonsolSendungsmengeC> Sendungsmengen{kGrowthStep};
    int Separation = -1;
    const Produkt* PostProdukt = nullptr;

  private:
    KonsolSendungsmengeC& findOrCreate(const MandantC& mandant, const KonsolidiererReferenzenC& candidates,
                                       bool limited);
    int produktCode() const;
};

// The productions of one consolidation action. Owns them.
class KonsolProduktionenC : public ListT<KonsolProduktionC>
{
  public:
    // The quantity that received the letter at `shipment` of the dispatch list, in the production of
    // its product (from the product cache) and separation.
    KonsolSendungsmengeC& FindOrCreate(int separation, MandantC& mandant, int shipment, int produktCashPos,
                                       const StringC& postcode);
    template <class Document>
    KonsolSendungsmengeC& FindOrCreate(int separation, MandantC& mandant, int shipment, Document& document)
    {
        return FindOrCreate(separation, mandant, shipment, document.getProduktCashPos(),
                            document.getPLZ(KonsolProduktionC::kPostcodeDigits));
    }
    // Adds every bundle of the bundle product to the production of its letter product; a product
    // code without letter product is logged and left out. Returns 0.
    int FindOrCreate(GebindeProduktC& bundles);
};

// Whether both lists hold equal references in the same order (two empty lists do).
bool GleicheReferenzen(const KonsolidiererReferenzenC& a, const KonsolidiererReferenzenC& b);

// Merges quantity `later` of the list into `earlier`: the earlier one takes the later one's entries
// and keeps all its own data; the later one is removed.
void MergeSendungsmengen(ListT<KonsolSendungsmengeC>& quantities, int earlier, int later);
