#pragma once
// The "border" element of a template: the frame and background of a draw or field, a sub-form, a
// text edit and a chart legend. It holds a fill, a margin, four edges, four corners and extras,
// and draws itself around a box: the fill of its outline (rounded or inverted corners included),
// then either one stroked rectangle, each side with its corners, or the fixed frame of the
// three-dimensional styles. Rich-text paragraphs build one from their "borderStyle".
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Corner.h"
#include "xfa/elements/XDesign_Edge.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Fill.h"
#include "xfa/elements/XDesign_KeepMargin.h"

class XML_Bit;
class ProtoPointerList;
class PDFFileC;
namespace box_frame {
struct Sides;
}

// Where strokes lie relative to the box outline.
enum XDesign_Hand : int {
    XDesign_HandEven = 0,  // centred on it
    XDesign_HandLeft = 1,  // outside
    XDesign_HandRight = 2, // inside
};

class XDesign_Border
{
  public:
    XDesign_Border() = default;
    XDesign_Border(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }

    // Hand, presence and the cached drawing answer back to their defaults.
    void init();
    // Reads a "border" element on top of the current values and completes its edges and corners.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // Sets fill, edges and corners from "name:value;..." style pairs of rich text.
    void setFromHTMLAttribute(const StringC& style);

    // Whether drawing would put anything on the page; answered once and kept.
    bool isToBear() const;
    // Draws the border around the box (x, y, w, h), (x, y) its lower-left corner. The box comes as
    // numbers: the chart renderers, below the template model, draw borders too.
    void apply(PDFFileC& file, float x, float y, float w, float h) const;

    StringC id;
    XDesign_Fill fill;
    XDesign_Margin margin;
    XDesign_Edge edges[4];
    XDesign_Corner corners[4];
    ListT<XDesign_Extras> extras{4};
    int hand = XDesign_HandEven;
    // 0 visible, 1 invisible, 2 hidden
    int presence = 0;
    // 0 not yet known, 1 something to draw, 2 nothing to draw
    mutable unsigned toBearState = 0;

  private:
    void applyThreeDimensional(PDFFileC& file, int style, float x, float y, float w, float h) const;
    void applySimple(PDFFileC& file, const XDesign_Edge& top, float x, float y, float w, float h) const;
    void applySides(PDFFileC& file, const box_frame::Sides& sides, float x, float y, float w, float h) const;
};
