#pragma once
// The "rectangle" graphic of a template, a draw's value: a box with four edges, four corners, a
// fill and a hand. Read and completed like a border; drawn differently: the hand moves the whole
// box by half an edge per side, each side is stroked with its edge's own cap and settings (no 3-D
// frame), and corners are not shifted.
#include "core/StringC.h"
#include "xfa/elements/XDesign_Corner.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Fill.h"

class XML_Bit;
class ProtoPointerList;
class PDFFileC;

class XDesign_Rectangle
{
  public:
    XDesign_Rectangle() = default;
    XDesign_Rectangle(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void init() { hand = 0; }
    // Reads a "rectangle" element on top of the current values and completes edges and corners.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // Fills and strokes the rectangle in the box (x, y, w, h), (x, y) its lower-left corner. The
    // hand moves the box; its new width and height are handed back in `w` and `h`.
    void apply(PDFFileC& file, float x, float y, float& w, float& h) const;

    StringC id;
    StringC name;
    XDesign_Corner corners[4];
    XDesign_Edge edges[4];
    XDesign_Fill fill;
    // 0 even, 1 left (strokes outside the box), 2 right (inside)
    int hand = 0;
};
