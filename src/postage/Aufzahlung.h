#pragma once
// The top-ups of a run: a shipment list that the pricing fills up to the smallest permitted quantity
// of its family gets a unique process name of its own, and the pieces it was topped up by wait here
// until they are booked into the shipment plans of the open statements.
#include "core/ListT.h"
#include "core/StringC.h"

class dp_Aufzahlung
{
  public:
    StringC UniqueProcessName;
    int Anzahl = 0; // pieces
};

extern ListT<dp_Aufzahlung> GlAufzahlungen;

// Books the recorded top-ups into the shipment plans this run opened in statements that have no
// report yet (a later entry of the same name wins), then forgets them. Plans read from the store
// keep their counts.
void AufzahlungenAnRechnungVermerken();
