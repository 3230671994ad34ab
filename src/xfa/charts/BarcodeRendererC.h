#pragma once
// Draws one encoded barcode value into a field as PDF vector graphics: bars, modules, hexagons and
// marks in the field font's colour, with the human-readable text in the field font. Every
// renderer draws into the area whose lower-left corner and size the frame gives (points, y upward)
// and lays everything out afresh per call. The linear renderers write back into the definition
// what their first drawing settles (the default text placement, fixed bar widths), so every later
// value of the field is drawn the same way.
//
// Failures: a definition that cannot be drawn throws EventLogExceptionC -12001; kit and font
// exceptions pass to the caller (the field drawing ends the run on them).
#include "core/StringC.h"

class KVBarcodeDefinitionC;
class KVBarcodeResultC;
class PDFFileC;
class XFE_FontLinkC;

struct BarcodeFrameC
{
    float x = 0; // lower-left corner of the area on the page
    float y = 0;
    float width = 0; // the area
    float height = 0;
    float boxWidth = 0; // the field's own box, which the area need not equal
    float boxHeight = 0;
};

class BarcodeRendererC
{
  public:
    BarcodeRendererC(PDFFileC& file, KVBarcodeDefinitionC& definition, const XFE_FontLinkC& font,
                     const StringC& fieldName, const BarcodeFrameC& frame);

    // Linear symbols (BarcodeRendererLinear.cpp).
    void draw1DSimple(const KVBarcodeResultC& result);
    void drawEANUPC(const KVBarcodeResultC& result);
    // Matrix, stacked and postal symbols (BarcodeRendererMatrix.cpp).
    void drawQRCode(const KVBarcodeResultC& result);
    void drawDataMatrix(const KVBarcodeResultC& result);
    void drawAztec(const KVBarcodeResultC& result);
    void drawPDF417(const KVBarcodeResultC& result);
    void drawMaxicode(const KVBarcodeResultC& result);
    // Marks and metadata (BarcodeRendererMarks.cpp).
    void drawOMR(const KVBarcodeResultC& result);
    void drawRFID(const KVBarcodeResultC& result);

  private:
    // Bar and space widths of the four width classes, in points.
    struct BarWidths
    {
        float bar[4] = {0, 0, 0, 0};
        float space[4] = {0, 0, 0, 0};
    };

    float heightBudget() const;
    float widthBudget() const;
    // Dashing off, butt caps: every renderer starts from these.
    void beginPaths();
    void strokeInFontColour();
    void fillAndStrokeInFontColour();

    // Settles the widths of a linear row into `widths` and the symbol's width into `width` (the
    // budget W on entry); false when the row has nothing measurable to draw (logged).
    bool resolveWidths(const StringC& row, bool simple, float& width, BarWidths& widths);
    void fixWidthsFromReference(float width);
    bool refuseEmptyRow();
    void drawVerticalBar(float x, float width, float from, float to);
    void drawMatrix(const KVBarcodeResultC& result, const char16_t* english, const char16_t* german);
    void showText(const StringC& text, float x, float baseline);
    void textDoesNotFit();

    PDFFileC& file_;
    KVBarcodeDefinitionC& definition_;
    const XFE_FontLinkC& font_;
    StringC fieldName_;
    BarcodeFrameC frame_;
};

// The width in narrow units of a linear element code at the ratio; 0 for gap codes, -1 for a
// character that is no element.
float barcodeElementUnits(char16_t code, float ratio);
