#pragma once
// The drawing conventions every drawing and measuring operation of the page rendering shares.
// Lengths are points; design places are top-down within the parent's content box; origins are
// the PDF positions (y upwards) of the lower-left corner of the box drawn; an operation returns
// its extent, the lower-right corner of its outer box in the parent's top-down coordinates, (0, 0)
// when nothing is drawn. In simulation mode nothing is written to the PDF but the extent is the
// same as in drawing mode.
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_Place.h"

class BVFieldList;
class StringC;

// The program-wide empty objects passed where a caller has nothing to give: an empty field list
// and an empty text. (The association list that never records is NIX_FCAL.)
extern BVFieldList EmptyBVFieldList;
extern const StringC OPDFNIXs;

// The kinds whose value is laid out and drawn as paragraphs.
inline bool isTextKind(int kind)
{
    return kind == XDesign_KindTextDraw || kind == XDesign_KindRichTextDraw || kind == XDesign_KindDateTimeField ||
           kind == XDesign_KindNumericField || kind == XDesign_KindTextField;
}

// The origin of a child at the top-down place (x, y) with the given height, in a parent content box
// of height `parentHeight` whose lower-left corner is `parentOrigin`.
inline XDesign_Point childOrigin(const XDesign_Point& parentOrigin, float parentHeight, float x, float y,
                                 float height)
{
    return {parentOrigin.x + x, parentOrigin.y + parentHeight - y - height};
}

// The colours of the debug frames.
struct DebugFrameColour
{
    float red, green, blue;
};
inline constexpr DebugFrameColour kDebugDrawFieldColour{1.0f, 0.5f, 0.25f};
inline constexpr DebugFrameColour kDebugSubformColour{0.5f, 0.75f, 0.5f};
inline constexpr DebugFrameColour kDebugContentAreaColour{0.25f, 0.5f, 1.0f};
