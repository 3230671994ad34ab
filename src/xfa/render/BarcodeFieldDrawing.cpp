/*
 * Gathers the place, size, font, definition and name of a draw or field and hands them with the
 * value to drawBarcodeField().
 */
#include "xfa/render/BarcodeFieldDrawing.h"

#include "core/StringC.h"
#include "text/XFE_FontLinkC.h"
#include "xfa/charts/BarcodeFieldDrawing.h"
#include "xfa/charts/BarcodeRendererC.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/template/XDesign_DrawField.h"

void applyBarcode(XDesign_DrawField& element, PDFFileC& file, const XDesign_Place& area, const StringC& value,
                  const XDesign_Point& origin)
{
    BarcodeFrameC frame;
    frame.x = origin.x;
    frame.y = origin.y;
    frame.width = area.w;
    frame.height = area.h;
    frame.boxWidth = element.place.w;
    frame.boxHeight = element.place.h;
    // Stands in for an element without a font; it has to outlive the reference taken next.
    XDesign_Font standard;
    XDesign_Font& font = element.font ? *element.font : standard;
    XFE_FontLinkC link;
    font.linkFont(link);
    // Null when the element has no ui or the ui no definition, and passed on as such.
    KVBarcodeDefinitionC* definition = element.ui ? element.ui->barcode.definition.get() : nullptr;
    drawBarcodeField(file, definition, link, element.name, frame, value);
}
