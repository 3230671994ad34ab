#pragma once
// The "corner" element of a template: how the corner of a box is shaped and stroked. A stroke with
// a radius, a join (square or round) and an inverted flag (cut inward instead of rounded outward).
// It strokes itself with the corner point as origin, or adds its piece to a box's outline path.
#include "core/StringC.h"
#include "xfa/elements/XDesign_Stroke.h"

class XML_Bit;
class ProtoPointerList;
class PDFFileC;

enum XDesign_CornerJoin : int {
    XDesign_JoinSquare = 0,
    XDesign_JoinRound = 1,
};

class XDesign_Corner : public XDesign_Stroke
{
  public:
    XDesign_Corner() = default;
    XDesign_Corner(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }

    // Not given, not inverted, square, radius 0, solid, visible and the ini's thickness; colour,
    // id and extras stay.
    void init();
    // Reads a "corner" element on top of the current values; afterwards the corner counts as given.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // Visible, of a radius and a thickness, and given.
    bool isToBear() const;
    // Draw alike: presence, inverted, radius, join, thickness, colour and kind.
    bool operator==(const XDesign_Corner& other) const;

    // Strokes the corner. The origin is the corner point of the box outline, the side after the
    // corner runs along +x, the side before arrives along the y axis from below, and the box lies
    // in x > 0, y < 0. `offset` moves the corner line outward (negative: inward); `before` and
    // `after` are how far the strokes of the two sides reach outward past the outline, which an
    // inverted corner's notch or arc extends to meet. The current line cap is kept.
    void apply(PDFFileC& pdf, float offset, float before, float after) const;
    // Appends the corner's piece to a box outline traced clockwise; the current point lies on the
    // side before, `radius` away from the corner point. `corner`: 0 top-left, 1 top-right,
    // 2 bottom-right, 3 bottom-left; any other adds nothing.
    void applyPath(PDFFileC& pdf, int corner) const;

    bool inverted = false;
    float radius = 0;
    int join = XDesign_JoinSquare;
    StringC id;
};
