#pragma once
// A shipment plan: the shipments of one shipment type, one product (or the joined letter products
// STANDARD and KOMPAKT), one action, qualifier and process, booked in one run into a statement. It
// keeps no shipment one by one, only their numbers as ranges, grouped as the order and the posting
// receipts need them: divisions per routing region or postcode, product plans of joined letters,
// sub-plans per foreign product.
#include <iosfwd>
#include <memory>

#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/EinteilungC.h"
#include "postage/Produkt.h"
#include "postage/Produktplan.h"
#include "postage/Teilversandplan.h"

class AbrechnungsPreis;
class Entgeltabrechnung;
class LineReaderC;
class MandantC;
class XML_Bit;

// The packing tree of containers and pallets that the InfoPost presorting builds for a plan. Its
// form is the presorting's; the plan only keeps, copies, reads and writes it through this.
class PaketierungsBaumC
{
  public:
    virtual ~PaketierungsBaumC() = default;
    virtual std::unique_ptr<PaketierungsBaumC> clone() const = 0;
    // Reads one "PAKETIERUNG" block (after its opening line) as a child of the root.
    virtual void readChild(LineReaderC& reader) = 0;
    // Writes the root's children as "PAKETIERUNG" blocks.
    virtual void write(std::ostream& out, const StringC& indent) const = 0;
};

// Makes an empty tree (a root without children): the packing tree of Paketierung.h, never null.
using PaketierungsBaumFactory = std::unique_ptr<PaketierungsBaumC> (*)();
extern PaketierungsBaumFactory GlNewPaketierungsBaum;

// Holds a plan's tree and copies it deeply with the plan; empty is a root without children.
class PaketierungsHalter
{
  public:
    PaketierungsHalter() = default;
    PaketierungsHalter(const PaketierungsHalter& other) : tree_(other.tree_ ? other.tree_->clone() : nullptr)
    {
    }
    PaketierungsHalter& operator=(const PaketierungsHalter& other)
    {
        if (this != &other)
            tree_ = other.tree_ ? other.tree_->clone() : nullptr;
        return *this;
    }

    PaketierungsBaumC* get() const { return tree_.get(); }
    void reset(std::unique_ptr<PaketierungsBaumC> tree) { tree_ = std::move(tree); }

  private:
    std::unique_ptr<PaketierungsBaumC> tree_;
};

class Versandplan
{
  public:
    static constexpr char16_t kStandardKompakt[] = u"STANDARD/KOMPAKT";

    Versandplan() : Einteilungen(100, 50), Produktplaene(4) {}

    ListT<EinteilungC> Einteilungen;
    StringC Sendungsart;
    StringC Aktion;
    StringC Produkt;       // first word of the product name, or "STANDARD/KOMPAKT"
    StringC ProduktZusatz; // second word of the product name; not stored
    StringC Mehrzweckfeld; // run id of the run that opened the plan
    StringC Qualifier;
    bool IsExtraSimplex = false;
    StringC UniqueProcessName;
    int ProduktCode = 0;
    int AufzahlCode = 0;
    int VorsortBehaelterPLZCode = 0;
    int VorsortBehaelterLRCode = 0;
    int VorsortPaletteLRCode = 0;
    int VorsortPaletteLZCode = 0;
    int ErmaessigungProduktCode = 0;
    int VersandplanID = 0;
    int SoftwarekonsolidiererFileID = -1;
    int StandardKompakt = 0;
    int AnzStandard = 0;
    int AnzKompakt = 0;
    int Aufzahlung = 0; // never negative
    int ShipmentID = 0;
    bool ImLaufEroeffnet = false; // opened in this run: only then it takes shipments; not stored
    ListT<Teilversandplan> Teilversandplaene;
    PaketierungsHalter Paketierung;
    StringC LetztePLZ; // not stored
    ListT<Produktplan> Produktplaene;
    RabattProductCodes RabattCodes;

    // Books a domestic letter into the division of its routing region (and, for joined letters of
    // the real set, into the product plan of its product).
    void AddSendungsnummerInland(int number, const StringC& plz, const StringC& produktName, int produktCode,
                                 int ermaessigungProduktCode, const RabattProductCodes& rabattCodes,
                                 bool simuliert);
    // Books an InfoPost or DialogPost shipment: consecutive numbers of one postcode and pair of
    // presorting codes form one division.
    void AddSendungsnummerInfopostInland(int number, const StringC& plz, const StringC& produktName,
                                         int produktCode, int palettenPrez, int behaelterPrez,
                                         bool simuliert);
    // Books a foreign letter into the sub-plan of its product; returns the sub-plan, whose weight is
    // the new total.
    Teilversandplan& AddSendungsnummerAusland(int number, const StringC& lkz, const StringC& produktName,
                                              double gewicht, int produktCode);

    int Gesamtanzahl() const;

    // The completeness-check reports of the plan (ShipmentPlanReports.cpp), each empty when the plan
    // has nothing of its form to list; the domestic forms sort the divisions in place first.
    StringC VersandplanProtokollInland(const StringC& customerNumber, const StringC& procedureNumber,
                                       const StringC& customerName, const Entgeltabrechnung& statement);
    StringC VersandplanProtokollAusland(const StringC& customerNumber, const StringC& procedureNumber,
                                        const StringC& customerName, const Entgeltabrechnung& statement);
    StringC VersandplanProtokollDialogpostInland(const StringC& customerNumber, const StringC& procedureNumber,
                                                 const StringC& customerName, const Entgeltabrechnung& statement);
    const RabattProductCodes& GetRabattProductCodes() const { return RabattCodes; }

    // The lines after the opening line up to and including the closing line. A loaded plan is closed
    // for bookings.
    void ReadVersandplan(LineReaderC& reader);
    void WriteVersandplan(std::ostream& out, const StringC& indent) const;

    // The plan's shipment items of the create order (OrderXmlShipments.cpp), appended to the request
    // element with the statement number text and the message's shipment and item counters.
    void buildShipmentItemBriefpostInland(XML_Bit& request, StringC& numberText, int& shipmentID, int& itemID,
                                          int consolidator, const StringC& contract, StringC& mandantID);
    void buildShipmentItemBriefpostInland_Einzelprodukte(StringC& numberText, int& shipmentID, int& itemID,
                                                         int consolidator, const StringC& contract,
                                                         XML_Bit& shipmentItem, MandantC& mandant);
    void buildShipmentItemInfoBriefInland(XML_Bit& request, StringC& numberText, int& shipmentID,
                                          int& itemID);
    void buildShipmentItemInfopostInland(XML_Bit& request, StringC& numberText, int& shipmentID, int& itemID,
                                         AbrechnungsPreis& price, Entgeltabrechnung& statement);
    void buildShipmentItemBriefpostAusland(XML_Bit& request, StringC& numberText, int& shipmentID,
                                           int& itemID);
    void buildPackaging(XML_Bit& request, Entgeltabrechnung& statement);
    void AddOtherAttributeToShipment(XML_Bit& shipment) const;

  private:
    void checkPostcodeFormat(const StringC& plz);
    void readPackingNode(LineReaderC& reader);
};
