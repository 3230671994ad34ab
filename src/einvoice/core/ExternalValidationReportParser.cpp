#include "einvoice/core/ExternalValidationReportParser.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace {

// A report nests a few levels. Writing the details walks the value recursively, so an answer
// nested deeper than this is refused while it is read instead of exhausting the stack.
constexpr int kMaxDepth = 256;

bool refuseDeepNesting(int depth, nlohmann::json::parse_event_t, nlohmann::json&)
{
    if (depth > kMaxDepth)
        throw std::length_error("validation report nested too deeply");
    return true;
}

} // namespace

ExternalValidationResult ExternalValidationReportParser::parse(const std::string& report)
{
    try {
        const nlohmann::json answer = nlohmann::json::parse(report, refuseDeepNesting, true, false);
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
