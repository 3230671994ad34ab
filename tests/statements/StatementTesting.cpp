#include "StatementTesting.h"

#include "core/EventLogC.h"

namespace {

// Thrown by the process-exit function of these tests in place of ending the process.
struct RunEnded
{
    int code;
};

} // namespace

statement_test::RunEnd statement_test::expectRunEnd(std::function<void()> const& action)
{
    SysLog.reset();
    EventLogC::ProcessExitFunction previous =
        EventLogC::setProcessExitFunction([](int code) { throw RunEnded{code}; });
    RunEnd end{0, ""};
    // Without a log channel the final message of an ending run goes to standard output.
    testing::internal::CaptureStdout();
    try {
        action();
        ADD_FAILURE() << "the run went on";
    } catch (RunEnded const& ended) {
        end.code = ended.code;
    }
    end.message = testing::internal::GetCapturedStdout();
    if (!end.message.empty() && end.message.back() == '\n')
        end.message.pop_back();
    EventLogC::setProcessExitFunction(previous);
    SysLog.reset();
    return end;
}
