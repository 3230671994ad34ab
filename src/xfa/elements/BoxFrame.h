#pragma once
// What borders and rectangles share: four edges (top, right, bottom, left) and four corners
// (top-left, top-right, bottom-right, bottom-left; corner k begins edge k on the clockwise
// outline), their completion after reading, the test for a frame that is one plain rectangle,
// and the fill of the box's outline.
#include "xfa/elements/XDesign_Corner.h"
#include "xfa/elements/XDesign_Edge.h"

class PDFFileC;
class XDesign_Fill;

namespace box_frame {

// The four edges a drawing works with, by reference: the owner's own, but for the top edge, which
// drawing may have to count as given.
struct Sides {
    const XDesign_Edge* edge[4];
    const XDesign_Edge& operator[](int k) const { return *edge[k]; }
};

// After reading: a uniform frame whose corners are plain keeps edge 1 alone; otherwise the corners
// and edges not given are copied from those that were: corner 2 and 3 from corner 1, corner 4
// from corner 2, and the edges likewise.
void complete(XDesign_Edge (&edges)[4], XDesign_Corner (&corners)[4]);

// No given corner has a radius and none of edges 2 to 4 is given: one rectangle strokes it.
bool isSimple(const Sides& edges, const XDesign_Corner (&corners)[4]);

// The box's outline: a rectangle when simple, else the clockwise path of corner and edge pieces
// (corner 1 and edge 1 standing in for those not given), closed.
void addOutline(PDFFileC& file, const Sides& edges, const XDesign_Corner (&corners)[4],
                bool simple, float x, float y, float w, float h);

// Paints a visible fill of a kind over the outline: its background first where the fill asks for
// one, then the fill itself.
void fillOutline(PDFFileC& file, const XDesign_Fill& fill, const Sides& edges, const XDesign_Corner (&corners)[4], bool simple, float x, float y, float w, float h);

} // namespace box_frame
