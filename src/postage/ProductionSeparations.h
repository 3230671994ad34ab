#pragma once
// The run's production separations, by which the post-processor splits documents into productions.
// Everywhere else a separation is known by its index in GlProduktionsSeparations; entries are
// never removed, so an index stays valid for the run.
#include "core/ListT.h"
#include "core/StringC.h"

class ProduktionsSeparationC
{
  public:
    int Kind = -1; // the separation's number
    int SubKey = -1;
    StringC Mandant;
    StringC Produkt;
    StringC Name;
};

class ProduktionsSeparationListC : public ListT<ProduktionsSeparationC>
{
  public:
    // The index of the separation with these five values (the latest one, when several are
    // equal), appended when there is none.
    int FindOrCreate(int kind, StringC const& mandant, StringC const& produkt, StringC const& name,
                     int subKey);

    // Empty again. For tests.
    void reset() { Flush(); }
};

extern ProduktionsSeparationListC GlProduktionsSeparations;
