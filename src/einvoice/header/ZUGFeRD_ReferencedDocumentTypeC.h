#pragma once
// A reference from the invoice or a line to another business document (order, contract, delivery
// note, preceding invoice, additional document with attachment), and the list of them. The issue
// date is held twice: the formatted date is the one written; the plain date of the older format is
// kept in step with it but never written nor counted.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_BinaryObjectTypeC.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"

class ZUGFeRD_ReferencedDocumentTypeC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit ZUGFeRD_ReferencedDocumentTypeC(IZUGFeRD_Document* document);

    // Values by position: issuer-assigned ID, line ID, issue date, URI ID, the first name,
    // reference type code, type code.
    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    const DateTimeC& getIssueDate() const { return issueDate_.getValue(); }
    const DateTimeC& getFormattedIssueDate() const { return formattedIssueDate_.getValue(); }
    int getNameCount() const { return names_.count(); }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory);

    bool isUsed() override;
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override;
    void decrease(unsigned int n) override;

  private:
    static const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ReferencedDocumentTypeC>, 9>& rows();
    // The components that the table does not route alone: both date names set both dates, and "ID"
    // reaches the issuer-assigned identifier under its own name. False when the table routes it.
    bool routeBesideTable(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, int& result);
    void takeIssueDate(const StringC& text, const StringC& parentPath);

    ZUGFeRD_IDTypeC issuerAssignedId_;
    ZUGFeRD_IDTypeC uriId_;
    ZUGFeRD_IDTypeC lineId_;
    ZUGFeRD_DocumentCodeTypeC typeCode_;
    ZUGFeRD_TextTypeSetC names_;
    ZUGFeRD_BinaryObjectTypeC attachment_;
    ZUGFeRD_ReferenceCodeTypeC referenceTypeCode_;
    ZUGFeRD_DateTimeTypeC formattedIssueDate_;
    ZUGFeRD_DateMandatoryDateTimeTypeC issueDate_;
};

class ZUGFeRD_ReferencedDocumentTypeSetC : public ObjectListBase<ZUGFeRD_ReferencedDocumentTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};
