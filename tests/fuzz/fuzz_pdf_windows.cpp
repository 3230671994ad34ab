// Imported documents read a window of pages at a time: the bytes as a file whose
// cross-reference tables or streams, object streams, page tree and objects the kit reads on its
// own before QPDF reads a window of them over the same bytes and a made-up table; its pages
// described and copied from the file's own bytes; and as a virtual file whose pages the
// kit imports. Refusals are empty answers (the file is then read as a whole) or the kit's and
// QPDF's errors; nothing may escape, hang or grow without bound.
#include "kits/pdfkit/PageBytes.h"
#include "kits/pdfkit/PageWindows.h"

#include "FuzzSupport.h"
#include "PdfImportFuzzing.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

namespace {

// Pages of one input a run reads through a window: enough to cross from one node to another.
constexpr size_t kPagesRead = 40;

// Each page described with every box and copied, annotations too, into a file in memory;
// objects the pages share are copied once.
void copyFromBytes(const pdfkit::PageWindows& windows, const std::vector<QPDFObjGen>& pages)
{
    pdfkit::PdfOutput out = pdfkit::PdfOutput::toMemory();
    pdfkit::CopiedObjects copies;
    // Every other page is copied as an archive with default colour spaces asks.
    bool archive = false;
    for (const QPDFObjGen& id : pages) {
        archive = !archive;
        std::optional<pdfkit::PageBytes> page = pdfkit::PageBytes::read(windows, id);
        if (!page) {
            continue;
        }
        for (const pdfkit::PageBox box :
             {pdfkit::PageBox::Media, pdfkit::PageBox::Crop, pdfkit::PageBox::Bleed, pdfkit::PageBox::Trim,
              pdfkit::PageBox::Art}) {
            page->describe(box);
        }
        pdfkit::PageBytes::Rules rules;
        rules.archive = rules.fonts_embedded = rules.default_spaces = archive;
        if (!page->prepare(copies, 1, true, true, rules)) {
            continue;
        }
        page->copyContent(out, copies, 1,
                          archive ? pdfkit::PageBytes::DefaultSpaces{{"DefaultCMYK", 1}} : pdfkit::PageBytes::DefaultSpaces{});
        page->copyAnnotations(out, copies, 1, [&](const pdfkit::PageBytes::Annotation& annotation) {
            out.writeObject(out.allocate(), "<<" + annotation.entries + ">>");
        });
    }
}

void readWindow(std::string_view file)
{
    std::unique_ptr<pdfkit::PageWindows> windows = pdfkit::PageWindows::of(file, "fuzz", /*mapped=*/false);
    if (!windows) {
        return;
    }
    std::optional<std::vector<QPDFObjGen>> pages = windows->pageTree();
    if (!pages) {
        return;
    }
    pages->resize(std::min(pages->size(), kPagesRead));
    copyFromBytes(*windows, *pages);
    try {
        const std::unique_ptr<QPDF> qpdf = windows->open(*pages, "");
        if (!qpdf) {
            return;
        }
        for (const QPDFObjGen& id : *pages) {
            QPDFObjectHandle page = qpdf->getObject(id);
            page.getKey("/Contents").isStream();
            page.getKey("/Parent").getKey("/Resources").isDictionary();
        }
    } catch (const std::exception&) {
        // QPDF's refusal of a window: the kit then reads the file as a whole.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    readWindow(std::string_view(reinterpret_cast<const char*>(data), size));
    importFirstPages(data, size, u"");
    return 0;
}
