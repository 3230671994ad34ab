#pragma once
// How the order messages build their tree: elements pretty-printed with an empty text unless they
// carry a value, attributes in the order they are given, and the fatal exits of the order builders.
#include <memory>

#include "core/StringC.h"
#include "core/XML_Bit.h"

namespace order_xml {

// Appends a child element with the text and returns it.
XML_Bit& add(XML_Bit& parent, const char16_t* name, const StringC& text = StringC());
// Appends an attribute after those the element has (the XML layer writes its list back to front).
void attribute(XML_Bit& element, const char16_t* name, const StringC& value);
// The first `units` UTF-16 units of the text; a cut that would split a surrogate pair moves back
// one unit.
StringC firstUnits(const StringC& text, int units);
// A number with a fixed count of decimals and a decimal point, whatever the locale.
StringC fixed(double value, int decimals);
// The text of an integer, left-padded with "0" to `digits`.
StringC padded(int value, int digits);

// Ends the run with the German message of an order builder.
[[noreturn]] void exitWith(int code, const char16_t* message, const StringC& p1 = StringC(),
                           const StringC& p2 = StringC());

inline constexpr int kMandantMissingExitCode = -8006;
inline constexpr int kProductCodeMissingExitCode = -8009;
inline constexpr int kConsolidatorMissingExitCode = -8012;
inline constexpr int kInducerMissingExitCode = -8013;
inline constexpr int kJoinedLettersExitCode = -8016;
inline constexpr int kInfoPostPriceMissingExitCode = -8052;

inline constexpr char16_t kMandantMissing[] =
    u"DPDV-Fehler: Konnte den Mandanten '%1%' fuer die Abrechnung nicht "
    u"finden: Achtung es fehlt damit mindestens eine Rechnung.";
inline constexpr char16_t kInducerMissing[] =
    u"DPDV-Freimachung: Der Einlieferer '%1%' aus der Entgeltabrechnung wurde nicht definiert.";

} // namespace order_xml
