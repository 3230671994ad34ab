// Designs made of a PDF file or an image file. They have no fields: every page of the file
// becomes a subform and a page area whose background is that page, so that work items and page
// references name the pages of such a design as they name the pages of a template, and the page
// composer draws the file's page as the page's basis. The readers measure the pages through a
// kit instance of their own that lives only while the design is read.
#include "xfa/template/XDesign_FormFile.h"

#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "kits/pdfkit/ImageDecoders/ImageDecoders.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_SubformSet.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// Used for an image without a resolution of its own (dots per inch).
constexpr float kDefaultImageResolution = 75.0f;
constexpr float kPointsPerInch = 72.0f;

// What the kit told of a failure, in the run's language.
StringC kitErrorText(int number, const std::u16string& api, const std::u16string& message)
{
    StringC const text(SysLog.isLanguageGER() ? u"Fehler innerhalb der PDFlib [%1%] %2%: %3%"
                                              : u"internal PDFLib error [%1%] %2%: %3%");
    return EventLogC::substitute(text, StringC(number, 10), StringC(api.c_str()),
                                 StringC(message.c_str()), StringC());
}

// A kit instance with an in-memory document of one empty page, as pages are imported into.
std::unique_ptr<PDFlibAdapter> prepareKit(const char16_t* tracePrefix, const char16_t* compatibility)
{
    auto kit = std::make_unique<PDFlibAdapter>();
    if (GlPDFSettings.traceFile.is_used()) {
        StringC const trace = StringC(tracePrefix) + GlPDFSettings.traceFile;
        kit->set_option((StringC(u"logging={filename={") + trace + u"} remove}").view());
    }
    kit->set_option(u"filenamehandling=unicode");
    kit->begin_document(u"", (StringC(u"compatibility=") + compatibility).view());
    kit->begin_page_ext(100, 100, u"");
    kit->end_page_ext(u"");
    return kit;
}

// A subform (or page area) for page `number` of the file.
std::unique_ptr<XDesign_PageSubform> pageOfFile(const StringC& path, int number, int basisType, bool allowMacro,
                                                bool isSubform, float width, float height)
{
    auto page = std::make_unique<XDesign_PageSubform>();
    page->isSubform = isSubform;
    page->name = StringC(number, 10);
    page->refName = path + u"|" + page->name;
    page->basisType = basisType;
    page->basisFile = path;
    page->allowMacro = allowMacro;
    page->place.w = width;
    page->place.h = height;
    return page;
}

// Builds the template of a file design: a root subform holding the subform set and the page set.
void addRoot(XDesign_Template& xfaTemplate, std::unique_ptr<XDesign_SubformSet> subforms,
             std::unique_ptr<XDesign_PageSet> pages)
{
    auto root = std::make_unique<XDesign_PageSubform>();
    root->children.AddNew().setAsPointer(subforms.release());
    root->children.AddNew().setAsPointer(pages.release());
    xfaTemplate.children.AddNew().setAsPointer(root.release());
}

void addPage(XDesign_SubformSet& subforms, XDesign_PageSet& pages, const StringC& path, int number, int basisType,
             bool allowMacro, float width, float height)
{
    subforms.children.AddNew().setAsPointer(
        pageOfFile(path, number, basisType, allowMacro, /*isSubform=*/true, width, height).release());
    pages.children.AddNew().setAsPointer(
        pageOfFile(path, number, basisType, allowMacro, /*isSubform=*/false, width, height).release());
}

// Opens the PDF as an import document, with the run's master password when it needs one. The
// password goes length-prefixed, so none of its characters can end the option.
int openDesignDocument(PDFlibAdapter& kit, const StringC& path)
{
    if (int const document = kit.open_pdi_document(path.view(), u""); document >= 0)
        return document;
    StringC const first_error(kit.get_errmsg().c_str());
    int const document =
        kit.open_pdi_document(path.view(), PDFlibAdapter::build_unquoted_option_value(u"password", SystemPasswordS.view()));
    if (document >= 0)
        return document;
    SysLog.Error(StringC(u"%1%"), first_error, StringC(), StringC(), StringC());
    SysLog.Exit2(-1201, StringC(u"error opening PDF file '%1%'"), StringC(u"Fehler beim Oeffnen des PDF-Files '%1%'"),
                 path, StringC(), StringC(), StringC());
}

const char16_t* pageBoxOption(int box)
{
    static constexpr const char16_t* kBoxes[] = {u" pdiusebox=media", u" pdiusebox=crop", u" pdiusebox=bleed",
                                                 u" pdiusebox=trim", u" pdiusebox=art"};
    return box >= 1 && box <= 5 ? kBoxes[box - 1] : u"";
}

// The pages of an image file: the directories of a TIFF file, one for any other format. Asked
// before loading, since a kit may show page 1 again for any page number of a one-page format.
int imagePageCount(const StringC& path)
{
    std::ifstream in(LocalFileName(path), std::ios::binary);
    if (!in)
        return 1;
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::optional<pdfkit::ImageType> const type = pdfkit::detectImageType(bytes);
    if (!type || *type != pdfkit::ImageType::Tiff)
        return 1;
    std::size_t const directories = pdfkit::tiffDirectories(bytes).size();
    return directories == 0 ? 1 : static_cast<int>(directories);
}

} // namespace

bool XDesign_FormFile::Read_PDF(const StringC& designPath, bool allowMacro, StringC& errorText)
{
    kind = XDesign_KindPDF;
    path = designPath;
    try {
        std::unique_ptr<PDFlibAdapter> kit = prepareKit(u"Read_PDF.", u"2.0");
        int const document = openDesignDocument(*kit, designPath);
        int const page_count = static_cast<int>(kit->pcos_get_number(document, u"length:pages"));
        auto pages = std::make_unique<XDesign_PageSet>();
        auto subforms = std::make_unique<XDesign_SubformSet>();
        readDocumentVariables(*kit, document);
        std::u16string_view const options = pageBoxOption(GlPDFSettings.importBox);
        for (int n = 1; n <= page_count; ++n) {
            int const page = kit->open_pdi_page(document, n, options);
            if (page < 0) {
                StringC const message(kit->get_errmsg().c_str());
                SysLog.Error(StringC(u"%1%"), message, StringC(), StringC(), StringC());
                SysLog.Exit2(-1201, StringC(u"error analysing PDF file '%1%': %2%"),
                             StringC(u"Fehler beim Untersuchen des PDF-Files '%1%': %2%"), designPath, message,
                             StringC(), StringC());
            }
            // Each page has its own size: the page queries count from 0.
            auto const width = static_cast<float>(kit->get_pdi_width(document, n - 1));
            auto const height = static_cast<float>(kit->get_pdi_height(document, n - 1));
            kit->close_pdi_page(page);
            addPage(*subforms, *pages, designPath, n, XDesign_BasisPDFDesign, allowMacro, width, height);
        }
        kit->close_pdi_document(document);
        addRoot(xfaTemplate, std::move(subforms), std::move(pages));
        xfaTemplate.findPages(pageLinks);
        xfaTemplate.findSubforms(subformLinks, -1);
        return page_count != 0;
    } catch (const pdfkit::KitError& error) {
        errorText = kitErrorText(error.get_errnum(), error.get_apiname(), error.get_errmsg());
        return false;
    }
}

void XDesign_FormFile::readDocumentVariables(PDFlibAdapter& kit, int document)
{
    struct Row
    {
        const char16_t* info; // the key in the document information
        const char16_t* variable;
    };
    static constexpr Row kRows[] = {
        {u"Title", u"TITLE"},           {u"Creator", u"CREATOR"}, {u"Author", u"AUTHOR"},
        {u"CreationDate", u"CREATIONDATE"}, {u"ModDate", u"MODDATE"}, {u"Subject", u"SUBJECT"},
    };
    auto add = [&](const char16_t* variable, const std::u16string& value) {
        if (!value.empty())
            documentVariables.Add(XDesign_DocumentVariable(DOCVARs + variable, StringC(value.c_str())));
    };
    add(u"FILENAME", kit.pcos_get_string(document, u"filename"));
    for (const Row& row : kRows) {
        std::u16string const key = std::u16string(u"/Info/") + row.info;
        if (kit.pcos_get_string(document, u"type:" + key) == u"string")
            add(row.variable, kit.pcos_get_string(document, key));
    }
}

bool XDesign_FormFile::Read_IMAGE(const StringC& designPath, StringC& errorText)
{
    kind = XDesign_KindImage;
    path = designPath;
    auto pages = std::make_unique<XDesign_PageSet>();
    auto subforms = std::make_unique<XDesign_SubformSet>();
    int loaded = 0;
    try {
        std::unique_ptr<PDFlibAdapter> kit = prepareKit(u"Read_Image.", u"1.6");
        int const page_count = imagePageCount(designPath);
        for (int n = 1; n <= page_count; ++n) {
            int const image =
                kit->load_image_no_except(u"auto", designPath.view(), (StringC(u"page=") + StringC(n, 10)).view());
            if (image < 0)
                break;
            auto const pixels_high = static_cast<float>(kit->info_image(image, u"imageheight", u""));
            auto resolution_y = static_cast<float>(kit->info_image(image, u"resy", u""));
            auto const pixels_wide = static_cast<float>(kit->info_image(image, u"imagewidth", u""));
            auto resolution_x = static_cast<float>(kit->info_image(image, u"resx", u""));
            if (resolution_x < 1)
                resolution_x = kDefaultImageResolution;
            if (resolution_y < 1)
                resolution_y = kDefaultImageResolution;
            float const width = pixels_wide / resolution_x * kPointsPerInch;
            float const height = pixels_high / resolution_y * kPointsPerInch;
            addPage(*subforms, *pages, designPath, n, XDesign_BasisImage, /*allowMacro=*/true, width, height);
            ++loaded;
        }
    } catch (const pdfkit::KitError& error) {
        errorText = kitErrorText(error.get_errnum(), error.get_apiname(), error.get_errmsg());
        return false;
    }
    addRoot(xfaTemplate, std::move(subforms), std::move(pages));
    xfaTemplate.findPages(pageLinks);
    xfaTemplate.findSubforms(subformLinks, -1);
    return loaded > 0;
}
