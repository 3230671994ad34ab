/*
 * Takes a contact's name, department, telephone, fax and e-mail by position or by path and writes
 * them through one route table. The last three are small aggregates that keep the actual text in a
 * leaf one level down. After routing values by position, set therefore makes a second pass that
 * gives those leaves their own full paths. Use and emptying run over the same table as the output.
 */
#include "einvoice/header/ZUGFeRD_TradeContactTypeC.h"

ZUGFeRD_TradeContactTypeC::ZUGFeRD_TradeContactTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), personName_(document), departmentName_(document), telephone_(document),
      fax_(document), email_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_TradeContactTypeC>, 5>& ZUGFeRD_TradeContactTypeC::rows()
{
    using Self = ZUGFeRD_TradeContactTypeC;
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 5> kRows = {
        ZUGFeRD_Route<Self, &Self::personName_>(u"PERSONNAME", u"", u"PersonName", 0, false),
        ZUGFeRD_Route<Self, &Self::departmentName_>(u"DEPARTMENTNAME", u"", u"DepartmentName", 1, false),
        ZUGFeRD_Route<Self, &Self::telephone_>(u"TELEPHONEUNIVERSALCOMMUNICATION", u"",
                                               u"TelephoneUniversalCommunication", 2, false),
        ZUGFeRD_Route<Self, &Self::fax_>(u"FAXUNIVERSALCOMMUNICATION", u"", u"FaxUniversalCommunication", 3,
                                         false),
        ZUGFeRD_Route<Self, &Self::email_>(u"EMAILURIUNIVERSALCOMMUNICATION", u"",
                                           u"EmailURIUniversalCommunication", 4, false),
    };
    return kRows;
}

int ZUGFeRD_TradeContactTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                   StringC parentPath, const StringC& name, int index)
{
    const int id = routeAggregate(*this, rows(), path, values, parentPath, name, index, u"TradeContactType");
    // Only when the path ends at the contact do the values count by position. Under a longer path
    // they belong to the named child, and values[2] would not be a telephone number.
    if (path.count() == 1)
        giveGrandchildPaths(values, parentPath);
    return id;
}

void ZUGFeRD_TradeContactTypeC::giveGrandchildPaths(const ListT<StringC>& values, const StringC& parentPath)
{
    struct Grandchild
    {
        int position;
        ZUGFeRD_BasicObjectC& leaf;
        const char16_t* pathName;
    };
    // The positions must match those of the same members in rows(). The array is built on each
    // call because its references bind to the leaves of this particular contact.
    const Grandchild grandchildren[] = {
        {2, telephone_.numberLeaf(), u"TelephoneUniversalCommunication.CompleteNumber"},
        {3, fax_.numberLeaf(), u"FaxUniversalCommunication.CompleteNumber"},
        {4, email_.addressLeaf(), u"EmailURIUniversalCommunication.URIID"},
    };
    for (const Grandchild& grandchild : grandchildren) {
        // The bound is tested before the access, since a caller may pass fewer values. With three
        // values, only the telephone at position 2 can get a path; fax and e-mail are skipped and
        // keep the paths they had.
        if (grandchild.position < values.count() && values[grandchild.position].is_used())
            grandchild.leaf.setPath(parentPath, StringC(grandchild.pathName), -1);
    }
}

XML_Bit* ZUGFeRD_TradeContactTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName,
                                             IZUGFeRD_Document* document, bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_TradeContactTypeC::isUsed()
{
    return ZUGFeRD_AnyMemberUsed(*this, rows());
}

void ZUGFeRD_TradeContactTypeC::flush()
{
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_TradeContactTypeC::decrease(unsigned int n)
{
    // Zero empties the whole contact, while any other count leaves it as it is.
    if (n == 0)
        flush();
}
