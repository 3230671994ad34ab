// What all barcode renderers share: the height and width budgets, the colours and line state, and
// the width resolution of linear rows.
#include "xfa/charts/BarcodeRendererC.h"

#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFFileColorsC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontLinkC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeResultC.h"

#include <cmath>

namespace {

// Fixed sizes up to this value count as not set, and the frame decides.
constexpr float kFixedSizeMinimum = 0.01f;
constexpr float kRatioMinimum = 0.0001f;
constexpr int kButtCap = 0;
// Has to match the classes 0..3 of `widthClass`; the loops that fill the width lists and
// `BarWidths` run up to it.
constexpr int kWidthClasses = 4;

// The width class 0..3 of a bar ("A".."D") or space ("a".."d"); -1 for anything else.
int widthClass(char16_t code, bool& bar)
{
    // `bar` is written only for a known code, so callers look at it after testing the result for
    // -1.
    if (code >= u'A' && code <= u'D') {
        bar = true;
        return code - u'A';
    }
    if (code >= u'a' && code <= u'd') {
        bar = false;
        return code - u'a';
    }
    return -1;
}

bool isGapCode(char16_t code)
{
    // These codes take no width. `barcodeElementUnits` gives 0 for them and -1 for unknown codes,
    // which lets a caller tell the two apart.
    return code == 0xFF || code == 0xFD || code == 0xFE;
}

// The narrow unit count of the classes at ratio r: 1, r, 1 + 2(r - 1), 1 + 3(r - 1).
float classUnits(int widthClass, float ratio)
{
    // At ratio 2.5 the four classes measure 1, 2.5, 4 and 5.5 units.
    return widthClass == 0   ? 1.0f
           : widthClass == 1 ? ratio
                             : 1.0f + static_cast<float>(widthClass) * (ratio - 1.0f);
}

float rowUnits(const StringC& row, float ratio)
{
    float units = 0;
    for (char16_t code : row.view()) {
        const float u = barcodeElementUnits(code, ratio);
        // Leaves out the -1 of unknown codes, which would otherwise shorten the row. "AbA" at
        // ratio 2.5 gives 1 + 2.5 + 1 = 4.5 units.
        if (u > 0)
            units += u;
    }
    return units;
}

// The width of a listed class; a list shorter than the class count repeats its last entry.
float listed(const ListT<float>& list, int widthClass)
{
    // With two entries the classes 2 and 3 both take the second one; an empty list gives the index
    // -1 and so the width 0.
    const int index = widthClass < list.count() ? widthClass : list.count() - 1;
    return index < 0 ? 0.0f : list[index];
}

} // namespace

float barcodeElementUnits(char16_t code, float ratio)
{
    bool bar = false;
    const int c = widthClass(code, bar);
    if (c >= 0)
        return classUnits(c, ratio);
    return isGapCode(code) ? 0.0f : -1.0f;
}

BarcodeRendererC::BarcodeRendererC(PDFFileC& file, KVBarcodeDefinitionC& definition,
                                   const XFE_FontLinkC& font, const StringC& fieldName,
                                   const BarcodeFrameC& frame)
    : file_(file), definition_(definition), font_(font), fieldName_(fieldName), frame_(frame)
{
}

float BarcodeRendererC::heightBudget() const
{
    return definition_.fixHeight > kFixedSizeMinimum ? definition_.fixHeight : frame_.height;
}

float BarcodeRendererC::widthBudget() const
{
    return definition_.fixWidth > kFixedSizeMinimum ? definition_.fixWidth : frame_.width;
}

void BarcodeRendererC::beginPaths()
{
    // Bars are drawn as stroked lines: a dash pattern left over from earlier drawing would break
    // them up, and any cap other than butt would lengthen them beyond their ends.
    file_.getAdapter().clear_dasharray();
    file_.setlinecap(kButtCap);
}

void BarcodeRendererC::strokeInFontColour()
{
    file_.set_color(font_.GetColor(), FST_STROKE);
}

void BarcodeRendererC::fillAndStrokeInFontColour()
{
    file_.set_color(font_.GetColor(), FST_FILLSTROKE);
}

// The reference value of n digits "0" gives the widths every value of the field is drawn with.
void BarcodeRendererC::fixWidthsFromReference(float width)
{
    KVBarcodeResultC reference;
    try {
        // `dataLength` has to be positive, which `resolveWidths` tests before the call; a negative
        // one would turn into a huge size in the cast. A length of 5 encodes "00000".
        definition_.buildMetaText(
            StringC(std::u16string(static_cast<std::size_t>(definition_.dataLength), u'0')), reference);
    } catch (const KVBarcodeDefinitionC::Exception& failure) {
        SysLog.Error2NotRepeat(StringC(u"%1%"), StringC(u"%1%"), failure.getMessage(), StringC(), StringC(),
                               StringC());
    }
    // Without a reference row the lists stay empty and the ratio decides.
    const float ratio = definition_.ratio;
    const float units = rowUnits(reference.getMetaDataItem(0), ratio);
    // Returning here leaves the lists empty, so the next `resolveWidths` tries the reference
    // again.
    if (units <= 0 || !(width > 0))
        return;
    // A width of 100 over 50 units makes the narrow element 2 wide; at ratio 2.5 both lists then
    // hold 2, 5, 8 and 11.
    const float narrow = width / units;
    definition_.blackWidths.Flush();
    definition_.whiteWidths.Flush();
    for (int c = 0; c < kWidthClasses; ++c) {
        definition_.blackWidths.Add(narrow * classUnits(c, ratio));
        definition_.whiteWidths.Add(narrow * classUnits(c, ratio));
    }
}

bool BarcodeRendererC::refuseEmptyRow()
{
    SysLog.Error2NotRepeat(StringC(u"%1% in field '%2%'"), StringC(u"%1% im Feld '%2%'"),
                           StringC(u"the value gives no bars of measurable width"), fieldName_, StringC(),
                           StringC());
    // The constant result lets `resolveWidths` log and fail in one statement.
    return false;
}

// Tries the listed widths first and falls back to the ratio. `width` comes in as the space
// available and goes out as the width the row really takes. On false, `width` and `widths` are
// unchanged and there is nothing to draw with.
bool BarcodeRendererC::resolveWidths(const StringC& row, bool simple, float& width, BarWidths& widths)
{
    // Filled lists are not measured again, so later rows keep the widths found from the reference
    // and do not depend on their own length.
    if (definition_.fixStrokeWidth && definition_.dataLength > 0 && definition_.blackWidths.count() == 0)
        fixWidthsFromReference(width);

    const ListT<float>& black = definition_.blackWidths;
    const ListT<float>& white = definition_.whiteWidths;
    if (black.count() >= 2 && white.count() >= 2) {
        float total = 0;
        for (char16_t code : row.view()) {
            bool bar = false;
            const int c = widthClass(code, bar);
            if (c >= 0)
                total += bar ? listed(black, c) : listed(white, c);
        }
        // With 100 available, a row of 80 keeps its listed widths and `width` becomes 80. A row of
        // 120 is rescaled through the ratio instead, unless it is a simple one with fixed strokes,
        // which keeps its widths and runs wider than the space.
        if (total <= width || (simple && definition_.fixStrokeWidth)) {
            // A row of nothing but gap or unknown codes adds up to 0 and is refused here.
            if (!(total > 0) || !std::isfinite(total))
                return refuseEmptyRow();
            for (int c = 0; c < kWidthClasses; ++c) {
                widths.bar[c] = listed(black, c);
                widths.space[c] = listed(white, c);
            }
            width = total;
            return true;
        }
    }

    const float ratio = definition_.ratio;
    // Tested only after the lists have been ruled out: a row that fits its listed widths gets by
    // without a ratio.
    if (ratio < kRatioMinimum)
        throw EventLogExceptionC(-12001, StringC(u"error in barcode definition: missing Ratio"),
                                 StringC(u"Fehler in der Definition von Barcode: fehlendes Ratio"), StringC(),
                                 StringC(), StringC(), StringC());
    const float units = rowUnits(row, ratio);
    // Dividing by a tiny unit count can overflow to infinity, hence the test of the quotient as
    // well.
    if (!(units > 0) || !(width > 0) || !std::isfinite(width / units))
        return refuseEmptyRow();
    // In this branch the row fills the available width exactly, so `width` stays as it came in,
    // and spaces are as wide as bars of the same class.
    const float narrow = width / units;
    for (int c = 0; c < kWidthClasses; ++c) {
        widths.bar[c] = narrow * classUnits(c, ratio);
        widths.space[c] = widths.bar[c];
    }
    return true;
}

void BarcodeRendererC::drawVerticalBar(float x, float width, float from, float to)
{
    PDFlibAdapter& kit = file_.getAdapter();
    file_.setlinewidth(width);
    // A stroke spreads evenly to both sides of its path, so the path runs through the middle of
    // the bar: x = 10 and width 4 put it at 12 and cover 10 to 14.
    kit.moveto(x + width / 2, from);
    kit.lineto(x + width / 2, to);
    kit.stroke();
}

void BarcodeRendererC::showText(const StringC& text, float x, float baseline)
{
    file_.getAdapter().set_text_pos(x, baseline);
    file_.showText(text);
}

void BarcodeRendererC::textDoesNotFit()
{
    // Only logs; the caller decides whether to go on without the text.
    SysLog.Error2NotRepeat(StringC(u"unable to place text in barcode field '%1%'"),
                           StringC(u"Der Platz zum Anbrignen des Barcode-Textes im Feld '%1%' ist zu gering"),
                           fieldName_, StringC(), StringC(), StringC());
}
