/*
 * Sets up an output file with its limit of open import documents and gives out its kit instance
 * only while open.
 */
#include "pdfout/PDFFileC.h"

#include "config/PDFSettingsC.h"
#include "pdfout/PDFlibAdapter.h"

#include <stdexcept>

PDFFileC::PDFFileC()
{
    imported_documents.limit = GlPDFSettings.noOfOpenFiles;
}

// Defined here because deleting the adapter needs the complete PDFlibAdapter type, which the
// header only declares.
PDFFileC::~PDFFileC() = default;

PDFlibAdapter& PDFFileC::getAdapter() const
{
    if (adapter == nullptr)
        throw std::logic_error("PDF output file '" + file_name.toStdUtf8String() + "' is not open");
    return *adapter;
}
