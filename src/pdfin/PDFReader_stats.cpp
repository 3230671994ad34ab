// Page statistics and page properties: what the pages draw, found by rendering them into the
// statistics device and, for the black-and-white question on pages with images, into the
// rasterising check device.
//
// Property byte of a page: bit 0 examined (bits 2 to 5 and 7 valid), bit 1 image colour check made
// (bit 6 valid), bit 2 empty, bit 3 transparency, bit 4 shading, bit 5 paints with colour, bit 6
// its images hold colour, bit 7 it draws images. Colour-space word: bit n for family n of
// pdfin::colorSpaceFamilyNames.
#include "pdfin/PDFReader.h"

#include "pdfin/CheckSplashColorOutputDev.h"
#include "pdfin/PDFReaderException.h"
#include "pdfin/PDFReaderImpl.h"
#include "pdfin/PreScanOutputDev.h"

#include <poppler/PDFDoc.h>

#include <cstdio>
#include <memory>

namespace pdfin {

struct PageStats
{
    std::unique_ptr<PreScanOutputDev> prescan;
    std::unique_ptr<CheckSplashColorOutputDev> check;
    std::vector<unsigned char> properties;
    std::vector<std::uint16_t> color_spaces;
    // The last page examined by the document scans, and by the black-and-white scan.
    int scan_counter = 0;
    int bw_counter = 0;
    std::vector<ImageResInfo> images;
    std::vector<std::string> page_names;
    std::vector<std::string> doc_names;
};

} // namespace pdfin

namespace {

constexpr double statsDpi = 72.0;

enum PropertyBit : unsigned char {
    examined = 1,
    colorChecked = 2,
    empty = 4,
    transparency = 8,
    shading = 16,
    colorCommands = 32,
    imageColor = 64,
    images = 128,
};

} // namespace

pdfin::PageStats& PDFReader::pageStats()
{
    if (!impl_->stats) {
        auto stats = std::make_shared<pdfin::PageStats>();
        const auto pages = static_cast<std::size_t>(std::max(impl_->document->getNumPages(), 0));
        stats->prescan = std::make_unique<pdfin::PreScanOutputDev>();
        stats->properties.assign(pages, 0);
        stats->color_spaces.assign(pages, 0);
        impl_->stats = std::move(stats);
    }
    return *impl_->stats;
}

void PDFReader::setPageProperties(int page)
{
    auto& stats = pageStats();
    if (page < 1 || page > static_cast<int>(stats.properties.size()))
        return;
    const auto& device = *stats.prescan;
    unsigned char byte = examined;
    if (!device.hasMarkingContentPage())
        byte |= empty;
    if (device.usesTransparencyPage())
        byte |= transparency;
    if (device.hasShadingPatternsPage())
        byte |= shading;
    if (device.hasColorCommandsPage())
        byte |= colorCommands;
    if (device.hasImagesPage())
        byte |= images;
    stats.properties[static_cast<std::size_t>(page - 1)] = byte;
}

void PDFReader::setPageColorSpaces(int page)
{
    auto& stats = pageStats();
    if (page < 1 || page > static_cast<int>(stats.color_spaces.size()))
        return;
    std::uint16_t word = 0;
    const auto& flags = stats.prescan->usesPageColorSpaces();
    for (std::size_t family = 0; family < flags.size(); ++family) {
        if (flags[family])
            word = static_cast<std::uint16_t>(word | (1u << family));
    }
    stats.color_spaces[static_cast<std::size_t>(page - 1)] = word;
}

void PDFReader::setColorImagePageProperties(int page)
{
    auto& stats = pageStats();
    if (page < 1 || page > static_cast<int>(stats.properties.size()))
        return;
    unsigned char& byte = stats.properties[static_cast<std::size_t>(page - 1)];
    byte = static_cast<unsigned char>((byte | colorChecked) & ~imageColor);
    if ((byte & images) && stats.check && !stats.check->isBlackAndWhitePage())
        byte |= imageColor;
}

int PDFReader::propertyBitSet(unsigned char byte, char bit)
{
    if (bit < 0 || bit > 7)
        return 0;
    return (byte >> bit) & 1;
}

// Renders the page into the statistics device unless it was examined before (or `again`), and
// stores its property byte and colour-space word. False with the message set when the kit cannot
// give the page.
bool PDFReader::preScanPage(int page, bool again)
{
    auto& stats = pageStats();
    if (!again && (stats.properties[static_cast<std::size_t>(page - 1)] & examined))
        return true;
    try {
        impl_->displayPage(stats.prescan.get(), page, statsDpi, media_ != 0, crop_ != 0);
    } catch (const PDFReaderException& exception) {
        failWithException(exception);
        return false;
    }
    setPageProperties(page);
    setPageColorSpaces(page);
    return true;
}

int PDFReader::pageProperty(int bit, const char* traceText)
{
    beginOperation();
    if (traceText)
        trace(std::string(traceText) + ", " + std::to_string(page_));
    if (!open_)
        return fail("No PDF file was open", -3), -1;
    if (!pageIsSelected())
        return fail("Wrong page number", -4), -1;
    if (!preScanPage(page_, false))
        return -1;
    return (pageStats().properties[static_cast<std::size_t>(page_ - 1)] & bit) ? 1 : 0;
}

int PDFReader::isPageEmpty()
{
    return pageProperty(empty, nullptr);
}

int PDFReader::hasTransparenciesPage()
{
    return pageProperty(transparency, "start PDFReader::hasTransparenciesPage");
}

int PDFReader::hasShadingPatternsPage()
{
    return pageProperty(shading, nullptr);
}

int PDFReader::isBlackAndWhitePage()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file was open", -3), -1;
    if (!pageIsSelected())
        return fail("Wrong page number", -4), -1;
    if (!preScanPage(page_, false))
        return -1;
    auto& stats = pageStats();
    unsigned char& byte = stats.properties[static_cast<std::size_t>(page_ - 1)];
    if (byte & colorCommands)
        return 0;
    if (!(byte & images)) {
        byte |= colorChecked;
        return (byte & imageColor) ? 0 : 1;
    }
    if (byte & colorChecked)
        return (byte & imageColor) ? 0 : 1;
    if (!stats.check) {
        SplashColor white = {255, 255, 255, 0};
        stats.check = std::make_unique<pdfin::CheckSplashColorOutputDev>(splashModeRGB8, 1, false, white, true,
                                                                          true, 1);
        stats.check->startDoc(impl_->document.get());
    }
    try {
        impl_->displayPage(stats.check.get(), page_, statsDpi, media_ != 0, crop_ != 0);
    } catch (const PDFReaderException& exception) {
        failWithException(exception);
        return -1;
    }
    setColorImagePageProperties(page_);
    return (byte & imageColor) ? 0 : 1;
}

// Selects a page for a document scan. The kit keeps the page objects it has read (it cannot
// release single pages), so nothing more is released here.
void PDFReader::selectScannedPage(int page)
{
    page_ = page;
    if (other_box_) {
        try {
            readOtherBox(page);
        } catch (const PDFReaderException&) {
            // The statistics do not use the other box; its failure shows with the page query.
        }
    }
}

// Asks `query` of each page after `counter` in turn, counter following; answers the first answer
// that is not 0 (a page with the feature, or -1 when the page could not be read), else 0.
template <typename PageQuery> int PDFReader::scanDocument(int& counter, PageQuery query)
{
    const int pages = impl_->document->getNumPages();
    while (counter < pages) {
        const int page = counter + 1;
        selectScannedPage(page);
        counter = page;
        const int answer = query();
        if (answer != 0)
            return answer;
    }
    return 0;
}

int PDFReader::hasTransparenciesDoc()
{
    trace("start PDFReader::hasTransparenciesDoc");
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), -1;
    auto& stats = pageStats();
    if (stats.scan_counter == impl_->document->getNumPages())
        return stats.prescan->usesTransparencyDoc() ? 1 : 0;
    if (stats.scan_counter > 0 && stats.prescan->usesTransparencyDoc())
        return 1;
    return scanDocument(stats.scan_counter, [this] { return hasTransparenciesPage(); });
}

int PDFReader::hasShadingPatternsDoc()
{
    trace("start PDFReader::hasShadingPatternsDoc, " + std::to_string(page_));
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), -1;
    auto& stats = pageStats();
    if (stats.scan_counter == impl_->document->getNumPages())
        return stats.prescan->hasShadingPatternsDoc() ? 1 : 0;
    if (stats.scan_counter > 0 && stats.prescan->hasShadingPatternsDoc())
        return 1;
    return scanDocument(stats.scan_counter, [this] { return hasShadingPatternsPage(); });
}

int PDFReader::isBlackAndWhiteDoc()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), -1;
    auto& stats = pageStats();
    const bool image_color = stats.check && !stats.check->isBlackAndWhiteDoc();
    if (stats.bw_counter == impl_->document->getNumPages())
        return image_color || stats.prescan->hasColorCommandsDoc() ? 0 : 1;
    if (stats.bw_counter > 0 && (image_color || stats.prescan->hasColorCommandsDoc()))
        return 0;
    const int pages = impl_->document->getNumPages();
    while (stats.bw_counter < pages) {
        const int page = stats.bw_counter + 1;
        selectScannedPage(page);
        stats.bw_counter = stats.scan_counter = page;
        const int answer = isBlackAndWhitePage();
        if (answer == 0)
            return 0;
        if (answer < 0)
            return -1;
    }
    return 1;
}

bool PDFReader::getPageColorSpaces(int page, const std::vector<std::string>** names, int* count)
{
    auto& stats = pageStats();
    stats.page_names.clear();
    if (page >= 1 && page <= static_cast<int>(stats.color_spaces.size())) {
        const std::uint16_t word = stats.color_spaces[static_cast<std::size_t>(page - 1)];
        for (std::size_t family = 0; family < pdfin::colorSpaceFamilyNames.size(); ++family) {
            if (word & (1u << family))
                stats.page_names.emplace_back(pdfin::colorSpaceFamilyNames[family]);
        }
    }
    if (names)
        *names = &stats.page_names;
    if (count)
        *count = static_cast<int>(stats.page_names.size());
    return true;
}

bool PDFReader::checkPageColorSpaces(const std::vector<std::string>** names, int* count)
{
    if (names)
        *names = nullptr;
    if (count)
        *count = 0;
    beginOperation();
    if (!open_)
        return fail("No PDF file was open", -3);
    if (!pageIsSelected())
        return fail("Wrong page number", -4);
    if (!preScanPage(page_, false))
        return false;
    return getPageColorSpaces(page_, names, count);
}

bool PDFReader::checkDocColorSpaces(const std::vector<std::string>** names, int* count)
{
    if (names)
        *names = nullptr;
    if (count)
        *count = 0;
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3);
    auto& stats = pageStats();
    const int failed = scanDocument(stats.scan_counter, [this] { return checkPageColorSpaces(nullptr, nullptr) ? 0 : -1; });
    if (failed)
        return false;
    beginOperation();
    stats.doc_names.clear();
    const auto& flags = stats.prescan->usesDocColorSpaces();
    for (std::size_t family = 0; family < flags.size(); ++family) {
        if (flags[family])
            stats.doc_names.emplace_back(pdfin::colorSpaceFamilyNames[family]);
    }
    if (names)
        *names = &stats.doc_names;
    if (count)
        *count = static_cast<int>(stats.doc_names.size());
    return true;
}

bool PDFReader::checkImagesResolution(const ImageResInfo** images, int* count)
{
    if (images)
        *images = nullptr;
    if (count)
        *count = 0;
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3);
    auto& stats = pageStats();
    const int failed = scanDocument(stats.scan_counter, [this] { return preScanPage(page_, true) ? 0 : -1; });
    if (failed)
        return false;
    const auto& device = *stats.prescan;
    stats.images.clear();
    stats.images.reserve(static_cast<std::size_t>(device.getImagesIDLen()));
    for (int i = 0; i < device.getImagesIDLen(); ++i) {
        const auto& list = device.getImagesResolutions()[static_cast<std::size_t>(i)];
        ImageResInfo info;
        info.objNum = device.getImagesIDs()[static_cast<std::size_t>(i)].num;
        info.objGen = device.getImagesIDs()[static_cast<std::size_t>(i)].gen;
        info.resolutions.assign(list.begin() + 1, list.end());
        info.count = static_cast<int>(info.resolutions.size());
        stats.images.push_back(std::move(info));
    }
    if (images)
        *images = stats.images.data();
    if (count)
        *count = static_cast<int>(stats.images.size());
    return true;
}

void PDFReader::printPageProperties()
{
    if (!open_ || !pageIsSelected())
        return;
    const unsigned char byte = pageStats().properties[static_cast<std::size_t>(page_ - 1)];
    char text[9];
    for (int bit = 7; bit >= 0; --bit)
        text[7 - bit] = propertyBitSet(byte, static_cast<char>(bit)) ? '1' : '0';
    text[8] = '\0';
    std::fputs(text, stdout);
    std::fflush(stdout);
}
