/*
 * Keeps a reference to another document, with an issue date held in two members that are set
 * together. The set method first tries the components that need special handling, then the member
 * table, and last the date given by position. Writing and the usage test leave out the plain date,
 * while clearing covers every row. Row indexes tie these methods to the order of the table.
 */
#include "einvoice/header/ZUGFeRD_ReferencedDocumentTypeC.h"

namespace {

constexpr int kIssuerAssignedIdRow = 0;
// The plain date must stay the last row, because isUsed takes this index as its upper bound and
// would miss any row placed after it.
constexpr int kPlainDateRow = 8;
constexpr int kIssueDatePosition = 2;

} // namespace

ZUGFeRD_ReferencedDocumentTypeC::ZUGFeRD_ReferencedDocumentTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), issuerAssignedId_(document), uriId_(document), lineId_(document),
      typeCode_(document), names_(document), attachment_(document), referenceTypeCode_(document),
      formattedIssueDate_(document, ZUGFeRD_DateTimeTypeC::QualifiedDateTimeString), issueDate_(document)
{
}

// In output order; the issuer-assigned identifier is written only with a text, and then always.
const std::array<ZUGFeRD_RouteRow<ZUGFeRD_ReferencedDocumentTypeC>, 9>&
ZUGFeRD_ReferencedDocumentTypeC::rows()
{
    using Self = ZUGFeRD_ReferencedDocumentTypeC;
    // Value positions differ from row order: the URI is the second row but value 3, and the type
    // code is the fourth row but value 6. Both dates have -1, since value 2 has to reach two
    // members and a row feeds only one.
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 9> kRows = {
        ZUGFeRD_Route<Self, &Self::issuerAssignedId_>(u"ISSUERASSIGNEDID", u"", u"IssuerAssignedID", 0, true),
        ZUGFeRD_Route<Self, &Self::uriId_>(u"URIID", u"", u"URIID", 3, false),
        ZUGFeRD_Route<Self, &Self::lineId_>(u"LINEID", u"", u"LineID", 1, false),
        ZUGFeRD_Route<Self, &Self::typeCode_>(u"TYPECODE", u"", u"TypeCode", 6, false),
        ZUGFeRD_Route<Self, &Self::names_>(u"NAME", u"", u"Name", 4, false),
        ZUGFeRD_Route<Self, &Self::attachment_>(u"ATTACHMENTBINARYOBJECT", u"", u"AttachmentBinaryObject", -1,
                                                false),
        ZUGFeRD_Route<Self, &Self::referenceTypeCode_>(u"REFERENCETYPECODE", u"", u"ReferenceTypeCode", 5,
                                                       false),
        ZUGFeRD_Route<Self, &Self::formattedIssueDate_>(u"FORMATTEDISSUEDATETIME", u"",
                                                        u"FormattedIssueDateTime", -1, false),
        ZUGFeRD_Route<Self, &Self::issueDate_>(u"ISSUEDATETIME", u"", u"IssueDateTime", -1, false),
    };
    // These checks stop the build if the identifier or the plain date moves to another row. The
    // index lists in toXMLBit are not covered and must be adapted by hand.
    static_assert(kRows[kIssuerAssignedIdRow].component == u"ISSUERASSIGNEDID");
    static_assert(kRows[kPlainDateRow].component == u"ISSUEDATETIME");
    return kRows;
}

int ZUGFeRD_ReferencedDocumentTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                         StringC parentPath, const StringC& name, int index)
{
    // Must come first: routeBesideTable names the members below getPath() and may return before
    // routeAggregate is reached.
    fixPath(parentPath, u"ReferencedDocumentType", name, index);
    int result = -1;
    if (routeBesideTable(path, values, result))
        return result;
    const int id =
        routeAggregate(*this, rows(), path, values, parentPath, name, index, u"ReferencedDocumentType");
    // Applies only when the path addresses the reference itself. The count is tested before the
    // access, so a list of two values, identifier and line, leaves both dates alone.
    if (path.count() == 1 && values.count() > kIssueDatePosition && values[kIssueDatePosition].is_used())
        takeIssueDate(values[kIssueDatePosition], parentPath);
    return id;
}

bool ZUGFeRD_ReferencedDocumentTypeC::routeBesideTable(const ZUGFeRD_URLsC& path,
                                                       const ListT<StringC>& values, int& result)
{
    // A path of one component has no member name at index 1, so it is left to the table.
    if (path.count() < 2)
        return false;
    const StringC& component = path[1].nameUpper;
    if (component == u"ISSUEDATETIME") {
        // Both dates receive the same values and the same rest of the path. The date the caller
        // named is set second and supplies the result; the result of the other is dropped.
        formattedIssueDate_.set(path.surplus(), values, getPath(), StringC(u"FormattedIssueDateTime"), -1);
        result = issueDate_.set(path.surplus(), values, getPath(), StringC(u"IssueDateTime"), -1);
        return true;
    }
    if (component == u"FORMATTEDISSUEDATETIME") {
        issueDate_.set(path.surplus(), values, getPath(), StringC(u"IssueDateTime"), -1);
        result = formattedIssueDate_.set(path.surplus(), values, getPath(),
                                         StringC(u"FormattedIssueDateTime"), -1);
        return true;
    }
    // The table knows this member only as ISSUERASSIGNEDID, so the short name has to be caught
    // here. The member's path then ends in ID as well.
    if (component == u"ID") {
        result = issuerAssignedId_.set(path.surplus(), values, getPath(), StringC(u"ID"), -1);
        return true;
    }
    return false;
}

// The plain date reads first, so a text it refuses leaves the formatted date as it was.
void ZUGFeRD_ReferencedDocumentTypeC::takeIssueDate(const StringC& text, const StringC& parentPath)
{
    issueDate_.set(text);
    issueDate_.setPath(parentPath, StringC(u"IssueDateTime"), -1);
    formattedIssueDate_.set(text, 0);
    formattedIssueDate_.setPath(parentPath, StringC(u"FormattedIssueDateTime"), -1);
}

XML_Bit* ZUGFeRD_ReferencedDocumentTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                                   IZUGFeRD_Document* document, bool mandatory)
{
    // The identifier's row is marked as always written, so it would yield an empty element if
    // listed without a text. The two lists differ in that row 0 alone, and neither holds row 8,
    // the plain date.
    static constexpr std::array<int, 8> kWithIssuerId = {0, 1, 2, 3, 4, 5, 6, 7};
    static constexpr std::array<int, 7> kWithoutIssuerId = {1, 2, 3, 4, 5, 6, 7};
    if (issuerAssignedId_.isUsed())
        return ZUGFeRD_WriteAggregate(*this, rows(), kWithIssuerId, parent, elementName, document, mandatory);
    return ZUGFeRD_WriteAggregate(*this, rows(), kWithoutIssuerId, parent, elementName, document, mandatory);
}

// The plain date does not count: it is never written.
bool ZUGFeRD_ReferencedDocumentTypeC::isUsed()
{
    // Covers rows 0 to 7. A reference with nothing but an issue date still counts as used, through
    // the formatted date in row 7.
    for (int row = 0; row < kPlainDateRow; ++row) {
        if (rows()[row].member(*this).isUsed())
            return true;
    }
    return false;
}

void ZUGFeRD_ReferencedDocumentTypeC::flush()
{
    // Unlike writing and counting, this includes the plain date, so the two dates are cleared
    // together.
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_ReferencedDocumentTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
