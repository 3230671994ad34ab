#pragma once
// Backgrounds of pages and sub-forms drawn from files instead of a template: a page of an input
// PDF or TIFF file, a page of a PDF design and an image. Each places its page or image with the
// lower-left corner at `origin` (points) and returns with the kit's coordinate system unchanged.
// The documents, design pages, templates and images are opened once per output file and kept in
// its caches, since the same background recurs on many pages of a run.
//
// None of them simulates: the caller does not call them on a measuring run.
class PDFFileC;
class StringC;
class XDesign_PageSubform;
class XDesign_Point;

void applyBasisIPDF(XDesign_PageSubform& page, PDFFileC& file, const XDesign_Point& origin);
void applyBasisITIFF(XDesign_PageSubform& page, PDFFileC& file, const XDesign_Point& origin);
// A PDF design page, turned by 90 degrees when `rotated`, scaled by `scale`.
void applyBasisPDI(XDesign_PageSubform& page, PDFFileC& file, bool rotated, float scale, const XDesign_Point& origin);
// The image is fitted whole into the sub-form's box.
void applyBasisIMAGE(XDesign_PageSubform& page, PDFFileC& file, const XDesign_Point& origin);

// The option list an imported page is opened with: the page box of `box` (1 media, 2 crop,
// 3 bleed, 4 trim, 5 art, anything else none) and no transparency group when it is off.
StringC PDIPageOptions(int box, bool transparencyGroup);

// Most input documents an output file keeps open before it opens another.
inline constexpr int kMaxOpenInputDocuments = 8;
