#pragma once
// The consolidation order: the order that a consolidator sends to Deutsche Post's order management
// (interface 4.4, createOrderRequest of order type "ZA") for one consolidation. Per product of the
// consolidation it orders the reduction product for every statement plan that went into it, and
// the discount products, in one shipment item for the plans without transit-time discount and one
// for those with it.
//
// The builder reads the consolidation, the stored statements (for the franking-id prefix of every
// plan), the postage configuration (consolidators and inducers) and draws the submission number
// from the store's counters. It is made for one document; Build() is called once.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/DateTimeC.h"
#include "core/StringC.h"
#include "core/XML_File.h"

class Entgeltabrechnung;
class Konsolidierung;
class KonsolidierungProduktC;
class KonsolidierungProduktVorkommenC;
class XML_Bit;

class ZAFileBuilder
{
  public:
    // One destination of a shipment: a division's routing region and shipment numbers, and the
    // franking-id prefix of the statement they were franked under.
    struct ShipmentsDestination
    {
        StringC zip;
        StringC to;
        StringC from;
        StringC frankingIdPrefix;
    };
    using Occurrences = std::vector<const KonsolidierungProduktVorkommenC*>;
    // Where the moment of the message comes from; tests put a fixed one in place.
    using ClockFunction = DateTimeC (*)();

    // `configurationFile` is read when no consolidator has been read yet.
    ZAFileBuilder(Konsolidierung const& consolidation, bool testCase, StringC reference,
                  StringC configurationFile = StringC());
    ZAFileBuilder(const ZAFileBuilder&) = delete;
    ZAFileBuilder& operator=(const ZAFileBuilder&) = delete;

    // The whole document as text, with its XML declaration.
    StringC Build();

    static ClockFunction setClockFunction(ClockFunction clock);

  private:
    void BuildRequestElement();
    void BuildCreateOrderRequestElement(XML_Bit& request);
    void BuildMsgHeaderElement();
    void BuildOrderHeaderElement();
    void BuildPartiesElement();
    void BuildInductionElement();
    void BuildShipmentItemElement(KonsolidierungProduktC const& product);
    void BuildShipmentItemElementForDiscountIfNeeded(Occurrences const& occurrences, int reductionCode,
                                                     std::vector<int> const& codes);
    void BuildShipmentElement(XML_Bit& shipmentItem, std::vector<ShipmentsDestination> const& destinations);
    void BuildItemElementForErmaessigungProduktNumber(Occurrences const& occurrences, int reductionCode,
                                                      XML_Bit& shipmentItem);
    void BuildItemSequenceForDiscountProductNumbers(std::vector<int> const& codes, XML_Bit& shipmentItem);
    void AddExternalReferences(KonsolidierungProduktVorkommenC const* occurrence, XML_Bit& item);
    void AddLocalReference(XML_Bit& item);
    std::vector<ShipmentsDestination> CollectAllDestinations(Occurrences const& occurrences) const;

    // The consolidator's customer number, written in several places.
    StringC const& consolidatorCustomer() const;
    StringC frankingPrefixOf(const StringC& eaid) const;

    Konsolidierung const& consolidation;
    bool testCase;
    StringC reference;
    XML_File document;
    XML_Bit* createOrderRequest = nullptr;
    int shipmentCounter = 0;
    int itemCounter = 1;
    StringC configurationFile_;
    mutable std::unordered_map<std::u16string, const Entgeltabrechnung*> statementsByEAID_;
};
