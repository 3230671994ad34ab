#pragma once
// Helpers shared by the statement tests: texts compare as std::u16string (gtest prints them), small
// lists are built from literals, and a run that must end is checked for its code and message.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/StringC.h"
#include "statements/JFStatementList.h"

namespace statement_test {

inline std::u16string units(StringC const& s)
{
    return std::u16string(s.view());
}

// ASCII view of a text for trace lines.
inline std::string narrow(StringC const& s)
{
    std::string out;
    for (char16_t c : s.view())
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

inline JFStatement* addField(JFStatementList& list, char16_t const* name, char16_t const* value)
{
    return list.AddAsPointer(std::make_unique<JFStatement>(StringC(name), StringC(value), jfField));
}

inline JFStatement* addGlobal(JFStatementList& list, char16_t const* name, char16_t const* value)
{
    return list.AddAsPointer(std::make_unique<JFStatement>(StringC(name), StringC(value), jfGlobal));
}

inline JFStatementList& addEntry(JFStatementList& list, char16_t const* name)
{
    return list.positions.AddNew(StringC(name));
}

struct RunEnd
{
    int code;
    std::string message;
};

// Runs `action`, which must end the run; gives the exit code and the final message.
RunEnd expectRunEnd(std::function<void()> const& action);

} // namespace statement_test
