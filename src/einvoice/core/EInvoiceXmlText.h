#pragma once
// How the e-invoice's leaves put their texts into the XML tree. The values the elements hold stay as
// they were given; characters XML cannot hold are written as blanks by the XML writer itself.
#include "core/StringC.h"

class XML_Bit;

// A new element node `elementName` with the text, appended as the last child of `parent`.
XML_Bit* ZUGFeRD_AppendElement(XML_Bit& parent, const StringC& elementName, const StringC& text);

// An attribute added to the node's list.
void ZUGFeRD_AddAttribute(XML_Bit& node, const char16_t* name, const StringC& value);
