#pragma once
// How the XML writers make names and texts safe; shared by the XML tree's source files only.

#include <string>

class BytestringC;
class StringC;

// The writers build their output in a standard string, whose growth is amortised: a node's text
// is assembled unit by unit and may run to megabytes.

namespace xml_escape {

// Character data: & < > " ' and @ become entity or character references.
void appendText(std::u16string& out, const StringC& text);
// Element and attribute names and processing-instruction targets: a QName as it is, anything else
// as an XML name, each character a name cannot hold at its place as "_".
void appendName(std::u16string& out, const StringC& name);
// Attribute values keep every character XML can hold: & " < > CR, LF and TAB become references.
void appendAttributeValue(std::u16string& out, const StringC& value);
// Processing-instruction data: written as it is.
void appendUnescaped(std::u16string& out, const StringC& text);

// In texts and values a character XML cannot hold is written as a blank (core/XmlCharacters.h).

// `out` becomes the text in UTF-8 without byte-order mark. The escaped forms above hold no unpaired
// surrogate; in any other text one is written as U+FFFD.
void encodeUtf8(BytestringC& out, const StringC& text);

} // namespace xml_escape
