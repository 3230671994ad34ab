#pragma once
// The "line" graphic of a template, a draw's value: a diagonal of its box (or a horizontal or
// vertical line for a flat box) stroked with its edge, beside the path by its hand.
#include "core/StringC.h"
#include "xfa/elements/XDesign_Edge.h"

class XML_Bit;
class ProtoPointerList;
class PDFFileC;

class XDesign_Line
{
  public:
    XDesign_Line() = default;
    XDesign_Line(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void init() { hand = slope = 0; }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // Strokes the line in the box (x, y, w, h), (x, y) its lower-left corner.
    void apply(PDFFileC& file, float x, float y, float w, float h) const;

    StringC id;
    StringC name;
    // 0 even (centred on the path), 1 left, 2 right of its direction
    int hand = 0;
    // 0 "\" from the top left to the bottom right, 1 "/" from the bottom left to the top right
    int slope = 0;
    XDesign_Edge edge;
};
