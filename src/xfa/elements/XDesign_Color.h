#pragma once
// The "color" element of a template: one colour value with the element's id and extras. Edges,
// corners, fills and their gradient, pattern and stipple parts each hold one; at drawing time it
// becomes the fill or stroke colour of the output file, and two colours can be blended into a
// third (stipples painted as one colour, the shaded sides of 3-D pie charts).
#include "config/BasicColorC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;
class PDFFileC;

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
    // Reads a "color" element on top of the current values. A colour that names a prototype keeps
    // the prototype's value and profile unless the element gives its own; a colour that gives
    // neither is black.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // The colour becomes the current fill colour, stroke colour or both of the output file.
    void applyFill(PDFFileC& pdf) const;
    void applyStroke(PDFFileC& pdf) const;
    void applyFillStroke(PDFFileC& pdf) const;
    // Black RGB becomes the current fill colour, whatever this colour is.
    void applyReset(PDFFileC& pdf) const;

    // An RGB colour blended from this one and `other` by their red, green and blue numbers: the
    // darknesses of both are added, scaled by `factor` and taken from white, rounded down (0.5
    // gives the average). The result keeps this colour's profile name and is not clamped: the
    // output file clamps when the colour is applied.
    XDesign_Color mixColors(const XDesign_Color& other, float factor) const;

    BasicColorC color;
    StringC id;
    ListT<XDesign_Extras> extras{4};
};
