#pragma once
// The barcode of a draw or field: its ui's barcode definition drawn with the element's font into
// the content area whose lower-left corner is `origin`; the link lies over the element's box.
class PDFFileC;
class StringC;
class XDesign_DrawField;
class XDesign_Place;
class XDesign_Point;

void applyBarcode(XDesign_DrawField& element, PDFFileC& file, const XDesign_Place& area, const StringC& value,
                  const XDesign_Point& origin);
