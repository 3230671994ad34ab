#pragma once
// Helpers of the Calc tests: a document's local and global statement lists behind a scope list,
// compiling and evaluating texts against it, a readable form of compiled trees, and a run end
// caught inside the test.
#include <string>

#include <gtest/gtest.h>

#include "core/StringC.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

namespace calc_test {

inline std::u16string units(StringC const& s)
{
    return std::u16string(s.view());
}

// ASCII view of a text for trace lines and messages.
std::string narrow(StringC const& s);

// The tree as text: root "target=expr", call "NAME(a,b)", literal 'text', field NAME, empty node #.
std::u16string dump(PNC const& node);

// Code and message of a run that ended; code 0 when it went on.
struct RunEnd
{
    int code = 0;
    std::string message;
};

// Runs action with an exit function that throws and with standard output captured.
template <class Action> RunEnd catchRunEnd(Action action);

// A document with a local and a global list behind the scopes "LOCAL" and "GLOBAL".
class CalcFixture : public ::testing::Test
{
  protected:
    CalcFixture();
    ~CalcFixture() override;

    void setField(char16_t const* name, char16_t const* value);
    // The value of a local field; the empty text when it does not exist.
    std::u16string field(char16_t const* name) const;
    bool hasField(char16_t const* name) const;

    // Compiles text (which must compile) and runs it, storing its value.
    void run(char16_t const* text);
    // The value of an expression, compiled as "X = <expression>" (which must compile).
    std::u16string eval(char16_t const* expression);

    JFStatementList local;
    JFStatementList global;
    JFStatementListReferenceList scopes;
};

// --- implementation of the template ----------------------------------------------------------------

void installThrowingExit();
void restoreExit();
struct RunEndedSignal
{
    int code;
};

template <class Action> RunEnd catchRunEnd(Action action)
{
    RunEnd end;
    installThrowingExit();
    ::testing::internal::CaptureStdout();
    try {
        action();
    } catch (RunEndedSignal const& signal) {
        end.code = signal.code;
    }
    end.message = ::testing::internal::GetCapturedStdout();
    while (!end.message.empty() && (end.message.back() == '\n' || end.message.back() == '\r'))
        end.message.pop_back();
    restoreExit();
    return end;
}

} // namespace calc_test
