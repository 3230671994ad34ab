/*
 * Reads an arc element and draws it as a filled and stroked circle or ellipse segment. Reading
 * lays a prototype under the element's own attributes and children. Drawing fits the curve into
 * the given box, fills it on the box's own size, then strokes it on a curve that `hand` may move
 * outwards or inwards. The line state is reset before and after, so neither step depends on what
 * was drawn earlier.
 */
#include "xfa/elements/XDesign_Arc.h"

#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFFileColorsC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/ProtoUse.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr std::array<ElementKeyword, 3> kHandKeywords{{{u"even", 0}, {u"left", 1}, {u"right", 2}}};
constexpr double kSmallest = 0.0001;
constexpr float kSquareBox = 0.001f;
constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// The counter-clockwise turn from one direction to another, as the kit's arc takes it: a multiple
// of 360 ahead is a full turn, one behind none.
double turnOf(double from, double to)
{
    // From 90 to 0 gives -90, which becomes 270; from 0 to 720 leaves no remainder and becomes
    // 360; from 0 to -360 becomes 0.
    double d = to - from;
    if (d < 0)
        d -= 360.0 * std::floor(d / 360.0);
    else if (d > 360) {
        d = std::fmod(d, 360.0);
        if (d == 0)
            d = 360;
    }
    return d;
}

// An ellipse segment around (cx, cy) from the direction `from` counter-clockwise to `to`: a move
// to its start, then end-point arcs of at most a quarter turn each, which the kit draws on the
// short, counter-clockwise side.
void addEllipse(PDFlibAdapter& kit, float cx, float cy, float rx, float ry, float from, float to)
{
    auto point = [&](double degrees, double& px, double& py) {
        // The angle is the ellipse's parameter, not the direction seen from the centre: 45 degrees
        // with radii 50 and 20 gives the offset (35.4, 14.1).
        const float radians = static_cast<float>(degrees) * kRadiansPerDegree;
        px = cx + rx * std::cos(radians);
        py = cy + ry * std::sin(radians);
    };
    double px = 0, py = 0;
    point(from, px, py);
    kit.moveto(px, py);
    const double turn = turnOf(from, to);
    // A turn of 100 degrees makes two pieces of 50, a full turn four of 90. A full turn needs the
    // split, as an end-point arc that ends where it starts has no extent. A turn of 0 leaves just
    // the move.
    const int pieces = static_cast<int>(std::ceil(turn / 90.0));
    for (int i = 1; i <= pieces; ++i) {
        // Each end is computed from the start direction, so rounding does not add up from piece to
        // piece.
        point(from + turn * i / pieces, px, py);
        kit.elliptical_arc(px, py, rx, ry, u"");
    }
}

void resetLineState(PDFFileC& file)
{
    file.undefine_color(FST_FILLSTROKE);
    file.setlinewidth(-1);
    file.setlinecap(-1);
}
} // namespace

void XDesign_Arc::init()
{
    circular = false;
    startAngle = 0;
    sweepAngle = 360;
    hand = 0;
}

void XDesign_Arc::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    name = element.attributes.Find(u"name");
    id = element.attributes.Find(u"id");
    applyElementKeyword(kHandKeywords, element.attributes.Find(u"hand"), hand);
    startAngle = element.attributes.Find(u"startAngle").to_float();
    // Without the attribute the sweep keeps its default or the prototype's value, whereas the
    // start angle above is replaced in either case.
    if (const StringC& sweep = element.attributes.Find(u"sweepAngle"); sweep.length() > 0)
        sweepAngle = sweep.to_float();
    const StringC& round = element.attributes.Find(u"circular");
    if (round == u"0")
        circular = false;
    else if (round == u"1")
        circular = true;
    // Sets the fill colour to white before the children are read, also over a prototype's colour;
    // a "fill" child is then read on top.
    fill.color.color = BasicColorC();
    fill.color.color.red = fill.color.color.green = fill.color.color.blue = 255;
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"edge")
            edge.set(child, stack);
        else if (child.name == u"fill")
            fill.set(child, stack);
    }
}

void XDesign_Arc::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Arc* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindArc, XDESIGN_MISSING("arc", "Arc"))) {
        *this = *prototype;
        id.flush();
    }
}

void XDesign_Arc::apply(PDFFileC& file, float x, float y, float w, float h, int hAlign, int vAlign) const
{
    resetLineState(file);
    // Works on a copy, as this method is const and the edge has to count as given.
    XDesign_Edge stroke(edge);
    stroke.given = true;
    const float thickness = stroke.thickness;
    // A box whose sides differ by less than 0.001 is drawn as a circle even without `circular`.
    const bool circle = circular || std::fabs(h - w) < kSquareBox;
    const bool filled = fill.presence == 0 && fill.fillType != XDesign_FillNone;
    const bool stroked = stroke.presence == 0 && static_cast<double>(thickness) > kSmallest;
    PDFlibAdapter& kit = file.getAdapter();

    // The circle takes the shorter side. In a box 100 wide and 40 high the radius is 20, and the
    // centre lies 20, 80 or 50 from the left for left, right and any other alignment.
    const float radius = 0.5f * std::min(w, h);
    const float cx = circle ? (hAlign == 0   ? x + radius
                               : hAlign == 2 ? x + w - radius
                                             : x + w / 2)
                            : x + w / 2;
    // The y axis points up, so top alignment (0) measures from y + h.
    const float cy = circle ? (vAlign == 0   ? y + h - radius
                               : vAlign == 2 ? y + radius
                                             : y + h / 2)
                            : y + h / 2;
    auto addCurve = [&](float grow) {
        if (circle)
            kit.arc(cx, cy, radius + grow, startAngle, sweepAngle);
        else
            addEllipse(kit, cx, cy, w / 2 + grow, h / 2 + grow, startAngle, sweepAngle);
    };

    if (filled) {
        file.setlinewidth(static_cast<float>(kSmallest));
        if (fill.paintsBackgroundFirst()) {
            fill.applyBackround(file);
            addCurve(0);
            kit.fill();
        }
        // Colour is set before the path is begun, since PDF allows no colour change between
        // building a path and painting it.
        fill.apply(file, x, y, w, h);
        addCurve(0);
        kit.fill();
    }
    if (stroked) {
        stroke.applySettings(file);
        // A stroke lies half on each side of its curve. With a thickness of 2, "left" adds 1 to
        // the radius and the stroke lies wholly outside the shape, "right" takes 1 off and keeps
        // it inside, and "even" straddles the outline.
        float grow = hand == 1 ? thickness / 2 : hand == 2 ? -thickness / 2 : 0;
        // With radius 3 and thickness 8 the inward shift would give a radius of -1; the small
        // margin also rules out a radius of practically 0.
        if (circle && hand == 2 && !(radius > thickness / 2 + 0.000001f)) {
            // The stroke would reach the centre: the curve keeps its radius.
            grow = 0;
            SysLog.Log(StringC(u"Fallback: radius negativ or less then supported"), StringC(), StringC(),
                       StringC(), StringC());
            SysLog.Log(StringC(u"*Problem with element at:h:%1%, w:%2%"), StringC(h), StringC(w), StringC(),
                       StringC());
            SysLog.Log(StringC(u"\tRefPoint:x:%1%, y:%2%"), StringC(x), StringC(y), StringC(), StringC());
        }
        // Arcs always end with butt caps.
        kit.set_graphics_option(u"linecap=butt");
        addCurve(grow);
        kit.stroke();
    }
    resetLineState(file);
}
