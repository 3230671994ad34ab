/*
 * Runs a document through expat once, keeping a stack of open elements, and gathers from it which
 * XMP properties are written and which names the PDF/A extension schemas declare. A property
 * standing twice in one description is found during the parse; checks of written against declared
 * names wait for its end, since a schema may stand before or after the properties it covers. When
 * expat refuses the document, its error is the single problem kept and no properties are. Two
 * documents already read can then be compared, one's written properties against the other's
 * declarations.
 */
#include "ExpatXmlCheck.h"

#include <expat.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string_view>

namespace {

// Between namespace URI, local name and prefix in the names expat hands over; no XML name or
// namespace URI can hold it.
constexpr char kSeparator = '\x01';

// Elements are recognised by these URIs, so the prefix a packet binds to them does not matter.
constexpr std::string_view kRdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kPdfaSchema = "http://www.aiim.org/pdfa/ns/schema#";
constexpr std::string_view kPdfaProperty = "http://www.aiim.org/pdfa/ns/property#";

// An element name in its parts. uri is empty outside a namespace, and prefix is empty under a
// default namespace.
struct Name
{
    std::string uri;
    std::string local;
    std::string prefix;

    bool is(std::string_view in, std::string_view name) const { return uri == in && local == name; }
    std::string qualified() const { return prefix.empty() ? local : prefix + ":" + local; }
};

// Takes one to three parts: "uri|Description|rdf" (| for the separator) fills all three,
// "uri|Description" leaves the prefix empty, and a bare "Description" is a local name without a
// namespace.
Name split(const XML_Char* triplet)
{
    const std::string_view text(triplet);
    const std::size_t first = text.find(kSeparator);
    if (first == std::string_view::npos)
        return Name{"", std::string(text), ""};
    const std::size_t second = text.find(kSeparator, first + 1);
    Name name{std::string(text.substr(0, first)), "", ""};
    if (second == std::string_view::npos) {
        name.local = text.substr(first + 1);
    } else {
        name.local = text.substr(first + 1, second - first - 1);
        name.prefix = text.substr(second + 1);
    }
    return name;
}

struct OpenElement
{
    Name name;
    int line = 0;
    bool description = false;         // an rdf:Description
    bool topDescription = false;      // an rdf:Description right under rdf:RDF
    std::set<std::string> properties; // of a description: the "kv" properties it holds so far
    int schema = -1;                  // of a schema entry: its place in the declared schemas
    bool keepsText = false;           // a schema's prefix or a property's name
    std::string text;
};

// The line is kept so that a repeated declaration is reported where the repeat stands.
struct DeclaredName
{
    std::string name;
    int line;
};

// The prefix may follow the properties in the document, so both are collected here and joined only
// in problems().
struct Schema
{
    std::string prefix;
    std::vector<DeclaredName> properties;
};

class PropertyReading
{
  public:
    explicit PropertyReading(XML_Parser parser) : parser_(parser) {}

    static void XMLCALL start(void* self, const XML_Char* name, const XML_Char**)
    {
        static_cast<PropertyReading*>(self)->opened(split(name));
    }
    static void XMLCALL end(void* self, const XML_Char*) { static_cast<PropertyReading*>(self)->closed(); }
    static void XMLCALL text(void* self, const XML_Char* text, int length)
    {
        auto* reading = static_cast<PropertyReading*>(self);
        // expat may hand over one text in several pieces, none of them null-terminated, hence the
        // append by length.
        if (!reading->open_.empty() && reading->open_.back().keepsText)
            reading->open_.back().text.append(text, static_cast<std::size_t>(length));
    }

    // What the whole document shows once it is read.
    std::vector<XmlProblem> problems()
    {
        for (const Schema& schema : schemas_) {
            // Entries sharing a prefix merge into one set, so a name declared in two of them also
            // counts as twice. A schema without properties still gets its empty set, which makes
            // each property written under its prefix undeclared.
            std::set<std::string>& names = properties_.declared[schema.prefix];
            for (const DeclaredName& property : schema.properties)
                if (!names.insert(property.name).second)
                    problems_.push_back({property.line, "the extension schema of " + schema.prefix +
                                                            " declares " + property.name + " twice"});
        }
        for (const XmpProperties::Written& property : properties_.written) {
            const auto schema = properties_.declared.find(property.prefix);
            if (schema != properties_.declared.end() && schema->second.count(property.name) == 0)
                problems_.push_back({property.line, property.prefix + ":" + property.name +
                                                        " is written, but the extension schema of " +
                                                        property.prefix + " does not declare it"});
        }
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const XmlProblem& a, const XmlProblem& b) { return a.line < b.line; });
        // Moves the result out and has filled properties_.declared on the way, so it is called
        // once, and before properties().
        return std::move(problems_);
    }

    XmpProperties properties() { return std::move(properties_); }

  private:
    int line() const { return static_cast<int>(XML_GetCurrentLineNumber(parser_)); }

    void opened(Name name)
    {
        OpenElement element;
        element.name = std::move(name);
        element.line = line();
        // Done before the push below, which may reallocate open_ and would leave the reference to
        // the parent dangling.
        if (!open_.empty())
            underParent(element, open_.back());
        element.description = element.name.is(kRdf, "Description");
        element.keepsText = element.name.is(kPdfaSchema, "prefix") || element.name.is(kPdfaProperty, "name");
        open_.push_back(std::move(element));
    }

    void underParent(OpenElement& element, OpenElement& parent)
    {
        element.topDescription = parent.name.is(kRdf, "RDF") && element.name.is(kRdf, "Description");
        if (parent.description && element.name.prefix.starts_with("kv") &&
            !parent.properties.insert(element.name.qualified()).second)
            problems_.push_back(
                {element.line, element.name.qualified() + " stands twice in one rdf:Description"});
        // Children of a description nested deeper are parts of a structured value and are not
        // recorded as properties.
        if (parent.topDescription)
            properties_.written.push_back({element.name.prefix, element.name.local, element.line});
        // The entry of a schema is the element that holds its prefix and its properties.
        if (element.name.uri == kPdfaSchema && parent.schema < 0 && parent.name.uri != kPdfaSchema) {
            // An index, not a pointer, because schemas_ may reallocate as later schemas are added.
            // The first child in the schema namespace marks the parent; its siblings find schema
            // >= 0 and share the entry.
            parent.schema = static_cast<int>(schemas_.size());
            schemas_.emplace_back();
        }
    }

    void closed()
    {
        if (open_.empty())
            return;
        // Taken off the stack first, so the search for the schema begins at the element's parent.
        const OpenElement element = std::move(open_.back());
        open_.pop_back();
        if (!element.keepsText)
            return;
        Schema* schema = enclosingSchema();
        if (schema == nullptr)
            return;
        if (element.name.local == "prefix")
            schema->prefix = element.text;
        else
            schema->properties.push_back({element.text, element.line});
    }

    Schema* enclosingSchema()
    {
        // Innermost first: a property's name lies several elements below the entry that carries
        // the index.
        for (auto it = open_.rbegin(); it != open_.rend(); ++it)
            if (it->schema >= 0)
                return &schemas_[static_cast<std::size_t>(it->schema)];
        return nullptr;
    }

    XML_Parser parser_;
    std::vector<OpenElement> open_;
    std::vector<Schema> schemas_;
    XmpProperties properties_;
    std::vector<XmlProblem> problems_;
};

} // namespace

ExpatXmlCheck::ExpatXmlCheck(const std::string& bytes)
{
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, kSeparator), &XML_ParserFree);
    // Without triplets expat leaves out the prefix, and both the "kv" test and the lookup by
    // prefix would find nothing.
    XML_SetReturnNSTriplet(parser.get(), 1);
    PropertyReading reading(parser.get());
    XML_SetUserData(parser.get(), &reading);
    XML_SetElementHandler(parser.get(), &PropertyReading::start, &PropertyReading::end);
    XML_SetCharacterDataHandler(parser.get(), &PropertyReading::text);
    // The whole document goes in as the final piece, so one that breaks off early is an error too.
    if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_ERROR) {
        problems_.push_back({static_cast<int>(XML_GetCurrentLineNumber(parser.get())),
                             std::string("expat: ") + XML_ErrorString(XML_GetErrorCode(parser.get()))});
        return;
    }
    // This order matters: problems() completes the declared names that properties() then moves
    // out.
    problems_ = reading.problems();
    properties_ = reading.properties();
}

std::vector<XmlProblem> ExpatXmlCheck::undeclaredBy(const ExpatXmlCheck& document) const
{
    std::vector<XmlProblem> undeclared;
    for (const XmpProperties::Written& property : properties_.written) {
        if (properties_.declared.count(property.prefix) != 0)
            continue; // held to its own packet's schema
        const auto schema = document.properties_.declared.find(property.prefix);
        // If the document declares {A} for a prefix and this packet writes A and B under it, only
        // B is reported; a prefix neither of them declares is passed over.
        if (schema != document.properties_.declared.end() && schema->second.count(property.name) == 0)
            undeclared.push_back({property.line, property.prefix + ":" + property.name +
                                                     " is written, but the document packet's extension "
                                                     "schema of " +
                                                     property.prefix + " does not declare it"});
    }
    return undeclared;
}
