#include "pdfin/PDFReaderC.h"

#include "core/BytestringC.h"
#include "pdfin/PDFReader.h"

#include <cmath>

namespace {

// The core hands out document texts in UTF-8; it replaces malformed bytes itself, so the
// conversion always succeeds.
StringC fromReaderText(const std::string& utf8)
{
    const BytestringC bytes(utf8);
    StringC text;
    text.from_UTF8(bytes);
    return text;
}

// Multiplies by `scale`, adds one to the part toward zero when the fraction is one half or more,
// and divides again. A negative value's fraction is never one half or more, so negative values
// are cut toward zero.
double roundScaled(double value, double scale)
{
    double whole = 0;
    const double fraction = std::modf(value * scale, &whole);
    if (fraction >= 0.5)
        whole += 1;
    return whole / scale;
}

} // namespace

PDFReaderC::PDFReaderC() : reader_(std::make_unique<PDFReader>()) {}

PDFReaderC::~PDFReaderC()
{
    if (page_ > 0)
        reader_->closePDFDocPage(0);
}

bool PDFReaderC::openPDF(const StringC& fileName, const StringC& options)
{
    const BytestringC name = fileName.to_local();
    const BytestringC option_text = options.to_local();
    if (!reader_->openPDF(name.c_str(), option_text.c_str()))
        return false;
    file_name_ = fileName;
    return true;
}

bool PDFReaderC::closePDF()
{
    file_name_ = StringC();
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
    if (reader_->hasXpdfError())
        message += " " + reader_->getXpdfErrorMessage();
    return StringC(message);
}

// The number is stored before the core answers, so a page the core refused still counts as
// selected when the same number is asked for again.
bool PDFReaderC::openPDFDocPage(int page)
{
    if (page_ > 0 && page_ == page)
        return true;
    if (page_ > 0) {
        reader_->closePDFDocPage(0);
        page_ = 0;
    }
    page_ = page;
    return reader_->openPDFDocPage(page);
}

bool PDFReaderC::closePDFDocPage()
{
    if (page_ <= 0)
        return true;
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

StringC PDFReaderC::getDocInfo(const StringC& key)
{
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
