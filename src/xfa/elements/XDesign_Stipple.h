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

    StringC id;
    // As the template gives it; no range is enforced.
    int rate = kDefaultRate;
    XDesign_Color color;
    ListT<XDesign_Extras> extras{4};
};
