#pragma once
// The picture of an image field chosen by the document's data. The value has up to three parts
// separated by "|": a file name (found only inside the search directories, since it comes from
// data) or the picture itself as Base64 text, the page, and the field's link text. An empty value,
// or one naming an inline resource, shows the template's own picture.
#include "core/StringC.h"

class PDFFileC;
class XDesign_DrawField;
class XDesign_Place;
class XDesign_Point;

// Draws the picture into `box` (width and height) whose lower-left corner is `corner`. `linkText`
// becomes the value's third part when that is not empty. Throws EventLogExceptionC when the
// picture cannot be found or loaded, unless missing pictures are to be ignored.
void applyImageField(XDesign_DrawField& element, PDFFileC& file, const XDesign_Place& box,
                     const XDesign_Point& corner, const StringC& value, StringC& linkText);
