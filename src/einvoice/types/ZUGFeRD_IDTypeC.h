/*
 * Declares the plain identifier leaf, whose one string is both its value and its used state. There
 * is no separate flag to keep in step, so flushing the text also makes the leaf unused.
 */
#pragma once
// An identifier without attributes: the text, trimmed, is the value.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_IDTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_IDTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    void set(const StringC& text);
    // The reference is to the leaf's own string, so a later set or flush changes what it shows.
    const StringC& get() const { return value_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return value_.is_used(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { value_.flush(); }
    void decrease(unsigned int n) override;

  private:
    StringC value_;
};
