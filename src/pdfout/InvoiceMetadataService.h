#pragma once
// Works out the e-invoice entries of the XMP metadata from an attached file: the invoice's profile
// from its guideline identifier, the invoice standard's namespace and version from the profile and
// the file's name.
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "pdfout/InvoiceMetadata.h"

#include <optional>

namespace zugferd {
namespace pdfa {

class InvoiceMetadataService
{
  public:
    // The entries of an invoice attached under `filePath`; none when the content is no invoice of a
    // known profile (not XML, no document context, another guideline identifier).
    static std::optional<InvoiceMetadata> evaluateMetadata(const StringC& filePath,
                                                           const BytestringC& invoiceXml);
    // The last "/"-separated part of the path; the path itself when it has no "/" or no such part.
    static StringC extractFileNameFromLinuxStylePathIfNecessary(const StringC& path);
    // Fills the entries; false when no profile was recognised (the namespace, version and level
    // then stay as they were).
    static bool setZUGFeRDInfos(InvoiceMetadata& metadata, const BytestringC& invoiceXml);
};

} // namespace pdfa
} // namespace zugferd
