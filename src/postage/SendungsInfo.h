#pragma once
// The two records of one shipment on its way into a postage statement: what the document says about
// it, and what the product search and the booking answer. The franking at output and the postage
// simulation fill the first; the booking into a statement reads both and writes the numbers of the
// franking mark into the second.
#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/Produkt.h"

// The shipment a document makes. The post-processor fills it from the document's postage record
// before every simulation or registration; `is_ok` completes the two dates.
class dp_SendungsInfo
{
  public:
    dp_SendungsInfo() = default;
    // Callers pass an empty text for a value they do not have; the other fields keep their defaults.
    dp_SendungsInfo(StringC const& mandant, StringC const& sendungsart, StringC const& plz,
                    StringC const& lkz, StringC const& dvBearbeitungstag, StringC const& einlieferungstag,
                    StringC const& aktion, StringC const& qualifier, StringC const& uniqueProcessName,
                    StringC const& dokument, bool isExtraSimplex, StringC const& buchungstext,
                    int materialIndex);

    void setPrz(int behaelterPrez, int palettenPrez);
    void setKonsolidierer(StringC const& konsolidierer, StringC const& leitregion,
                          int softwareKonsolidiererFileID, int sammlungsNr, float konsolidierRabatt,
                          float konsolidierAufwand);

    // Validates the shipment and completes its dates and country code; on failure false with the
    // first failing check's message in `message`, which is left untouched on success. The completed
    // dates and the trimmed country code stay also when a later check fails.
    bool is_ok(StringC& message);

    StringC Mandant;
    StringC Sendungsart; // the product search may replace it by the effective type
    StringC PLZ;
    StringC LKZ;               // empty means Germany
    StringC DVBearbeitungstag; // DD.MM.YYYY
    StringC Einlieferungstag;  // DD.MM.YYYY
    StringC Aktion;            // InfoBrief, InfoPost and DialogPost campaigns
    StringC Qualifier;
    StringC UniqueProcessName;
    StringC TransportWeg; // "LUFT" or "LAND"
    StringC Dokument;     // the document's name in messages
    StringC Konsolidierer;
    StringC Leitregion; // of a BZE consolidation; empty for BZA
    int SammlungsNr = 0;
    StringC Buchungstext;
    int SoftwareKonsolidiererFileID = -1;
    int BehaelterPrez = 0;
    int PalettenPrez = 0;
    bool IsExtraSimplex = false;
    StringC PremiumAdressID;
    int MaterialIndex = -1; // index of the letter's make-up in MTMM
    ListT<StringC> Umschlaege;
    float KonsolidierRabatt = 0; // percent
    float KonsolidierAufwand = 0;
    ListT<StringC> Zusatzleistungen; // additional services booked with the shipment
};

// Whether the text is a date DD.MM.YYYY of the years 2000 to 2100 that the calendar has.
bool check_Datum(StringC text);

// The result of the product search for a shipment and of its booking.
class dp_SendungsFreimachungsInfo
{
  public:
    StringC SendungsplanNr;
    DecimalFloat Entgelt;    // euros, exact
    StringC PLZEinlieferung; // postcode of the inducer's posting place
    int MandantPos = -1;
    int ProduktCashPos = -1;
    int ProdSeparationPos = -1;
    bool Inland = true;
    bool EU = false;
    bool Europa = false;
    StringC Transportweg;
    StringC ProduktName; // empty when no product was found
    StringC Sendungsart; // after the product search
    double Gewicht = 0;  // grams

    // --- set by the product search, read by the booking ---
    bool InfoPost = false;
    bool DialogPost = false;
    int ProduktCode = 0;
    int ErmaessigungProduktCode = 0;
    int AufzahlCode = 0;
    RabattProductCodes RabattCodes;
    double Dicke = 0;
    bool MwSt = false;
    StringC Konsolidierer;
    StringC KonsolidiererNr;
    StringC ProduktionsstaetteDPAG;
    StringC Einlieferer;
    int Vertragstyp = 0; // 0 none, 1 BZA, 2 BZE
    StringC EnvelopeID;
    StringC Einlieferungstag; // DD.MM.YYYY

    // --- the booking's answer ---
    StringC Mehrzweckfeld; // the run id of the statements
    int EntgeltabrechnungsNr = 0;
    int SendungsNr = 0;
    StringC EAID;
    StringC VersandplanID;
    StringC ProduktText;
    StringC FrankierIdPrefixText;
    int FrankierIdLfdNr = 0;
};
