#pragma once
// The inducers of the postage configuration (EINLIEFERER or PRODUKTIONSSTAETTE objects): who hands
// shipments in at which production site of Deutsche Post, under which customer number.
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/DPDVAdresseC.h"

class LineReaderC;

class DPDVEinliefererC
{
  public:
    StringC ID; // the object's name, or its NAME
    StringC ProduktionsstaetteDPAG;
    StringC PLZEinlieferung;
    StringC KundenNummer;
    DPDVAdresseC Adresse;
    DPDVAdresseC Einlieferstelle;
    bool Abholung = false;

    // Reads the object's lines; true when the inducer is complete.
    bool read(LineReaderC& reader, const StringC& id);
    // True when the address is complete and id, production site, postcode and customer number are
    // set; otherwise every gap is logged.
    bool isOK() const;
};

// Owns its inducers (program-wide `GlEinliefererList`), in file order.
class DPDVEinliefererListC : public ListT<DPDVEinliefererC>
{
  public:
    // The index of the first inducer whose id is exactly the text, or -1.
    int find(const StringC& id) const;
};

extern DPDVEinliefererListC GlEinliefererList;
