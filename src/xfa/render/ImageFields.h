#pragma once
// The picture of an image field chosen by the document's data. The value has up to three parts
// separated by "|": a file name (found only inside the search directories, since it comes from
// data) or the picture itself as Base64 text, the page, and the field's link text. An empty value,
// or one naming an inline resource, shows the template's own picture. A design file (".xdp", or
// data beginning "<xml") shows one of its pages, "_1" unless the second part names another.
#include "core/ListT.h"
#include "core/StringC.h"

class BVFieldList;
class PDFFileC;
class TP_ResourceResultC;
class XDesign_DrawField;
class XDesign_Place;
class XDesign_Point;

// What a design page drawn into an image field binds its fields to.
struct ImageFieldData
{
    BVFieldList& pageFields;
    BVFieldList& documentFields;
    ListT<TP_ResourceResultC>& transPromoResults;
};

// Draws the picture into `box` (width and height) whose lower-left corner is `corner`. `linkText`
// becomes the value's third part when that is not empty. Throws EventLogExceptionC when the
// picture cannot be found or loaded, unless missing pictures are to be ignored; a design that
// cannot be loaded ends the run (-3304).
void applyImageField(XDesign_DrawField& element, PDFFileC& file, const XDesign_Place& box,
                     const XDesign_Point& corner, const StringC& value, StringC& linkText,
                     const ImageFieldData& data);
