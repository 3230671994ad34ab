#pragma once
// An embedded binary object (the attachment of a referenced document): its content, written as the
// element's text exactly as given (Base64 text for an attachment), with the file name and the MIME
// code as attributes. Used when it has a file name or content; a MIME code alone is not enough.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_BinaryObjectTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_BinaryObjectTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    // Values by position: file name and MIME code (trimmed), content (as given). The components
    // FILENAME and MIMECODE behind the object set that text as given, without registering.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const StringC& getContent() const { return content_; }
    const StringC& getMimeCode() const { return mimeCode_; }
    const StringC& getFileName() const { return fileName_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return fileName_.is_used() || content_.is_used(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    StringC content_;
    StringC mimeCode_;
    StringC fileName_;
};
