// Matrix symbols (QR Code, DataMatrix, Aztec) as horizontal runs of square modules, PDF417 as rows
// of horizontal bars standing on the area's bottom edge, MaxiCode as hexagons around a bull's-eye.
#include "xfa/charts/BarcodeRendererC.h"

#include "core/EventLogExceptionC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeResultC.h"

#include <algorithm>

namespace {

// Below this size in points a module or a PDF417 row counts as undrawable. The next limit decides
// whether a listed width is used at all.
constexpr float kModuleMinimum = 0.0001f;
constexpr float kListedModuleMinimum = 0.001f;

// MaxiCode's printed geometry: a pitch of 2.4 pt unless the field box sets it (30 modules wide).
constexpr float kMaxiFixedPitch = 2.4f;
// The row pitch is 2.4 times the cosine of 30 degrees and the half pitch is 2.4 / 2, so the three
// fixed values must be changed together.
constexpr float kMaxiFixedRowPitch = 2.078461f;
constexpr float kMaxiFixedHalfPitch = 1.2f;
constexpr float kMaxiColumns = 30.0f;
constexpr float kCos30 = 0.866025403f;
// Half the width of a hexagon as a share of the pitch, used when the definition gives no positive
// ratio.
constexpr float kMaxiDefaultHexagon = 0.3617021f;
constexpr float kBullseyeLine = 0.67f;
constexpr float kBullseyeColumn = 14.5f;
constexpr float kBullseyeRow = 17.0f;
// Radii in column pitches; at a pitch of 2.4 they are 2.4, about 6.22 and about 9.92 points.
constexpr float kBullseyeRadii[] = {1.0f, 2.593f, 4.133f};

// Because this does not return, the code after a size check can rely on a usable module size.
[[noreturn]] void wrongSize(const char16_t* english, const char16_t* german)
{
    throw EventLogExceptionC(-12001, StringC(english), StringC(german), StringC(), StringC(), StringC(),
                             StringC());
}

// Capital letters are bars of 1 to 8 modules and small letters spaces of 1 to 6, so C gives 3 and
// f gives 6. Other codes give 0 and do not move the pen.
int moduleCount(char16_t code)
{
    if (code >= u'A' && code <= u'H')
        return code - u'A' + 1;
    if (code >= u'a' && code <= u'f')
        return code - u'a' + 1;
    return 0;
}

} // namespace

void BarcodeRendererC::drawMatrix(const KVBarcodeResultC& result, const char16_t* english,
                                  const char16_t* german)
{
    const int rows = result.getMetaDataSize();
    if (rows == 0)
        return;
    int columns = 0;
    // The column count comes from the first row alone, so later rows must not hold more modules
    // than it does.
    for (char16_t code : result.getMetaDataItem(0).view())
        columns += code == u'A' || code == u'a' ? 1 : 0;
    const float H = heightBudget();
    const float W = widthBudget();
    float e = 0;
    const ListT<float>& listed = definition_.blackWidths;
    // A listed module size is used only if the whole symbol fits the area with it. For 21 by 21
    // modules in an area of 60 by 60, a listed 2.5 needs 52.5 and is taken; 3 would need 63, so
    // the size is computed from the budgets instead.
    if (listed.count() > 0 && listed[0] >= kListedModuleMinimum && columns * listed[0] <= frame_.width &&
        rows * listed[0] <= frame_.height)
        e = listed[0];
    else if (columns > 0)
        e = std::min(W / static_cast<float>(columns), H / static_cast<float>(rows));

    beginPaths();
    strokeInFontColour();
    // The negated comparison also catches a value that is not a number, and the 0 left by a first
    // row without modules.
    if (!(e >= kModuleMinimum))
        wrongSize(english, german);

    PDFlibAdapter& kit = file_.getAdapter();
    file_.setlinewidth(e);
    for (int i = 0; i < rows; ++i) {
        // Rows are counted downwards and y is the middle of the row. With frame_.y = 0, H = 42 and
        // e = 2, row 0 lies at 41 and row 1 at 39.
        const float y = frame_.y + H - e / 2 - static_cast<float>(i) * e;
        float x = frame_.x;
        // A negative value means that no run of dark modules is open.
        float runStart = -1;
        for (char16_t code : result.getMetaDataItem(static_cast<unsigned long>(i)).view()) {
            // Neighbouring dark modules become one line, which avoids seams between them. From x =
            // 0 with e = 2, the row AAaA gives lines from 0 to 4 and from 6 to 8.
            if (code == u'A') {
                if (runStart < 0)
                    runStart = x;
            } else if (code == u'a') {
                if (runStart >= 0) {
                    kit.moveto(runStart, y);
                    kit.lineto(x, y);
                    runStart = -1;
                }
            } else {
                continue;
            }
            x += e;
        }
        // A run that reaches the end of the row has no light module to close it.
        if (runStart >= 0) {
            kit.moveto(runStart, y);
            kit.lineto(x, y);
        }
    }
    // One stroke serves the whole symbol, as its lines share the width e.
    kit.stroke();
}

void BarcodeRendererC::drawQRCode(const KVBarcodeResultC& result)
{
    drawMatrix(result, u"error in QRCode Square definition: wrong Size",
               u"Fehler in der Definition von QRCode Square: Falsche Groessenangabe");
}

void BarcodeRendererC::drawDataMatrix(const KVBarcodeResultC& result)
{
    drawMatrix(result, u"error in DataMatrix Square definition: wrong Size",
               u"Fehler in der Definition von DataMatrix Square: Falsche Groessenangabe");
}

void BarcodeRendererC::drawAztec(const KVBarcodeResultC& result)
{
    drawMatrix(result, u"error in Aztec Square definition: wrong Size",
               u"Fehler in der Definition von Aztec Square: Falsche Groessenangabe");
}

void BarcodeRendererC::drawPDF417(const KVBarcodeResultC& result)
{
    const int rows = result.getMetaDataSize();
    if (rows == 0)
        return;
    int modules = 0;
    for (char16_t code : result.getMetaDataItem(0).view())
        modules += moduleCount(code);
    const float H = heightBudget();
    const float W = widthBudget();
    const float ratio = definition_.ratio;
    float m = 0;
    float rowHeight = 0;
    float top = frame_.y + H;
    // The smaller of the two module widths wins. With 100 modules, 20 rows, a ratio of 3, W = 200
    // and H = 180, the width allows 2 and the height 3, so m is 2, a row is 6 high and the top
    // moves down to 120 above the bottom edge.
    if (modules > 0) {
        const float byWidth = W / static_cast<float>(modules);
        // A ratio of 0 (explicit widths) leaves no row height: the definition cannot be drawn.
        const float byHeight = ratio > 0 ? H / (static_cast<float>(rows) * ratio) : byWidth;
        m = std::min(byWidth, byHeight);
        rowHeight = m * ratio;
        if (byWidth <= byHeight)
            top = frame_.y + static_cast<float>(rows) * rowHeight;
    }
    beginPaths();
    strokeInFontColour();
    // A first row without modules also ends here, since rowHeight is then still 0.
    if (!(rowHeight >= kModuleMinimum))
        wrongSize(u"error in PDF417 definition: wrong Size",
                  u"Fehler in der Definition von PDF417: Falsche Groessenangabe");

    PDFlibAdapter& kit = file_.getAdapter();
    file_.setlinewidth(rowHeight);
    for (int i = 0; i < rows; ++i) {
        // Middle of the row, as the line is as thick as the row is high. With the top at 120 and
        // rows of 6, the first two lie at 117 and 111.
        const float y = top - (static_cast<float>(i) + 0.5f) * rowHeight;
        float x = frame_.x;
        for (char16_t code : result.getMetaDataItem(static_cast<unsigned long>(i)).view()) {
            const float width = m * static_cast<float>(moduleCount(code));
            if (code >= u'A' && code <= u'H') {
                kit.moveto(x, y);
                kit.lineto(x + width, y);
            }
            x += width;
        }
    }
    kit.stroke();
}

void BarcodeRendererC::drawMaxicode(const KVBarcodeResultC& result)
{
    const int rows = result.getMetaDataSize();
    if (rows == 0)
        return;
    float p = kMaxiFixedPitch;
    float c = kMaxiFixedRowPitch;
    float a = kMaxiFixedHalfPitch;
    // Without the fixed size the shorter side of the field box sets the pitch. A box of 72 by 72
    // gives 72 / 30 = 2.4, the same as the fixed value.
    if (!definition_.fixStrokeWidth) {
        p = std::min(frame_.boxWidth, frame_.boxHeight) / kMaxiColumns;
        c = p * kCos30;
        a = p / 2;
    }
    const float r = definition_.ratio;
    // f is half the hexagon's width. From a ratio of 1 upwards neighbours in a row touch; a ratio
    // of 0.8 at a pitch of 2.4 gives 0.96.
    const float f = r >= 1 ? a : r > 0 ? r * p / 2 : p * kMaxiDefaultHexagon;
    // Distance from the centre to a corner, which in a regular hexagon is also the side length.
    // The upright sides therefore reach l / 2 above and below the centre.
    const float l = f / kCos30;

    beginPaths();
    fillAndStrokeInFontColour();
    PDFlibAdapter& kit = file_.getAdapter();
    const float top = frame_.y + frame_.height;
    for (int i = 0; i < rows; ++i) {
        const float y = top - c - static_cast<float>(i) * c;
        // Odd rows are shifted by half a pitch so that their hexagons sit between those of the
        // rows above and below.
        float x = frame_.x + a + (i % 2 == 1 ? a : 0.0f);
        for (char16_t code : result.getMetaDataItem(static_cast<unsigned long>(i)).view()) {
            if (code == u'A') {
                kit.moveto(x - f, y - l / 2);
                kit.lineto(x - f, y + l / 2);
                kit.lineto(x, y + l);
                kit.lineto(x + f, y + l / 2);
                kit.lineto(x + f, y - l / 2);
                kit.lineto(x, y - l);
                kit.lineto(x - f, y - l / 2);
            }
            x += p;
        }
    }
    // The hexagons must be painted before the circles join the path; otherwise the rings would be
    // filled as discs.
    kit.fill();

    file_.setlinewidth(kBullseyeLine * p);
    // The centre coincides with the 15th position of the 17th row: half a pitch plus 14 pitches
    // across, and 17 row pitches down from the top.
    const float cx = frame_.x + kBullseyeColumn * p;
    const float cy = top - kBullseyeRow * c;
    for (float radius : kBullseyeRadii)
        kit.circle(cx, cy, radius * p);
    kit.stroke();
}
