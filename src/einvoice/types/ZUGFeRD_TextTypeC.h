#pragma once
// A free text (names, descriptions, address lines, notes), kept exactly as given: never trimmed,
// split or checked. A text of blanks counts as used.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_TextTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_TextTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    void set(const StringC& text) { text_ = text; }
    const StringC& get() const { return text_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return text_.is_used(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { text_.flush(); }
    void decrease(unsigned int n) override;

  private:
    StringC text_;
};
