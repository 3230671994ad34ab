#pragma once
// A node of the XML tree: a document, an element, a text or a processing instruction, with its
// attributes and children. Every XML document the program reads or writes passes through this
// model: built by the program (response files, variable files, tickets) or read by XML_File.
//
// A node owns its attributes and its children; deleting a node deletes its subtree, and copying
// a node copies the subtree.

#include "core/ListT.h"
#include "core/StringC.h"
#include "core/XML_AttributList.h"

#include <string>

class BytestringC;
struct cXML_Bit;

// The node kinds.
enum XML_BitKind : int {
    XML_KindDocument = 0, // a document, or a read item without content of its own
    XML_KindElement = 1,
    XML_KindText = 2,
    XML_KindPI = 3,
};

class XML_Bit
{
public:
    // An empty document node.
    XML_Bit() = default;
    // Elements, pretty-printed. The constructors with an attribute take it over.
    XML_Bit(const char16_t* name, const char16_t* text);
    XML_Bit(const char16_t* name, const StringC& text);
    XML_Bit(const char16_t* name, const char16_t* text, XML_Attribut* attribute);
    XML_Bit(const StringC& name, const StringC& text, XML_Attribut* attribute);

    // Removes the text children of an element that has element children (the white space
    // between and around them); with `recursive` the same for every element below.
    void KillFillTextBits(bool recursive);
    // Removes the processing-instruction children; with `recursive` also below.
    void KillPI(bool recursive);

    // The node and its subtree, indented from `depth` (one blank per level where pretty).
    StringC to_String(int depth) const;
    // The opening part of an element for streamed writing; `depth` is raised per element opened.
    StringC to_StartString(int& depth) const;
    // The closing part of an element whose start string was written at depth - 1.
    StringC to_StopString(int depth) const;
    // `out` becomes to_String(depth) in UTF-8 without byte-order mark.
    void to_UTF8(BytestringC& out, int depth) const;

    // Makes this node a copy of a parser item; previous attributes and children are deleted.
    void set(const cXML_Bit* item);

    void appendTo(std::u16string& out, int depth) const;

    int kind = XML_KindDocument;
    StringC name; // element name or processing-instruction target
    StringC text; // element text, text node characters or processing-instruction data
    XML_AttributList attributes;
    ListT<XML_Bit> children;
    // Set for a node read from an empty-element tag or from an item without content; the design
    // readers use it to tell <a/> from <a></a>.
    bool emptyTag = false;
    // Written indented on lines of its own.
    bool pretty = false;

private:
    void appendElement(std::u16string& out, int depth) const;
    void appendStart(std::u16string& out, int& depth) const;
    bool hasElementChild() const;
    void removeChildrenOfKind(int childKind);
    void setElementContent(const cXML_Bit* item);
};
