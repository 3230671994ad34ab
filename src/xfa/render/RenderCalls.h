#pragma once
// The drawing operations the page composer and the sub-form drawing call on other elements: the
// backgrounds of pages taken from files (imported PDF and TIFF pages, PDF design pages, images),
// the measuring of a sub-form, the drawing of a field and of the content areas of a page. Each
// takes the element it works on first; coordinates, extents and the simulation flag follow the
// drawing conventions of RenderKinds.h.
class PDFFileC;
class BVDocPage;
class BVFieldList;
class XDesign_ContentArea;
class XDesign_PageSubform;
class XDesign_Point;

// Backgrounds (lower-left corner of the page box at `origin`).
void applyBasisIPDF(XDesign_PageSubform& page, PDFFileC& file, const XDesign_Point& origin);
void applyBasisITIFF(XDesign_PageSubform& page, PDFFileC& file, const XDesign_Point& origin);
// A PDF design page, turned by 90 degrees when `rotated`, scaled by `scale`.
void applyBasisPDI(XDesign_PageSubform& page, PDFFileC& file, bool rotated, float scale, const XDesign_Point& origin);
void applyBasisIMAGE(XDesign_PageSubform& page, PDFFileC& file, const XDesign_Point& origin);

// The output sub-forms of content area `position` of the page, stacked from the top of the area.
void apply(XDesign_ContentArea& area, PDFFileC& file, const float& parentHeight, BVDocPage& page, int position,
           int parentBookmark, const XDesign_Point& origin, bool front);
// A whole nested output page (content page `position`) drawn into the area.
void applyPage(XDesign_ContentArea& area, PDFFileC& file, const float& parentHeight, BVDocPage& page, int position,
               int parentBookmark, const XDesign_Point& origin, bool nestedContentPages);
