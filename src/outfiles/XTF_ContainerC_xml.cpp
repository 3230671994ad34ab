// The XML forms of a ticket container. Every element is built as an XML_Bit and written by the XML
// layer, so the escaping and indentation rules are the ones every XML file of the program follows.
// The attribute list writes the last attribute added first; attributes are therefore collected in
// the order the ticket format gives them and added in reverse.
#include "outfiles/XTF_ContainerC.h"

#include "core/FileNameReference.h"
#include "core/XML_Bit.h"
#include "outfiles/XTF_Format.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct DuplexWord {
    int mode;
    const char16_t* word;
};

// Read in both directions, by XTF_DuplexWord() for writing and XTF_DuplexModeOf() for reading, so
// modes and words must each stay unique. A mode without a row is written with no duplex attribute.
constexpr std::array duplexWords{
    DuplexWord{XTF_DuplexLong, u"long"},
    DuplexWord{XTF_DuplexShort, u"short"},
    DuplexWord{XTF_DuplexOn, u"on"},
    DuplexWord{XTF_DuplexOff, u"off"},
};

// The text attributes in the order they are written.
struct TextAttribute {
    const char16_t* name;
    XTF_VarC XTF_SheetPageAttributesC::*member;
};

// The row order is the order in the written tag. The member pointers let attributesOf() treat
// these fields in one loop.
constexpr std::array textAttributes{
    TextAttribute{u"trayIn", &XTF_SheetPageAttributesC::trayIn},
    TextAttribute{u"trayOut", &XTF_SheetPageAttributesC::trayOut},
    TextAttribute{u"paperType", &XTF_SheetPageAttributesC::paperType},
    TextAttribute{u"finishing", &XTF_SheetPageAttributesC::finishing},
    TextAttribute{u"material", &XTF_SheetPageAttributesC::material},
    TextAttribute{u"pageDescription", &XTF_SheetPageAttributesC::pageDescription},
    TextAttribute{u"pageName", &XTF_SheetPageAttributesC::pageName},
};

using AttributeList = std::vector<std::pair<const char16_t*, StringC>>;

StringC decimal(int number)
{
    return StringC(number, 10);
}

// A page shows one page: it is always written with "no"; so is a range of one page.
void collectPageRange(const XTF_ContainerC& container, AttributeList& out)
{
    // from = to = 5 gives no="5", and 2 to 5 gives from="2" to="5". A page with 3 and 4 gives just
    // no="3", its end being dropped. Zero or less means not set, so 0 and 0 write nothing.
    if (container.type == XTF_ContainerC::page || container.from == container.to) {
        if (container.from > 0)
            out.emplace_back(u"no", decimal(container.from));
        return;
    }
    if (container.from > 0)
        out.emplace_back(u"from", decimal(container.from));
    if (container.to > 0)
        out.emplace_back(u"to", decimal(container.to));
}

AttributeList attributesOf(const XTF_ContainerC& container, bool withNamespace)
{
    AttributeList out;
    if (withNamespace)
        out.emplace_back(u"xmlns", StringC(XTF_Namespace));
    if (container.name.value.is_used())
        out.emplace_back(u"name", container.name.value);
    collectPageRange(container, out);
    if (container.href.is_used())
        out.emplace_back(u"href", FileNameReference(container.href));
    // A mode that has no word yields nullptr, and the attribute is left out.
    if (const char16_t* word = XTF_DuplexWord(container.attributes.duplex))
        out.emplace_back(u"duplex", StringC(word));
    for (const TextAttribute& attribute : textAttributes) {
        const XTF_VarC& value = container.attributes.*attribute.member;
        if (value.is_used())
            out.emplace_back(attribute.name, value.value);
    }
    return out;
}

std::unique_ptr<XML_Bit> emptyElement(const char16_t* elementName)
{
    return std::make_unique<XML_Bit>(elementName, u"");
}

void addMaterialElement(XML_Bit& parent, const char16_t* elementName, const StringC& material)
{
    parent.children.AddAsPointer(
        new XML_Bit(StringC(elementName), StringC(), new XML_Attribut(StringC(u"material"), material)));
}

// The element of a container with its own varSet, envelope and insertionSet children.
std::unique_ptr<XML_Bit> elementOf(const XTF_ContainerC& container, bool withNamespace)
{
    auto element = emptyElement(XTF_TypeName(container.type));
    const AttributeList attributes = attributesOf(container, withNamespace);
    // Walks backwards to make up for the list's order: name, no, href are added as href, no, name
    // and come out as name, no, href.
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it)
        element->attributes.AddAsPointer(new XML_Attribut(StringC(it->first), it->second));

    // These elements go in before any nested container is added. A reader that is not recursive
    // stops at the first child container and would miss what came after it.
    container.varSets.getAsXMLBit(*element);
    if (container.envelope.is_used())
        addMaterialElement(*element, u"envelope", container.envelope.value);
    // insertionsPresent keeps a set that was given without insertions: it is written as an empty
    // insertionSet, from which the reader sets the flag again.
    if (container.insertions.count() > 0 || container.insertionsPresent) {
        auto set = emptyElement(u"insertionSet");
        for (int i = 0; i < container.insertions.count(); ++i)
            addMaterialElement(*set, u"insertion", container.insertions[i]);
        element->children.AddAsPointer(std::move(set));
    }
    return element;
}

} // namespace

const char16_t* XTF_DuplexWord(int mode)
{
    for (const DuplexWord& row : duplexWords)
        if (row.mode == mode)
            return row.word;
    return nullptr;
}

// Leaves mode untouched when the word is unknown, so the result must be checked before mode is
// used.
bool XTF_DuplexModeOf(const StringC& word, int& mode)
{
    for (const DuplexWord& row : duplexWords) {
        if (word == row.word) {
            mode = row.mode;
            return true;
        }
    }
    return false;
}

StringC XTF_StreamedStartString()
{
    StringC text(XTF_DeclarationLine);
    XML_Bit job(u"job", u"", new XML_Attribut(u"xmlns", XTF_Namespace));
    int depth = 0;
    text += job.to_StartString(depth);
    return text;
}

StringC XTF_StreamedStopString()
{
    // The stop string takes a depth one higher than its start string: 1 here for the start at 0,
    // just as getAsXMLStopString() passes depth + 1.
    return XML_Bit(u"job", u"").to_StopString(1);
}

// Builds the element with its whole subtree first and attaches it last, because the move gives the
// pointer away. Nested elements carry no xmlns.
void XTF_ContainerC::getAsXMLBit(XML_Bit& xmlParent, bool recursive) const
{
    auto element = elementOf(*this, /*withNamespace=*/false);
    if (recursive)
        for (int i = 0; i < containers.count(); ++i)
            containers[i].getAsXMLBit(*element, true);
    xmlParent.children.AddAsPointer(std::move(element));
}

void XTF_ContainerC::getAsXMLString(StringC& text, int depth) const
{
    // A nameless holder, needed because getAsXMLBit() can only add to a parent.
    XML_Bit document;
    getAsXMLBit(document, /*recursive=*/true);
    text = document.to_String(depth);
}

// Replaces text with the start tag and the container's own elements, but not its nested
// containers. The caller writes those next and then closes with getAsXMLStopString() at the same
// depth, as writeContainer() does.
void XTF_ContainerC::getAsXMLStartString(StringC& text, int depth) const
{
    const auto element = elementOf(*this, /*withNamespace=*/true);
    // A copy, since to_StartString() gets a variable it may change; the children are written at
    // the depth it then holds.
    int childDepth = depth;
    text = element->to_StartString(childDepth);
    for (int i = 0; i < element->children.count(); ++i)
        text += element->children[i].to_String(childDepth);
}

void XTF_ContainerC::getAsXMLStopString(StringC& text, int depth) const
{
    // An end tag needs nothing but the name, so a bare element of the same type is enough.
    text = XML_Bit(XTF_TypeName(type), u"").to_StopString(depth + 1);
}
