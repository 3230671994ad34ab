#pragma once
// The stroke part that edges and corners share: whether the element was given, its thickness,
// colour, stroke kind and presence, and its extras. It turns itself into the line state of the
// output file (dash pattern, stroke colour, line width) and compares with another stroke.
#include "core/ListT.h"
#include "xfa/elements/XDesign_Color.h"
#include "xfa/elements/XDesign_Extras.h"

class PDFFileC;

// Stroke kinds. The three-dimensional kinds are drawn by borders with their own colours and
// widths; everyone else strokes them as plain lines and leaves the dash pattern as it is.
enum XDesign_StrokeKind : int {
    XDesign_StrokeSolid = 0,
    XDesign_StrokeDashed = 1,
    XDesign_StrokeDotted = 2,
    XDesign_StrokeLowered = 3,
    XDesign_StrokeRaised = 4,
    XDesign_StrokeEtched = 5,
    XDesign_StrokeEmbossed = 6,
    XDesign_StrokeDashDot = 7,
    XDesign_StrokeDashDotDot = 8,
};

class XDesign_Stroke
{
  public:
    // Not given, the ini's stroke thickness, black, solid, visible, no extras.
    XDesign_Stroke();

    // Dash pattern for the kind and `width`, the colour as stroke colour, then the line width.
    // A width below 0.0001 throws EventLogExceptionC -12001 after the pattern and colour are set.
    void applyStroke(PDFFileC& pdf, float width) const;
    // Whether the two strokes draw alike: presence, thickness, colour and kind.
    bool isStrokeEqual(const XDesign_Stroke& other) const;

    bool given = false;
    float thickness;
    XDesign_Color color;
    int stroke = XDesign_StrokeSolid;
    // 0 visible, 1 invisible, 2 hidden
    int presence = 0;
    ListT<XDesign_Extras> extras{4};

  protected:
    // The stroke thickness of the PDF settings.
    static float defaultThickness();
    // Reads "presence" and "stroke"; the keyword tables are the stroke part's.
    void readPresence(const StringC& value);
    void readStroke(const StringC& value);
    // Reads the element's "color" children into the colour and its "extras" children into the
    // extras, both in document order.
    void readChildren(XML_Bit& element, ProtoPointerList& stack);
    // A length attribute in points, a bare number in inches; `length` keeps its value when empty.
    static void readLength(const StringC& value, float& length);
};

// Below this a thickness, width or radius counts as none.
inline constexpr double kSmallestStrokeLength = 0.0001;
