#pragma once
// The "stipple" of a fill: square dots at a rate in the stipple's colour, drawn over the fill's own
// colour, or painted as one colour mixed from the two.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Color.h"
#include "xfa/elements/XDesign_Extras.h"

class XML_Bit;
class ProtoPointerList;

class XDesign_Stipple
{
  public:
    XDesign_Stipple() = default;
    XDesign_Stipple(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    // The rate goes back to its default; id, colour and extras stay.
    void init() { rate = kDefaultRate; }
    // Reads the element on top of the current values.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    static constexpr int kDefaultRate = 50;
    // The dot density a rate is drawn with: -1 no dots (12 and less), else 0 to 3 (4, 8, 12 or 16
    // dots of a 4 by 4 cell) for the rates up to 37, 62, 87 and above.
    static int levelOf(int rate)
    {
        return rate <= 12 ? -1 : rate <= 37 ? 0 : rate <= 62 ? 1 : rate <= 87 ? 2 : 3;
    }

    StringC id;
    // As the template gives it; no range is enforced.
    int rate = kDefaultRate;
    XDesign_Color color;
    ListT<XDesign_Extras> extras{4};
};
