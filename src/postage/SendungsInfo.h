#pragma once
// The two records of one shipment on its way into a postage statement: what the document says about
// it, and what the product search and the booking answer. The franking at output and the postage
// simulation fill the first; the booking into a statement reads both and writes the numbers of the
// franking mark into the second.
#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/FrankierID.h"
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
    bool RecordFlag = false; // the postage record's flag, carried along with the premium-address id
    int MaterialIndex = -1; // index of the letter's make-up in MTMM
    ListT<StringC> Umschlaege;
    float KonsolidierRabatt = 0; // percent
    float KonsolidierAufwand = 0;
    ListT<StringC> Zusatzleistungen; // additional services booked with the shipment
};

// Whether the text is a date DD.MM.YYYY of the years 2000 to 2100 that the calendar has.
bool check_Datum(StringC text);

// The franking result of a shipment: what the product assignment, the registration and the entry
// into a statement answer. Callers copy its fields into the document's output fields.
class dp_SendungsFreimachungsInfo
{
  public:
    // --- the statement entry's answer ---
    int EntgeltabrechnungsNr = 0;
    StringC Mehrzweckfeld; // the run id of the statements
    int SendungsNr = 0;
    StringC PLZEinlieferung;  // postcode of the inducer's posting place
    StringC Einlieferungstag; // DD.MM.YYYY, as validated
    DecimalFloat Entgelt;     // euros, exact
    double Dicke = 0;         // of the whole letter
    StringC FensterText;
    StringC DataMatrix; // "\x" hex text
    StringC VersandplanText;

    // --- the product assignment ---
    int Inland = 0;
    int InfoBrief = 0;
    int InfoPost = 0;
    int DialogPost = 0;
    StringC Sendungsart; // the effective type
    StringC Produkt;     // empty when no product was assigned
    StringC Fehlertext;
    StringC VersandplanID;
    int Europa = 0;
    int EU = 0;               // and not in Europe
    StringC Transportvermerk; // "LUFT" or "LAND"
    StringC InfoText;
    int ProduktID = 0;
    int PremiumAdressBasisProduktID = 0;
    int PremiumAdressPlusProduktID = 0;
    int PremiumAdressFokusProduktID = 0;
    int PremiumAdressReportProduktID = 0;
    int PremiumAdressRetoureProduktID = 0;
    int PremiumAdressRetoureExtraProduktID = 0;
    int PremiumAdressHybridProduktID = 0;
    int ProduktCode = 0;
    int VertragsCode = 0; // BZECODE or BZACODE, by the contract
    int AufzahlCode = 0;
    int ErmaessigungProduktCode = 0;
    StringC Zusatzleistungen;
    StringC ZusatzleistungenBeschreibung;
    StringC EAID;
    double Restgewicht = 0; // the product's weight limit minus the letter's weight
    double Gewicht = 0;     // grams
    StringC KonsolidiererID;
    StringC KonsolidiererNr;
    unsigned char SoftwareKonsolidierer = 0;
    unsigned char ExternerKonsolidierer = 0;
    StringC Produktionsstaette;
    StringC Einlieferer;
    int Vertragstyp = 0; // 0 none, 1 BZA, 2 BZE
    int MandantIndex = -1;
    int ProduktCacheIndex = -1;
    int ProduktionsSeparationIndex = -1;
    int PremiumAdressIDNr = 0;
    bool MwSt = false;       // the product's VAT flag
    StringC SeparationsName; // an envelope material id or empty
    RabattProductCodes RabattCodes;
    ::FrankierID FrankierID;

    // The simulation's shipment list name for the parked record.
    StringC SendungsplanNr;
};
