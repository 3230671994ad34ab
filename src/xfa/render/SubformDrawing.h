#pragma once
// Drawing and measuring one sub-form or page area of a design at an origin: its background or its
// design content, with its design elements before and after. In simulation mode nothing is
// written to the PDF; the extent returned is the same in both modes.
#include "core/ListT.h"

class BVFieldList;
class FieldContentAssociationListC;
class PDFFileC;
class StringC;
class TP_ResourceResultC;
class XDesign_PageSubform;
class XDesign_Place;
class XDesign_Point;

// The sub-form at `origin` in the working place `place` (completed in place when it grows);
// `ownFields` are searched before `pageFields`. The extent: the lower-right corner of the outer box.
XDesign_Point applyBasis(XDesign_PageSubform& subform, PDFFileC& file, BVFieldList& pageFields,
                         BVFieldList& ownFields, const StringC& design, XDesign_Place& place,
                         const XDesign_Point& origin, const XDesign_Point& available, bool simulate,
                         FieldContentAssociationListC& content, ListT<TP_ResourceResultC>& results,
                         bool front);
// While `content` records, the laid-out text of every text field goes to it; pass NIX_FCAL for none.
// A nested sub-form within a parent content box of height `parentHeight` at `origin`.
XDesign_Point applySubform(XDesign_PageSubform& subform, PDFFileC& file, const float& parentHeight,
                           BVFieldList& pageFields, BVFieldList& ownFields, const StringC& design,
                           const XDesign_Point& origin, const XDesign_Point& available, bool simulate,
                           FieldContentAssociationListC& content, ListT<TP_ResourceResultC>& results,
                           bool front);
// applyBasis on a fresh working place, preceded by a measuring run when the sub-form grows.
XDesign_Point applyBasisWithSimulation(XDesign_PageSubform& subform, PDFFileC& file, BVFieldList& pageFields,
                                       BVFieldList& ownFields, const StringC& design,
                                       const XDesign_Point& origin, const XDesign_Point& available,
                                       bool simulate, FieldContentAssociationListC& content,
                                       ListT<TP_ResourceResultC>& results, bool front);
