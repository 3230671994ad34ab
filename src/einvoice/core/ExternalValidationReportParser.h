#pragma once
// Reads a validation service's answer: a JSON object with the boolean "valid" and the report under
// "originReport", which becomes the details as JSON text indented by two blanks.
#include "einvoice/core/ExternalValidationResult.h"

#include <string>

class ExternalValidationReportParser
{
  public:
    // Code 0 or 1 by "valid"; any answer that is not such an object gives code 1 with the details
    // "Cannot parse validation report". Never throws.
    static ExternalValidationResult parse(const std::string& report);
};
