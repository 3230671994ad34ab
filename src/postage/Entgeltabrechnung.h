#pragma once
// A postage statement: the franked shipments that one mandant hands over under one procedure number,
// one product family and one induction day, grouped into shipment plans, with the prices booked for
// them. It is what the order XML invoices, the posting receipts report and consolidation combines.
#include <iosfwd>

#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/AbrechnungsPreise.h"
#include "postage/FrankierID.h"
#include "postage/Versandplan.h"

class LineReaderC;
class MandantC;
class XML_Bit;
class dp_SendungsFreimachungsInfo;
class dp_SendungsInfo;

class Entgeltabrechnung
{
  public:
    enum Status : int { OFFEN = 0, ABGERECHNET = 1, STORNIERT = 2 };
    enum StatusKonsolidierung : int { UNDEFINIERT = 0, ANGEMELDET = 1 };

    Entgeltabrechnung() : Versandplaene(20) {}

    int Nummer = 0; // 1 to 9999 per customer, procedure and domestic flag
    int Status = OFFEN;
    int StatusKonsolidierung = UNDEFINIERT;
    int Vertragstyp = 0; // 0 none, 1 BZA, 2 BZE
    StringC Leitregion;  // BZE only
    bool Infrastrukturrabatt = false;
    float InfrastrukturrabattSatz = 0; // percent
    int AnzahlSendungen = 0;           // also the last shipment number given
    StringC EAID;
    int Inland = 1;
    int InfoPost = 0; // InfoPost or DialogPost
    StringC DVBearbeitungstag;
    StringC Einlieferungstag;
    StringC Mandant;
    StringC Buchungstext;
    StringC Konsolidierer;
    StringC KonsolidiererNr;
    float Konsolidierrabatt = 0; // percent
    float Konsolidieraufwand = 0;
    StringC Einlieferer;
    StringC ProduktionsstaetteDPAG;
    StringC KundenNr; // the payer's
    StringC VerfahrensNr;
    StringC Absender;
    StringC Uebertrager;
    StringC EinlieferTagZeit; // 2024-05-24T08:30:00
    StringC StorniertTagZeit;
    StringC Nachrichtenreferenz;
    StringC Protokoll;
    StringC ProtokollErmVorsort;
    AbrechnungsPreise Preise;
    ListT<Versandplan> Versandplaene;
    // Not stored: a statement loaded from the store matches shipments with none of them.
    int SammelNr = 0;
    StringC InfoPostAktion;
    StringC EnvelopeID;

    // This run's plan for the shipment, or -1.
    int GetIndexOfVersandplan(const dp_SendungsFreimachungsInfo& result, const dp_SendungsInfo& shipment,
                              const StringC& qualifier, const StringC& uniqueProcessName) const;
    // Appends a plan for the shipment, giving it the next plan id of the set's counter.
    int neuerVersandplan(const dp_SendungsFreimachungsInfo& result, const dp_SendungsInfo& shipment,
                         const StringC& qualifier, const StringC& uniqueProcessName, int& versandPlanNr,
                         const Produkt& product);

    // "M1_5012345678_01_Inland_Briefpost_NR12_24.05.2024": the base name of the statement's reports.
    StringC BildeKennzeichen() const;
    // The base name of the statement's order XML.
    StringC BildeXMLKennzeichen() const;
    FrankierIdPrefix GetFrankierIdPrefix() const;

    // The lines after "ENTGELTABRECHNUNG <number> {" up to and including the closing line; an open
    // statement with a posting receipt is settled.
    void ReadEntgeltabrechnung(LineReaderC& reader, const StringC& number);
    void WriteEntgeltabrechnung(std::ostream& out, const StringC& indent) const;

    // The posting receipt of the statement's family (PostingReceipt*.cpp). The first build keeps it
    // in `Protokoll` and settles the statement; later calls return the kept text (with a switch of
    // 0: nothing).
    StringC EndgeltabrechungProtokoll(int storedSwitch);
    StringC EndgeltabrechungProtokollBriefPostInland(int storedSwitch);
    StringC EndgeltabrechungProtokollBriefPostInlandSendungsart(const StringC& sendungsart, int& pieces,
                                                                DecimalFloat& amount,
                                                                DecimalFloat& onePercent);
    DecimalFloat EndgeltabrechungProtokollBriefPostInland200Ermaessigung() const;
    StringC EndgeltabrechungProtokollBriefPostAusland(int storedSwitch);
    StringC EndgeltabrechungProtokollBriefPostAuslandSendungsart(bool europa, bool eu, bool luft,
                                                                 const StringC& sendungsart, int& pieces,
                                                                 DecimalFloat& amount,
                                                                 DecimalFloat& onePercent);
    // The InfoPost/DialogPost receipt, settling like the letter receipts; the supplement sheets of a
    // settled InfoPost/DialogPost statement (1 delivery note, 2 check form, 3 duplicate; never
    // stored); and the presorting delivery list of a consolidated letter statement, kept in
    // `ProtokollErmVorsort` (DialogPostReceipt.cpp).
    StringC EndgeltabrechungProtokollDialogPostInland(int storedSwitch);
    StringC EndgeltabrechungProtokollDialogPostZusatz(int kind) const;
    StringC EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(int storedSwitch);

    // The order message of an action ("ABRECHNEN", "AENDERN", "STORNIEREN") for the order management
    // (OrderXml*.cpp); it advances the message counters and writes the statement fields the message
    // reports. The second text is not read.
    StringC XML_Datenaustausch(const StringC& action, const StringC& unused);
    XML_Bit* EndgeltabrechungXMLBriefPost(StringC& messageNumber);
    XML_Bit* AenderungXMLBriefPost(StringC& messageNumber);
    XML_Bit* StornierungXML(StringC& messageNumber);
    XML_Bit* buildMsgHeader(StringC& messageNumber);
    XML_Bit* buildOrderHeader(StringC& messageNumber, const StringC& orderType, bool stateAK,
                              bool keepReference);
    XML_Bit* buildParties(StringC& messageNumber);
    XML_Bit* buildInduction(const StringC& action);
    static void AddZustelloptionIfApplicable(const MandantC& mandant, XML_Bit& orderHeader);
    static void AddZustelloption(XML_Bit& parent, const StringC& value);
};

// The amount rounded to cents, half up; negative amounts are cut towards zero.
DecimalFloat KaufmaennischRunden(const DecimalFloat& amount);
// The rounded amount with two decimals and a decimal comma ("2,50").
StringC PreisAusgabe(const DecimalFloat& amount);
