/*
 * Reads a rule table from its XML element into lists of columns, rows and cell texts. Each set()
 * resets its object, tidies the element and then walks the child elements, so an object can be
 * read a second time without leftovers. The table lets each appended column or row read its own
 * element, and a row does the same with its cells.
 */
#include "transpromo/TP_RuleTableResourceContentC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

namespace {

struct DataTypeKeyword
{
    const char16_t* keyword;
    TPDataTypeE code;
};

constexpr DataTypeKeyword kDataTypeKeywords[] = {
    {u"STRING", TPDataTypeString}, {u"NUMBER", TPDataTypeNumber},   {u"REAL", TPDataTypeReal},
    {u"DATE", TPDataTypeDate},     {u"BOOLEAN", TPDataTypeBoolean},
};

// Appends one item per child named `itemName` of a container; other children are passed over
// silently.
template <class T> void appendItemsOf(XML_Bit& container, const char16_t* itemName, ListT<T>& items)
{
    transpromo::tidy(container);
    transpromo::forEachChildElement(container, [&](XML_Bit& child) {
        if (child.name == itemName)
            items.AddNew().set(child);
    });
}

} // namespace

void TP_RuleTableColumnC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    const StringC& kind = transpromo::attribute(element, u"condition");
    // Any text other than "result" makes a condition column.
    role = kind == u"result" ? Result : Condition;
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        if (child.name == u"name") {
            name = child.text;
        } else if (child.name == u"value") {
            value = child.text;
        } else if (child.name == u"type") {
            // A type that matches no keyword changes nothing and is not reported: "FLOAT" as the
            // only type leaves the column a string column.
            for (const DataTypeKeyword& row : kDataTypeKeywords)
                if (child.text == row.keyword)
                    dataType = row.code;
        } else {
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
        }
    });
}

void TP_RuleTableCellC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    text = element.text;
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

void TP_RuleTableRowC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        // Both container names feed the same list: containers with 2 and 3 cells give 5 cells, and
        // the second container starts at index 2.
        if (child.name == u"cells" || child.name == u"cellSet")
            appendItemsOf(child, u"cell", cells);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

void TP_RuleTableResourceContentC::init()
{
    columns.Flush();
    rows.Flush();
}

void TP_RuleTableResourceContentC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        // Columns and rows may come in either order, as neither reading looks at the other. Cell
        // counts are not compared with the column count, so a user of the rows cannot take equal
        // lengths for granted.
        if (child.name == u"columns" || child.name == u"columnSet")
            appendItemsOf(child, u"column", columns);
        else if (child.name == u"rows" || child.name == u"rowSet")
            appendItemsOf(child, u"row", rows);
        else
            transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}
