#include "StatementTesting.h"

#include <stdexcept>

RunEnd expectRunEnd(std::function<void()> const& action)
{
    try {
        action();
    } catch (std::runtime_error const& ended) {
        std::string text = ended.what();
        auto blank = text.find(' ');
        return {std::stoi(text.substr(0, blank)), text.substr(blank + 1)};
    }
    ADD_FAILURE() << "the run went on";
    return {0, ""};
}
