/*
 * Puts the reader core behind an interface of the program's own string and info types. Strings are
 * converted on the way in, the call goes to the single core object held in reader_, and what comes
 * back is decoded from UTF-8, cleaned and rounded. A document has to be opened first, then a page
 * selected, before the page and text queries have something to answer from. The wrapper keeps its
 * own page_ beside the core's selection, and the two must change together. Failures show as false
 * or empty results, with the reason left in the core's last message.
 */
#include "pdfin/PDFReaderC.h"

#include "core/BytestringC.h"
#include "pdfin/PDFReader.h"
#include "pdfin/PDFReaderFontC.h"

#include <string_view>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The core hands out document texts in UTF-8 and replaces malformed bytes itself; the replacing
// decoder keeps a text that slipped through from failing the read.
StringC fromReaderText(const std::string& utf8)
{
    const BytestringC bytes(utf8);
    StringC text;
    bool replaced = false;
    text.from_UTF8(bytes, replaced);
    return text;
}

// Multiplies by `scale`, adds one to the part toward zero when the fraction is one half or more,
// and divides again. A negative value's fraction is never one half or more, so negative values
// are cut toward zero.
double roundScaled(double value, double scale)
{
    double whole = 0;
    const double fraction = std::modf(value * scale, &whole);
    // std::modf gives the fraction the sign of the value, so this test can only succeed for
    // positive input. With scale 1000, 12.3456 becomes 12345.6 and is lifted to 12346, giving
    // 12.346, while -12.3456 gives -12.345.
    if (fraction >= 0.5)
        whole += 1;
    return whole / scale;
}

} // namespace

PDFReaderC::PDFReaderC() : reader_(std::make_unique<PDFReader>()) {}

PDFReaderC::~PDFReaderC()
{
    // The page is released while reader_ still exists; the member is destroyed only after this
    // body has run.
    if (page_ > 0)
        reader_->closePDFDocPage(0);
}

bool PDFReaderC::openPDF(const StringC& fileName, const StringC& options)
{
    // Both converted strings are named locals because the core receives raw pointers into them,
    // which must stay valid for the whole call.
    const BytestringC name = fileName.to_local();
    const BytestringC option_text = options.to_local();
    if (!reader_->openPDF(name.c_str(), option_text.c_str()))
        return false;
    // Recorded only after success, so a failed opening leaves the earlier name in place.
    file_name_ = fileName;
    return true;
}

bool PDFReaderC::closePDF()
{
    file_name_ = StringC();
    // The page goes before the document it belongs to. The name and page_ are cleared whatever the
    // core's closing returns.
    if (page_ > 0)
        reader_->closePDFDocPage(0);
    page_ = 0;
    return reader_->closePDF();
}

int PDFReaderC::getPDFDocPageNo()
{
    return reader_->getPDFDocPageNo();
}

StringC PDFReaderC::getPDFVersion()
{
    return StringC(reader_->getPDFVersion());
}

StringC PDFReaderC::getPDFReaderVersion()
{
    return StringC(std::string(PDFReader::getPDFReaderVersion()));
}

bool PDFReaderC::useSystemPassword()
{
    return reader_->usesSystemPassword() != 0;
}

StringC PDFReaderC::getErrorMessage()
{
    std::string message = reader_->getErrorMessage();
    // The getters leave the core's message and code alone, so these calls all describe the same
    // last operation, and asking again gives the same text.
    if (reader_->hasXpdfError())
        message += " " + reader_->getXpdfErrorMessage();
    return StringC(message);
}

// Only a page the core accepted counts as selected.
bool PDFReaderC::openPDFDocPage(int page)
{
    // Selecting the current page again does not reach the core, so its layout is kept and the last
    // message stays that of an earlier operation.
    if (page_ > 0 && page_ == page)
        return true;
    // The old page is released before the new one is tried. If the core then refuses the new page,
    // none is selected and the old one does not come back.
    if (page_ > 0) {
        reader_->closePDFDocPage(0);
        page_ = 0;
    }
    if (!reader_->openPDFDocPage(page))
        return false;
    page_ = page;
    return true;
}

bool PDFReaderC::closePDFDocPage()
{
    if (page_ <= 0)
        return true;
    // Cleared before the call, so that no page counts as selected even when the core reports a
    // failure. The argument 0 means the core's selected page.
    page_ = 0;
    return reader_->closePDFDocPage(0);
}

double PDFReaderC::getPageDimW()
{
    return round3(reader_->getPageDimW());
}

double PDFReaderC::getPageDimH()
{
    return round3(reader_->getPageDimH());
}

double PDFReaderC::getPageWidthPoints()
{
    // Passed on unrounded, unlike the millimetre sizes, because the written page needs the exact
    // box.
    return reader_->getPageWidthPoints();
}

double PDFReaderC::getPageHeightPoints()
{
    return reader_->getPageHeightPoints();
}

StringC PDFReaderC::getDocInfo(const StringC& key)
{
    // The core takes the key as a byte string, so it is looked up by its Latin-1 form.
    const BytestringC latin1 = key.to_Latin1();
    return fromReaderText(reader_->getDocInfo(latin1.c_str()));
}

double PDFReaderC::round1(double value)
{
    return roundScaled(value, 10.0);
}

double PDFReaderC::round2(double value)
{
    return roundScaled(value, 100.0);
}

double PDFReaderC::round3(double value)
{
    return roundScaled(value, 1000.0);
}

// ---- text of the selected page --------------------------------------------------------------

void PDFReaderBoxC::round()
{
    x1 = PDFReaderC::round3(x1);
    y1 = PDFReaderC::round3(y1);
    x2 = PDFReaderC::round3(x2);
    y2 = PDFReaderC::round3(y2);
}

void PDFReaderTextInfoC::init()
{
    fontName = StringC();
    fontSize = 0;
    box.init();
    rotation = 0;
    text = StringC();
}

// Lengths keep three decimals and the rotation one, so an angle of 89.96 becomes 90.
void PDFReaderTextInfoC::round()
{
    fontSize = PDFReaderC::round3(fontSize);
    box.round();
    rotation = PDFReaderC::round1(rotation);
}

namespace {

// The base name of a font: the token after a subset tag's '+' (cut at a second '+'), without the
// encoding suffixes "-Identity-H" and "-Identity-V".
std::string cleanFontName(std::string name)
{
    if (name.find('+') != std::string::npos) {
        std::vector<std::string> tokens;
        std::size_t start = 0;
        // Empty pieces are skipped, and the last piece moves start past the end, which ends the
        // loop. "ABCDEF+Arial-Identity-H" gives "ABCDEF" and "Arial-Identity-H"; the second is
        // kept and later cut to "Arial". A name with a '+' but fewer than two pieces becomes
        // empty.
        while (start <= name.size()) {
            const std::size_t plus = std::min(name.find('+', start), name.size());
            if (plus > start)
                tokens.push_back(name.substr(start, plus - start));
            start = plus + 1;
        }
        name = tokens.size() >= 2 ? tokens[1] : std::string();
    }
    // Each occurrence is removed wherever it stands in the name, not just at the end. The search
    // restarts from the beginning after each removal.
    for (const std::string_view suffix : {std::string_view("-Identity-H"), std::string_view("-Identity-V")}) {
        for (std::size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix))
            name.erase(at, suffix.size());
    }
    return name;
}

} // namespace

bool PDFReaderC::fillTextInfo(PDFReaderTextInfoC& info, const std::string& text, const std::string& fontName,
                              double fontSize, double x1, double y1, double x2, double y2, double rotation, bool block)
{
    info.flush();
    std::string bytes = text;
    // Only block texts lose their carriage returns. Removing them before decoding is harmless to
    // UTF-8, where this byte value never occurs inside a multi-byte character.
    if (block)
        bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());
    info.text = fromReaderText(bytes);
    info.fontName = fontNameText(cleanFontName(fontName));
    info.fontSize = fontSize;
    info.box.set(x1, y1, x2, y2);
    // An angle outside 0 to 360, such as the core's unset value -1, is reported as 0; 360 itself
    // is kept.
    info.rotation = (rotation > 360 || rotation < 0) ? 0 : rotation;
    info.round();
    // Success means that there is text. The other fields are filled in even when the result is
    // false.
    return info.text.length() > 0;
}

int PDFReaderC::getBlocksNo()
{
    return reader_->getBlocksNo();
}

bool PDFReaderC::getBlockInfo(int block, PDFReaderTextInfoC& info)
{
    std::string font;
    // Initialised so that defined values are passed on even if the core returns without writing
    // its outputs; the box starts at -1 by its own defaults.
    double size = 0, rotation = 0;
    BBox box;
    const std::string text = reader_->getBlockInfo(block, font, &size, &box, &rotation);
    return fillTextInfo(info, text, font, size, box.x1, box.y1, box.x2, box.y2, rotation, true);
}

int PDFReaderC::getLinesNo()
{
    return reader_->getLinesNo();
}

bool PDFReaderC::getLineInfo(int line, PDFReaderTextInfoC& info)
{
    std::string font;
    double size = 0, rotation = 0;
    BBox box;
    const std::string text = reader_->getLineInfo(line, font, &size, &box, &rotation);
    return fillTextInfo(info, text, font, size, box.x1, box.y1, box.x2, box.y2, rotation, false);
}

int PDFReaderC::getLinesNoInBlock(int block)
{
    return reader_->getLinesNoInBlock(block);
}

bool PDFReaderC::getLineInfoFromBlock(int block, int line, PDFReaderTextInfoC& info)
{
    std::string font;
    double size = 0, rotation = 0;
    BBox box;
    const std::string text = reader_->getLineInfoFromBlock(block, line, font, &size, &box, &rotation);
    return fillTextInfo(info, text, font, size, box.x1, box.y1, box.x2, box.y2, rotation, false);
}

bool PDFReaderC::getWindow(const PDFReaderBoxC& window, StringC& text, bool clip)
{
    // Emptied before the core is asked, so the caller does not keep an earlier text if the query
    // is cut short by an exception.
    text = StringC();
    text = fromReaderText(reader_->getTextFromBBox(window.x1, window.y1, window.x2, window.y2, clip));
    return text.length() > 0;
}

bool PDFReaderC::getPageText(StringC& text)
{
    text = StringC();
    text = fromReaderText(reader_->getPageTextImproved());
    // False covers both a failed query and a page without text; the last message tells them apart.
    return text.length() > 0;
}
