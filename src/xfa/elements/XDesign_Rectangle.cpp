/*
 * Builds a rectangle from its element and draws it into a PDF. Reading puts the prototype down
 * first and the element's own values over it, then completes edges and corners. Drawing fills the
 * box, moves it by its hand, then strokes it as one path or side by side, with edges in the order
 * top, right, bottom, left.
 */
#include "xfa/elements/XDesign_Rectangle.h"

#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/BoxFrame.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/ProtoUse.h"

namespace {
constexpr std::array<ElementKeyword, 3> kHandKeywords{{{u"even", 0}, {u"left", 1}, {u"right", 2}}};
constexpr double kSmallest = 0.0001;
} // namespace

void XDesign_Rectangle::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    name = element.attributes.Find(u"name");
    id = element.attributes.Find(u"id");
    applyElementKeyword(kHandKeywords, element.attributes.Find(u"hand"), hand);
    // Runs after the prototype is copied, so a fill colour from there gives way to white unless a
    // fill child sets another.
    fill.color.color = BasicColorC();
    fill.color.color.red = fill.color.color.green = fill.color.color.blue = 255;
    int edgeCount = 0;
    int cornerCount = 0;
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"fill")
            fill.set(child, stack);
        else if (child.name == u"edge" && edgeCount < 4)
            edges[edgeCount++].set(child, stack);
        else if (child.name == u"corner" && cornerCount < 4)
            corners[cornerCount++].set(child, stack);
    }
    box_frame::complete(edges, corners);
}

void XDesign_Rectangle::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Rectangle* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindRectangle, XDESIGN_MISSING("rectangle", "Rectangle"))) {
        *this = *prototype;
        id.flush();
    }
}

void XDesign_Rectangle::apply(PDFFileC& file, float x, float y, float& w, float& h) const
{
    XDesign_Edge top(edges[0]);
    // Slot 0 stands in for each side without an edge of its own, so the copy is marked as given.
    top.given = true;
    const box_frame::Sides sides{{&top, &edges[1], &edges[2], &edges[3]}};
    const bool simple = box_frame::isSimple(sides, corners);
    box_frame::fillOutline(file, fill, sides, corners, simple, x, y, w, h);

    auto half = [&](int side) {
        return (sides[side].given ? sides[side].thickness : sides[0].thickness) / 2;
    };
    // With all edges 2 thick, a box 100 by 50 at (10, 10) becomes 102 by 52 at (9, 9); under hand
    // 2 it becomes 98 by 48 at (11, 11).
    if (hand == 1) {
        x -= half(3);
        y -= half(2);
        w += half(3) + half(1);
        h += half(0) + half(2);
    } else if (hand == 2) {
        x += half(3);
        y += half(2);
        w -= half(3) + half(1);
        h -= half(0) + half(2);
    }

    PDFlibAdapter& kit = file.getAdapter();
    if (simple) {
        if (sides[0].presence != 0 || !(static_cast<double>(sides[0].thickness) > kSmallest))
            return;
        sides[0].applySettings(file);
        kit.rect(x, y, w, h);
        kit.stroke();
        return;
    }
    auto corner = [&](int k) -> const XDesign_Corner& {
        return corners[k % 4].given ? corners[k % 4] : corners[0];
    };
    auto side = [&](int k) -> const XDesign_Edge& { return sides[k].given ? sides[k] : sides[0]; };
    // From the upper-left corner, each round draws along the local x axis, steps to the next
    // corner and turns 90 degrees clockwise. With w 100 and corner radii 5 and 10, the top side
    // runs from 5 to 90.
    kit.translate(x, y + h);
    for (int k = 0; k < 4; ++k) {
        const float length = k % 2 == 0 ? w : h;
        corner(k).apply(file, 0, 0, 0);
        side(k).apply(file, corner(k).radius, length - corner(k + 1).radius, 0);
        kit.translate(length, 0);
        kit.rotate(-90);
    }
    // Four quarter turns and the steps w, h, w, h end at the start, so one translation restores
    // the axes.
    kit.translate(-x, -(y + h));
}
