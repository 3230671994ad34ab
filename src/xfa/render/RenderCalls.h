#pragma once
// The drawing operations the page composer calls on the content areas of a page. Each takes the
// element it works on first; coordinates follow the drawing conventions of RenderKinds.h.
class PDFFileC;
class BVDocPage;
class XDesign_ContentArea;
class XDesign_Point;

// The output sub-forms of content area `position` of the page, stacked from the top of the area.
void apply(XDesign_ContentArea& area, PDFFileC& file, const float& parentHeight, BVDocPage& page, int position,
           int parentBookmark, const XDesign_Point& origin, bool front);
// A whole nested output page (content page `position`) drawn into the area.
void applyPage(XDesign_ContentArea& area, PDFFileC& file, const float& parentHeight, BVDocPage& page, int position,
               int parentBookmark, const XDesign_Point& origin, bool nestedContentPages);
