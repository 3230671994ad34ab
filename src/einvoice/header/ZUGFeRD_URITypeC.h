/*
 * Wraps a single identifier and gives two ways to fill it: the routed set, which finds it by path
 * or position through rows(), and the plain set, which stores the text in it directly. Use and
 * cardinality depend on that identifier alone.
 */
#pragma once
// The e-mail address of a contact: one identifier, trimmed, written whenever the address is.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"

class ZUGFeRD_URITypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_URITypeC(IZUGFeRD_Document* document);

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    void set(const StringC& address) { uriId_.set(address); }
    const StringC& getAddress() const { return uriId_.get(); }
    // Hands out the private member itself, not a copy, so a change made through it changes this
    // address.
    ZUGFeRD_BasicObjectC& addressLeaf() { return uriId_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return uriId_.isUsed(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { uriId_.flush(); }
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_URITypeC>, 1>& rows();

    ZUGFeRD_IDTypeC uriId_;
};
