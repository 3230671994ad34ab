#pragma once
// Calc function arguments given as plain texts, for testing the functions without compiling Calc
// text: records which arguments a function read and which fields it set.
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/EventLogC.h"
#include "core/StringC.h"
#include "statements/CalcArguments.h"

namespace calc_fake {

class TextArguments final : public CalcArguments
{
  public:
    TextArguments(std::initializer_list<const char16_t*> texts)
    {
        for (const char16_t* text : texts)
            texts_.emplace_back(text);
    }

    int count() const override { return static_cast<int>(texts_.size()); }
    StringC& arg(int i) override
    {
        read.insert(i);
        return handedOut_.emplace_back(i < count() ? StringC(texts_[static_cast<size_t>(i)]) : StringC());
    }
    StringC targetName(int i) override
    {
        StringC name = arg(i);
        name.trim();
        return name;
    }
    void setField(const StringC& name, const StringC& value) override
    {
        fields[std::u16string(name.view())] = std::u16string(value.view());
    }

    std::set<int> read;
    std::map<std::u16string, std::u16string> fields;

  private:
    std::vector<std::u16string> texts_;
    std::deque<StringC> handedOut_; // a deque keeps every buffer in place while more are added
};

using CalcFunction = StringC (*)(CalcArguments&);

inline std::u16string call(CalcFunction function, std::initializer_list<const char16_t*> texts)
{
    TextArguments args(texts);
    return std::u16string(function(args).view());
}

inline std::string narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// What an action said on standard output with the log channel there, and the code of the run
// end it caused (0 when the run went on).
struct Outcome
{
    int code = 0;
    std::string said;
};

struct RunEnded
{
    int code;
};

template <class Action>
Outcome outcomeOf(Action action)
{
    SysLog.reset();
    SysLog.setOutputChannel(StringC(u"STDOUT"));
    auto previous = EventLogC::setProcessExitFunction([](int code) { throw RunEnded{code}; });
    Outcome outcome;
    ::testing::internal::CaptureStdout();
    try {
        action();
    } catch (const RunEnded& ended) {
        outcome.code = ended.code;
    }
    outcome.said = ::testing::internal::GetCapturedStdout();
    EventLogC::setProcessExitFunction(previous);
    SysLog.reset();
    return outcome;
}

} // namespace calc_fake
