#include "einvoice/core/ExternalValidationReportParser.h"

#include <nlohmann/json.hpp>

ExternalValidationResult ExternalValidationReportParser::parse(const std::string& report)
{
    try {
        const nlohmann::json answer = nlohmann::json::parse(report, nullptr, true, false);
        if (!answer.is_object())
            throw std::invalid_argument("not an object");
        // get<bool> refuses the text "true": only a JSON boolean counts as a verdict.
        const bool valid = answer.at("valid").get<bool>();
        const std::string details =
            answer.at("originReport").dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
        return {valid ? ExternalValidationValid : ExternalValidationInvalid, details};
    } catch (const std::exception&) {
        return {ExternalValidationInvalid, "Cannot parse validation report"};
    }
}
