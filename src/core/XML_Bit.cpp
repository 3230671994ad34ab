// Writing XML nodes as text and filling them from parser items.
#include "core/XML_Bit.h"

#include "core/BytestringC.h"
#include "core/XML_Escape.h"
#include "core/XML_Parser.h"

namespace {

// Room reserved for a node's text before it is assembled.
constexpr std::size_t initialOutputReserve = 2048;

// Element texts shorter than this (in UTF-16 units, after escaping) get their line ends written
// as references, so that a short value stays on the element's line; longer texts keep raw line
// ends, which files of long texts have always had.
constexpr std::size_t lineEndReferenceLimit = 1024;

// A depth of zero or less adds nothing; without the test, a negative depth would become a huge
// count in the cast. to_StopString passes depth - 1, which is -1 for depth 0.
void appendIndent(std::u16string& out, int depth)
{
    if (depth > 0)
        out.append(static_cast<std::size_t>(depth), u' ');
}

void appendElementText(std::u16string& out, const StringC& text)
{
    std::u16string escaped;
    xml_escape::appendText(escaped, text);
    // The length is taken before line ends are expanded: an escaped text of 1023 units with 10
    // line feeds still goes through the loop and comes out as 1083 units, since each feed grows
    // from one unit to seven.
    if (escaped.size() >= lineEndReferenceLimit) {
        out += escaped;
        return;
    }
    for (char16_t unit : escaped) {
        if (unit == u'\n')
            out += u"&#x0A;";
        else if (unit == u'\r')
            out += u"&#x0D;";
        else
            out += unit;
    }
}

bool isElementItem(const cXML_Bit* item)
{
    return item->type == cXML_Start || item->type == cXML_Empty;
}

bool isCharacterItem(const cXML_Bit* item)
{
    return item->type == cXML_PCData || item->type == cXML_CData;
}

// Parser items may carry null pointers for absent texts; these become a default-built StringC.
StringC textOf(const char16_t* text)
{
    return text ? StringC(text) : StringC();
}

} // namespace

XML_Bit::XML_Bit(const char16_t* name, const char16_t* text)
    : kind(XML_KindElement), name(name), text(text), pretty(true)
{
}

XML_Bit::XML_Bit(const char16_t* name, const StringC& text)
    : kind(XML_KindElement), name(name), text(text), pretty(true)
{
}

// The attribute list takes ownership of the pointer, so the attribute must come from new and the
// caller must not delete it.
XML_Bit::XML_Bit(const char16_t* name, const char16_t* text, XML_Attribut* attribute) : XML_Bit(name, text)
{
    attributes.AddAsPointer(attribute);
}

XML_Bit::XML_Bit(const StringC& name, const StringC& text, XML_Attribut* attribute)
    : kind(XML_KindElement), name(name), text(text), pretty(true)
{
    attributes.AddAsPointer(attribute);
}

bool XML_Bit::hasElementChild() const
{
    for (int i = 0; i < children.count(); ++i)
        if (children[i].kind == XML_KindElement)
            return true;
    return false;
}

void XML_Bit::removeChildrenOfKind(int childKind)
{
    // Runs from the end, so that a removal cannot shift an entry that is still to be checked.
    for (int i = children.count() - 1; i >= 0; --i)
        if (children[i].kind == childKind)
            children.RemoveEntry(i);
}

// Goes by node kind, not by content: in an element that has an element child, every direct text
// child is removed, even one that holds words. Text directly under a document node stays, as that
// branch only leads on to the child elements.
void XML_Bit::KillFillTextBits(bool recursive)
{
    if (kind == XML_KindElement) {
        // Mixed content without elements is a text value, not filling: it stays.
        if (!hasElementChild())
            return;
        removeChildrenOfKind(XML_KindText);
    } else if (kind != XML_KindDocument) {
        return;
    }
    if (!recursive)
        return;
    for (int i = 0; i < children.count(); ++i)
        if (children[i].kind == XML_KindElement)
            children[i].KillFillTextBits(true);
}

// Unlike KillFillTextBits, this also removes matching nodes directly under a document, and from
// elements without element children.
void XML_Bit::KillPI(bool recursive)
{
    if (kind != XML_KindElement && kind != XML_KindDocument)
        return;
    removeChildrenOfKind(XML_KindPI);
    if (!recursive)
        return;
    for (int i = 0; i < children.count(); ++i)
        if (children[i].kind == XML_KindElement)
            children[i].KillPI(true);
}

// Only elements use the depth. A processing instruction starts without indent and ends with a line
// feed whatever its pretty flag says, and a document adds no markup of its own, so its children
// keep its depth.
void XML_Bit::appendTo(std::u16string& out, int depth) const
{
    switch (kind) {
    case XML_KindPI:
        out += u"<?";
        xml_escape::appendName(out, name);
        out += u' ';
        xml_escape::appendUnescaped(out, text);
        out += u"?>\n";
        return;
    case XML_KindText:
        xml_escape::appendText(out, text);
        return;
    case XML_KindDocument:
        for (int i = 0; i < children.count(); ++i)
            children[i].appendTo(out, depth);
        return;
    case XML_KindElement:
        appendElement(out, depth);
        return;
    }
}

// With pretty set, an element "a" at depth 1 without text or children gives a blank, <a/> and a
// line feed; with the text "x" it gives <a>x</a> on one line. No white space is put around a text,
// because a reader would take it as part of the value.
void XML_Bit::appendElement(std::u16string& out, int depth) const
{
    if (pretty)
        appendIndent(out, depth);
    out += u'<';
    xml_escape::appendName(out, name);
    attributes.appendTo(out);
    if (text.is_null() && children.count() == 0) {
        out += u"/>";
    } else {
        out += u'>';
        if (text.is_null()) {
            if (pretty)
                out += u'\n';
            // Children stand one level deeper, while the end tag returns to the element's own
            // depth. Each child decides by its own pretty flag whether it is indented.
            for (int i = 0; i < children.count(); ++i)
                children[i].appendTo(out, depth + 1);
            if (pretty)
                appendIndent(out, depth);
        } else {
            // A text element is a leaf: children it may have are not written.
            appendElementText(out, text);
        }
        out += u"</";
        xml_escape::appendName(out, name);
        out += u'>';
    }
    if (pretty)
        out += u'\n';
}

StringC XML_Bit::to_String(int depth) const
{
    std::u16string out;
    out.reserve(initialOutputReserve);
    appendTo(out, depth);
    return StringC(out);
}

// Opens an element whose content the caller writes separately: its text and children are left out
// and no self-closing form is used. The depth is raised for that content, so a start at depth 0
// leaves 1, the value to_StopString expects.
void XML_Bit::appendStart(std::u16string& out, int& depth) const
{
    switch (kind) {
    case XML_KindElement:
        if (pretty)
            appendIndent(out, depth);
        out += u'<';
        xml_escape::appendName(out, name);
        attributes.appendTo(out);
        out += u'>';
        if (pretty)
            out += u'\n';
        ++depth;
        return;
    case XML_KindDocument:
        // The same depth variable runs through all children, so each element started here leaves
        // the next one a level deeper.
        for (int i = 0; i < children.count(); ++i)
            children[i].appendStart(out, depth);
        return;
    case XML_KindPI:
        appendTo(out, depth);
        return;
    case XML_KindText:
        return;
    }
}

StringC XML_Bit::to_StartString(int& depth) const
{
    std::u16string out;
    out.reserve(initialOutputReserve);
    appendStart(out, depth);
    return StringC(out);
}

// Takes the depth as to_StartString left it and steps back one level, so that both tags line up:
// after a start at depth 2 the caller holds 3, and the end tag is indented by 2.
StringC XML_Bit::to_StopString(int depth) const
{
    if (kind != XML_KindElement)
        return StringC();
    std::u16string out;
    if (pretty)
        appendIndent(out, depth - 1);
    out += u"</";
    xml_escape::appendName(out, name);
    out += u'>';
    if (pretty)
        out += u'\n';
    return StringC(out);
}

void XML_Bit::to_UTF8(BytestringC& out, int depth) const
{
    xml_escape::encodeUtf8(out, to_String(depth));
}

// Rebuilds the node from a parser item, replacing whatever it held. For a start item it works
// together with setElementContent, which calls set again for each child, so a whole subtree is
// filled by recursion.
void XML_Bit::set(const cXML_Bit* item)
{
    // The cases below assign only the fields their kind uses, so everything is reset first;
    // otherwise a reused node could keep old text or attributes.
    attributes.Flush();
    children.Flush();
    name = StringC();
    text = StringC();
    // White space between elements is kept as text nodes, so indenting a parsed tree on output
    // would add to the spacing it already has.
    pretty = false;
    switch (item->type) {
    case cXML_Start:
        kind = XML_KindElement;
        name = textOf(item->elementName);
        emptyTag = false;
        setElementContent(item);
        break;
    case cXML_Empty:
        kind = XML_KindElement;
        name = textOf(item->elementName);
        emptyTag = true;
        break;
    case cXML_PCData:
    case cXML_CData:
        kind = XML_KindText;
        text = textOf(item->text1);
        emptyTag = false;
        break;
    case cXML_PI:
        kind = XML_KindPI;
        name = textOf(item->text1);
        text = textOf(item->text2);
        emptyTag = false;
        break;
    default:
        // Document type declarations, comments, end tags and the rest carry nothing the tree
        // keeps: they become empty document nodes.
        kind = XML_KindDocument;
        emptyTag = true;
        return;
    }
    if (kind != XML_KindElement)
        return;
    // Reached by start and empty items alike. The list keeps the order of the item's array, which
    // its appendTo then writes from the end.
    for (int i = 0; i < item->attributeCount; ++i)
        attributes.AddAsPointer(
            new XML_Attribut(textOf(item->attributes[i]->name), textOf(item->attributes[i]->value)));
}

// An element holds either children (when it contains at least one element; every item then
// becomes a node, the white space between elements included) or a text (the joined character
// data, comments and processing instructions dropped).
void XML_Bit::setElementContent(const cXML_Bit* item)
{
    bool containsElement = false;
    for (int i = 0; i < item->childCount && !containsElement; ++i)
        containsElement = isElementItem(item->children[i]);
    if (containsElement) {
        // A blank, <b/> and another blank inside an element become three nodes: text, element,
        // text. The element's own text stays as set left it, since appendElement would skip the
        // children if a text were present.
        for (int i = 0; i < item->childCount; ++i)
            children.AddNew().set(item->children[i]);
        return;
    }
    std::u16string joined;
    // Character data and CDATA sections are joined without a separator: "x", a comment and "y"
    // give "xy". The null test is needed because appending a null pointer to a string is
    // undefined.
    for (int i = 0; i < item->childCount; ++i)
        if (isCharacterItem(item->children[i]) && item->children[i]->text1 != nullptr)
            joined += item->children[i]->text1;
    text = StringC(joined);
}
