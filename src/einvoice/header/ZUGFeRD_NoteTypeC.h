#pragma once
// A note of the invoice or of a line: content lines with an optional subject code and content
// code, and the list of notes. Every call with content values by position appends them as further
// lines; a written note always carries at least one content element, empty if need be.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"

class ZUGFeRD_NoteTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_NoteTypeC(IZUGFeRD_Document* document);

    // Values by position: subject code, content code, then any number of content lines.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    int getContentCount() const { return contents_.count(); }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_NoteTypeC>, 3>& rows();
    void appendContents(const ListT<StringC>& values);

    ZUGFeRD_CodeTypeC contentCode_;
    ZUGFeRD_TextTypeSetC contents_;
    ZUGFeRD_CodeTypeC subjectCode_;
};

class ZUGFeRD_NoteTypeSetC : public ObjectListBase<ZUGFeRD_NoteTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
