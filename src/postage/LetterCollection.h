#pragma once
// Letter collection: a letter collector prints and inserts the letters of several mandants together
// and hands them in as one collection. Within a run the letters one collector can produce together
// (same production separation, inducer, format class, product where the collector separates by
// product, and paper types its in-trays can hold) are gathered into collection quantities; the
// quantities of different mandants are merged, numbered run-wide and written under the process name
// "SA" and the number, list by list, with their collection data.
#include <vector>

#include "core/ListT.h"
#include "core/StringC.h"
#include "outdoc/PaperTypeList.h"

class BriefPostSammlerC;
class DPDVEinliefererC;
class MandantC;
class ParkedLettersI;
class dp_SendungsVersandListe;

// One collection quantity.
class SammlerSendungsmengeC
{
  public:
    std::vector<int> Dokumente;        // indices into the collected shipment list
    const MandantC* Mandant = nullptr; // only while collecting
    int SammelNr = 0;                  // 0 until numbered
    int Formatklasse = 0;              // 1 and 2 when the collector separates by containers
    const BriefPostSammlerC* Sammler = nullptr;
    const DPDVEinliefererC* Einlieferer = nullptr;
    PaperTypeList Papiertypen;
    int ProduktCode = -1; // -1: not separated by product
    StringC Name;
};

// The collection quantities of one production separation. The separation's kind is not part of the
// key: letters of different products meet here and are separated by the product code as asked.
class SammlerProduktionC
{
  public:
    static constexpr int kGrowthStep = 4;

    // The quantity that took the letter at `index` of the list (the parked document at `position`).
    SammlerSendungsmengeC& FindOrCreate(MandantC& mandant, int index, ParkedLettersI& letters, int position,
                                        int productCode);
    // Merges the quantities of one collector that fit together, whatever their mandants.
    void Optimieren();

    ListT<SammlerSendungsmengeC> Sendungsmengen{kGrowthStep};
    int SubKey = -1;
    StringC Text1;
    StringC Text2;
    StringC Text3;
};

class SammlerProduktionenC : public ListT<SammlerProduktionC>
{
  public:
    static constexpr int kGrowthStep = 4;

    SammlerProduktionenC() : ListT<SammlerProduktionC>(kGrowthStep) {}
    // The quantity that took the letter, in the production of its separation (an index into
    // GlProduktionsSeparations).
    SammlerSendungsmengeC& FindOrCreate(int separation, MandantC& mandant, int index, ParkedLettersI& letters,
                                        int position, bool notByProduct);
};

// The collection of the run's domestic letters (postage kind 1): letters of a mandant with a
// BRIEFPOSTSAMMLER are collected and written (postage kind 10), or left unfranked (postage kind 0)
// in a list below the BRIEF MINDESTMENGE; all other letters are left to the letter pass.
void Sammlung(dp_SendungsVersandListe& list, ParkedLettersI& letters);
// The collection of the run's foreign letters (postage kind 5): every letter is written, collected
// when its mandant has an AUSLANDBRIEFPOSTSAMMLER, or left unfranked in a list without collector
// below the AUSLANDBRIEF MINDESTMENGE.
void AuslandsSammlung(dp_SendungsVersandListe& list, ParkedLettersI& letters);
