#pragma once
// The steps every widget of a ui shares when it reads its element: the whole element tidied, the
// "1"/"0" switches, and the one merged extras child.
#include "core/ListT.h"
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;

// Filler text and processing instructions go at every depth: a widget's children are read whole.
void tidyWidgetElement(XML_Bit& element);

// "1" sets the switch, "0" clears it; any other value (case and blanks included) leaves it.
void applyWidgetSwitch(const StringC& value, bool& member);

// Reads the "extras" children of `element` into the widget's one extras record.
void readWidgetExtras(XML_Bit& element, ListT<XDesign_Extras>& extras, ProtoPointerList& stack);
