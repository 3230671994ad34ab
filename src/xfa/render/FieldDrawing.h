#pragma once
// Drawing and measuring one draw or field of a design in its box: the value text (laid out as
// paragraphs), the caption, the link over the box and the debug frame, with the box split into
// content and caption regions by a RegionSet. Every operation follows the drawing conventions of
// RenderKinds.h: `parentHeight` is the height of the parent's content box, `origin` its lower-left
// corner in PDF coordinates, `available` the room the parent leaves; the result is the extent, and
// in simulation mode nothing reaches the PDF.
//
// Static texts (render kinds 1 and 2) are laid out once per run and kept in the element's content
// cache; later calls only place the cached layout again.
#include "core/ListT.h"

class BVFieldList;
class ContentParagraphs;
class FieldContentAssociationListC;
class PDFFileC;
class StringC;
class TP_ResourceResultC;
class XDesign_DrawField;
class XDesign_Place;
class XDesign_Point;

// A static draw whose value is text or rich text.
XDesign_Point applyStaticText(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                              const XDesign_Point& origin, const XDesign_Point& available, bool simulate);
// Any other static draw (rectangle, line, arc, image, barcode) with its caption.
XDesign_Point applyStaticPart(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                              const XDesign_Point& origin, const XDesign_Point& available, bool simulate);
// A field, or a draw whose text is resolved per document, with its value already turned into
// paragraphs; only the text kinds draw them. While `associations` records, a measured text field's
// laid-out paragraphs are added to it under the field's name.
XDesign_Point applyField(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                         ContentParagraphs& content, const XDesign_Point& origin, const XDesign_Point& available,
                         bool simulate, FieldContentAssociationListC& associations);
// A barcode, image or chart field with its value as text.
XDesign_Point applyField(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight, const StringC& value,
                         BVFieldList& pageFields, BVFieldList& ownFields, ListT<TP_ResourceResultC>& results,
                         const XDesign_Point& origin, const XDesign_Point& available, bool simulate);
// A date/time or numeric field: the value is read through the data picture and written through
// the display picture of the field's locale, then drawn as the paragraph form does.
XDesign_Point applyFieldPattern(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                                const StringC& value, const XDesign_Point& origin, const XDesign_Point& available,
                                bool simulate, FieldContentAssociationListC& associations);
// Places laid-out paragraphs into `box` (its width and height) whose lower-left corner is `corner`,
// aligned vertically by the element's para. Nothing when the element's typeface begins with "*".
void applyXHTMLText(XDesign_DrawField& element, PDFFileC& file, XDesign_Place& box, ContentParagraphs& paragraphs,
                    const XDesign_Point& corner);

// One draw or field child of a sub-form: the operation its render kind and its data call for.
// `linkedValue` is the document value bound to the element (null: none; the element then shows
// its own text).
XDesign_Point applyDrawField(XDesign_DrawField& element, PDFFileC& file, const float& parentHeight,
                             const StringC* linkedValue, BVFieldList& pageFields, BVFieldList& ownFields,
                             ListT<TP_ResourceResultC>& results, const XDesign_Point& origin,
                             const XDesign_Point& available, bool simulate, FieldContentAssociationListC& associations);
