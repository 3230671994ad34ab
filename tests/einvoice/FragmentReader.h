#pragma once
// Reads what an element wrote back as XML: the node is serialised by the program's writer, parsed
// by libxml2 inside a root that declares the CII prefixes, and returned as a small tree of names
// (namespace and local name), texts and attributes, so that tests look at elements and attributes
// by name, never at the text of the output.
#include "core/XML_Bit.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <string>
#include <vector>

namespace einvoice_test {

inline constexpr const char* kRamNamespace =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";
inline constexpr const char* kUdtNamespace = "urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100";
inline constexpr const char* kRsmNamespace = "urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100";

struct ReadElement
{
    std::string ns;
    std::string name;
    std::string text; // the text of an element without element children
    std::map<std::string, std::string> attributes;
    std::vector<std::string> attributeOrder; // as written
    std::vector<ReadElement> children;
    bool parsed = false;
};

// The prefix declarations every written e-invoice fragment relies on.
inline std::string kCiiNamespaces()
{
    return std::string(" xmlns:rsm=\"") + kRsmNamespace + "\" xmlns:ram=\"" + kRamNamespace +
           "\" xmlns:udt=\"" + kUdtNamespace +
           "\" xmlns:qdt=\"urn:un:unece:uncefact:data:standard:QualifiedDataType:100\"";
}

inline std::string written(const XML_Bit& node)
{
    return node.to_String(0).toStdUtf8String();
}

inline ReadElement readNode(xmlNodePtr node)
{
    ReadElement element;
    element.parsed = true;
    element.name = reinterpret_cast<const char*>(node->name);
    if (node->ns != nullptr && node->ns->href != nullptr)
        element.ns = reinterpret_cast<const char*>(node->ns->href);
    for (xmlAttrPtr attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
        element.attributeOrder.push_back(reinterpret_cast<const char*>(attribute->name));
        element.attributes[reinterpret_cast<const char*>(attribute->name)] =
            value != nullptr ? reinterpret_cast<const char*>(value) : "";
        xmlFree(value);
    }
    std::string text;
    for (xmlNodePtr child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            element.children.push_back(readNode(child));
        else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            text += reinterpret_cast<const char*>(child->content);
    }
    if (element.children.empty())
        element.text = text;
    return element;
}

// The first element `node` holds, read back; `parsed` is false when libxml2 refused the text.
inline ReadElement readFragment(const XML_Bit& node)
{
    const std::string xml = "<fragment" + kCiiNamespaces() + ">" + written(node) + "</fragment>";
    xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "fragment.xml", "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ReadElement element;
    if (document == nullptr)
        return element;
    xmlNodePtr root = xmlDocGetRootElement(document);
    for (xmlNodePtr child = root->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            element = readNode(child);
            break;
        }
    }
    xmlFreeDoc(document);
    return element;
}

} // namespace einvoice_test
