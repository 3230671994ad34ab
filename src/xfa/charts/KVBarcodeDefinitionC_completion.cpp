// Completion of a barcode definition: what the symbology implies where the control file or the
// template left a member open. The steps run in a fixed order because later ones read what
// earlier ones set (the Codabar types fold into one before the defaults are looked up; the ratio
// default comes before the width lists, which may replace it).
#include "xfa/charts/KVBarcodeDefinitionC.h"

#include "xfa/charts/KVBarcodeDefinitionTables.h"

namespace {

constexpr int kCodabar = 18;
constexpr int kFirstCodabarVariant = 19;
constexpr int kLastCodabarVariant = 26;
constexpr int kMaxiCode = 56;
constexpr int kOMR = 76;
constexpr int kAutoCheckDigit = 2;
// The MaxiCode modes 2 and 3 carry a structured carrier message and no preamble.
constexpr int kLastCarrierMode = 1;
// A ratio this close to 0 counts as not given; this close to 1 as "bars and spaces alike".
constexpr float kRatioTolerance = 0.0001f;
// Every width list ends with at least this many entries, padded with 0.
constexpr int kWidthListLength = 4;
// OMR marks default to a stroke of 1.5 points every 12 points.
constexpr float kOMRMarkWidth = 1.5f;
constexpr float kOMRPitch = 12.0f;

// The start and stop letters of the Codabar variants, in type order.
constexpr char kCodabarLetters[] = "ABCDETN*";

void removeZeros(ListT<float>& widths)
{
    for (int i = widths.count() - 1; i >= 0; --i)
        if (widths[i] == 0.0f)
            widths.RemoveEntry(i);
}

void padToFour(ListT<float>& widths)
{
    while (widths.count() < kWidthListLength)
        widths.Add(0.0f);
}

// Appends widths narrow x (1 + i x (ratio - 1)) until the list holds `length` entries.
void extend(ListT<float>& widths, int length, float ratio)
{
    const float narrow = widths[0];
    while (widths.count() < length)
        widths.Add(narrow * (1.0f + static_cast<float>(widths.count()) * (ratio - 1.0f)));
}

BytestringC codabarTemplate(char start, char stop)
{
    const char frame[] = {start, '&', stop};
    return BytestringC(frame, 3);
}

} // namespace

KVBarcodeDefinitionC::TypeE KVBarcodeDefinitionC::completeDefinition()
{
    // Completing twice would fold Codabar start and stop characters that the first pass consumed
    // into "A&A", and templates complete their definition again for every later child.
    if (type == 0 || completion.done)
        return type;
    completion.done = true;

    if (type >= kFirstCodabarVariant && type <= kLastCodabarVariant) {
        const char letter = kCodabarLetters[type - kFirstCodabarVariant];
        stringFormat = codabarTemplate(letter, letter);
        type = kCodabar;
    } else if (type == kCodabar) {
        if (!startChar.is_used() && !endChar.is_used()) {
            stringFormat = codabarTemplate('A', 'A');
        } else {
            const char start = startChar.is_used() ? startChar.c_str()[0] : endChar.c_str()[0];
            const char stop = endChar.is_used() ? endChar.c_str()[0] : startChar.c_str()[0];
            stringFormat = codabarTemplate(start, stop);
            startChar = BytestringC();
            endChar = BytestringC();
        }
    }

    const kvbarcode::TypeDefaults& defaults = kvbarcode::typeDefaults(type);
    if (ratio > -kRatioTolerance && ratio < kRatioTolerance &&
        defaults.ratio != kvbarcode::TypeDefaults::kNoRatio)
        ratio = defaults.ratio;
    esc = defaults.esc;
    if (type == kMaxiCode && maxiCodeMode <= kLastCarrierMode && !maxiCodePreamble.is_used())
        stringFormat = BytestringC("S");
    if (checkDigit == kAutoCheckDigit)
        checkDigit = defaults.autoCheckDigit;

    completeWidths(defaults.blackWidths, defaults.whiteWidths);
    return type;
}

void KVBarcodeDefinitionC::completeWidths(int blackLength, int whiteLength)
{
    if (ratio > 1.0f - kRatioTolerance && ratio < 1.0f + kRatioTolerance) {
        if (blackWidths.count() > 0)
            whiteWidths = blackWidths;
        else if (whiteWidths.count() > 0)
            blackWidths = whiteWidths;
    }
    if (fixWidth != 0.0f) {
        blackWidths.Flush();
        whiteWidths.Flush();
    }
    removeZeros(blackWidths);
    removeZeros(whiteWidths);
    if (blackWidths.count() == 0 && whiteWidths.count() == 0) {
        if (type != kOMR)
            return;
        blackWidths.Add(kOMRMarkWidth);
        whiteWidths.Add(kOMRPitch);
        padToFour(blackWidths);
        padToFour(whiteWidths);
        ratio = 0;
        fixWidth = 0;
        return;
    }
    if (type == kOMR) {
        if (blackWidths.count() == 0)
            blackWidths.Add(kOMRMarkWidth);
        if (whiteWidths.count() == 0)
            whiteWidths.Add(kOMRPitch);
    }
    for (ListT<float>* widths : {&blackWidths, &whiteWidths}) {
        if (widths->count() >= 2) {
            widths->quickAsc(0, widths->count() - 1, /*ascending=*/true);
            ratio = 0;
        }
    }
    if (blackWidths.count() == 0)
        blackWidths = whiteWidths;
    else if (whiteWidths.count() == 0)
        whiteWidths = blackWidths;
    if (ratio == 0.0f)
        ratio = blackWidths.count() >= 2 ? blackWidths[1] / blackWidths[0] : 2.0f;
    if (blackLength > 0) {
        extend(blackWidths, blackLength, ratio);
        extend(whiteWidths, whiteLength, ratio);
    }
    padToFour(blackWidths);
    padToFour(whiteWidths);
    ratio = 0;
    fixWidth = 0;
}
