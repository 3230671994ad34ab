#pragma once
// The kit-side state of the reader core, shared by the core's source files only.
#include "pdfin/PDFReader.h"

#include <poppler/PDFDoc.h>

#include <memory>
#include <optional>
#include <string>

struct PDFReader::Impl
{
    std::unique_ptr<PDFDoc> document;
    // The word after "%PDF-" in the open file's header; none when the header was not found.
    std::optional<std::string> header_version;
    // The passwords handed to the kit, held only while the kit opens the document.
    std::string user_password;
    std::string owner_password;

    // The kit's page object; throws PDFReaderException when the page tree does not yield it.
    Page& page(int number);
};
