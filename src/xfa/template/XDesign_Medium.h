#pragma once
// The "medium" of a page area: the sheet's short and long side, its stock and orientation. The page
// area takes its width and height from it.
#include "core/ListT.h"
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;

enum XDesign_Orientation : int { XDesign_Portrait = 0, XDesign_Landscape = 1 };

class XDesign_Medium
{
  public:
    // An A4 sheet in points, portrait, unless the design says otherwise.
    static constexpr float kDefaultShort = 595;
    static constexpr float kDefaultLong = 842;

    XDesign_Medium();
    XDesign_Medium(const XDesign_Medium& other);
    XDesign_Medium& operator=(const XDesign_Medium& other);
    ~XDesign_Medium();

    void init();
    // Reads the attributes present over what the medium holds; a medium has no "use".
    void set(XML_Bit& element, ProtoPointerList& stack);

    float shortSide = kDefaultShort;
    float longSide = kDefaultLong;
    StringC stock;
    int orientation = XDesign_Portrait;
    ListT<XDesign_Extras> extras{4};
};
