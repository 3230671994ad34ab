// Imported PDF pages: the bytes as a virtual file, opened by the kit and each of the first pages
// placed in a document written in memory, plain or under a standard (whose checks walk the
// imported objects); and the same bytes opened from memory by the PDF input reader, which reads
// its pages, sizes and document information, and from a file by the reader facade as the page walk
// reads it. Refusals are the kit's error or the reader's false answers; nothing may escape, hang or
// grow without bound.
#include "pdfin/PDFReader.h"
#include "pdfin/PDFReaderAnnotationC.h"
#include "pdfin/PDFReaderC.h"
#include "pdfin/PDFReaderFontC.h"

#include "FuzzSupport.h"
#include "PdfImportFuzzing.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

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
// lines of the first pages with their fonts, and the text annotations that carry page variables;
// the first page is laid out again at the end with the fonts the later pages left in the reader's
// font cache.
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
        if (pages > 1 && reader.openPDFDocPage(1)) {
            reader.getLinesNo();
            reader.closePDFDocPage();
        }
        reader.closePDF();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char16_t* standard : {u"", u"pdfa=PDF/A-1b:2005", u"pdfa=PDF/A-2b"}) {
        importFirstPages(data, size, standard);
    }
    readPages(data, size);
    readThroughFacade(data, size);
    return 0;
}
