// Imported documents read a window of pages at a time: the bytes as a file whose
// cross-reference tables or streams, object streams, page tree and objects the kit reads on its
// own before QPDF reads a window of them over the same bytes and a made-up table; and as a virtual file whose pages the
// kit imports. Refusals are empty answers (the file is then read as a whole) or the kit's and
// QPDF's errors; nothing may escape, hang or grow without bound.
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
