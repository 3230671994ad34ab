#pragma once
// The two records of one shipment on its way into a postage statement: what the document says about
// it, and what the product search and the booking answer. The franking at output and the postage
// simulation fill the first; the booking into a statement reads both and writes the numbers of the
// franking mark into the second.
#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/Produkt.h"

// The shipment a document makes.
class dp_SendungsInfo
{
  public:
    StringC Mandant;
    StringC Sendungsart; // the product search may normalise it
    StringC PLZ;
    StringC LKZ;
    StringC DVBearbeitungstag; // DD.MM.YYYY
    StringC Einlieferungstag;  // DD.MM.YYYY
    StringC Aktion;            // InfoPost and DialogPost only; cleared for letters and postcards
    StringC Qualifier;
    StringC Reserved; // empty
    StringC DocName;
    bool IsExtraSimplex = false;
    StringC Buchungstext;
    int Material = -1; // index of the letter's make-up in the run's list
    StringC PremiumAdressID;
    ListT<StringC> PossibleEnvelope;
    StringC UniqueProcessName;
    int SammelNr = 0;
    int SoftwareKonsolidiererFileID = -1;
    float Konsolidierrabatt = 0; // percent
    float Konsolidieraufwand = 0;
    int PalettenPrez = 0;
    int BehaelterPrez = 0;
    ListT<StringC> Zusatzleistungen;
};

// The result of the product search for a shipment and of its booking.
class dp_SendungsFreimachungsInfo
{
  public:
    StringC SendungsplanNr;
    DecimalFloat Preis; // euros, exact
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
    StringC LaufNrText;
    int EntgeltabrechnungsNr = 0;
    int SendungsNr = 0;
    StringC EAID;
    StringC VersandplanID;
    StringC ProduktText;
    StringC FrankierIdPrefixText;
    int FrankierIdLfdNr = 0;
};
