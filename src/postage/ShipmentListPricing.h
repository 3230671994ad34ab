#pragma once
// The pricing of InfoBrief, InfoPost and DialogPost shipment lists at the end of a run. Bulk
// products are cheaper but need minimum quantities: a list that misses its minimum is topped up
// (the missing pieces are paid for) when that is cheaper, or falls back to InfoBrief or letter
// prices. InfoPost and DialogPost lists below the postcode minimum are split per routing region,
// small regions are topped up or priced together as one collective list, and the regional
// solution is weighed against topping the whole list up. Every amount is a DecimalFloat, so that
// equal prices compare equal and a tie keeps the cheaper-to-explain choice the rules give it.
#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "postage/ProductFamilySettings.h"
#include "postage/SendungsVersandListe.h"

// The list's state after pricing (`Preisstatus`).
constexpr int kPreisFamilie = 0;
constexpr int kPreisInfoBrief = 1;
constexpr int kPreisBrief = 2;
constexpr int kPreisKeiner = 3;

// What each price costs the mandant: 1 + VAT for a price with VAT when the list's mandant may not
// deduct input tax, else 1. A list without a (known) mandant pays no VAT on top.
struct MwStFaktoren
{
    DecimalFloat familie;
    DecimalFloat infoBrief;
    DecimalFloat brief;
};
MwStFaktoren mwstFaktoren(dp_SendungsVersandListe const& list);

// State 0 at the InfoBrief price (topped up to the InfoBrief minimum when that is cheaper than
// letters), 2 at the letter price, or 3 without a price.
void BerechnungInfoBrief(dp_SendungsVersandListe& list);

// Each prices the one list of `lists` (all documents of one process name) and replaces it by the
// resulting lists: the whole list, one list per routing region ("S" names) and the collective list
// of small regions ("R" name).
void BerechnungInfoPost(dp_SendungsVersandAuftraege& lists);
void BerechnungDialogPost(dp_SendungsVersandAuftraege& lists);
void BerechnungBulk(dp_SendungsVersandAuftraege& lists, InfoPostConfig const& settings);

// A small routing-region list as the top-up optimiser sees it.
class dp_SendungsReferenz
{
  public:
    bool operator<(dp_SendungsReferenz const& other) const { return Anzahl < other.Anzahl; }

    int Index = -1; // of the region list
    int Anzahl = 0; // its documents
    bool Aufzahlen = false;
};

// The small routing regions of a list and the pseudo-list that prices the regions not topped up
// together.
class dp_SendungsReferenzList : public ListT<dp_SendungsReferenz>
{
  public:
    dp_SendungsReferenzList() : ListT<dp_SendungsReferenz>(20) {}

    // Tops up the largest regions one after the other, each to `lrMin` at the family price, as long
    // as each step lowers the total of the topped-up regions and the pseudo-list priced as InfoBrief.
    void optimieren(DecimalFloat const& familyPrice, DecimalFloat const& infoBriefPrice,
                    DecimalFloat const& letterPrice, bool familyVat, bool infoBriefVat, bool letterVat,
                    int mandant, int lrMin);

    dp_SendungsVersandListe Pseudoliste;
};
