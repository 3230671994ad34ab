#pragma once
// The root element of a TransPromo file as both readers accept it.
class XML_Bit;

namespace transpromo {

// The document's root when it is an element of exactly that name with at least one child left
// after its fill text and processing instructions are dropped; null otherwise. Leading processing
// instructions are passed over, and so are comments and document type declarations, which carry
// nothing.
XML_Bit* rootElementNamed(XML_Bit& document, const char16_t* name);

} // namespace transpromo
