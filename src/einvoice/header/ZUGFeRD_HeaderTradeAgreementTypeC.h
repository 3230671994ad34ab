#pragma once
// The trade agreement of the invoice: the buyer's reference, the four parties of the agreement,
// the delivery terms, the referenced order, contract and additional documents and the procuring
// project. Seller and buyer are always written, empty when not set, since every invoice names them.
#include "einvoice/header/ZUGFeRD_ProcuringProjectTypeC.h"
#include "einvoice/header/ZUGFeRD_ReferencedDocumentTypeC.h"
#include "einvoice/header/ZUGFeRD_RoutedAggregateC.h"
#include "einvoice/header/ZUGFeRD_TradeDeliveryTermsTypeC.h"
#include "einvoice/header/ZUGFeRD_TradePartyTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"

#include <array>

// The positional value is the buyer's reference, named below the caller's path. The customer order
// documents are reached by two names: the earlier format's "CustomerOrderReferencedDocument" starts
// the list anew on every call, since its scripts set one such document with one call per value,
// while "UltimateCustomerOrderReferencedDocument" adds to it.
class ZUGFeRD_HeaderTradeAgreementTypeC : public ZUGFeRD_RoutedAggregateC<ZUGFeRD_HeaderTradeAgreementTypeC>
{
  public:
    static constexpr const char16_t* kDefaultName = u"HeaderTradeAgreementType";
    static constexpr ZUGFeRD_MemberPath kMemberPath = ZUGFeRD_MemberPath::FromParent;
    explicit ZUGFeRD_HeaderTradeAgreementTypeC(IZUGFeRD_Document* document);
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_HeaderTradeAgreementTypeC>, 12>& rows();

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Asks the members in order and stops at the first used one.
    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }

    ZUGFeRD_TextTypeC buyerReference;
    ZUGFeRD_TradePartyTypeC seller;
    ZUGFeRD_TradePartyTypeC buyer;
    ZUGFeRD_TradePartyTypeC sellerTaxRepresentative;
    ZUGFeRD_TradePartyTypeC productEndUser;
    ZUGFeRD_TradeDeliveryTermsTypeC deliveryTerms;
    ZUGFeRD_ReferencedDocumentTypeC sellerOrderDocument;
    ZUGFeRD_ReferencedDocumentTypeC buyerOrderDocument;
    ZUGFeRD_ReferencedDocumentTypeC contractDocument;
    ZUGFeRD_ReferencedDocumentTypeSetC additionalDocuments;
    ZUGFeRD_ProcuringProjectTypeC procuringProject;
    ZUGFeRD_ReferencedDocumentTypeSetC ultimateCustomerOrderDocuments;
};
