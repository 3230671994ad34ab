/*
 * Keeps the encoded rows and texts of one barcode value, handing rows out by reference and turning
 * the display text into printable form when it is set.
 */
#include "xfa/charts/KVBarcodeResultC.h"

#include <cstring>

void KVBarcodeResultC::flush()
{
    metaData.Flush();
    displayText = StringC();
    checkDigitText = StringC();
}

const StringC& KVBarcodeResultC::getMetaDataItem(unsigned long index) const
{
    // Static, so that the returned reference outlives the call.
    static const StringC kNoRow;
    if (index >= static_cast<unsigned long>(metaData.count()))
        return kNoRow;
    return metaData[static_cast<int>(index)];
}

void KVBarcodeResultC::addMetaDataItem(StringC* row)
{
    metaData.AddAsPointer(row);
}

void KVBarcodeResultC::addMetaDataItem(const StringC& row)
{
    metaData.Add(row);
}

void KVBarcodeResultC::resizeMetaData(int n)
{
    metaData.reserve(n);
}

void KVBarcodeResultC::setDisplayText(const char* text)
{
    displayText = StringC(std::string(text, std::strlen(text)));
    displayText.killControlChar();
    for (int i = 0; i < displayText.length(); ++i)
        if (displayText[i] < u' ')
            displayText[i] = u' ';
    // Trimming comes last to remove the blanks that control characters at the ends have just
    // become.
    displayText.trim();
}
