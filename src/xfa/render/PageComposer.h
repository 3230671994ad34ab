#pragma once
// The page composer: one output page drawn from its page design (debug bookmarks, overlay
// designs, rotation and gutter shift, the page's own content, its content areas), and the overlay
// designs (design elements) of a page or of a placed sub-form.
//
// Coordinates: design places are top-down within the parent's content box, origins are PDF
// positions (y upwards) of the lower-left corner of the box drawn.
#include "core/ListT.h"

class BVDocPage;
class BVFieldList;
class DesignElementList;
class PDFFileC;
class StringC;
class TP_ResourceResultC;
class XDesign_PageSubform;
class XDesign_Point;

// Composes one page. `design` is the page's design-element text, `frontPage` the front-page text
// ("1" on the front of a sheet, "0" on a back page), `offset` the origin of the page box,
// `nestedContentPages` is handed on to nested content pages, `duplex` the binding (1 long edge,
// 2 short edge). Leaves the kit's coordinate system as it found it.
void applyPage(XDesign_PageSubform& subform, PDFFileC& file, BVDocPage& page, const StringC& design, bool backPage,
               const StringC& frontPage, const XDesign_Point& offset, bool nestedContentPages, int duplex);

// Draws the elements of `elements` selected by layer sign ("+", "-", none), reference ("ORIGIN",
// "ROOT", anything else) and page side, each placed within `subform` at `offset`.
void applyDesignElements(XDesign_PageSubform& subform, PDFFileC& file, ListT<TP_ResourceResultC>& results,
                         BVFieldList& pageFields, BVFieldList& ownFields, DesignElementList& elements, bool onTop,
                         bool atBottom, bool origin, bool root, const XDesign_Point& offset, bool front);
