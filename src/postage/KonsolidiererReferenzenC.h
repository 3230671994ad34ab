#pragma once
// The consolidators that take a mandant's shipments of one product and routing region, each with the
// contract under which it works and the inducer reference through which the shipments go in.
#include "core/ListT.h"
#include "core/StringC.h"

class EinliefererVerweis;
class KonsolidiererC;

// The consolidation contract: BZA consolidators pre-sort and hand over, BZE consolidators hand in
// for one routing region. The numbers are those of the order files.
enum VertragE : int { BZA = 1, BZE = 2 };

// One consolidator that serves the shipment. The consolidator and its inducer reference belong to
// GlKonsolVertragspartner, which lives until exit.
class KonsolidiererReferenzC
{
  public:
    KonsolidiererReferenzC() = default;
    KonsolidiererReferenzC(VertragE vertragsTyp, StringC const& leitregion,
                           const KonsolidiererC& konsolidierer, const EinliefererVerweis& einlieferer)
        : VertragsTyp(vertragsTyp), Leitregion(leitregion), Konsolidierer(&konsolidierer),
          Einlieferer(&einlieferer)
    {
    }

    VertragE VertragsTyp = BZA;
    StringC Leitregion; // empty for a BZA contract
    const KonsolidiererC* Konsolidierer = nullptr;
    const EinliefererVerweis* Einlieferer = nullptr;

    // The same contract with the same consolidator (by id) through the same inducer (by name); a BZE
    // contract also for the same routing region.
    bool operator==(const KonsolidiererReferenzC& other) const;
};

// Owns its references; the BZE ones come first, in the order of the mandant's ids.
class KonsolidiererReferenzenC : public ListT<KonsolidiererReferenzC>
{
  public:
    static constexpr int kGrowthStep = 4;

    KonsolidiererReferenzenC() : ListT<KonsolidiererReferenzC>(kGrowthStep) {}
};
