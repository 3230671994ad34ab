#pragma once
// What every reader of the TransPromo files shares: the walk over an element's child elements, the
// length conversions of both file kinds, and the warnings about what a reader does not know.
//
// Unknown children are reported in two ways that log scanners tell apart by their German text: some
// readers report them only when the run writes debug PDF output ("Unterknoten"), the others always
// ("Unternoten", a spelling kept because scanners match it). Value warnings keep their texts as they
// have always been written ("fuer das das", "fuer das den") for the same reason.
#include <functional>

#include "core/StringC.h"

class XML_Bit;

// Whether the run writes debug PDF output: the switch belongs to the driver, which installs its
// source at start-up. Without a source the switch is off.
using TPDebugSwitchSource = bool (*)();
// Installs the source; null goes back to "off". Returns the one it replaces.
TPDebugSwitchSource setTransPromoDebugSwitch(TPDebugSwitchSource source);
bool transPromoDebugOn();

namespace transpromo {

// The message kind of form messages ("-LMT FRM"), under which files being loaded are logged.
constexpr unsigned kFormMessages = 0x20;

// When an unknown child is reported.
enum class ReportUnknown {
    InDebugOnly, // under the debug switch, "Unterknoten"
    Always,      // always, "Unternoten"
};

// Drops the fill text and the processing instructions of the element itself.
void tidy(XML_Bit& element);
// Drops them in the whole sub-tree.
void tidyAll(XML_Bit& element);

// Calls `visit` for each child element in document order; text children are passed over.
void forEachChildElement(XML_Bit& element, const std::function<void(XML_Bit&)>& visit);

// The value of the attribute; empty when the element has none.
const StringC& attribute(const XML_Bit& element, const char16_t* name);

// A contribution-file length: points, inches when the text names no unit.
float lengthInPoints(const StringC& text);
// A resource-file length: millimetres, millimetres when the text names no unit.
double lengthInMillimetres(const StringC& text);
// A resource-file weight: grams, grams when the text names no unit.
double weightInGrams(const StringC& text);

void warnUnknownChild(const XML_Bit& child, const XML_Bit& element, ReportUnknown when);
// "unexpected value '<value>' for XML attribute '<attribute>' in node '<element>'", always.
void warnAttributeValue(const XML_Bit& element, const char16_t* attributeName, const StringC& value);
// "unexpected value '<text>' for XML subnode '<child>' in node '<element>'", always.
void warnChildValue(const StringC& childName, const XML_Bit& element, const StringC& text);

} // namespace transpromo
