#pragma once
// The owning document as every element sees it: where an element registers and receives its
// element ID, where a path that names an element by its ID is handed on, and where the invoice's
// currencies and the locale for reading numbers and dates come from.
//
// The maker deletes the document as the concrete class, so the interface has no virtual destructor;
// its own destructor is protected so that nobody deletes through it.
#include "core/ListT.h"
#include "core/StringC.h"

class IBasicObject;
class ILocale;
class ZUGFeRD_URLsC;

class IZUGFeRD_Document
{
  public:
    virtual StringC toString() = 0;
    virtual StringC getInvoiceCurrency() = 0;
    virtual StringC getTaxCurrency() = 0;
    virtual bool isTradeCurrencyExchangeUsed() = 0;
    virtual StringC getTradeCurrencyExchangeSourceCurrency() = 0;
    virtual StringC getTradeCurrencyExchangeTargetCurrency() = 0;
    virtual long double getTradeCurrencyExchangeConversionRate() = 0;
    // Registers the element and returns its element ID.
    virtual int addBasicObject(IBasicObject* element) = 0;
    // `set` on the element registered under `id`, which sees the number as its own component.
    virtual int setBasicObjectParams(int id, const ZUGFeRD_URLsC& path, const ListT<StringC>& values) = 0;
    virtual const ILocale* getLocale() = 0;
    // Called by an element that is being deleted while registered: the ID stops reaching it, so a
    // later call with the ID fails as an unknown ID instead of touching freed memory. A document that
    // is itself a registered element must not be called so from its own destruction, when its
    // registry is gone already: it gives up its ID first (setID(-1)).
    virtual void forgetBasicObject(int id, const IBasicObject* element) = 0;

  protected:
    ~IZUGFeRD_Document() = default;
};
