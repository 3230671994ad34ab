#pragma once
// Catches the end of a run inside the test: installs a process-exit function that throws, and a
// JETFORM response file in the test's directory, from which the final message is read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScratchDirectory.h"
#include "core/EventLogC.h"

struct RunEnded
{
    int code;
};

class RunEndCatcher
{
  public:
    // Works inside `directory`, where the response file is written.
    explicit RunEndCatcher(const ScratchDirectory& directory)
        : directory_(directory.path()), previous_directory_(std::filesystem::current_path())
    {
        std::filesystem::current_path(directory_);
        SysLog.reset();
        previous_exit_ = EventLogC::setProcessExitFunction(&throwRunEnded);
        SysLog.setResponseFileTypeJetForm();
    }
    ~RunEndCatcher()
    {
        EventLogC::setProcessExitFunction(previous_exit_);
        SysLog.reset();
        std::filesystem::current_path(previous_directory_);
    }
    RunEndCatcher(const RunEndCatcher&) = delete;
    RunEndCatcher& operator=(const RunEndCatcher&) = delete;

    // Opens a log file in the directory, so that logged messages can be read back.
    void logToFile() { SysLog.setOutputChannel(StringC::fromUtf8String(directory_ + "run.log")); }
    std::string log() const { return ScratchDirectory::read(directory_ + "run.log"); }

    // Runs `action`, which must end the run with `code` and the final message `message`.
    template <class Action> void expectRunEnds(Action&& action, int code, const std::string& message) const
    {
        try {
            action();
            ADD_FAILURE() << "the run did not end";
        } catch (const RunEnded& ended) {
            EXPECT_EQ(ended.code, code);
            EXPECT_EQ(finalMessage(), message);
        }
    }

    // The final message of the ended run (the response file holds the code, a line feed, then it).
    std::string finalMessage() const
    {
        const std::string response = ScratchDirectory::read(directory_ + "jetform.rsp");
        const std::size_t line_feed = response.find('\n');
        return line_feed == std::string::npos ? std::string() : response.substr(line_feed + 1);
    }

  private:
    static void throwRunEnded(int code) { throw RunEnded{code}; }

    std::string directory_;
    std::filesystem::path previous_directory_;
    EventLogC::ProcessExitFunction previous_exit_ = nullptr;
};
