#pragma once
// Drawing the TransPromo content chosen for a document: a resource drawn into a TransPromo area of
// the template, and the layout areas of a contribution page, each through a field made for it.
// Errors of one area are reported and the page goes on with the next.
#include "core/ListT.h"

class BVFieldList;
class PDFFileC;
class TP_LAContentC;
class TP_ResourceC;
class TP_ResourceResultC;
class XDesign_DrawField;
class XDesign_PageSubform;
class XDesign_Point;

// Draws `resource` into the area `field` (render kind 21): a binary resource as an image field of
// its file, a variable or rule as rich text of the first result named like the field. Returns the
// extent drawn, (0, 0) when nothing was drawn or an error was reported; the field is a TransPromo
// area again afterwards.
XDesign_Point applyTransPromoField(PDFFileC& file, const float& frameHeight, XDesign_DrawField& field,
                                   TP_ResourceC& resource, BVFieldList& pageFields, BVFieldList& ownFields,
                                   const XDesign_Point& origin, const XDesign_Point& available,
                                   ListT<TP_ResourceResultC>& results);

// Draws the content of every layout area of the page area `pageArea` listed in `contents`; areas
// without width or height are skipped.
void applyTransPromoLayoutAreas(XDesign_PageSubform& pageArea, PDFFileC& file, ListT<TP_LAContentC>& contents,
                                BVFieldList& fields, const XDesign_Point& origin);
