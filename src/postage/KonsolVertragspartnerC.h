#pragma once
// The consolidators of the postage configuration (program-wide `GlKonsolVertragspartner`), in file
// order: who combines the letters of several mandants, through which inducers, for which routing
// regions and products, and on which terms.
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/DPDVAdresseC.h"
#include "postage/EinliefererVerweis.h"

class KonsolidiererC
{
  public:
    // The usual limit of shipments in one consolidation; 0 means none.
    static constexpr int kDefaultMaxSendungen = 50001;

    StringC KonsolidiererID;
    StringC KundenNr;
    StringC Name;
    DPDVAdresseC Adresse;
    EinliefererVerweisListe BZAEinlieferer;
    EinliefererVerweisListe BZEEinlieferer;
    bool TeilleistungenAnmelden = true;
    bool Nettoabrechnung = false;
    StringC Bankverbindungsnummer{u"01"};
    bool Extern = false;
    bool Automatisch = true;
    bool Softwarekonsolidierer = false;
    bool AMAnmeldung = true;
    int MaxSendungen = kDefaultMaxSendungen;
    bool SortierungNachAnzahl = false;
    float AufwandProEinlieferung = 0;

    // True when name, address and customer number are set; otherwise every gap is logged.
    bool isOK() const;
};

// Owns its consolidators.
class KonsolVertragspartnerC : public ListT<KonsolidiererC>
{
  public:
    // The index of the first consolidator whose id is exactly the text, or -1.
    int FindKonsolidierer(const StringC& id) const;
};

extern KonsolVertragspartnerC GlKonsolVertragspartner;

// The address, on one line with the company, of the configured consolidator with exactly that id;
// `name` receives its name. Both are empty for an unknown id.
StringC GetKonsolidierer(const StringC& consolidatorID, StringC& name);
