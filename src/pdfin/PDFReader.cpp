// The reader core's life, opening and closing, page selection, page sizes, validation and the
// last-error scheme. Document information, signatures and permissions are in PDFReader_info.cpp.
//
// The kit document lives in Impl so that the header stays free of the kit's headers. Opening is a
// fixed sequence of steps (options, kit document, page box, flags); each step is one function.
#include "pdfin/PDFReader.h"

#include "pdfin/BlockFileStream.h"
#include "pdfin/GlobalParamsWrapper.h"
#include "pdfin/KitErrorCapture.h"
#include "pdfin/PDFHeaderVersion.h"
#include "pdfin/PDFReaderException.h"
#include "pdfin/PDFReaderImpl.h"
#include "pdfin/PDFReaderPasswords.h"
#include "pdfin/XRefSizeGuard.h"

#include <poppler/Error.h>
#include <poppler/OutputDev.h>
#include <poppler/PDFDoc.h>
#include <poppler/Page.h>
#include <poppler/Stream.h>
#include <poppler/XRef.h>

#include <algorithm>
#include <fstream>
#include <optional>


PDFReaderException::~PDFReaderException() = default;

namespace {

constexpr const char* readerVersion = "1.41";

// Every rendering and measuring of the reader works at the PDF's own unit: 72 dots per inch.
constexpr double renderDpi = 72.0;
constexpr double pointsPerInch = 72.0;
constexpr double mmPerInch = 25.4;

// The value of `keyword` in the option text: the text strictly between the first "{" and the first
// "}" after the keyword's first occurrence, when the "{" comes first. Nothing else is checked:
// "userpassword={x}", "userpassword {x}" and "userpassword: see {x}" all give "x".
std::optional<std::string> optionValue(std::string_view options, std::string_view keyword)
{
    const auto at = options.find(keyword);
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto open = options.find('{', at);
    const auto close = options.find('}', at);
    if (open == std::string_view::npos || close == std::string_view::npos || open > close)
        return std::nullopt;
    return std::string(options.substr(open + 1, close - open - 1));
}

// A device of the kit's output-device interface that draws nothing: rendering with it only runs
// the content interpreter, which reports every problem it meets through the kit's error channel.
class DummyOutputDev : public OutputDev
{
  public:
    bool upsideDown() override { return false; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return true; }
};

int wholeMillimetres(double points)
{
    return static_cast<int>(points / pointsPerInch * mmPerInch + 0.5);
}

bool isQuarterTurn(int rotation)
{
    return rotation == 90 || rotation == 270;
}

// The first bytes of a file, as many as the header search looks at.
std::string fileHead(const char* fileName)
{
    std::string head(pdfin::headerSearchSize, '\0');
    std::ifstream in(fileName, std::ios::binary);
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

} // namespace

PDFReader::PDFReader() : impl_(std::make_unique<Impl>())
{
    // The kit's global parameter object must exist before the first document opens.
    ensureGlobalParams();
    initDefaultParameterValues();
}

PDFReader::~PDFReader() = default;

void PDFReader::initDefaultParameterValues()
{
    // The text pages share font records with the document's fonts: release them first.
    impl_->text_pages.clear();
    impl_->text_out.reset();
    impl_->releaseQueryState();
    impl_->document.reset();
    impl_->header_version.reset();
    open_ = 0;
    page_ = 0;
    signatures_.clear();
    signature_count_ = -1;
    crop_ = 1;
    media_ = 0;
    other_box_ = 0;
    other_llx_ = other_lly_ = other_urx_ = other_ury_ = 0;
    logging_ = 0;
    system_password_ = 0;
}

const char* PDFReader::getPDFReaderVersion()
{
    return readerVersion;
}

void PDFReader::setLogging(bool on)
{
    logging_ = on ? 1 : 0;
}

// ---- the last-error scheme ------------------------------------------------------------------

void PDFReader::beginOperation()
{
    error_text_ = "OK";
    error_code_ = 0;
    pdfin::clearKitError();
}

bool PDFReader::fail(const char* text, int code)
{
    error_text_ = text;
    error_code_ = code;
    return false;
}

void PDFReader::failWithException(const PDFReaderException& exception)
{
    error_text_ = exception.what();
    error_code_ = -14;
}

void PDFReader::trace(const std::string& text) const
{
    if (logging_)
        pdfin::traceLog(text);
}

std::string PDFReader::getErrorMessage() const
{
    return error_text_;
}

int PDFReader::getErrorCode() const
{
    return error_code_;
}

std::string PDFReader::getXpdfErrorMessage() const
{
    char* message = nullptr;
    getErrorMessageIntern(&message);
    return message;
}

bool PDFReader::hasXpdfError() const
{
    return getErrorIntern() != 0;
}

// ---- opening and closing --------------------------------------------------------------------

bool PDFReader::openPDF(const char* fileName, const char* options)
{
    return openPDFMain(fileName, -1, options);
}

bool PDFReader::openPDF(const char* buffer, int length, const char* options)
{
    return openPDFMain(buffer, length, options);
}

bool PDFReader::openPDFMain(const char* source, int length, const char* options)
{
    trace("start PDFReader::openPDF");
    beginOperation();
    if (open_) {
        fail("You already have an open PDF", -2);
        trace("PDFReader::openPDF, returning error");
        return false;
    }
    if (!source)
        return fail("Empty PDF", -2);

    trace("PDFReader::openPDF, start reading PDF...");
    const bool passwords_given = parseOpenOptions(options);
    // A file encrypted with an owner password only opens, as in every PDF reader, with the empty
    // user password; the password pair comes second.
    DocumentOpening opening = passwords_given ? DocumentOpening::needsPassword
                                              : createDocument(source, length, /*withPasswords=*/false);
    const bool opened_without_password = opening == DocumentOpening::opened;
    if (opening == DocumentOpening::needsPassword)
        opening = createDocument(source, length, /*withPasswords=*/true);
    const bool created = opening == DocumentOpening::opened;
    trace("PDFReader::openPDF, end reading PDF...");

    const bool ok = created && applyPageBox(options);
    if (ok) {
        open_ = 1;
        system_password_ =
            !passwords_given && !opened_without_password && impl_->document->getXRef()->isEncrypted() ? 1 : 0;
        readHeaderVersion(source, length);
    }
    trace(std::string("PDFReader::openPDF, returning ") + (ok ? "1" : "0"));
    return ok;
}

// Takes the passwords for the kit from the option text, the default pair filling in what is
// missing. Answers whether the options named either password.
bool PDFReader::parseOpenOptions(const char* options)
{
    const std::string_view text = options ? options : "";
    const auto user = optionValue(text, "userpassword");
    const auto owner = optionValue(text, "ownerpassword");
    const auto& defaults = pdfin::defaultOpenPasswords();
    impl_->user_password = user.value_or(defaults.user);
    impl_->owner_password = owner.value_or(defaults.owner);
    return user.has_value() || owner.has_value();
}

PDFReader::DocumentOpening PDFReader::createDocument(const char* source, int length, bool withPasswords)
{
    const auto impossible_size =
        length == -1 ? pdfin::impossibleXRefSizeInFile(source)
                     : pdfin::impossibleXRefSize(std::string_view(source, std::max(length, 0)));
    if (impossible_size) {
        error(errSyntaxError, -1, "Damaged file: /Size {0:ulld} is more objects than the file can hold",
              static_cast<unsigned long long>(*impossible_size));
        impl_->user_password.clear();
        impl_->owner_password.clear();
        fail("PDF is not open", -2);
        return DocumentOpening::failed;
    }
    std::optional<GooString> owner;
    std::optional<GooString> user;
    if (withPasswords) {
        owner.emplace(impl_->owner_password);
        user.emplace(impl_->user_password);
    }
    if (length == -1) {
        if (std::unique_ptr<pdfin::BlockFileStream> file = pdfin::BlockFileStream::open(source))
            impl_->document = std::make_unique<PDFDoc>(file.release(), owner, user);
        else
            impl_->document = std::make_unique<PDFDoc>(std::make_unique<GooString>(source), owner, user);
    } else {
        auto* stream = new MemStream(source, 0, std::max(length, 0), Object(objNull));
        impl_->document = std::make_unique<PDFDoc>(stream, owner, user);
    }
    const bool opened = impl_->document->isOk();
    // Tried without the passwords, only a file that needs one is worth a second try.
    const bool retry = !withPasswords && !opened && impl_->document->getErrorCode() == errEncrypted;
    if (!retry) {
        // The passwords are needed no longer than the kit takes to open the document.
        impl_->user_password.clear();
        impl_->owner_password.clear();
    }
    if (opened)
        return DocumentOpening::opened;
    impl_->document.reset();
    if (retry)
        return DocumentOpening::needsPassword;
    fail("PDF is not open", -2);
    return DocumentOpening::failed;
}

bool PDFReader::applyPageBox(const char* options)
{
    const auto box = options ? optionValue(options, "pagebox") : std::nullopt;
    if (!box)
        return true;
    if (*box == "crop") {
        crop_ = 1;
        media_ = 0;
    } else if (*box == "media") {
        crop_ = 0;
        media_ = 1;
    } else if (*box == "bleed" || *box == "trim" || *box == "art") {
        other_box_ = 1;
        other_box_name_ = *box;
    } else {
        impl_->document.reset();
        return fail("Unknown pagebox", -2);
    }
    return true;
}

void PDFReader::readHeaderVersion(const char* source, int length)
{
    if (length == -1) {
        impl_->header_version = pdfin::headerVersionText(fileHead(source));
        return;
    }
    const auto head_length = std::min<std::size_t>(static_cast<std::size_t>(length), pdfin::headerSearchSize);
    impl_->header_version = pdfin::headerVersionText(std::string_view(source, head_length));
}

bool PDFReader::closePDF()
{
    trace("start PDFReader::closePDF");
    other_box_name_.clear();
    if (!open_) {
        fail("PDF was not opened, can not close", -2);
        trace("PDFReader::closePDF, returning error");
        return false;
    }
    initDefaultParameterValues();
    trace("PDFReader::closePDF, returning OK");
    return true;
}

// ---- document-wide facts --------------------------------------------------------------------

int PDFReader::getPDFDocPageNo()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), 0;
    return impl_->document->getNumPages();
}

std::string PDFReader::getPDFVersion()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), std::string();
    return impl_->header_version.value_or(std::string());
}

int PDFReader::usesSystemPassword()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), -1;
    return system_password_;
}

bool PDFReader::validateDocument()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3);
    DummyOutputDev device;
    const int pages = impl_->document->getNumPages();
    try {
        for (int page = 1; page <= pages; ++page) {
            impl_->displayPage(&device, page, renderDpi, media_ != 0, crop_ != 0);
            impl_->releasePageObject(page);
        }
    } catch (const PDFReaderException& exception) {
        failWithException(exception);
        return false;
    }
    return getErrorIntern() == 0;
}

// ---- pages ----------------------------------------------------------------------------------

bool PDFReader::pageIsSelected() const
{
    return open_ && page_ >= 1 && page_ <= impl_->document->getNumPages();
}

pdfin::PageTree& PDFReader::Impl::pageTree()
{
    if (!page_tree)
        page_tree = std::make_unique<pdfin::PageTree>(*document);
    return *page_tree;
}

void PDFReader::Impl::releasePageObject(int number)
{
    if (page_tree)
        page_tree->release(number);
}

Page& PDFReader::Impl::page(int number)
{
    return pageTree().page(number);
}

void PDFReader::Impl::displayPage(OutputDev* device, int number, double dpi, bool useMediaBox, bool crop)
{
    pageTree().display(*device, number, dpi, useMediaBox, crop, /*printing=*/false);
}

bool PDFReader::openPDFDocPage(int page)
{
    trace("start PDFReader::openPDFDocPage: " + std::to_string(page));
    beginOperation();
    if (!open_ || page < 1 || page > impl_->document->getNumPages()) {
        page_ = 0;
        return open_ ? fail("Wrong page number", -4) : fail("No PDF file was open", -3);
    }
    page_ = page;
    if (!other_box_)
        return true;
    try {
        readOtherBox(page);
    } catch (const PDFReaderException& exception) {
        failWithException(exception);
        return false;
    }
    return true;
}

// The box that the "pagebox" option chose. The kit answers the crop box for a box that the page
// does not define.
const PDFRectangle* PDFReader::otherBox(const Page& page) const
{
    return other_box_name_ == "bleed"  ? page.getBleedBox()
           : other_box_name_ == "trim" ? page.getTrimBox()
                                       : page.getArtBox();
}

// Keeps the corners of the chosen box, cut to whole points, for the millimetre measures.
void PDFReader::readOtherBox(int page)
{
    const PDFRectangle* box = otherBox(impl_->page(page));
    other_llx_ = static_cast<int>(box->x1);
    other_lly_ = static_cast<int>(box->y1);
    other_urx_ = static_cast<int>(box->x2);
    other_ury_ = static_cast<int>(box->y2);
}

bool PDFReader::closePDFDocPage(int page)
{
    trace("start PDFReader::closePDFDocPage: " + std::to_string(page));
    beginOperation();
    if (!open_) {
        page_ = 0;
        return fail("No PDF file was open", -3);
    }
    // A named page is released without touching the selection; a number beyond the document is
    // refused rather than used to index the per-page state.
    if (page >= 1) {
        if (page > impl_->document->getNumPages())
            return fail("Wrong page number", -4);
        return releasePage(page);
    }
    if (page_ > 0) {
        releasePage(page_);
        page_ = 0;
        return true;
    }
    page_ = 0;
    return fail("Wrong page number", -4);
}

bool PDFReader::releasePage(int page)
{
    impl_->releasePageObject(page);
    releaseTextPage(page);
    releasePageDPart(page);
    return true;
}

void PDFReader::clearTreePageCache()
{
    if (impl_->document && impl_->page_tree)
        impl_->page_tree->clear();
}

void PDFReader::clearPageCaches()
{
    clearTextPageCache();
    clearTreePageCache();
    clearPageDPartsCache();
}

double PDFReader::getPageDimW()
{
    return pageDimension(Dimension::width, Unit::wholeMillimetres);
}

double PDFReader::getPageDimH()
{
    return pageDimension(Dimension::height, Unit::wholeMillimetres);
}

double PDFReader::getPageWidthPoints()
{
    return pageDimension(Dimension::width, Unit::points);
}

double PDFReader::getPageHeightPoints()
{
    return pageDimension(Dimension::height, Unit::points);
}

double PDFReader::pageDimension(Dimension dimension, Unit unit)
{
    beginOperation();
    if (!open_)
        return fail("No PDF file was open", -3), 0.0;
    if (!pageIsSelected())
        return fail("Wrong page number", -4), 0.0;
    try {
        const Page& page = impl_->page(page_);
        double width = 0;
        double height = 0;
        if (media_) {
            width = page.getMediaWidth();
            height = page.getMediaHeight();
        } else if (other_box_ && unit == Unit::wholeMillimetres) {
            width = other_urx_ - other_llx_;
            height = other_ury_ - other_lly_;
        } else if (other_box_) {
            const PDFRectangle* box = otherBox(page);
            width = box->x2 - box->x1;
            height = box->y2 - box->y1;
        } else {
            width = page.getCropWidth();
            height = page.getCropHeight();
        }
        if (isQuarterTurn(page.getRotate()))
            std::swap(width, height);
        const double points = dimension == Dimension::width ? width : height;
        return unit == Unit::points ? points : wholeMillimetres(points);
    } catch (const PDFReaderException& exception) {
        failWithException(exception);
        return 0.0;
    }
}

BBox PDFReader::convertBBoxPointsToMM(const BBox* box)
{
    const auto convert = [](double value) { return value / pointsPerInch * mmPerInch; };
    return {convert(box->x1), convert(box->y1), convert(box->x2), convert(box->y2)};
}

BBox PDFReader::convertBBoxMMToPoints(const BBox* box)
{
    const auto convert = [](double value) { return value / mmPerInch * pointsPerInch; };
    return {convert(box->x1), convert(box->y1), convert(box->x2), convert(box->y2)};
}
