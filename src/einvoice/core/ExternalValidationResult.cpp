/*
 * Turns a code and UTF-8 text into a result holding decoded details.
 */
#include "einvoice/core/ExternalValidationResult.h"

#include "core/BytestringC.h"

ExternalValidationResult::ExternalValidationResult(ExternalValidationResultCode code,
                                                   const std::string& detailsUtf8)
    : code_(code)
{
    // Not read afterwards: replaced bytes leave the code as given.
    bool replaced = false;
    details_.from_UTF8(BytestringC(detailsUtf8), replaced);
}
