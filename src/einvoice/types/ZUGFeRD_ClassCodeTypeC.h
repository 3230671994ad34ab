#pragma once
// A classification code with the code list it belongs to (attributes listID and listVersionID).
// Its text form is 'code,list,version', with ";" or blanks as separators too.
#include "einvoice/core/ZUGFeRD_BasicObjectC.h"

class XML_Bit;

class ZUGFeRD_ClassCodeTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_ClassCodeTypeC(IZUGFeRD_Document* document) : ZUGFeRD_BasicObjectC(document) {}

    // The components LISTID and LISTVERSIONID behind the leaf set their attribute as given, without
    // registering.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // Reads the text form: a missing piece keeps what the leaf held.
    void set(const StringC& text);
    void set(const StringC& code, const StringC& listID, const StringC& listVersionID);
    // The text form built back; the version only behind a list.
    StringC get() const;
    const StringC& getCode() const { return code_; }
    const StringC& getListID() const { return listID_; }
    const StringC& getListVersionID() const { return listVersionID_; }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override { return code_.is_used(); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    StringC code_;
    StringC listID_;
    StringC listVersionID_;
};
