/*
 * Reads a box corner from its element and draws it in one of two ways. set takes over a prototype
 * first and the element's own attributes after it, so that the latter win. apply strokes the
 * corner on its own, in coordinates the caller has placed at the corner point, while applyPath
 * only extends a path that the caller has begun and paints later. Both pick one of the same four
 * shapes: square or round, each plain or inverted.
 */
#include "xfa/elements/XDesign_Corner.h"

#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Edge.h"

namespace {
constexpr std::array<ElementKeyword, 2> kJoinKeywords{
    {{u"square", XDesign_JoinSquare}, {u"round", XDesign_JoinRound}}};

// Below this the working radius of a stroked corner leaves nothing to draw.
constexpr float kSmallestWorkingRadius = 0.00001f;
} // namespace

void XDesign_Corner::init()
{
    // Colour, id and extras are not reset here, so an object that is used again carries them over.
    stroke = XDesign_StrokeSolid;
    presence = 0;
    join = XDesign_JoinSquare;
    given = false;
    inverted = false;
    radius = 0;
    thickness = defaultThickness();
}

void XDesign_Corner::set(XML_Bit& element, ProtoPointerList& stack)
{
    element.KillFillTextBits(true);
    element.KillPI(true);
    const StringC& use = element.attributes.Find(u"use");
    // The prototype has to come first: dissolveUse overwrites the whole object, and anything read
    // before it would be lost.
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    readPresence(element.attributes.Find(u"presence"));
    // Any other text, or no attribute, keeps the value so far: a corner whose prototype is
    // inverted stays inverted unless it says 0 itself.
    const StringC& invert = element.attributes.Find(u"inverted");
    if (invert == u"0")
        inverted = false;
    else if (invert == u"1")
        inverted = true;
    applyElementKeyword(kJoinKeywords, element.attributes.Find(u"join"), join);
    readStroke(element.attributes.Find(u"stroke"));
    readLength(element.attributes.Find(u"thickness"), thickness);
    readLength(element.attributes.Find(u"radius"), radius);
    readChildren(element, stack);
    // Set last, because the copy of a prototype brings that object's flag along.
    given = true;
}

void XDesign_Corner::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Corner* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindCorner, XDESIGN_MISSING("corner", "Corner"))) {
        *this = *prototype;
        id.flush();
    }
}

bool XDesign_Corner::isToBear() const
{
    return presence == 0 && static_cast<double>(radius) >= kSmallestStrokeLength &&
           static_cast<double>(thickness) >= kSmallestStrokeLength && given;
}

bool XDesign_Corner::operator==(const XDesign_Corner& other) const
{
    return inverted == other.inverted && radius == other.radius && join == other.join && isStrokeEqual(other);
}

void XDesign_Corner::apply(PDFFileC& pdf, float offset, float before, float after) const
{
    if (presence != 0 || static_cast<double>(radius) < kSmallestStrokeLength ||
        static_cast<double>(thickness) < kSmallestStrokeLength)
        return;
    // Moving outward shrinks an inverted corner, whose arc is centred on the corner point, and
    // widens a plain one, whose centre lies inside the box. Radius 10 and offset 2 give 8 or 12;
    // inverted with radius 2 and offset 2 leaves 0, and nothing is drawn.
    const float working = inverted ? radius - offset : radius + offset;
    if (working < kSmallestWorkingRadius)
        return;
    // Must precede the first moveto, since PDF allows no change of the line state while a path is
    // being built.
    applyStroke(pdf, thickness);
    PDFlibAdapter& kit = pdf.getAdapter();
    const float r = radius;
    if (join == XDesign_JoinSquare && !inverted) {
        // Radius 10 and offset 2 give (-2, -10), (-2, 2), (10, 2): the line moves outward, but its
        // ends stay level with the radius.
        kit.moveto(-offset, -r);
        kit.lineto(-offset, offset);
        kit.lineto(r, offset);
    } else if (join == XDesign_JoinSquare) {
        kit.moveto(-before, -working);
        kit.lineto(working, -working);
        kit.lineto(working, after);
    } else if (!inverted) {
        // Clockwise from (-offset, -r) to (r, offset), the same two ends as the plain square
        // shape.
        kit.arcn(r, -r, working, 180, 90);
    } else {
        // The arc runs from (0, -working) to (working, 0), so it ends on the outline itself; these
        // short lines bridge the gap to the outer rim of each side's stroke.
        if (static_cast<double>(before) > kSmallestStrokeLength) {
            kit.moveto(-before, -working);
            kit.lineto(0, -working);
        }
        kit.arc(0, 0, working, 270, 0);
        if (static_cast<double>(after) > kSmallestStrokeLength) {
            kit.moveto(working, 0);
            kit.lineto(working, after);
        }
    }
    kit.stroke();
}

namespace {
// One corner's piece of a clockwise outline, from the current point (x, y) at the radius r.
struct CornerPiece
{
    // Square joins: two line ends, as offsets from the current point in units of r.
    float squareX1, squareY1, squareX2, squareY2;
    // Inverted square joins: the two line ends of the notch, in the same units.
    float notchX1, notchY1, notchX2, notchY2;
    // Round joins: the arc centre as offsets in units of r, and its angles.
    float roundX, roundY, roundFrom, roundTo;
    // Inverted round joins: the centre is the corner point, and the arc runs counterclockwise.
    float invertedX, invertedY, invertedFrom, invertedTo;
};

// Within a row all four shapes end at the same point, (1, 1) for top-left, so the next side can go
// on from there whichever shape was chosen. A changed entry must keep that end point.
constexpr CornerPiece kPieces[4] = {
    // top-left: up the left side, on along the top
    {0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 180, 90, 0, 1, 270, 0},
    // top-right: along the top, down the right side
    {1, 0, 1, -1, 0, -1, 1, -1, 0, -1, 90, 0, 1, 0, 180, 270},
    // bottom-right: down the right side, leftwards along the bottom
    {0, -1, -1, -1, -1, 0, -1, -1, -1, 0, 0, 270, 0, -1, 90, 180},
    // bottom-left: leftwards along the bottom, up the left side
    {-1, 0, -1, 1, 0, 1, -1, 1, 0, 1, 270, 180, -1, 0, 0, 90},
};
} // namespace

// Presence and thickness play no part: an invisible corner still shapes the outline.
void XDesign_Corner::applyPath(PDFFileC& pdf, int corner) const
{
    if (static_cast<double>(radius) < kSmallestStrokeLength)
        return;
    if (corner < 0 || corner > 3)
        return;
    // Read once, before anything is added: both line ends are offsets from this start, while the
    // current point moves on with the first lineto. From (0, 90) with radius 10, a plain square
    // top-left corner goes to (0, 100) and then (10, 100).
    const XDesign_PathPoint at = currentPathPoint(pdf);
    const CornerPiece& piece = kPieces[corner];
    const float r = radius;
    PDFlibAdapter& kit = pdf.getAdapter();
    if (join == XDesign_JoinSquare && !inverted) {
        kit.lineto(at.x + piece.squareX1 * r, at.y + piece.squareY1 * r);
        kit.lineto(at.x + piece.squareX2 * r, at.y + piece.squareY2 * r);
    } else if (join == XDesign_JoinSquare) {
        kit.lineto(at.x + piece.notchX1 * r, at.y + piece.notchY1 * r);
        kit.lineto(at.x + piece.notchX2 * r, at.y + piece.notchY2 * r);
    } else if (!inverted) {
        kit.arcn(at.x + piece.roundX * r, at.y + piece.roundY * r, r, piece.roundFrom, piece.roundTo);
    } else {
        kit.arc(at.x + piece.invertedX * r, at.y + piece.invertedY * r, r, piece.invertedFrom,
                piece.invertedTo);
    }
}
