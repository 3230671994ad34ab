#pragma once
// Whole invoices as the fill rows a script would give them, and their comparison by parsing.
//
// `invoiceRows` reads a CII invoice with the program's XML reader and makes one row (a path below
// the invoice root and its values) per element without child elements: same-named siblings are
// told apart by their index ("IncludedSupplyChainTradeLineItem[3]"), the element's attributes follow
// its text as extra values in the order its leaf takes them (a binary object takes file name and
// MIME code before the content), and an amount's currency, which its leaf takes only through its
// own component, gets a row of its own ("TaxTotalAmount.CurrencyID"). A date is given to the
// element that holds it ("IssueDateTime", not its "DateTimeString"), as the invoice writes it:
// eight digits and the format code.
//
// `invoiceLines` flattens an invoice into one line per element in document order: its path of
// local names with sibling numbers, its attributes by name and its text, decimal numbers without
// their fraction zeros ("100.00" and "100", "1.5" and "1.5000" read alike). Two invoices are alike
// when their lines are, apart from the lines an allow-list names.
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "core/XML_File.h"

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace einvoice_test {

struct InvoiceRow
{
    std::string path;
    std::vector<std::string> values;
};

namespace invoice_rows_detail {

inline std::string localName(const StringC& name)
{
    const std::string text = name.toStdUtf8String();
    const size_t colon = text.find(':');
    return colon == std::string::npos ? text : text.substr(colon + 1);
}

inline std::vector<const XML_Bit*> elementChildren(const XML_Bit& node)
{
    std::vector<const XML_Bit*> elements;
    for (int i = 0; i < node.children.count(); ++i)
        if (node.children[i].kind == XML_KindElement)
            elements.push_back(&node.children[i]);
    return elements;
}

inline std::string textOf(const XML_Bit& element)
{
    std::string text = element.text.toStdUtf8String();
    for (int i = 0; i < element.children.count(); ++i)
        if (element.children[i].kind == XML_KindText)
            text += element.children[i].text.toStdUtf8String();
    return text;
}

// The element's own attributes by local name; namespace declarations and xsi: attributes left out.
inline std::map<std::string, std::string> attributesOf(const XML_Bit& element)
{
    std::map<std::string, std::string> attributes;
    for (int i = 0; i < element.attributes.count(); ++i) {
        const std::string name = element.attributes[i].name.toStdUtf8String();
        if (name.rfind("xmlns", 0) == 0 || name.rfind("xsi:", 0) == 0)
            continue;
        attributes[localName(element.attributes[i].name)] = element.attributes[i].value.toStdUtf8String();
    }
    return attributes;
}

// The component of each element child: its local name, indexed when it has same-named siblings.
inline std::vector<std::string> componentsOf(const std::vector<const XML_Bit*>& children, bool alwaysNumber)
{
    std::map<std::string, int> total;
    for (const XML_Bit* child : children)
        ++total[localName(child->name)];
    std::map<std::string, int> seen;
    std::vector<std::string> components;
    for (const XML_Bit* child : children) {
        const std::string name = localName(child->name);
        const int number = seen[name]++;
        if (alwaysNumber)
            components.push_back(name + "[" + std::to_string(number + 1) + "]");
        else
            components.push_back(total[name] > 1 ? name + "[" + std::to_string(number) + "]" : name);
    }
    return components;
}

inline void leafRows(const XML_Bit& leaf, const std::string& path, std::vector<InvoiceRow>& rows)
{
    std::map<std::string, std::string> attributes = attributesOf(leaf);
    const std::string text = textOf(leaf);
    InvoiceRow row{path, {}};
    if (attributes.count("mimeCode") != 0 || attributes.count("filename") != 0) {
        row.values = {attributes["filename"], attributes["mimeCode"], text};
        rows.push_back(row);
        return;
    }
    row.values.push_back(text);
    if (attributes.count("listVersionID") != 0 && attributes.count("listID") == 0)
        attributes["listID"] = "";
    for (const char* name : {"schemeID", "listID", "listVersionID", "unitCode", "format"})
        if (attributes.count(name) != 0)
            row.values.push_back(attributes[name]);
    rows.push_back(row);
    if (attributes.count("currencyID") != 0)
        rows.push_back({path + ".CurrencyID", {attributes["currencyID"]}});
}

inline bool isDateString(const XML_Bit& element)
{
    const std::string name = localName(element.name);
    return name == "DateTimeString" || name == "DateString";
}

inline void collectRows(const XML_Bit& element, const std::string& path, std::vector<InvoiceRow>& rows)
{
    const std::vector<const XML_Bit*> children = elementChildren(element);
    if (children.size() == 1 && isDateString(*children[0]) && elementChildren(*children[0]).empty()) {
        leafRows(*children[0], path, rows);
        return;
    }
    const std::vector<std::string> components = componentsOf(children, false);
    for (size_t i = 0; i < children.size(); ++i) {
        const std::string childPath = path.empty() ? components[i] : path + "." + components[i];
        if (elementChildren(*children[i]).empty())
            leafRows(*children[i], childPath, rows);
        else
            collectRows(*children[i], childPath, rows);
    }
}

inline std::string comparableText(const std::string& text)
{
    static const std::regex decimal(R"([+-]?[0-9]+\.[0-9]+)");
    if (!std::regex_match(text, decimal))
        return text;
    std::string trimmed = text.substr(0, text.find_last_not_of('0') + 1);
    if (trimmed.back() == '.')
        trimmed.pop_back();
    return trimmed;
}

inline void collectLines(const XML_Bit& element, const std::string& path, std::vector<std::string>& lines)
{
    const std::vector<const XML_Bit*> children = elementChildren(element);
    std::string line = path;
    for (const auto& [name, value] : attributesOf(element))
        line += " @" + name + "=" + value;
    if (children.empty())
        line += " = " + comparableText(textOf(element));
    lines.push_back(line);
    const std::vector<std::string> components = componentsOf(children, true);
    for (size_t i = 0; i < children.size(); ++i)
        collectLines(*children[i], path + "/" + components[i], lines);
}

inline const XML_Bit* rootElement(const XML_File& file)
{
    const std::vector<const XML_Bit*> elements = elementChildren(file);
    return elements.empty() ? nullptr : elements.front();
}

} // namespace invoice_rows_detail

// The rows that rebuild the invoice in `file`; empty when it cannot be read.
inline std::vector<InvoiceRow> invoiceRows(const std::string& file)
{
    XML_File xml;
    StringC error;
    std::vector<InvoiceRow> rows;
    if (xml.readFile(StringC::fromUtf8String(file), error) != 1)
        return rows;
    if (const XML_Bit* root = invoice_rows_detail::rootElement(xml))
        invoice_rows_detail::collectRows(*root, "", rows);
    return rows;
}

// The invoice text as comparable lines; empty when it cannot be read.
inline std::vector<std::string> invoiceLines(const std::string& text)
{
    XML_File xml;
    StringC error;
    std::vector<std::string> lines;
    if (xml.readString(BytestringC(text.data(), static_cast<int>(text.size())), error) != 1)
        return lines;
    if (const XML_Bit* root = invoice_rows_detail::rootElement(xml))
        invoice_rows_detail::collectLines(*root, "/" + invoice_rows_detail::localName(root->name), lines);
    return lines;
}

// The lines of `original` missing from `rebuilt` ("- ") and those only `rebuilt` has ("+ "), in
// order, leaving out the lines that match one of `allowed`.
inline std::vector<std::string> invoiceDifferences(const std::vector<std::string>& original,
                                                   const std::vector<std::string>& rebuilt,
                                                   const std::vector<std::regex>& allowed)
{
    auto kept = [&](const std::vector<std::string>& lines) {
        std::vector<std::string> result;
        for (const std::string& line : lines)
            if (std::none_of(allowed.begin(), allowed.end(),
                             [&](const std::regex& pattern) { return std::regex_search(line, pattern); }))
                result.push_back(line);
        return result;
    };
    const std::vector<std::string> a = kept(original);
    const std::vector<std::string> b = kept(rebuilt);
    // The longest common subsequence, so that one extra element shows as one line.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::string> differences;
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
            differences.push_back("+ " + b[j++]);
        } else {
            differences.push_back("- " + a[i++]);
        }
    }
    return differences;
}

} // namespace einvoice_test
