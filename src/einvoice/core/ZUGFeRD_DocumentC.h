#pragma once
// The root of one e-invoice, rsm:CrossIndustryInvoice, and at the same time the owning document of
// all its elements: it keeps the element registry, routes a path from the root or from an element
// ID, writes the whole invoice as XML text and answers the elements' questions for the currencies
// and the locale. Paths may start with the root's own name and use the earlier format's names of
// the three members.
#include "einvoice/core/IZUGFeRD_Document.h"
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"
#include "einvoice/core/ZUGFeRD_BasicObjectsC.h"
#include "einvoice/header/ZUGFeRD_ExchangedDocumentContextTypeC.h"
#include "einvoice/header/ZUGFeRD_ExchangedDocumentTypeC.h"
#include "einvoice/header/ZUGFeRD_SupplyChainTradeTransactionTypeC.h"

class XML_Bit;

class ZUGFeRD_DocumentC : public IZUGFeRD_Document, public ZUGFeRD_BasicObjectC
{
  public:
    ZUGFeRD_DocumentC();
    ~ZUGFeRD_DocumentC() override;

    // From the root (element ID -1 in a Calc call); an empty path ends at the root.
    int set(const StringC& path, const ListT<StringC>& values);
    // Relative to the element with the ID; an empty path fails (-5661).
    int set(int id, const StringC& path, const ListT<StringC>& values);
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;

    // Makes `node` the invoice's root element; null and `node` unchanged when the invoice is not used
    // and not mandatory.
    XML_Bit* toXMLBit(XML_Bit& node, bool mandatory);
    StringC toString() override;

    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    // Empties every element and the registry; the elements keep their ID fields.
    void init();
    void flush() override { init(); }
    void decrease(unsigned int n) override;

    StringC getInvoiceCurrency() override;
    StringC getTaxCurrency() override;
    bool isTradeCurrencyExchangeUsed() override;
    StringC getTradeCurrencyExchangeSourceCurrency() override;
    StringC getTradeCurrencyExchangeTargetCurrency() override;
    long double getTradeCurrencyExchangeConversionRate() override;
    int addBasicObject(IBasicObject* element) override;
    int setBasicObjectParams(int id, const ZUGFeRD_URLsC& path, const ListT<StringC>& values) override;
    void forgetBasicObject(int id, const IBasicObject* element) override;
    // The locale of the locale name (the program's default locale when the name is empty, which then
    // becomes the name).
    const ILocale* getLocale() override;
    void setLocaleName(const StringC& name) { localeName_ = name; }

    ZUGFeRD_ExchangedDocumentContextTypeC& context() { return context_; }
    ZUGFeRD_ExchangedDocumentTypeC& exchangedDocument() { return exchangedDocument_; }
    ZUGFeRD_SupplyChainTradeTransactionTypeC& transaction() { return transaction_; }

  private:
    ZUGFeRD_BasicObjectsC registry_;
    ZUGFeRD_ExchangedDocumentContextTypeC context_;
    ZUGFeRD_ExchangedDocumentTypeC exchangedDocument_;
    ZUGFeRD_SupplyChainTradeTransactionTypeC transaction_;
    StringC localeName_;
};
