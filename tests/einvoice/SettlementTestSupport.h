#pragma once
// The test settlement with its document, and paths given below it: the settlement stands where the
// invoice holds its header trade settlement, so element paths read as in the invoice.
#include "EInvoiceTestSupport.h"
#include "FragmentReader.h"
#include "SettlementRows.h"
#include "TestInvoiceDocument.h"
#include "TestSettlement.h"
#include "text/locales/LocalesC.h"

#include <string>

namespace einvoice_test {

inline const char* const kSettlementPath =
    "CrossIndustryInvoice.SupplyChainTradeTransaction.ApplicableHeaderTradeSettlement";

inline StringC u16(const std::string& text)
{
    return StringC::fromUtf8String(text);
}

inline ZUGFeRD_URLsC pathAt(const std::string& text)
{
    ZUGFeRD_URLsC path;
    path.set(u16(text));
    return path;
}

inline ListT<StringC> valuesOf(const std::vector<const char*>& texts)
{
    ListT<StringC> values;
    for (const char* text : texts)
        values.Add(u16(text));
    return values;
}

inline std::string describedChildren(const ReadElement& holder);

// The scripts of the rows write numbers as en_US reads them.
inline const ILocale* settlementLocale()
{
    static LocalesC locales;
    return &locales.findLocale(StringC(u"en_US"));
}

struct SettlementFixture
{
    SettlementFixture() { document.locale = settlementLocale(); }

    TestInvoiceDocument document;
    TestSettlementC settlement{&document};

    // A path below the settlement ("" for the settlement itself).
    int set(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        const std::string full = "ApplicableHeaderTradeSettlement" + (path.empty() ? "" : "." + path);
        return settlement.set(pathAt(full), values,
                              StringC(u"CrossIndustryInvoice.SupplyChainTradeTransaction"),
                              StringC(u"ApplicableHeaderTradeSettlement"), -1);
    }
    // A path from a registered element, as ZUGFERDSET with an ID hands it on.
    int setById(int id, const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        const std::string full = std::to_string(id) + (path.empty() ? "" : "." + path);
        return document.setBasicObjectParams(id, pathAt(full), values);
    }
    // Replays rows; returns the ID of each.
    std::vector<int> replay(const std::vector<SettlementRow>& rows)
    {
        std::vector<int> ids;
        for (const SettlementRow& row : rows) {
            const ListT<StringC> values = valuesOf(row.values);
            ids.push_back(row.from < 0 ? set(row.path, values)
                                       : setById(ids[static_cast<size_t>(row.from)], row.path, values));
        }
        return ids;
    }
    // What the element wrote, read back: the holder, whose children are the written elements.
    template <class Element>
    ReadElement written(Element& element, const char16_t* name, bool mandatory = false)
    {
        XML_Bit holder(u"ram:Holder", u"");
        element.toXMLBit(holder, StringC(name), &document, mandatory);
        return readFragment(holder);
    }
    // The same, described (see described below).
    template <class Element>
    std::string writes(Element& element, const char16_t* name, bool mandatory = false)
    {
        return describedChildren(written(element, name, mandatory));
    }
};

// The local names of an element's children, in order.
inline std::vector<std::string> childNames(const ReadElement& element)
{
    std::vector<std::string> names;
    for (const ReadElement& child : element.children)
        names.push_back(child.name);
    return names;
}

// An element read back in one line: its name, its attributes in brackets, then "=" and its text, or
// its children in parentheses: "TaxPointDate(DateString[format=102]=20240115)".
inline std::string described(const ReadElement& element)
{
    std::string text = element.name;
    if (!element.attributeOrder.empty()) {
        text += "[";
        for (size_t i = 0; i < element.attributeOrder.size(); ++i) {
            const std::string& name = element.attributeOrder[i];
            text += (i == 0 ? "" : ",") + name + "=" + element.attributes.at(name);
        }
        text += "]";
    }
    if (element.children.empty())
        return text + "=" + element.text;
    text += "(";
    for (size_t i = 0; i < element.children.size(); ++i)
        text += (i == 0 ? "" : " ") + described(element.children[i]);
    return text + ")";
}

// What an element wrote under the holder, each written element described: "" when nothing.
inline std::string describedChildren(const ReadElement& holder)
{
    std::string text;
    for (size_t i = 0; i < holder.children.size(); ++i)
        text += (i == 0 ? "" : "\n") + described(holder.children[i]);
    return text;
}

} // namespace einvoice_test
