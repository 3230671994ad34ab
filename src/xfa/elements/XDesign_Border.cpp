/*
 * Reads a template border and paints it around a box. Reading copies the prototype first, lays
 * attributes and child elements over it, and completes the edges and corners last. Drawing asks
 * the cached isToBear(), fills the outline, and then takes one of three ways: the fixed
 * three-dimensional frame, one stroked rectangle, or side by side with the corners. Edge 0 is the
 * top one and the count goes clockwise; corner k sits where side k begins, so corner 0 is the
 * upper left.
 */
#include "xfa/elements/XDesign_Border.h"

#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/BoxFrame.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/ProtoUse.h"

#include <optional>

namespace {
constexpr std::array<ElementKeyword, 3> kHandKeywords{
    {{u"even", XDesign_HandEven}, {u"left", XDesign_HandLeft}, {u"right", XDesign_HandRight}}};

// A top edge no thicker than this is not stroked as a rectangle.
constexpr double kSmallest = 0.0001;
// Below this a next corner counts as square, and a side runs on over the next side's band.
constexpr float kSquareCorner = 0.00001f;

// The fixed frame of the three-dimensional styles: two bands of lines, 0.18 wide, in four colours.
struct FrameColours
{
    int innerTopLeft[3];
    int innerBottomRight[3]; // red -1: not drawn
    int outerTopLeft[3];
    int outerBottomRight[3];
};

constexpr FrameColours kLowered{{64, 64, 64}, {255, 255, 255}, {128, 128, 128}, {212, 208, 200}};
constexpr FrameColours kRaised{{255, 255, 255}, {64, 64, 64}, {212, 208, 200}, {128, 128, 128}};
constexpr FrameColours kEtched{{255, 255, 255}, {-1, 0, 0}, {128, 128, 128}, {128, 128, 128}};
constexpr FrameColours kEmbossed{{64, 64, 64}, {128, 128, 128}, {128, 128, 128}, {64, 64, 64}};

// The range test relies on the four three-dimensional styles having adjacent values, from lowered
// to embossed.
bool isThreeDimensional(int stroke)
{
    return stroke >= XDesign_StrokeLowered && stroke <= XDesign_StrokeEmbossed;
}

// Assigning a fresh colour first also returns the members other than the three channels to their
// defaults.
void whiteFillColour(XDesign_Fill& fill)
{
    fill.color.color = BasicColorC();
    fill.color.color.red = fill.color.color.green = fill.color.color.blue = 255;
}
} // namespace

// Edges, corners and fill stay as they are; state 0 makes the next isToBear() work out its answer
// again.
void XDesign_Border::init()
{
    hand = XDesign_HandEven;
    presence = 0;
    toBearState = 0;
}

void XDesign_Border::set(XML_Bit& element, ProtoPointerList& stack)
{
    element.KillFillTextBits(true);
    element.KillPI(true);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    applyElementKeyword(kPresenceKeywords, element.attributes.Find(u"presence"), presence);
    applyElementKeyword(kHandKeywords, element.attributes.Find(u"hand"), hand);
    // The colour starts from white on each read, also after a prototype was copied in; the rest of
    // the fill stays. It must come before the loop, where a "fill" child sets its own colour.
    whiteFillColour(fill);
    bool fillRead = false;
    bool marginRead = false;
    int edgeCount = 0;
    int cornerCount = 0;
    // The first "fill" and the first "margin" count, later ones are skipped. Edges and corners
    // take their places in document order, so the second "edge" is the right side and a fifth is
    // ignored.
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"fill" && !fillRead) {
            fill.set(child, stack);
            fillRead = true;
        } else if (child.name == u"margin" && !marginRead) {
            margin.set(child, stack);
            marginRead = true;
        } else if (child.name == u"edge") {
            if (edgeCount < 4)
                edges[edgeCount].set(child, stack);
            ++edgeCount;
        } else if (child.name == u"corner") {
            if (cornerCount < 4)
                corners[cornerCount].set(child, stack);
            ++cornerCount;
        } else if (child.name == u"extras") {
            readExtrasOfElement(extras, element, stack);
        }
    }
    box_frame::complete(edges, corners);
}

void XDesign_Border::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Border* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindBorder, XDESIGN_MISSING("border", "Border"))) {
        *this = *prototype;
        id.flush();
    }
}

bool XDesign_Border::isToBear() const
{
    // The answer is worked out on the first call, so fill, edges and corners should be final by
    // then. A visible border with fill type none and just corner 2 given yields state 1. The
    // `given` flag alone decides for edges and corners, whatever their thickness or own presence.
    if (toBearState == 0) {
        bool bear = false;
        if (presence == 0) {
            bear = fill.presence == 0 && fill.fillType != XDesign_FillNone;
            for (int k = 0; k < 4 && !bear; ++k)
                bear = edges[k].given || corners[k].given;
        }
        toBearState = bear ? 1 : 2;
    }
    return toBearState == 1;
}

void XDesign_Border::apply(PDFFileC& file, float x, float y, float w, float h) const
{
    if (!isToBear())
        return;
    // A border of only a fill, or only corners, still strokes its top edge with the defaults. An
    // edge that was given is drawn as it is: the copy, with its texts, is made only for the rest.
    std::optional<XDesign_Edge> defaultTop;
    // `sides` below holds addresses, so the optional is declared at function level: the substitute
    // top edge has to live until the last drawing call.
    if (!edges[0].given) {
        defaultTop.emplace(edges[0]);
        defaultTop->given = true;
    }
    const XDesign_Edge& top = defaultTop ? *defaultTop : edges[0];
    const box_frame::Sides sides{{&top, &edges[1], &edges[2], &edges[3]}};
    // The top edge's stroke alone chooses the three-dimensional frame for the whole box; the other
    // sides are then not compared at all.
    const bool threeDimensional = isThreeDimensional(sides[0].stroke);
    const bool simple = threeDimensional || box_frame::isSimple(sides, corners);
    // The fill goes first, so that the strokes lie on top of it.
    box_frame::fillOutline(file, fill, sides, corners, simple, x, y, w, h);
    if (threeDimensional)
        applyThreeDimensional(file, sides[0].stroke, x, y, w, h);
    else if (simple)
        applySimple(file, sides[0], x, y, w, h);
    else
        applySides(file, sides, x, y, w, h);
}

void XDesign_Border::applyThreeDimensional(PDFFileC& file, int style, float x, float y, float w,
                                           float h) const
{
    // Both bands are 0.18 wide, with centres 0.27 and 0.09 inside the box. For a box starting at x
    // = 10 the inner left line covers 10.18 to 10.36 and the outer one 10 to 10.18, so they meet
    // without a gap. Changing the width means changing both distances.
    file.setlinewidth(0.18f);
    file.setlinecap(0);
    const FrameColours& colours = style == XDesign_StrokeLowered  ? kLowered
                                  : style == XDesign_StrokeRaised ? kRaised
                                  : style == XDesign_StrokeEtched ? kEtched
                                                                  : kEmbossed;
    PDFlibAdapter& kit = file.getAdapter();
    // Each line is a path of its own, stroked at once, so the colour may change before the next.
    auto line = [&](double x0, double y0, double x1, double y1) {
        kit.moveto(x0, y0);
        kit.lineto(x1, y1);
        kit.stroke();
    };
    auto colour = [&](const int(&rgb)[3]) {
        XDesign_Color c;
        c.color.red = rgb[0], c.color.green = rgb[1], c.color.blue = rgb[2];
        c.applyStroke(file);
    };
    // `o` is the distance of the line centres from the box outline. The lower right half is drawn
    // second and so covers the upper left half where the two cross.
    auto band = [&](const int(&topLeft)[3], const int(&bottomRight)[3], double o) {
        colour(topLeft);
        line(x + o, y, x + o, y + h);
        line(x, y + h - o, x + w, y + h - o);
        // In the tables above only the etched style stops here, leaving its inner band with just
        // the left and top lines.
        if (bottomRight[0] < 0)
            return;
        colour(bottomRight);
        line(x + w - o, y + h, x + w - o, y);
        line(x + w, y + o, x, y + o);
    };
    band(colours.innerTopLeft, colours.innerBottomRight, 0.27);
    // The outer band always has both halves.
    colour(colours.outerTopLeft);
    line(x + 0.09, y, x + 0.09, y + h);
    line(x, y + h - 0.09, x + w, y + h - 0.09);
    colour(colours.outerBottomRight);
    line(x + w - 0.09, y + h, x + w - 0.09, y);
    line(x + w, y + 0.09, x, y + 0.09);
}

void XDesign_Border::applySimple(PDFFileC& file, const XDesign_Edge& top, float x, float y, float w,
                                 float h) const
{
    // Written as a negated comparison, so that a thickness that is not a number is turned away
    // too.
    if (!(static_cast<double>(top.thickness) > kSmallest) || top.presence != 0)
        return;
    // Shifts the rectangle by half the line width, so that the stroke lies wholly outside or
    // inside. With thickness 2 and hand left, d is 1: a box at (10, 10) of 100 by 50 is stroked as
    // (9, 9) of 102 by 52, and the line's inner rim falls on the outline.
    const float d = hand == XDesign_HandLeft    ? top.thickness / 2
                    : hand == XDesign_HandRight ? -top.thickness / 2
                                                : 0;
    // The settings have to precede the rectangle, since PDF allows no graphics state changes
    // between building a path and painting it.
    top.applySettings(file);
    PDFlibAdapter& kit = file.getAdapter();
    kit.rect(x - d, y - d, w + 2 * d, h + 2 * d);
    kit.stroke();
}

void XDesign_Border::applySides(PDFFileC& file, const box_frame::Sides& sides, float x, float y, float w, float h) const
{
    PDFlibAdapter& kit = file.getAdapter();
    // The origin moves to the upper left corner of the box. From there each side is drawn as if it
    // were the top one, running along the positive x axis with the outside above it.
    kit.translate(x, y + h);
    for (int k = 0; k < 4; ++k) {
        // p is the side before and q the one after: for the top side, k = 0, these are 3 (left)
        // and 1 (right). Corner k joins sides p and k, corner q ends side k.
        const int p = (k + 3) % 4;
        const int q = (k + 1) % 4;
        const float length = k % 2 == 0 ? w : h;
        const float tk = sides[k].thickness;
        const float tp = sides[p].thickness;
        const float tq = sides[q].thickness;
        const float ck = corners[k].thickness;
        const float rk = corners[k].radius;
        const float rq = corners[q].radius;
        if (sides[k].isToBear() || corners[k].isToBear()) {
            // The two thicknesses handed over are the parts of the neighbouring bands that lie
            // outside the outline: all for left, none for right, half for even.
            if (corners[k].isToBear()) {
                if (hand == XDesign_HandLeft)
                    corners[k].apply(file, ck / 2, tp, tk);
                else if (hand == XDesign_HandRight)
                    corners[k].apply(file, -ck / 2, 0, 0);
                else
                    corners[k].apply(file, 0, tp / 2, tk / 2);
            }
            if (sides[k].isToBear()) {
                float offset = 0;
                float extension = 0;
                if (hand == XDesign_HandLeft) {
                    offset = tk / 2;
                    // With a square next corner the side must also cover the square where the two
                    // bands cross. For hand even, w = 100, tq = 4 and no radii, the top side runs
                    // from 0 to 102; with a next radius of 10 it stops at 90. Hand right needs no
                    // extension, as its bands stay within the box.
                    extension = rq < kSquareCorner ? tq : 0;
                } else if (hand == XDesign_HandRight) {
                    offset = -tk / 2;
                } else {
                    extension = rq < kSquareCorner ? tq / 2 : 0;
                }
                // Sides meet butt to butt; the corners and the extensions close the frame.
                sides[k].apply(file, rk, length - rq + extension, offset, XDesign_CapButt);
            }
        }
        // Moves to the end of this side and turns clockwise. This has to happen for undrawn sides
        // too, or the following ones would land in the wrong place.
        kit.translate(length, 0);
        kit.rotate(-90);
    }
    // Four moves (w, h, w, h) and four quarter turns lead back to the starting corner and
    // direction, so undoing the first translation restores the coordinate system. Leaving the loop
    // early would break this.
    kit.translate(-x, -(y + h));
}
