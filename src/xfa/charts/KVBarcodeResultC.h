#pragma once
// What encoding a barcode gives the renderers: the rows of the symbol as run letters, the
// human-readable text and the check digits. One result is reused from value to value by its owner.
//
// A row is read left to right, one letter per run of equal modules: upper case a bar, lower case
// a space, the letter's place in the alphabet the run's width class ("A"/"a" 1, "B"/"b" 2, ...).
// Matrix symbols (QR Code, DataMatrix, Aztec, MaxiCode) have one letter per module. EAN and UPC
// rows also hold the code units 255 (a text gap opens), 253 (the add-on's text gap opens) and
// 254 (the open gap closes).
#include "core/ListT.h"
#include "core/StringC.h"

class KVBarcodeResultC
{
  public:
    // Rows come in handfuls: a linear symbol has one, stacked and matrix symbols grow by reserve.
    static constexpr int kRowGrowthStep = 4;

    KVBarcodeResultC() : metaData(kRowGrowthStep) {}

    // Empties the rows, the display text and the check-digit text.
    void flush();

    int getMetaDataSize() const { return metaData.count(); }
    // The row at `index`; an index at or past the row count gives an empty row.
    const StringC& getMetaDataItem(unsigned long index) const;
    void addMetaDataItem(StringC* row); // takes ownership
    void addMetaDataItem(const StringC& row);
    // Room for `n` rows; the rows already there stay.
    void resizeMetaData(int n);

    const StringC& getDisplayText() const { return displayText; }
    bool isDisplayTextUsed() const { return displayText.is_used(); }
    // The text byte for byte (Latin-1); control characters become blanks and the ends are trimmed.
    void setDisplayText(const char* text);

    StringC checkDigitText;

  private:
    ListT<StringC> metaData;
    StringC displayText;
};

// One text gap of an EAN/UPC symbol, which the EAN/UPC renderer fills while it walks the row.
class KVBarcodeGapC
{
  public:
    KVBarcodeGapC() = default;
    explicit KVBarcodeGapC(float startX) : start(startX) {}

    float start = 0;
    float end = 0;
    bool addOn = false; // the gap holds the add-on digits
    StringC text;
};
