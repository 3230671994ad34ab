// Imported PDF pages: the bytes as a virtual file, opened by the kit and each of the first pages
// placed in a document written in memory, plain or under a standard (whose checks walk the
// imported objects); and the same bytes opened from memory by the PDF input reader, which reads
// its pages, sizes and document information, and from a file by the reader facade as the page walk
// reads it. Refusals are the kit's error or the reader's false answers; nothing may escape, hang or
// grow without bound.
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitError.h"
#include "pdfin/PDFReader.h"
#include "pdfin/PDFReaderAnnotationC.h"
#include "pdfin/PDFReaderC.h"
#include "pdfin/PDFReaderFontC.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void importPages(const uint8_t* data, size_t size, const char16_t* standard)
{
    pdfkit::Kit kit;
    try {
        kit.begin_document(u"", standard);
        kit.create_pvf(u"pvf/fuzz/in.pdf", data, size, u"");
        const int doc = kit.open_pdi_document(u"pvf/fuzz/in.pdf", u"errorpolicy=return");
        if (doc >= 0) {
            for (int number = 1; number <= 3; ++number) {
                const int page = kit.open_pdi_page(doc, number, u"errorpolicy=return");
                if (page < 0) {
                    break;
                }
                kit.begin_page_ext(200, 200, u"");
                try {
                    kit.fit_pdi_page(page, 0, 0, u"boxsize {200 200} fitmethod meet");
                } catch (const pdfkit::KitError&) {
                }
                kit.end_page_ext(u"");
                kit.close_pdi_page(page);
            }
            kit.close_pdi_document(doc);
        }
        kit.begin_page_ext(10, 10, u"");
        kit.end_page_ext(u"");
        kit.end_document(u"");
    } catch (const pdfkit::KitError&) {
    }
}

void readPages(const uint8_t* data, size_t size)
{
    PDFReader reader;
    const int length = static_cast<int>(std::min<size_t>(size, INT_MAX));
    if (!reader.openPDF(reinterpret_cast<const char*>(data), length, nullptr)) {
        return;
    }
    reader.getPDFVersion();
    reader.getDocInfo("Title");
    const int pages = std::min(reader.getPDFDocPageNo(), 3);
    for (int page = 1; page <= pages; ++page) {
        if (reader.openPDFDocPage(page)) {
            reader.getPageDimW();
            reader.getPageDimH();
            reader.closePDFDocPage(0);
        }
    }
    reader.closePDF();
}

// What the page walk reads through the reader facade, from a file: the fonts with their names, the
// lines of the first pages with their fonts, and the text annotations that carry page variables.
void readThroughFacade(const uint8_t* data, size_t size)
{
    fuzz::runInput([&] {
        PDFReaderC reader;
        const std::string path = fuzz::writeInputFile("in.pdf", data, size);
        if (!reader.openPDF(StringC(path), StringC())) {
            return;
        }
        PDFReaderFontsC fonts;
        reader.getFonts(fonts);
        const int pages = std::min(reader.getPDFDocPageNo(), 3);
        for (int page = 1; page <= pages; ++page) {
            if (!reader.openPDFDocPage(page)) {
                continue;
            }
            PDFReaderTextInfoC info;
            for (int line = 0, lines = std::min(reader.getLinesNo(), 50); line < lines; ++line) {
                reader.getLineInfo(line, info);
            }
            PDFReaderAnnotationsC annotations;
            reader.getTextAnnotations(annotations);
            reader.closePDFDocPage();
        }
        reader.closePDF();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char16_t* standard : {u"", u"pdfa=PDF/A-1b:2005", u"pdfa=PDF/A-2b"}) {
        importPages(data, size, standard);
    }
    readPages(data, size);
    readThroughFacade(data, size);
    return 0;
}
