#pragma once
// What an outside validation service said about an invoice: a code and a details text (the service's
// report, or why there is none).
#include "core/StringC.h"

#include <string>

enum ExternalValidationResultCode {
    ExternalValidationValid = 0,
    // The service found the invoice invalid, or its answer could not be read as a report.
    ExternalValidationInvalid = 1,
    // The request failed on its way (connection, time-out, TLS, scheme).
    ExternalValidationTransportError = 2,
};

class ExternalValidationResult
{
  public:
    // `detailsUtf8` is UTF-8 text; bytes that are no UTF-8 become replacement characters.
    ExternalValidationResult(ExternalValidationResultCode code, const std::string& detailsUtf8);

    ExternalValidationResultCode Code() const { return code_; }
    const StringC& Details() const { return details_; }

  private:
    ExternalValidationResultCode code_;
    StringC details_;
};
