#pragma once
// The file ids of the software-consolidator deliveries of a run: one id per delivery, so that all
// documents of one delivery go into the same file. The ids come from the stored reference counter
// "SOFTWAREKONSOLIDIERERFILEID", which lives on from run to run; the list itself is not stored.
#include "core/DateTimeC.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/KonsolidiererReferenzenC.h"

class DatenaustauschreferenzProAbsenderIDList;

class SoftwarekonsolidiererFileID
{
  public:
    StringC KonsolidiererID;
    int TeilNr = 1;
    int ProduktCode = 0;
    DateTimeC SeparationsDatum;
    StringC EinliefererName;
    StringC SeparationsText;
    StringC Leitregion; // compared for BZE deliveries only
    VertragE Vertragsart = BZA;
    int ProduktionsIndex = -1;
    int FileID = -1; // -1: none given
};

// Owns its entries.
class SoftwarekonsolidiererFileIDList : public ListT<SoftwarekonsolidiererFileID>
{
  public:
    // The key of the reference counter the ids come from.
    static const StringC ReferenceKey;

    // Ids are drawn from `references`: the counters of the stored statement set, whichever set holds
    // this list, so that simulated and stored runs never give one id twice.
    explicit SoftwarekonsolidiererFileIDList(DatenaustauschreferenzProAbsenderIDList& references)
        : references_(&references)
    {
    }

    // The id of the delivery so keyed; a delivery met for the first time gets the next reference.
    // An entry of the delivery without an id stops the search and a new entry is made. A new id of -1
    // ends the run (-8017).
    int getSoftwarekonsolidiererFileID(int produktCode, VertragE vertragsart, StringC const& konsolidiererID,
                                       int teilNr, StringC const& einliefererName,
                                       StringC const& separationsText, DateTimeC& separationsDatum,
                                       int produktionsIndex, StringC const& leitregion);

    // No entries: for tests.
    void reset() { Flush(); }

  private:
    DatenaustauschreferenzProAbsenderIDList* references_;
};
