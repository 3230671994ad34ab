#pragma once
// The owning document as the element tests need it: a real element registry behind the interface,
// currencies and a locale the test sets. The tests of the element classes run on it until the
// invoice document itself exists. Header-only, so that the benchmarks use the same double.
#include "einvoice/core/IZUGFeRD_Document.h"
#include "einvoice/core/ZUGFeRD_BasicObjectsC.h"

class TestInvoiceDocument : public IZUGFeRD_Document
{
  public:
    // The registered elements' IDs in order, for the tests that read the registry.
    StringC toString() override
    {
        StringC text;
        for (int id = 0; id < registry.count(); ++id) {
            if (id > 0)
                text += u',';
            text += StringC(registry.find(id) != nullptr ? id : -1, 10);
        }
        return text;
    }
    StringC getInvoiceCurrency() override { return invoiceCurrency; }
    StringC getTaxCurrency() override { return taxCurrency; }
    bool isTradeCurrencyExchangeUsed() override { return exchangeUsed; }
    StringC getTradeCurrencyExchangeSourceCurrency() override { return exchangeSource; }
    StringC getTradeCurrencyExchangeTargetCurrency() override { return exchangeTarget; }
    long double getTradeCurrencyExchangeConversionRate() override { return exchangeRate; }
    int addBasicObject(IBasicObject* element) override { return registry.add(element); }
    int setBasicObjectParams(int id, const ZUGFeRD_URLsC& path, const ListT<StringC>& values) override
    {
        return registry.set(id, path, values);
    }
    const ILocale* getLocale() override { return locale; }
    void forgetBasicObject(int id, const IBasicObject* element) override { registry.forget(id, element); }

    ZUGFeRD_BasicObjectsC registry;
    StringC invoiceCurrency{u"EUR"};
    StringC taxCurrency{u"EUR"};
    bool exchangeUsed = false;
    StringC exchangeSource;
    StringC exchangeTarget;
    long double exchangeRate = 1.0L;
    const ILocale* locale = nullptr;
};
