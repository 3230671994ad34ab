#pragma once
// A parent for the party, reference, note and delivery classes as the invoice's header groups will
// hold them: the parties under the path names of the agreement, delivery and settlement, a list of
// additional referenced documents, a single referenced document, a note list, a consignment and a
// delivery event, all routed by the one routing table. Paths start below a fixed trade transaction,
// so that the seller's path names the seller as the invoice's does.
#include "EInvoiceTestSupport.h"
#include "FragmentReader.h"
#include "TestInvoiceDocument.h"
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/header/ZUGFeRD_NoteTypeC.h"
#include "einvoice/header/ZUGFeRD_ReferencedDocumentTypeC.h"
#include "einvoice/header/ZUGFeRD_SupplyChainConsignmentTypeC.h"
#include "einvoice/header/ZUGFeRD_SupplyChainEventTypeC.h"
#include "einvoice/header/ZUGFeRD_TradePartyTypeC.h"

#include <array>

class TestPartyParentC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit TestPartyParentC(IZUGFeRD_Document* document)
        : ZUGFeRD_BasicObjectC(document), seller(document), buyer(document), taxRepresentative(document),
          shipTo(document), payee(document), additionalDocuments(document), invoiceReference(document),
          notes(document), consignment(document), delivery(document)
    {
    }

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override
    {
        return routeAggregate(*this, rows(), path, values, parentPath, name, index, u"TestPartyParent");
    }
    // `path` starts below the parent, as "SellerTradeParty.Name".
    int setAt(const char16_t* path, const ListT<StringC>& values)
    {
        StringC full(u"Header.");
        full += StringC(path);
        ZUGFeRD_URLsC components;
        components.set(full);
        return set(components, values, StringC(u"CrossIndustryInvoice.SupplyChainTradeTransaction"),
                   StringC(u"Header"), -1);
    }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory)
    {
        return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
    }
    bool isUsed() override { return ZUGFeRD_AnyMemberUsed(*this, rows()); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { ZUGFeRD_FlushMembers(*this, rows()); }
    void decrease(unsigned int n) override
    {
        if (n == 0)
            flush();
    }

    ZUGFeRD_TradePartyTypeC seller;
    ZUGFeRD_TradePartyTypeC buyer;
    ZUGFeRD_TradePartyTypeC taxRepresentative;
    ZUGFeRD_TradePartyTypeC shipTo;
    ZUGFeRD_TradePartyTypeC payee;
    ZUGFeRD_ReferencedDocumentTypeSetC additionalDocuments;
    ZUGFeRD_ReferencedDocumentTypeC invoiceReference;
    ZUGFeRD_NoteTypeSetC notes;
    ZUGFeRD_SupplyChainConsignmentTypeC consignment;
    ZUGFeRD_SupplyChainEventTypeC delivery;

  private:
    static const std::array<ZUGFeRD_RouteRow<TestPartyParentC>, 10>& rows()
    {
        using Self = TestPartyParentC;
        static constexpr std::array<ZUGFeRD_RouteRow<Self>, 10> kRows = {
            ZUGFeRD_Route<Self, &Self::seller>(u"SELLERTRADEPARTY", u"", u"SellerTradeParty", -1, true),
            ZUGFeRD_Route<Self, &Self::buyer>(u"BUYERTRADEPARTY", u"", u"BuyerTradeParty", -1, true),
            ZUGFeRD_Route<Self, &Self::taxRepresentative>(u"SELLERTAXREPRESENTATIVETRADEPARTY", u"",
                                                          u"SellerTaxRepresentativeTradeParty", -1, false),
            ZUGFeRD_Route<Self, &Self::shipTo>(u"SHIPTOTRADEPARTY", u"", u"ShipToTradeParty", -1, false),
            ZUGFeRD_Route<Self, &Self::payee>(u"PAYEETRADEPARTY", u"", u"PayeeTradeParty", -1, false),
            ZUGFeRD_Route<Self, &Self::additionalDocuments>(u"ADDITIONALREFERENCEDDOCUMENT", u"",
                                                            u"AdditionalReferencedDocument", -1, false),
            ZUGFeRD_Route<Self, &Self::invoiceReference>(u"INVOICEREFERENCEDDOCUMENT", u"",
                                                         u"InvoiceReferencedDocument", -1, false),
            ZUGFeRD_Route<Self, &Self::notes>(u"INCLUDEDNOTE", u"", u"IncludedNote", -1, false),
            ZUGFeRD_Route<Self, &Self::consignment>(u"RELATEDSUPPLYCHAINCONSIGNMENT", u"",
                                                    u"RelatedSupplyChainConsignment", -1, false),
            ZUGFeRD_Route<Self, &Self::delivery>(u"ACTUALDELIVERYSUPPLYCHAINEVENT", u"",
                                                 u"ActualDeliverySupplyChainEvent", -1, false),
        };
        return kRows;
    }
};

namespace einvoice_test {

inline constexpr const char* kHeaderPath = "CrossIndustryInvoice.SupplyChainTradeTransaction.Header";

// The child elements of `element` by local name, in order.
inline std::vector<std::string> childNames(const ReadElement& element)
{
    std::vector<std::string> names;
    for (const ReadElement& child : element.children)
        names.push_back(child.name);
    return names;
}

// The first child named `name`, or an unparsed element.
inline const ReadElement& childNamed(const ReadElement& element, const std::string& name)
{
    static const ReadElement kNone;
    for (const ReadElement& child : element.children) {
        if (child.name == name)
            return child;
    }
    return kNone;
}

} // namespace einvoice_test
