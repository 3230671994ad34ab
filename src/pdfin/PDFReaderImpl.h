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
    // Where the open document comes from and the passwords that opened it, kept while it is open
    // so that the kit document can be made again from them (the kit's decryption key, which it
    // keeps anyway, unlocks as much as they do). Never written anywhere.
    std::string file_name;
    const char* buffer = nullptr;
    int buffer_length = -1;
    std::string user_password;
    std::string owner_password;

    // A new kit document from the source and passwords above.
    std::unique_ptr<PDFDoc> makeDocument() const;
    void forgetSource();

    // The kit's page object; throws PDFReaderException when the page tree does not yield it.
    Page& page(int number);
};
