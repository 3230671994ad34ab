/*
 * Reads an edge from its element and turns it into line state, a stroked line or a piece of an
 * outline. applySettings only prepares the state for a path the caller strokes; apply does that
 * and strokes a horizontal line as well. applyPath leaves the line state alone and continues the
 * caller's path from its current point, which currentPathPoint also supplies to the corners.
 */
#include "xfa/elements/XDesign_Edge.h"

#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/ProtoUse.h"

namespace {
constexpr std::array<ElementKeyword, 3> kCapKeywords{
    {{u"square", XDesign_CapSquare}, {u"butt", XDesign_CapButt}, {u"round", XDesign_CapRound}}};

// The output file's line caps: 0 butt, 1 round, 2 projecting.
int fileLineCap(int cap)
{
    // The two numberings differ, so a cap must not be handed on as it is: square is 0 here but 2
    // in the file, butt 1 becomes 0, round 2 becomes 1. An unknown value counts as square.
    switch (cap) {
    case XDesign_CapButt:
        return 0;
    case XDesign_CapRound:
        return 1;
    default:
        return 2;
    }
}

// A width the stroke refuses, for an edge that is not to be drawn.
constexpr float kNoWidth = 0.000001f;
} // namespace

XDesign_PathPoint currentPathPoint(PDFFileC& pdf)
{
    PDFlibAdapter& kit = pdf.getAdapter();
    return {static_cast<float>(kit.get_option(u"currentx", u"")),
            static_cast<float>(kit.get_option(u"currenty", u""))};
}

void XDesign_Edge::init()
{
    given = false;
    cap = XDesign_CapSquare;
    stroke = XDesign_StrokeSolid;
    presence = 0;
    thickness = defaultThickness();
}

void XDesign_Edge::set(XML_Bit& element, ProtoPointerList& stack)
{
    element.KillFillTextBits(true);
    element.KillPI(true);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    // Comes after the prototype and before the own attribute, so in a legacy template it also
    // replaces an inherited cap, and only a cap named on the edge itself overrides it.
    if (!stack.isXDP)
        cap = XDesign_CapButt;
    readPresence(element.attributes.Find(u"presence"));
    applyElementKeyword(kCapKeywords, element.attributes.Find(u"cap"), cap);
    readStroke(element.attributes.Find(u"stroke"));
    readLength(element.attributes.Find(u"thickness"), thickness);
    readChildren(element, stack);
    given = true;
}

void XDesign_Edge::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Edge* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindEdge, XDESIGN_MISSING("edge", "Edge"))) {
        *this = *prototype;
        // The id names the prototype, not the edge that uses it.
        id.flush();
    }
}

bool XDesign_Edge::isToBear() const
{
    return presence == 0 && static_cast<double>(thickness) >= kSmallestStrokeLength && given;
}

bool XDesign_Edge::operator==(const XDesign_Edge& other) const
{
    return cap == other.cap && isStrokeEqual(other);
}

void XDesign_Edge::applySettings(PDFFileC& pdf) const { applySettings(pdf, cap); }

void XDesign_Edge::applySettings(PDFFileC& pdf, int lineCap) const
{
    const bool drawn = presence == 0 && static_cast<double>(thickness) >= kSmallestStrokeLength;
    applyStroke(pdf, drawn ? thickness : kNoWidth);
    pdf.setlinecap(fileLineCap(lineCap));
}

void XDesign_Edge::apply(PDFFileC& pdf, float from, float to, float y) const { apply(pdf, from, to, y, cap); }

void XDesign_Edge::apply(PDFFileC& pdf, float from, float to, float y, int lineCap) const
{
    // Tested before applySettings, which would hand the refused width to the stroke instead of
    // skipping quietly.
    if (presence != 0 || static_cast<double>(thickness) < kSmallestStrokeLength)
        return;
    applySettings(pdf, lineCap);
    PDFlibAdapter& kit = pdf.getAdapter();
    kit.moveto(from, y);
    kit.lineto(to, y);
    kit.stroke();
}

void XDesign_Edge::applyPath(PDFFileC& pdf, float length, int side) const
{
    // Presence is not tested, so an invisible edge still keeps the outline connected. On a box 100
    // wide and high with radius 10, the top-left corner ends at (10, 100); side 0 with length 80
    // leads to (90, 100), where the top-right corner begins.
    const XDesign_PathPoint at = currentPathPoint(pdf);
    float x = at.x;
    float y = at.y;
    switch (side) {
    case 0:
        x += length;
        break;
    case 1:
        y -= length;
        break;
    case 2:
        x -= length;
        break;
    case 3:
        y += length;
        break;
    default:
        return;
    }
    pdf.getAdapter().lineto(x, y);
}
