#pragma once
// The kit-side state of the reader core, shared by the core's source files only.
#include "pdfin/PDFReader.h"

#include "pdfin/TextColumn.h"
#include "pdfin/TextOutputDev.h"
#include "pdfin/TextPage.h"

#include <poppler/PDFDoc.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PDFReader::Impl
{
    std::unique_ptr<PDFDoc> document;
    // The word after "%PDF-" in the open file's header; none when the header was not found.
    std::optional<std::string> header_version;
    // The passwords handed to the kit, held only while the kit opens the document.
    std::string user_password;
    std::string owner_password;

    // A laid-out page with the column list built from it; the list goes before the page.
    struct TextPageSlot
    {
        std::unique_ptr<pdfin::TextPage> page;
        std::unique_ptr<pdfin::TextColumnList> columns;
    };
    // The text layout device and one slot per page of the document, made by the first text query.
    std::unique_ptr<pdfin::TextOutputDev> text_out;
    std::vector<TextPageSlot> text_pages;

    // The kit's page object; throws PDFReaderException when the page tree does not yield it.
    Page& page(int number);
};
