#pragma once
// The "color" element of a template: one colour value with the element's id and extras. Applying
// it to a page and blending come with the rendering.
#include "config/BasicColorC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;

class XDesign_Color
{
  public:
    XDesign_Color();
    XDesign_Color(XML_Bit& element, ProtoPointerList& stack);
    XDesign_Color(const XDesign_Color& other);
    XDesign_Color& operator=(const XDesign_Color& other);
    ~XDesign_Color();

    // Black RGB without profile, no id, no extras.
    void init();
    void flush() { init(); }
    // Reads a "color" element on top of the current values.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    BasicColorC color;
    StringC id;
    ListT<XDesign_Extras> extras{4};
};
