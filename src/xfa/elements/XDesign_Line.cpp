/*
 * Reads a line graphic and strokes it into a PDF. set() layers the element's own words and edge
 * over a copied prototype. apply() picks the start and end corners from the slope, moves both
 * sideways by half the thickness when the hand is not even, and then strokes the single segment
 * with the edge's settings.
 */
#include "xfa/elements/XDesign_Line.h"

#include "core/XML_Bit.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/ProtoUse.h"

#include <cmath>

namespace {
constexpr std::array<ElementKeyword, 3> kHandKeywords{{{u"even", 0}, {u"left", 1}, {u"right", 2}}};
constexpr std::array<ElementKeyword, 2> kSlopeKeywords{{{u"\\", 0}, {u"/", 1}}};
constexpr double kThinnest = 0.00001;
constexpr float kFlat = 0.0001f;
} // namespace

void XDesign_Line::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const StringC& use = element.attributes.Find(u"use");
    if (use.length() > 0)
        dissolveUse(use, stack);
    name = element.attributes.Find(u"name");
    id = element.attributes.Find(u"id");
    applyElementKeyword(kHandKeywords, element.attributes.Find(u"hand"), hand);
    applyElementKeyword(kSlopeKeywords, element.attributes.Find(u"slope"), slope);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind == XML_KindElement && child.name == u"edge")
            edge.set(child, stack);
    }
}

void XDesign_Line::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Line* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindLine, XDESIGN_MISSING("line", "Line"))) {
        *this = *prototype;
        id.flush();
    }
}

void XDesign_Line::apply(PDFFileC& file, float x, float y, float w, float h) const
{
    // An edge with a nonzero presence, or one with practically no thickness, draws nothing and
    // leaves the file's settings untouched.
    if (edge.presence != 0 || static_cast<double>(edge.thickness) < kThinnest)
        return;
    // PDF does not allow graphics state changes between building a path and painting it, so the
    // settings come before moveto.
    edge.applySettings(file);
    const bool rising = slope == 1;
    float x0 = 0, y0 = rising ? 0 : h;
    float x1 = w, y1 = rising ? h : 0;
    if (hand != 0) {
        const bool left = hand == 1;
        const float t = edge.thickness / 2;
        float dx = 0, dy = 0;
        // Without height the path runs from left to right whatever the slope, so its left side is
        // up.
        if (h < kFlat) {
            dy = left ? t : -t;
        } else if (w < kFlat) {
            dx = left ? t : -t;
        } else {
            // Beside the path, on the left or right of its direction from start to end.
            const float k =
                static_cast<float>(t / std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
            // For w 3, h 4 and thickness 10, t is 5 and k is 5 / 5 = 1, so across is 4 and up is
            // 3. A rising line with left hand moves by (-4, 3), a falling one by (4, 3).
            const float across = h * k;
            const float up = w * k;
            dy = left ? up : -up;
            dx = (left == rising) ? -across : across;
        }
        x0 += dx, x1 += dx, y0 += dy, y1 += dy;
    }
    PDFlibAdapter& kit = file.getAdapter();
    kit.moveto(x + x0, y + y0);
    kit.lineto(x + x1, y + y1);
    kit.stroke();
}
