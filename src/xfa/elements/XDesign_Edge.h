#pragma once
// The "edge" element of a template: a stroke with a line cap and an id. Borders, rectangles,
// lines, arcs and chart parts hold edges; an edge prepares the line state for a caller that strokes
// its own path, strokes one straight side of a border, or adds a straight piece to an outline.
#include "core/StringC.h"
#include "xfa/elements/XDesign_Stroke.h"

class XML_Bit;
class ProtoPointerList;
class PDFFileC;

// Line caps of an edge.
enum XDesign_EdgeCap : int {
    XDesign_CapSquare = 0,
    XDesign_CapButt = 1,
    XDesign_CapRound = 2,
};

class XDesign_Edge : public XDesign_Stroke
{
  public:
    XDesign_Edge() = default;
    XDesign_Edge(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }

    // Not given, solid, visible, square cap and the ini's thickness; colour, id and extras stay.
    void init();
    // Reads an "edge" element on top of the current values; afterwards the edge counts as given.
    // An edge of a legacy (XFT) template has a butt cap unless it names one.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // Visible, of a thickness and given.
    bool isToBear() const;
    // Draw alike: presence, cap, thickness, colour and kind (not given, id or extras).
    bool operator==(const XDesign_Edge& other) const;

    // Dash pattern, stroke colour, line width and cap for a path the caller strokes. The caller
    // checks presence and thickness first: an edge not to be drawn throws -12001 here.
    void applySettings(PDFFileC& pdf) const;
    // Strokes the line from (from, y) to (to, y); nothing for an edge not drawn.
    void apply(PDFFileC& pdf, float from, float to, float y) const;
    // The same with the cap `cap` in place of the edge's own.
    void apply(PDFFileC& pdf, float from, float to, float y, int cap) const;
    // Appends a straight piece of `length` from the current point of the path: side 0 rightwards,
    // 1 downwards, 2 leftwards, 3 upwards (an outline traced clockwise); other sides add nothing.
    void applyPath(PDFFileC& pdf, float length, int side) const;

    int cap = XDesign_CapSquare;
    StringC id;

  private:
    void applySettings(PDFFileC& pdf, int lineCap) const;
};

// The current point of the path under construction, as the kit tracks it.
struct XDesign_PathPoint
{
    float x;
    float y;
};
XDesign_PathPoint currentPathPoint(PDFFileC& pdf);
