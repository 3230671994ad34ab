#include "statements/LocationFaults.h"

#include <stdexcept>
#include <string>

#include "statements/JFStatementListReferenceList.h"

namespace
{

[[noreturn]] void endRun(int code, std::string const& message)
{
    throw std::runtime_error(std::to_string(code) + " " + message);
}

std::string narrow(StringC const& text)
{
    std::string out;
    for (char16_t c : text.view())
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace

void endRunIncorrectLocation(StringC const& path) { endRun(-161, "incorrect location '" + narrow(path) + "'"); }

void endRunIncorrectLocationStep() { endRun(-161, "incorrect location"); }

void endRunIncorrectLocationForWriting(StringC const& path)
{
    endRun(-162, "incorrect location for writing '" + narrow(path) + "'");
}

void JFStatementListReferenceList::reportUnknownPrefix(StringC const&) {}
