#pragma once
// Files that travel with an output document to be attached to or embedded in its PDF (typically the
// XML of an electronic invoice), with their caret-tag record "^DLF" .. "^DLFE".
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>

#include "core/BytestringC.h"
#include "core/ListT.h"
#include "core/StringC.h"

// What the invoice metadata service answers for a file: whether it is an e-invoice and, if so, the
// entries of the e-invoice extension schema of the PDF/A metadata, in this order: schema name,
// extension schema URI, schema prefix, document type, document file name, version, conformance level.
struct InvoiceMetadataAnswer
{
    bool valid = false;
    std::array<StringC, 7> metadata;
};

// The invoice metadata service lives with the e-invoices; it registers its evaluation here at start-up.
using InvoiceMetadataEvaluator =
    std::function<InvoiceMetadataAnswer(StringC const& filename, BytestringC const& content)>;
// An empty function puts back the stand-in of a program without e-invoices, which answers "not an
// e-invoice".
void registerInvoiceMetadataService(InvoiceMetadataEvaluator evaluator);

class BVFile
{
  public:
    BVFile() = default;

    // "^DLF", the fields Comment, Filename and Content (Base64 in lines of 76), each when not empty,
    // "^DLFE". Asset handle and e-invoice data are worked out again at output and not written.
    StringC ToSerialized() const;
    void appendSerialized(StringC& out) const;
    // Reads the lines after "^DLF" up to and including "^DLFE".
    void FromSerialized(std::istream& stream);
    void FromSerialized(std::istream& stream, BytestringC& lineBuffer);

    // Asks the invoice metadata service about the file. A valid answer replaces the metadata; any
    // answer sets the e-invoice flag, which is returned.
    bool setZUGFeRDInfos();

    BytestringC Content;
    StringC Filename;
    StringC Comment;
    int32_t AssetHandle = -1; // the PDF kit's handle once the file is loaded as an asset
    bool IsZUGFeRD = false;
    StringC SchemaName;
    StringC SchemaNamespaceURI;
    StringC SchemaPrefix;
    StringC DocumentType;
    StringC DocumentFileName;
    StringC Version;
    StringC ConformanceLevel;
};

class BVFiles : public ListT<BVFile>
{
  public:
    BVFiles() : ListT<BVFile>(4) {}
};
