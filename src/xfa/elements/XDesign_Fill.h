#pragma once
// The "fill" element of a template: the paint of an area, of one of five kinds, with its own
// colour. So far it reads its colour, its kind and its presence; the kind members' own data, the
// pattern names and the drawing come with the rendering.
#include "core/StringC.h"
#include "xfa/elements/XDesign_Color.h"
#include "xfa/elements/XDesign_Linear.h"
#include "xfa/elements/XDesign_Pattern.h"
#include "xfa/elements/XDesign_Radial.h"
#include "xfa/elements/XDesign_Solid.h"
#include "xfa/elements/XDesign_Stipple.h"

class XML_Bit;
class ProtoPointerList;

// Fill kinds.
enum XDesign_FillType : int {
    XDesign_FillNone = 0,
    XDesign_FillLinear = 1,
    XDesign_FillPattern = 2,
    XDesign_FillRadial = 3,
    XDesign_FillSolid = 4,
    XDesign_FillStipple = 5,
};

class XDesign_Fill
{
  public:
    XDesign_Fill() = default;
    XDesign_Fill(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void init()
    {
        presence = 0;
        fillType = XDesign_FillNone;
    }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    StringC patternName;
    StringC id;
    XDesign_Color color;
    int fillType = XDesign_FillNone;
    XDesign_Linear linear;
    XDesign_Pattern pattern;
    XDesign_Radial radial;
    XDesign_Stipple stipple;
    XDesign_Solid solid;
    // 0 visible, 1 invisible, 2 hidden
    int presence = 0;
};
