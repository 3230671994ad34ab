#pragma once
// How the e-invoice's leaves put their texts into the XML tree. Document fields can carry characters
// that XML 1.0 cannot hold (most C0 controls, U+FFFE, U+FFFF, unpaired surrogates); one of them
// would make the whole invoice unreadable for its receiver. The texts written here lose them (an
// unpaired surrogate becomes U+FFFD) and the run is warned once; the values the elements hold stay
// as they were given.
#include "core/StringC.h"

class XML_Bit;

// The text as the e-invoice writes it.
StringC ZUGFeRD_XmlText(const StringC& text);

// A new element node `elementName` with the text, appended as the last child of `parent`.
XML_Bit* ZUGFeRD_AppendElement(XML_Bit& parent, const StringC& elementName, const StringC& text);

// An attribute added to the node's list.
void ZUGFeRD_AddAttribute(XML_Bit& node, const char16_t* name, const StringC& value);
