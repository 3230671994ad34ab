/*
 * Uses the PDF kit to measure each image of a TIFF file and keeps the results as a page list.
 * openTIFF fills the list in one pass and selects page 1. After that openTIFFDocPage and
 * closeTIFFDocPage only move currentPage, which counts from 1 with 0 for none, and the size
 * getters read the list through it.
 */
#include "app/TIFFReaderC.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/BytestringC.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFlibAdapter.h"

namespace {

constexpr double kMillimetresPerInch = 25.4;

// Pixels at a resolution in dots per inch as millimetres; 0 when the resolution is unknown.
double toMillimetres(double pixels, double dotsPerInch)
{
    // 600 pixels at 300 dpi give 600 / 300 * 25.4 = 50.8 mm. The test also keeps a resolution of 0
    // out of the division.
    return dotsPerInch > 0 ? pixels / dotsPerInch * kMillimetresPerInch : 0;
}

bool fileExists(StringC const& name)
{
    if (!name.is_used())
        return false;
    BytestringC const local = name.to_local();
    std::error_code error;
    // With an error code passed in, a failed lookup comes back as false instead of an exception,
    // so openTIFF reports it in its own error text.
    return std::filesystem::exists(std::filesystem::path(local.c_str()), error);
}

} // namespace

TIFFReaderC::TIFFReaderC() : pages(4) {}

bool TIFFReaderC::openTIFF(StringC const& name, StringC const& /*options*/)
{
    pages.Flush();
    open = false;
    currentPage = 0;
    errorText = StringC();
    fileName = StringC();
    if (!fileExists(name)) {
        errorText = StringC(u"unable to load TIFF file - file '");
        errorText.append(name);
        errorText.append(StringC(u"' don't exist"));
        return false;
    }
    fileName = name;
    try {
        // Images are loaded for their size and resolution only, in a document that is never written.
        auto scratch = std::make_unique<PDFlibAdapter>();
        scratch->set_option(u"filenamehandling=unicode");
        scratch->begin_document(u"", u"");
        scratch->begin_page(100, 100);
        scratch->end_page();
        // No page count is asked for: pages are probed from 1 upwards until the kit answers -1. A
        // file with three loadable images ends the loop at n = 4.
        for (int n = 1;; ++n) {
            std::u16string options = u"page=";
            options += PDFlibAdapter::to_u16string(n);
            options += u" infomode=true";
            int const image = scratch->load_image_no_except(u"tiff", fileName.view(), options);
            if (image == -1) {
                scratch->end_document(u"");
                break;
            }
            TIFFReaderPageC& page = pages.AddNew();
            page.width = toMillimetres(scratch->get_imagewidth(image), scratch->get_resx(image));
            page.height = toMillimetres(scratch->get_imageheight(image), scratch->get_resy(image));
            scratch->close_image(image);
        }
    } catch (pdfkit::KitError const& error) {
        errorText = StringC(error.get_errmsg());
    }
    // A kit error fails the whole file, even if some pages were measured before it.
    if (!errorText.is_used() && pages.count() > 0) {
        open = true;
        currentPage = 1;
        return true;
    }
    fileName = StringC();
    open = false;
    currentPage = 0;
    return false;
}

bool TIFFReaderC::closeTIFF() { return true; }

bool TIFFReaderC::openTIFFDocPage(int page)
{
    if (page < 1 || page > pages.count()) {
        errorText = StringC(u"page '");
        errorText.append(StringC(page, 10));
        errorText.append(StringC(u"' don't exist in file '"));
        errorText.append(fileName);
        errorText.append(StringC(u"'"));
        currentPage = 0;
        return false;
    }
    currentPage = page;
    return true;
}

bool TIFFReaderC::closeTIFFDocPage()
{
    currentPage = 0;
    return true;
}

// currentPage counts from 1 and the list from 0, hence the - 1.
double TIFFReaderC::getPageDimW() const { return currentPage > 0 ? pages[currentPage - 1].width : 0; }

double TIFFReaderC::getPageDimH() const { return currentPage > 0 ? pages[currentPage - 1].height : 0; }
