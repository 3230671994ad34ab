#pragma once
// Sends an invoice to an outside validation service: an HTTP POST of its XML as the one part "file"
// ("doc.xml") of a multipart form, and the JSON answer read by ExternalValidationReportParser.
//
// The URL comes from the control file, so the transfer is bounded: only http and https are spoken,
// redirects are not followed, a service that does not connect or answer in time and an answer past
// the size limit end the call with a transport error instead of holding or filling the run.
// Certificates and host names are verified as the HTTP library does by default.
#include "einvoice/core/ExternalValidationResult.h"

#include <cstddef>
#include <string>

class IZUGFeRD_Document;

class ExternalValidationService
{
  public:
    struct Limits
    {
        long connectSeconds = 30;
        long totalSeconds = 300;
        std::size_t maxAnswerBytes = 16u * 1024u * 1024u;
    };

    ExternalValidationService() = default;
    explicit ExternalValidationService(Limits limits) : limits_(limits) {}

    // Code 0/1 from the service's report, 2 with "CURLcode=<n>, what=<message>" when the transfer
    // failed. Never throws for transport problems; building the XML text may throw.
    ExternalValidationResult validate(IZUGFeRD_Document& document, const std::string& url) const;

  private:
    ExternalValidationResult send(const std::string& body, const std::string& url) const;

    Limits limits_;
};
