#pragma once
// The procedure numbers of a mandant per inducer: which two-digit procedure number ("Teilnahme")
// a mandant's shipments carry when a given inducer hands them in. Within one list every inducer and
// every number occurs once.
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

struct EinliefererVerfahrensNrC
{
    StringC Einlieferer;
    StringC VerfahrensNr;
};

// Owns its entries, in file order.
class EinliefererVerfNrListC : public ListT<EinliefererVerfahrensNrC>
{
  public:
    // Reads a procedure-number block up to its closing line; true when the list holds an entry.
    bool read(LineReaderC& reader);
    // The index of the entry of the inducer, or -1.
    int findEinlieferer(const StringC& inducerId) const;

  private:
    void checkNumbersUnique() const;
};
