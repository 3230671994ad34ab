// XMP metadata packets: the program hands over x:xmpmeta with its own descriptions; the kit
// wraps them as a packet, adds what a reader needs to identify the document (dates, producer,
// the conformance claims of the standards named at begin_document) and keeps the document
// information dictionary equal to the packet, since validators compare the two entry by entry.
#include "core/XmlCharacters.h"
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {
namespace {

constexpr std::string_view kPacketBegin =
    "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
constexpr std::string_view kPacketEnd = "<?xpacket end=\"w\"?>";
// A page or template packet may be compressed or shared by many pages: nothing may edit it in
// place, so it is marked read-only and needs no padding.
constexpr std::string_view kReadOnlyPacketEnd = "<?xpacket end=\"r\"?>";
// Room for a later in-place edit of the packet, as the packet format recommends.
constexpr int kPaddingLines = 20;

// How an Info entry and its XMP property correspond.
enum class ValueKind { Text, Date, Name };
struct InfoProperty
{
    std::string_view info_key;
    std::string_view property;  // prefixed name
    std::string_view container; // "rdf:Alt", "rdf:Seq" or empty for a simple value
    ValueKind kind;
};
constexpr InfoProperty kInfoProperties[] = {
    {"Title", "dc:title", "rdf:Alt", ValueKind::Text},
    {"Author", "dc:creator", "rdf:Seq", ValueKind::Text},
    {"Subject", "dc:description", "rdf:Alt", ValueKind::Text},
    {"Keywords", "pdf:Keywords", "", ValueKind::Text},
    {"Creator", "xmp:CreatorTool", "", ValueKind::Text},
    {"Producer", "pdf:Producer", "", ValueKind::Text},
    {"CreationDate", "xmp:CreateDate", "", ValueKind::Date},
    {"ModDate", "xmp:ModifyDate", "", ValueKind::Date},
    {"Trapped", "pdf:Trapped", "", ValueKind::Name},
};

struct Namespace
{
    std::string_view prefix, uri;
};
constexpr Namespace kNamespaces[] = {
    {"dc", "http://purl.org/dc/elements/1.1/"},
    {"pdf", "http://ns.adobe.com/pdf/1.3/"},
    {"xmp", "http://ns.adobe.com/xap/1.0/"},
    {"xmpMM", "http://ns.adobe.com/xap/1.0/mm/"},
    {"pdfaid", "http://www.aiim.org/pdfa/ns/id/"},
    {"pdfxid", "http://www.npes.org/pdfx/ns/id/"},
    {"pdfvtid", "http://www.npes.org/pdfvt/ns/id/"},
    {"pdfuaid", "http://www.aiim.org/pdfua/ns/id/"},
    {"pdfaExtension", "http://www.aiim.org/pdfa/ns/extension/"},
    {"pdfaSchema", "http://www.aiim.org/pdfa/ns/schema#"},
    {"pdfaProperty", "http://www.aiim.org/pdfa/ns/property#"},
};

// The packet of a document whose caller gave none: the kit's description goes into it.
constexpr std::string_view kEmptyPacket =
    "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
    " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
    " </rdf:RDF>\n"
    "</x:xmpmeta>";

// The identification schemas of the other standards are no part of XMP itself: a PDF/A file
// that uses them declares them as extension schemas.
struct SchemaProperty
{
    std::string_view name, value_type, description;
};
struct ExtensionSchema
{
    std::string_view prefix, schema;
    SchemaProperty properties[2];
};
constexpr ExtensionSchema kIdentificationSchemas[] = {
    {"pdfxid", "PDF/X ID Schema", {{"GTS_PDFXVersion", "Text", "ID of PDF/X standard"}, {}}},
    {"pdfvtid",
     "PDF/VT ID Schema",
     {{"GTS_PDFVTVersion", "Text", "ID of PDF/VT standard"},
      {"GTS_PDFVTModDate", "Date", "Date of the last change of the PDF/VT identification"}}},
    {"pdfuaid",
     "PDF/UA Universal Accessibility Schema",
     {{"part", "Integer", "Indicates, which part of ISO 14289 standard is followed"}, {}}},
};

std::string xmlEscape(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void appendUtf8(std::string& out, unsigned long cp)
{
    if (cp == 0 || (cp >= 0xD800 && cp < 0xE000)) {
        return; // no character: a bad reference is dropped rather than carried into Info
    }
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string xmlUnescape(std::string_view text)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const size_t semi = text.find(';', i);
        if (semi == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        const std::string_view entity = text.substr(i, semi - i + 1);
        const auto it = std::find_if(std::begin(kEntities), std::end(kEntities),
                                     [&](const auto& row) { return row.first == entity; });
        if (it != std::end(kEntities)) {
            out += it->second;
        } else if (entity.size() > 3 && entity[1] == '#') {
            const bool hex = entity[2] == 'x' || entity[2] == 'X';
            const std::string digits(entity.substr(hex ? 3 : 2, entity.size() - (hex ? 4 : 3)));
            appendUtf8(out, std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
        } else {
            out += entity;
        }
        i = semi + 1;
    }
    return out;
}

bool isNameEnd(char c)
{
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=';
}

// The start of `<name` as a whole element name, from `from` on.
size_t findElement(std::string_view xml, std::string_view name, size_t from = 0)
{
    const std::string open = "<" + std::string(name);
    for (size_t at = xml.find(open, from); at != std::string_view::npos; at = xml.find(open, at + 1)) {
        const size_t end = at + open.size();
        if (end < xml.size() && isNameEnd(xml[end])) {
            return at;
        }
    }
    return std::string_view::npos;
}

// The value of a simple property or the first item of an array property, given as element
// or as attribute of its description; nullopt when the packet does not have it.
std::optional<std::string> findProperty(std::string_view xml, std::string_view name)
{
    if (const size_t at = findElement(xml, name); at != std::string_view::npos) {
        const size_t open_end = xml.find('>', at);
        if (open_end == std::string_view::npos || xml[open_end - 1] == '/') {
            return std::nullopt;
        }
        const std::string close = "</" + std::string(name) + ">";
        const size_t close_at = xml.find(close, open_end);
        if (close_at == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view body = xml.substr(open_end + 1, close_at - open_end - 1);
        if (const size_t li = findElement(body, "rdf:li"); li != std::string_view::npos) {
            const size_t li_end = body.find('>', li);
            const size_t li_close = body.find("</rdf:li>", li_end);
            if (li_end == std::string_view::npos || li_close == std::string_view::npos) {
                return std::nullopt;
            }
            body = body.substr(li_end + 1, li_close - li_end - 1);
        }
        return xmlUnescape(body);
    }
    const std::string attribute = std::string(name) + "=";
    for (size_t at = xml.find(attribute); at != std::string_view::npos; at = xml.find(attribute, at + 1)) {
        const size_t quote = at + attribute.size();
        if (at == 0 || !isAsciiSpace(static_cast<unsigned char>(xml[at - 1])) || quote >= xml.size() ||
            (xml[quote] != '"' && xml[quote] != '\'')) {
            continue;
        }
        const size_t end = xml.find(xml[quote], quote + 1);
        if (end != std::string_view::npos) {
            return xmlUnescape(xml.substr(quote + 1, end - quote - 1));
        }
    }
    return std::nullopt;
}

bool hasProperty(std::string_view xml, std::string_view name)
{
    return findProperty(xml, name).has_value() || findElement(xml, name) != std::string_view::npos;
}

// The packet without a wrapper it may already have; every packet gets exactly one.
std::string_view withoutWrapper(std::string_view xml)
{
    if (xml.substr(0, 3) == "\xEF\xBB\xBF") {
        xml.remove_prefix(3);
    }
    const size_t begin = xml.find("<?xpacket begin");
    if (begin != std::string_view::npos) {
        const size_t end = xml.find("?>", begin);
        xml.remove_prefix(end == std::string_view::npos ? xml.size() : end + 2);
    }
    const size_t trailer = xml.rfind("<?xpacket end");
    if (trailer != std::string_view::npos) {
        xml = xml.substr(0, trailer);
    }
    while (!xml.empty() && isAsciiSpace(static_cast<unsigned char>(xml.back()))) {
        xml.remove_suffix(1);
    }
    while (!xml.empty() && isAsciiSpace(static_cast<unsigned char>(xml.front()))) {
        xml.remove_prefix(1);
    }
    return xml;
}

std::string wrap(std::string_view body)
{
    std::string packet(kPacketBegin);
    packet += body;
    packet += '\n';
    const std::string padding(99, ' ');
    for (int i = 0; i < kPaddingLines; ++i) {
        packet += padding + "\n";
    }
    packet += kPacketEnd;
    return packet;
}

// A page or template packet needs only its x:xmpmeta element; the document packet also the
// rdf:RDF that the kit's own description goes into.
void checkPacket(std::string_view xml, const std::u16string& filename, bool needs_rdf)
{
    const bool xmpmeta = findElement(xml, "x:xmpmeta") != std::string_view::npos;
    const bool rdf = findElement(xml, "rdf:RDF") != std::string_view::npos &&
                     xml.find("</rdf:RDF>") != std::string_view::npos;
    if (!xmpmeta || (needs_rdf && !rdf)) {
        throw KitError(kErrOptionValue, "XMP metadata '" + toUtf8(filename) + "' has no x:xmpmeta" +
                                            (needs_rdf ? " with rdf:RDF" : ""));
    }
}

// "2026-12-14T09:16:33+01:00" (any shorter form) -> "D:20261214091633+01'00'".
std::string pdfDateOfXmp(std::string_view iso)
{
    std::string digits;
    bool time_part = false;
    size_t i = 0;
    for (; i < iso.size() && digits.size() < 14; ++i) {
        const char c = iso[i];
        if (isAsciiDigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c == 'T') {
            time_part = true;
        } else if (c == '.' || c == 'Z' || c == '+' || (c == '-' && time_part)) {
            break;
        }
    }
    while (i < iso.size() && (iso[i] == '.' || isAsciiDigit(static_cast<unsigned char>(iso[i])))) {
        ++i; // fractions of a second have no place in a PDF date
    }
    std::string out = "D:" + digits;
    if (i < iso.size() && iso[i] == 'Z') {
        out += 'Z';
    } else if (i + 5 < iso.size() && (iso[i] == '+' || iso[i] == '-')) {
        out += std::string(1, iso[i]) + std::string(iso.substr(i + 1, 2)) + "'" +
               std::string(iso.substr(i + 4, 2)) + "'";
    }
    return out;
}

// "(D:20261214091633+01'00')" -> "2026-12-14T09:16:33+01:00".
std::string xmpDateOfPdf(std::string_view pdf)
{
    std::string_view d = pdf;
    if (!d.empty() && d.front() == '(') {
        d = d.substr(1, d.size() - 2);
    }
    if (d.substr(0, 2) == "D:") {
        d.remove_prefix(2);
    }
    if (d.size() < 14) {
        return std::string(d.substr(0, 4));
    }
    std::string out = std::string(d.substr(0, 4)) + "-" + std::string(d.substr(4, 2)) + "-" +
                      std::string(d.substr(6, 2)) + "T" + std::string(d.substr(8, 2)) + ":" +
                      std::string(d.substr(10, 2)) + ":" + std::string(d.substr(12, 2));
    const std::string_view zone = d.substr(14);
    if (zone.starts_with("Z")) {
        out += "Z";
    } else if (zone.size() >= 6) {
        out += std::string(zone.substr(0, 3)) + ":" + std::string(zone.substr(4, 2));
    }
    return out;
}

// The text of an Info value as the kit wrote it: a text string or a name.
std::string textOfPdfValue(const std::string& value)
{
    if (value.starts_with("/")) {
        return value.substr(1);
    }
    std::u16string text;
    if (value.starts_with("<FEFF") || value.starts_with("<feff")) {
        for (size_t i = 5; i + 4 <= value.size() - 1; i += 4) {
            text += static_cast<char16_t>(std::stoi(value.substr(i, 4), nullptr, 16));
        }
        return toUtf8(text);
    }
    std::string out;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size()) {
            ++i;
        }
        out += value[i];
    }
    return out;
}

std::string pdfValueOf(const InfoProperty& row, const std::string& text)
{
    switch (row.kind) {
    case ValueKind::Date:
        return "(" + pdfDateOfXmp(text) + ")";
    case ValueKind::Name:
        return pdfName(text);
    case ValueKind::Text:
        break;
    }
    return pdfTextString(fromUtf8(text));
}

std::string propertyXml(const InfoProperty& row, const std::string& text)
{
    const std::string value = xmlEscape(text);
    const std::string name(row.property);
    if (row.container.empty()) {
        return "   <" + name + ">" + value + "</" + name + ">\n";
    }
    const std::string container(row.container);
    const std::string lang = row.container == "rdf:Alt" ? " xml:lang=\"x-default\"" : "";
    return "   <" + name + "><" + container + "><rdf:li" + lang + ">" + value + "</rdf:li></" + container +
           "></" + name + ">\n";
}

std::string descriptionBlock(const std::string& properties)
{
    std::string block = "  <rdf:Description rdf:about=\"\"";
    for (const auto& ns : kNamespaces) {
        if (properties.find("<" + std::string(ns.prefix) + ":") != std::string::npos) {
            block += "\n    xmlns:" + std::string(ns.prefix) + "=\"" + std::string(ns.uri) + "\"";
        }
    }
    return block + ">\n" + properties + "  </rdf:Description>\n";
}

void addClaims(const std::vector<std::pair<std::string, std::string>>& claims, std::string_view packet,
               std::string& properties)
{
    for (const auto& [property, value] : claims) {
        if (!hasProperty(packet, property)) {
            properties += "   <" + property + ">" + xmlEscape(value) + "</" + property + ">\n";
        }
    }
}

std::string namespaceUri(std::string_view prefix)
{
    const auto it = std::find_if(std::begin(kNamespaces), std::end(kNamespaces),
                                 [&](const Namespace& ns) { return ns.prefix == prefix; });
    return std::string(it->uri);
}

// "0123...ABCDEF" (32 hex digits) -> "uuid:01234567-89ab-...".
std::string uuidOf(const std::string& hex)
{
    std::string lower;
    for (const char c : hex) {
        lower += asciiLower(static_cast<unsigned char>(c));
    }
    lower.resize(32, '0');
    return "uuid:" + lower.substr(0, 8) + "-" + lower.substr(8, 4) + "-" + lower.substr(12, 4) + "-" +
           lower.substr(16, 4) + "-" + lower.substr(20, 12);
}

// Extension schema entries for the identification schemas the packet uses and does not
// declare yet, as rdf:li items of a pdfaExtension:schemas bag.
std::string extensionSchemaItems(std::string_view packet)
{
    std::string items;
    for (const auto& schema : kIdentificationSchemas) {
        const std::string prefix(schema.prefix);
        if (packet.find("<" + prefix + ":") == std::string_view::npos ||
            packet.find("<pdfaSchema:prefix>" + prefix + "</pdfaSchema:prefix>") != std::string_view::npos) {
            continue;
        }
        items += "     <rdf:li rdf:parseType=\"Resource\">\n"
                 "      <pdfaSchema:schema>" +
                 std::string(schema.schema) +
                 "</pdfaSchema:schema>\n"
                 "      <pdfaSchema:namespaceURI>" +
                 namespaceUri(prefix) +
                 "</pdfaSchema:namespaceURI>\n"
                 "      <pdfaSchema:prefix>" +
                 prefix +
                 "</pdfaSchema:prefix>\n"
                 "      <pdfaSchema:property>\n       <rdf:Seq>\n";
        for (const auto& property : schema.properties) {
            if (property.name.empty()) {
                continue;
            }
            items += "        <rdf:li rdf:parseType=\"Resource\">\n"
                     "         <pdfaProperty:name>" +
                     std::string(property.name) +
                     "</pdfaProperty:name>\n"
                     "         <pdfaProperty:valueType>" +
                     std::string(property.value_type) +
                     "</pdfaProperty:valueType>\n"
                     "         <pdfaProperty:category>internal</pdfaProperty:category>\n"
                     "         <pdfaProperty:description>" +
                     std::string(property.description) +
                     "</pdfaProperty:description>\n"
                     "        </rdf:li>\n";
        }
        items += "       </rdf:Seq>\n      </pdfaSchema:property>\n     </rdf:li>\n";
    }
    return items;
}

// Declares the identification schemas in the packet's extension schema bag, or in a
// description of their own when the packet has none; a property may appear once only.
void declareExtensionSchemas(std::string& body)
{
    const std::string items = extensionSchemaItems(body);
    if (items.empty()) {
        return;
    }
    const size_t schemas = findElement(body, "pdfaExtension:schemas");
    const size_t bag =
        schemas == std::string::npos ? std::string::npos : findElement(body, "rdf:Bag", schemas);
    const size_t bag_end = bag == std::string::npos ? std::string::npos : body.find('>', bag);
    if (bag_end != std::string::npos && body[bag_end - 1] != '/') {
        body.insert(bag_end + 1, "\n" + items);
        return;
    }
    body.insert(body.rfind("</rdf:RDF>"),
                descriptionBlock("   <pdfaExtension:schemas>\n    <rdf:Bag>\n" + items +
                                 "    </rdf:Bag>\n   </pdfaExtension:schemas>\n"));
}

} // namespace

// Properties the standards need besides their identification: a print file's document and
// version identity, the date of a variable-data file's identification.
std::vector<std::pair<std::string, std::string>>
Kit::Impl::standardProperties(const std::vector<std::pair<std::string, std::string>>& info) const
{
    std::vector<std::pair<std::string, std::string>> properties;
    const Standards& standards = doc->standards;
    if (!standards.pdfx.empty()) {
        properties.emplace_back("xmpMM:DocumentID", uuidOf(doc->id_hex));
        properties.emplace_back("xmpMM:InstanceID", uuidOf(doc->id_hex));
        properties.emplace_back("xmpMM:VersionID", "1");
        properties.emplace_back("xmpMM:RenditionClass", "default");
    }
    if (!standards.pdfvt.empty()) {
        const auto modified =
            std::find_if(info.begin(), info.end(), [](const auto& e) { return e.first == "ModDate"; });
        if (modified != info.end()) {
            properties.emplace_back("pdfvtid:GTS_PDFVTModDate", xmpDateOfPdf(modified->second));
        }
    }
    return properties;
}

std::string wrapXmpPacket(const std::string& xml, const std::u16string& filename)
{
    const std::string_view body = withoutWrapper(xml);
    checkPacket(body, filename, false);
    std::string packet;
    packet.reserve(kPacketBegin.size() + body.size() + 1 + kReadOnlyPacketEnd.size());
    packet += kPacketBegin;
    packet += body;
    packet += '\n';
    packet += kReadOnlyPacketEnd;
    return packet;
}

// The document packet: its values win over the Info entries the kit and set_info made (the
// program writes the producer and dates into the packet), Info entries the packet lacks are
// added to it, and the standards' claims come in a description of their own.
int Kit::Impl::documentMetadata(const OptionList& options,
                                std::vector<std::pair<std::string, std::string>>& info)
{
    DocumentState& state = document();
    const auto metadata = options.list(u"metadata");
    std::string body;
    if (metadata) {
        const auto filename = metadata->text(u"filename");
        if (!filename) {
            throw KitError(kErrMissingOption, "Option 'metadata' needs a filename");
        }
        const std::string xml = readFile(*filename);
        body = withoutWrapper(xml);
        checkPacket(body, *filename, true);
    } else if (state.standards.any()) {
        body = kEmptyPacket; // every standard wants a packet
    } else {
        return 0;
    }

    std::string added;
    for (const auto& row : kInfoProperties) {
        const auto entry =
            std::find_if(info.begin(), info.end(), [&](const auto& e) { return e.first == row.info_key; });
        if (const auto value = findProperty(body, row.property)) {
            const std::string pdf_value = pdfValueOf(row, *value);
            if (entry != info.end()) {
                entry->second = pdf_value;
            } else {
                info.emplace_back(std::string(row.info_key), pdf_value);
            }
        } else if (entry != info.end()) {
            if (row.kind == ValueKind::Date) {
                added += propertyXml(row, xmpDateOfPdf(entry->second));
                continue;
            }
            // Info values come from documents: what XML cannot hold is written as a blank, and the
            // Info entry takes the text the packet holds, so that the two stay equal.
            const std::string text = textOfPdfValue(entry->second);
            const std::string written = XmlCleanedUtf8ForWriting(text);
            if (written != text)
                entry->second = pdfValueOf(row, written);
            added += propertyXml(row, written);
        }
    }
    if (!hasProperty(body, "xmp:MetadataDate")) {
        const auto modified =
            std::find_if(info.begin(), info.end(), [](const auto& e) { return e.first == "ModDate"; });
        if (modified != info.end()) {
            added += "   <xmp:MetadataDate>" + xmpDateOfPdf(modified->second) + "</xmp:MetadataDate>\n";
        }
    }
    addClaims(state.claims, body, added);
    addClaims(standardProperties(info), body, added);
    if (!added.empty()) {
        body.insert(body.rfind("</rdf:RDF>"), descriptionBlock(added));
    }
    if (state.standards.pdfa_part) {
        declareExtensionSchemas(body);
    }
    // Archive and print standards want the packet readable without decoding.
    const bool compress_it =
        metadata && metadata->boolean(u"compress").value_or(false) && state.claims.empty();
    const int object = state.out.allocate();
    state.out.writeStream(object, "/Type/Metadata/Subtype/XML", wrap(body),
                          compress_it ? std::max(compress, 1) : 0);
    return object;
}

} // namespace pdfkit
