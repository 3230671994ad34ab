#pragma once
// The "fill" element of a template: the paint of an area, of one of five kinds, with its own
// colour (the solid colour, the start of a gradient, the background under hatching or stipples).
// Every kind part is held whatever the kind; only the one `fillType` names is drawn. The fill also
// carries the name under which its shading or pattern is cached in the output file.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Color.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Linear.h"
#include "xfa/elements/XDesign_Pattern.h"
#include "xfa/elements/XDesign_Radial.h"
#include "xfa/elements/XDesign_Solid.h"
#include "xfa/elements/XDesign_Stipple.h"

class XML_Bit;
class ProtoPointerList;
class PDFFileC;

// Fill kinds.
enum XDesign_FillType : int {
    XDesign_FillNone = 0,
    XDesign_FillLinear = 1,
    XDesign_FillPattern = 2,
    XDesign_FillRadial = 3,
    XDesign_FillSolid = 4,
    XDesign_FillStipple = 5,
};

class XDesign_Fill
{
  public:
    XDesign_Fill() = default;
    XDesign_Fill(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void init()
    {
        presence = 0;
        fillType = XDesign_FillNone;
    }
    // Reads a "fill" element on top of the current values. The last kind child decides the kind,
    // solid when there is none; the pattern name is rebuilt for every kind but solid.
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);

    // Makes the fill the current fill paint of `file` for the rectangle (x, y, width, height) in the
    // page's current user space: a colour, or a shading or uncoloured tiling pattern built once per
    // file. The caller fills its path afterwards. Gradients of two colour spaces throw -12004
    // (linear) or -12005 (radial); hatch and stipple sizes below 0.0001 throw -12001.
    void apply(PDFFileC& file, float x, float y, float width, float height) const;
    // Hatches and stipples drawn as a pattern lie over the fill's own colour: that colour becomes the
    // current fill colour for the background; other kinds set nothing.
    void applyBackround(PDFFileC& file) const;
    // The fill's own colour as the current fill colour, whatever the kind (text colour).
    void applyForFont(PDFFileC& file) const;
    // Whether a caller paints the background (applyBackround and a fill) before apply: for hatches,
    // and for stipples that are drawn as a pattern rather than as one mixed colour.
    bool paintsBackgroundFirst() const;

    // Gradients are named by kind, direction and both colours; hatching and stipples are uncoloured
    // patterns, named without colours so that one serves every colour.
    StringC patternName;
    StringC id;
    XDesign_Color color;
    int fillType = XDesign_FillNone;
    XDesign_Linear linear;
    XDesign_Pattern pattern;
    XDesign_Radial radial;
    XDesign_Solid solid;
    XDesign_Stipple stipple;
    ListT<XDesign_Extras> extras{4};
    // 0 visible, 1 invisible, 2 hidden; the owners draw a fill only while it is visible.
    int presence = 0;

  private:
    void readKinds(XML_Bit& element, ProtoPointerList& stack);
    // The name of the kind with its type or rate and, for gradients, both colours.
    StringC kindName() const;
    void readExtras(XML_Bit& element, ProtoPointerList& stack);
    // The one colour a stipple is drawn as while the settings ask for mixed colours; false when its
    // two colours do not mix (different spaces, or Lab).
    bool mixedStippleColor(XDesign_Color& mixed) const;
    int buildPaint(PDFFileC& file, float x, float y, float width, float height, const double (&ctm)[6]) const;
};
