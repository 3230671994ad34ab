#pragma once
// Whole invoice texts under the outside judge: their XPath values with the CII prefixes bound by
// URI, the schema half of tests/tools/validate-cii and the whole judge with the ids of the business
// rules that failed.
#include "CiiSchemaCheck.h"
#include "core/CommandOutput.h"
#include "core/StringC.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace einvoice_test {

inline constexpr const char* kQdtNamespace = "urn:un:unece:uncefact:data:standard:QualifiedDataType:100";

// The XPath values of an invoice text, with the CII prefixes bound by URI.
class InvoiceXPath
{
  public:
    explicit InvoiceXPath(const std::string& text)
        : doc_(xmlReadMemory(text.data(), static_cast<int>(text.size()), "invoice.xml", nullptr,
                             XML_PARSE_NONET))
    {
        if (doc_ == nullptr)
            return;
        context_ = xmlXPathNewContext(doc_);
        xmlXPathRegisterNs(context_, BAD_CAST "rsm", BAD_CAST kRsmNamespace);
        xmlXPathRegisterNs(context_, BAD_CAST "ram", BAD_CAST kRamNamespace);
        xmlXPathRegisterNs(context_, BAD_CAST "udt", BAD_CAST kUdtNamespace);
        xmlXPathRegisterNs(context_, BAD_CAST "qdt", BAD_CAST kQdtNamespace);
    }
    ~InvoiceXPath()
    {
        if (context_ != nullptr)
            xmlXPathFreeContext(context_);
        if (doc_ != nullptr)
            xmlFreeDoc(doc_);
    }
    bool parsed() const { return doc_ != nullptr; }
    std::string value(const std::string& expression)
    {
        xmlXPathObjectPtr result =
            xmlXPathEvalExpression(BAD_CAST("string(" + expression + ")").c_str(), context_);
        std::string text = result != nullptr && result->stringval != nullptr
                               ? reinterpret_cast<const char*>(result->stringval)
                               : "";
        xmlXPathFreeObject(result);
        return text;
    }
    // The namespace declarations of the root element as prefix=URI, in document order.
    std::vector<std::string> rootNamespaces() const
    {
        std::vector<std::string> declared;
        for (xmlNsPtr ns = xmlDocGetRootElement(doc_)->nsDef; ns != nullptr; ns = ns->next)
            declared.push_back(
                std::string(ns->prefix != nullptr ? reinterpret_cast<const char*>(ns->prefix) : "") + "=" +
                reinterpret_cast<const char*>(ns->href));
        return declared;
    }

    // Every value of the invoice outside its line items, by where it stands: the text of each
    // element without child elements and each attribute other than namespace declarations, keyed
    // by an XPath that numbers same-named siblings ("/rsm:ExchangedDocument[1]/ram:ID[1]").
    std::map<std::string, std::string> headerValues() const
    {
        std::map<std::string, std::string> values;
        collect(xmlDocGetRootElement(doc_), "", values);
        return values;
    }

  private:
    static std::string prefixOf(xmlNodePtr node)
    {
        const std::string uri = node->ns != nullptr ? reinterpret_cast<const char*>(node->ns->href) : "";
        if (uri == kRsmNamespace)
            return "rsm";
        if (uri == kRamNamespace)
            return "ram";
        if (uri == kUdtNamespace)
            return "udt";
        if (uri == kQdtNamespace)
            return "qdt";
        return "?" + uri;
    }
    static void collect(xmlNodePtr element, const std::string& path,
                        std::map<std::string, std::string>& values)
    {
        bool hasChildElements = false;
        for (xmlNodePtr child = element->children; child != nullptr; child = child->next) {
            if (child->type != XML_ELEMENT_NODE)
                continue;
            hasChildElements = true;
            if (xmlStrEqual(child->name, BAD_CAST "IncludedSupplyChainTradeLineItem"))
                continue;
            int number = 1;
            for (xmlNodePtr before = element->children; before != child; before = before->next)
                if (before->type == XML_ELEMENT_NODE && xmlStrEqual(before->name, child->name) &&
                    prefixOf(before) == prefixOf(child))
                    ++number;
            collect(child,
                    path + "/" + prefixOf(child) + ":" + reinterpret_cast<const char*>(child->name) + "[" +
                        std::to_string(number) + "]",
                    values);
        }
        for (xmlAttrPtr attribute = element->properties; attribute != nullptr; attribute = attribute->next) {
            if (attribute->ns != nullptr) // xsi:schemaLocation of the examples
                continue;
            xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
            values[path + "/@" + reinterpret_cast<const char*>(attribute->name)] =
                reinterpret_cast<const char*>(value);
            xmlFree(value);
        }
        if (!hasChildElements && element->children != nullptr) {
            xmlChar* text = xmlNodeGetContent(element);
            values[path] = reinterpret_cast<const char*>(text);
            xmlFree(text);
        }
    }

    xmlDocPtr doc_;
    xmlXPathContextPtr context_ = nullptr;
};

inline std::filesystem::path writtenInvoice(const StringC& text, const char* tag)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("einvoice_document_" + std::string(tag) + std::to_string(::getpid()) + ".xml");
    std::ofstream(file, std::ios::binary) << text.toStdUtf8String();
    return file;
}

// The schema half of the judge.
inline test_support::CommandResult schemaCheck(const StringC& text)
{
    const std::filesystem::path file = writtenInvoice(text, "schema");
    const test_support::CommandResult result = test_support::runCommand(
        {"xmllint", "--noout", "--nonet", "--schema", ciiSchemaPath(), file.string()}, true);
    std::filesystem::remove(file);
    return result;
}

// The whole judge: the failed rules' ids (BR-…) and whether the schema passed.
struct Verdict
{
    std::set<std::string> failedRules;
    bool schemaValid = true;
    std::string output;
};

inline Verdict judged(const StringC& text)
{
    const std::filesystem::path file = writtenInvoice(text, "judge");
    const test_support::CommandResult result =
        test_support::runCommand({ciiJudgePath(), file.string()}, true);
    std::filesystem::remove(file);
    Verdict verdict;
    verdict.output = result.output;
    const std::regex rule(R"(\b(BR-[A-Z0-9-]*[0-9]+)\b)");
    for (std::sregex_iterator it(result.output.begin(), result.output.end(), rule), end; it != end; ++it)
        verdict.failedRules.insert((*it)[1].str());
    verdict.schemaValid = result.output.find("fails to validate") == std::string::npos &&
                          result.output.find("Schemas validity error") == std::string::npos;
    // A judge that fails without naming a rule (it could not run), or passes without saying so,
    // failed.
    if ((result.status == 0) != (result.output.find(": valid (") != std::string::npos) ||
        (result.status != 0 && verdict.failedRules.empty()))
        verdict.schemaValid = false;
    return verdict;
}

} // namespace einvoice_test
