/*
 * Routes paths into two nested elements and writes, checks and clears them, all from static row
 * tables. Each class ties path keys to its members in one table, and its methods hand that table
 * and the object itself to the shared aggregate functions. A path that names the line passes
 * through the header's table first and then through the line's own. Because setting, writing, the
 * used check and flushing share the table, a member added without a row would be left out of all
 * four.
 */
#pragma once
// Two small aggregates that stand in for the invoice's header and line groups: a header with one
// member of each leaf kind and a line below it, so that paths of three levels, aliases, positional
// values and an output order that differs from the routing order can be tested on the real routing.
#include "einvoice/core/ZUGFeRD_AggregateRouting.h"
#include "einvoice/types/ZUGFeRD_ClassCodeTypeC.h"
#include "einvoice/types/ZUGFeRD_CodeTypeC.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_IndicatorTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeAgencyIDTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

#include <array>

class TestLineC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit TestLineC(IZUGFeRD_Document* document)
        : ZUGFeRD_BasicObjectC(document), lineId(document), name(document), status(document)
    {
    }

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override
    {
        return routeAggregate(*this, rows(), path, values, parentPath, name, index, u"TestLineType");
    }
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory)
    {
        return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
    }
    bool isUsed() override { return ZUGFeRD_AnyMemberUsed(*this, rows()); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { ZUGFeRD_FlushMembers(*this, rows()); }
    // Only zero has an effect: decrease(0) empties the element, while decrease(1) leaves it
    // untouched. That suits an element whose cardinality is 0 or 1.
    void decrease(unsigned int n) override
    {
        if (n == 0)
            flush();
    }

    ZUGFeRD_IDTypeC lineId;
    ZUGFeRD_TextTypeC name;
    ZUGFeRD_LineStatusCodeTypeC status;

  private:
    // The table sits inside a function because the member pointers need the complete class, which
    // a function body sees but the initializer of a static data member does not.
    static const std::array<ZUGFeRD_RouteRow<TestLineC>, 3>& rows()
    {
        // The fourth argument is the member's place in a positional value list: the first value
        // goes to lineId, the second to name. With -1, status has no place there and is reached by
        // its key.
        static constexpr std::array<ZUGFeRD_RouteRow<TestLineC>, 3> kRows = {
            ZUGFeRD_Route<TestLineC, &TestLineC::lineId>(u"LINEID", u"", u"LineID", 0, false),
            ZUGFeRD_Route<TestLineC, &TestLineC::name>(u"NAME", u"", u"Name", 1, false),
            ZUGFeRD_Route<TestLineC, &TestLineC::status>(u"LINESTATUSCODE", u"", u"LineStatusCode", -1,
                                                         false),
        };
        return kRows;
    }
};

class TestHeaderC : public ZUGFeRD_BasicObjectC
{
  public:
    explicit TestHeaderC(IZUGFeRD_Document* document)
        : ZUGFeRD_BasicObjectC(document), typeCode(document), copyIndicator(document), id(document),
          name(document), globalId(document), issuerId(document), classCode(document), line(document)
    {
    }

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override
    {
        return routeAggregate(*this, rows(), path, values, parentPath, name, index, u"TestHeaderType");
    }
    // Written in the order the schema wants: ID, Name, TypeCode, CopyIndicator, then the rest.
    XML_Bit* toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                      bool mandatory)
    {
        // Each number is an index into rows(), not a position in a value list: 2 and 3 pick id and
        // name, then 0 and 1 pick typeCode and copyIndicator. Inserting or moving a row shifts
        // these indices, so both tables must change together.
        static constexpr std::array<int, 8> kOutputOrder = {2, 3, 0, 1, 4, 5, 6, 7};
        return ZUGFeRD_WriteAggregate(*this, rows(), kOutputOrder, parent, elementName, document, mandatory);
    }
    // The line is one of the rows, so a header whose only value is in line.lineId still counts as
    // used and has cardinality 1.
    bool isUsed() override { return ZUGFeRD_AnyMemberUsed(*this, rows()); }
    int getCardinality() override { return isUsed() ? 1 : 0; }
    void flush() override { ZUGFeRD_FlushMembers(*this, rows()); }
    void decrease(unsigned int n) override
    {
        if (n == 0)
            flush();
    }

    ZUGFeRD_DocumentCodeTypeC typeCode;
    ZUGFeRD_IndicatorTypeC copyIndicator;
    ZUGFeRD_IDTypeC id;
    ZUGFeRD_TextTypeC name;
    ZUGFeRD_schemeIDTypeC globalId;
    ZUGFeRD_schemeAgencyIDTypeC issuerId;
    ZUGFeRD_ClassCodeTypeC classCode;
    TestLineC line;

  private:
    static const std::array<ZUGFeRD_RouteRow<TestHeaderC>, 8>& rows()
    {
        // Row order, value positions and output order differ on purpose here. Of three positional
        // values, the first goes to id, the second to name and the third to typeCode, although
        // typeCode has the first row. The name row also answers to TITLE, and the line is
        // addressed as LINE but named IncludedLine.
        static constexpr std::array<ZUGFeRD_RouteRow<TestHeaderC>, 8> kRows = {
            ZUGFeRD_Route<TestHeaderC, &TestHeaderC::typeCode>(u"TYPECODE", u"", u"TypeCode", 2, false),
            ZUGFeRD_Route<TestHeaderC, &TestHeaderC::copyIndicator>(u"COPYINDICATOR", u"", u"CopyIndicator",
                                                                    -1, false),
            ZUGFeRD_Route<TestHeaderC, &TestHeaderC::id>(u"ID", u"", u"ID", 0, true),
            ZUGFeRD_Route<TestHeaderC, &TestHeaderC::name>(u"NAME", u"TITLE", u"Name", 1, false),
            ZUGFeRD_Route<TestHeaderC, &TestHeaderC::globalId>(u"GLOBALID", u"", u"GlobalID", -1, false),
            ZUGFeRD_Route<TestHeaderC, &TestHeaderC::issuerId>(u"ISSUERASSIGNEDID", u"", u"IssuerAssignedID",
                                                               -1, false),
            ZUGFeRD_Route<TestHeaderC, &TestHeaderC::classCode>(u"CLASSCODE", u"", u"ClassCode", -1, false),
            ZUGFeRD_Route<TestHeaderC, &TestHeaderC::line>(u"LINE", u"", u"IncludedLine", -1, false),
        };
        return kRows;
    }
};
