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
//
// An order of thousands of statements is a tree several times the size of its text: the elements
// under the request are written out as each is complete and leave the tree, so that the builder
// holds the text and one shipment item at a time.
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

    // Writes the declaration and the opening tags of the request and of createOrderRequest.
    void openDocument(XML_Bit const& request);
    // Writes out the complete elements under createOrderRequest and drops them from the tree.
    void writeOutFinishedElements();
    // Writes the closing tags and returns the whole text.
    StringC closeDocument();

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
    // The text written so far, in pieces; the depth of the elements under createOrderRequest.
    std::vector<std::u16string> text_;
    int elementDepth_ = 0;
    mutable std::unordered_map<std::u16string, const Entgeltabrechnung*> statementsByEAID_;
};
