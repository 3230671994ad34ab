#pragma once
// A consolidation: the domestic letters of several mandants' statements that one consolidator hands
// in under one contract, induction time, production site and payer, with its products and, per
// product, the statements' plans that went into it. This holds the data and its store blocks; the
// consolidating itself builds on it.
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/Produkt.h"
#include "postage/Versandplan.h"

class LineReaderC;

// One statement's shipment plan inside a consolidated product.
class KonsolidierungProduktVorkommenC
{
  public:
    StringC EAID;
    StringC Nachrichtenreferenz;
    int Anzahl = 0;
    int RefShipmentID = 0;
    StringC KundenName;
    StringC KundenID;
    bool LaufzeitRabattActivated = false;
    // Only in the run that built the consolidation; not stored.
    StringC SoftwarekonsolidiererFileIDText;
    Versandplan Plan;

    void Read(LineReaderC& reader);
    void Write(std::ostream& out, const StringC& indent) const;
};

class KonsolidierungProduktC
{
  public:
    KonsolidierungProduktC() : Vorkommen(4) {}

    StringC Produkt;
    int ProduktCode = 0;
    int ErmaessigungProduktCode = 0;
    RabattProductCodes RabattCodes;
    int SoftwarekonsolidiererFileID = -1;
    float Rabattsatz = 0; // percent
    float Gesamtaufwand = 0;
    ListT<KonsolidierungProduktVorkommenC> Vorkommen;

    void Read(LineReaderC& reader);
    void Write(std::ostream& out, const StringC& indent) const;
};

class Konsolidierung
{
  public:
    Konsolidierung() : Produkte(4) {}

    StringC Nummer; // the block's name: the consolidation number, empty until numbered
    StringC KonsolidiererID;
    StringC KonsolidiererNr;
    StringC KonsolidiererKundenNr;
    StringC KonsolidiererName;
    StringC KonsolidiererAnschrift;
    StringC KonsolidiererTelefon;
    StringC EinliefererID;
    StringC EinliefererKundenNr;
    StringC EinliefererName;
    StringC EinliefererAnschrift;
    StringC EinliefererTelefon;
    StringC EinlieferTagZeit; // ISO 8601
    StringC Briefzentrum;
    StringC Vertragstyp; // "BZA", "BZE" or "FREI"
    StringC Leitregion;
    StringC Protokoll;  // line feeds as "~"
    StringC Protokoll2; // line feeds as "~"
    StringC ProduktionsstaetteDPAG;
    StringC Zahler;
    StringC Nachrichtenreferenz;
    ListT<KonsolidierungProduktC> Produkte;

    // The lines after "KONSOLIDIERUNG <number> {" up to and including the closing line.
    void ReadEntgeltabrechnung(LineReaderC& reader);
    void WriteEntgeltabrechnung(std::ostream& out, const StringC& indent) const;

    // The consolidation order id: consolidator customer number, contract type and number, joined
    // by "-".
    StringC GetKAID() const;
};

// The consolidations (program-wide `GlKonsolidierungen`), stored with the statements.
class KonsolidierungenC : public ListT<Konsolidierung>
{
  public:
    bool Geaendert = false;

    void reset()
    {
        Flush();
        Geaendert = false;
    }

    // The index of the consolidation that holds the first of the comma-separated statement ids
    // that any consolidation holds (the latest consolidation first); -1 when none.
    int findUeberEAIDs(const StringC& statementIDs) const;
};

extern KonsolidierungenC GlKonsolidierungen;

// The order id of the consolidation in GlKonsolidierungen that holds the statements; empty when none.
StringC GetKAID(const StringC& statementIDs);
