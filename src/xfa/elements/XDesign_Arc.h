#pragma once
// The "arc" graphic of a template, a draw's value: a circle or ellipse segment from `startAngle`
// to `sweepAngle` (both directions, counter-clockwise from the x axis; the sweep angle is where
// the arc ends), filled and then stroked with its edge, beside the curve by its hand.
#include "core/StringC.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Fill.h"

class XML_Bit;
class ProtoPointerList;
class PDFFileC;

class XDesign_Arc
{
  public:
    XDesign_Arc() = default;
    XDesign_Arc(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void init();
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // Fills and strokes the arc in the box (x, y, w, h), (x, y) its lower-left corner. A circle in
    // a box that is not square is placed by the paragraph alignment: `hAlign` 0 left, 2 right,
    // else centred; `vAlign` 0 top, 2 bottom, else middle. Leaves the colours, line width and cap
    // of the output file undefined.
    void apply(PDFFileC& file, float x, float y, float w, float h, int hAlign, int vAlign) const;

    StringC id;
    StringC name;
    bool circular = false;
    float startAngle = 0;
    float sweepAngle = 360;
    // 0 even, 1 left (stroke outside the curve), 2 right (inside)
    int hand = 0;
    XDesign_Fill fill;
    XDesign_Edge edge;
};
