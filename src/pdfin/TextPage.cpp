#include "pdfin/TextPage.h"

#include "pdfin/TextChar.h"
#include "pdfin/TextColumn.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextLink.h"

namespace pdfin {

TextPage::TextPage(const TextOutputControl& controlA) : control(controlA) {}

TextPage::~TextPage()
{
    clear();
}

void TextPage::clear()
{
    pageWidth = 0;
    pageHeight = 0;
    nextCharPos = 0;
    curFont = nullptr;
    curFontSize = 0;
    curRot = 0;
    rotationAngle = 0;
    diagonal = 0;
    tinyCharCount = 0;
    actualText.reset();
    actualTextStarted = false;
    actualTextNBytes = 0;
    actualTextX0 = actualTextY0 = actualTextX1 = actualTextY1 = 0;
    // The search columns' words point at the font records: release them first.
    searchColumns.reset();
    haveLastFind = 0;
    lastFindXMin = 0;
    lastFindYMin = 0;
    chars.clear();
    charChunks.clear();
    fonts.clear();
    underlines.clear();
    links.clear();
}

void TextPage::setPageSize(double width, double height)
{
    pageWidth = width;
    pageHeight = height;
}

} // namespace pdfin
