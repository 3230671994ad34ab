#pragma once
// A consolidation: the domestic letters of several mandants' statements that one consolidator hands
// in under one contract, induction time, production site and payer, with its products and, per
// product, the statements' plans that went into it. This holds the data and its store blocks; the
// consolidating itself builds on it.
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/FrankierID.h"
#include "postage/Produkt.h"
#include "postage/Versandplan.h"

class Entgeltabrechnungen;
class LineReaderC;
class MandantC;
class dp_dvEntgeltAbrechnungProtokolle;
class dp_dvEntgeltAbrechnungenProtokolle;

// One statement's shipment plan inside a consolidated product.
class KonsolidierungProduktVorkommenC
{
  public:
    KonsolidierungProduktVorkommenC() = default;
    // The plan of the statement as it is now, with the mandant's name, customer id and discount.
    KonsolidierungProduktVorkommenC(const MandantC& mandant, const StringC& nachrichtenreferenz,
                                    const StringC& eaid, const Versandplan& plan);

    // The first and the third part of the EAID: the customer number and the statement number.
    StringC getKundenNr() const;
    StringC getEntgeltabrechnungsNr() const;
    // The franking-id prefix of the stored statement of the EAID; a statement the store no longer
    // holds ends the run (-8006) naming the consolidation `kaid`.
    FrankierIdPrefix GetFrankierIdPrefix(const StringC& kaid) const;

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
    KonsolidierungProduktC(int produktCode, const StringC& produkt, int ermaessigungProduktCode,
                           const RabattProductCodes& rabattCodes, int softwarekonsolidiererFileID)
        : Produkt(produkt), ProduktCode(produktCode), ErmaessigungProduktCode(ermaessigungProduktCode),
          RabattCodes(rabattCodes), SoftwarekonsolidiererFileID(softwarekonsolidiererFileID), Vorkommen(4)
    {
    }

    // The shipments of all occurrences.
    int getAnzahl() const;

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
    Konsolidierung(const StringC& konsolidiererID, const StringC& einlieferTagZeit,
                   const StringC& produktionsstaette, const StringC& vertragstyp, const StringC& zahler,
                   const StringC& konsolidiererKundenNr);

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
    // Whether the consolidation is the one of that consolidator, induction time, production site,
    // contract type and payer (exact comparison).
    bool isTreffer(const StringC& konsolidiererID, const StringC& einlieferTagZeit,
                   const StringC& produktionsstaette, const StringC& vertragstyp,
                   const StringC& zahler) const;
    // The base name of the consolidation's report file: name, customer number (both without blanks
    // and path or drive characters), contract type, "NR" and number, induction date.
    StringC BildeKennzeichen() const;
    // The index of the product with both codes, or -1.
    int find(int produktCode, int ermaessigungProduktCode) const;
    // The message reference of the consolidation order: today (YYMMDD), the software instance and
    // the message number.
    void BuildNachrichtenReferenz(const StringC& messageNumber);
    // Builds the consolidation order into the result: its text, its XML mark and the base name of
    // its file. Draws the message number and the order-file number from the store's counters.
    void XML_Datenaustausch(dp_dvEntgeltAbrechnungProtokolle& result);

    // The induction list, its annex (sender list) and the sender list of a re-consolidation for an
    // external consolidator. Each keeps its text in PROTOKOLL or PROTOKOLL2.
    StringC KonsolidierungProtokoll();
    StringC KonsolidierungProtokollAnlage();
    StringC KonsolidierungProtokollFrei();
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
    // The newest consolidation of the KAID (customer number, contract type and number); -1 when none
    // or when the text has not exactly three parts.
    int findUeberKAID(const StringC& kaid) const;
    // By KAID when the text names a contract type, else by statement ids.
    int findUeberIDs(const StringC& ids) const;
    // The first consolidation of that consolidator, induction time, site, contract type and payer.
    int find(const StringC& konsolidiererID, const StringC& einlieferTagZeit,
             const StringC& produktionsstaette, const StringC& vertragstyp, const StringC& zahler) const;

    // The next consolidation number of the consolidator (1 to 9999, then 1 again), from the counters
    // of GlEntgeltabrechnungen. A number that a stored consolidation of the consolidator and
    // `vertragstyp` still bears ends the run (-380): two consolidations would share one order id.
    int GetNeueEntgeltabrechnungen(const StringC& kundenNr, const StringC& vertragstyp);

    // Consolidates the settled, not yet consolidated domestic letter statements that name a
    // consolidator (filtered by consolidator text, statement ids and induction day when given) and
    // appends a result per consolidation made; `automatic` takes only consolidators that consolidate
    // automatically.
    void Konsolidieren(Entgeltabrechnungen& statements, const StringC& consolidators, const StringC& eaids,
                       const StringC& date, bool orderXml, bool reports,
                       dp_dvEntgeltAbrechnungenProtokolle& out, bool automatic);
    // Plans the statements' consolidation anew through the consolidator optimisation, moves them to
    // the chosen consolidators and inducers (with change orders) and appends a result per
    // consolidation made; consolidations for external consolidators are reported but not kept.
    void ReKonsolidieren(Entgeltabrechnungen& statements, const StringC& consolidators, const StringC& eaids,
                         bool orderXml, bool reports, dp_dvEntgeltAbrechnungenProtokolle& out);
};

extern KonsolidierungenC GlKonsolidierungen;

// The order id of the consolidation in GlKonsolidierungen that holds the statements; empty when none.
StringC GetKAID(const StringC& statementIDs);
