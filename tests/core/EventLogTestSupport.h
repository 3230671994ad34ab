#pragma once
// A clean program-wide log for each test: fresh state, a fixed clock, an exit that throws, and a
// temporary working directory for the files a run leaves behind.

#include "core/DateTimeC.h"
#include "core/EventLogC.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace eventlog_test {

// Thrown by the test's process-exit function in place of ending the process.
struct RunEnded {
    int code;
};

inline DateTimeC& fixedNow()
{
    static DateTimeC now;
    return now;
}

inline DateTimeC fixedClock()
{
    return fixedNow();
}

inline DateTimeC timeOfDay(int day, int hour, int minute, int second, int millisecond = 0)
{
    DateTimeC time;
    time.year = 2026;
    time.month = 1;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.millisecond = millisecond;
    return time;
}

inline std::string fileContent(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

class EventLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevantis_log_XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        fixedNow() = timeOfDay(14, 7, 5, 9);
        previous_clock_ = EventLogC::setClockFunction(fixedClock);
        previous_exit_ = EventLogC::setProcessExitFunction([](int code) { throw RunEnded{code}; });
        SysLog.reset();
    }

    void TearDown() override
    {
        SysLog.reset();
        EventLogC::setProcessExitFunction(previous_exit_);
        EventLogC::setClockFunction(previous_clock_);
        std::filesystem::current_path(previous_dir_);
        std::filesystem::remove_all(dir_);
    }

    // Runs `end`, which must end the run, and returns the exit code.
    template <class End>
    int exitCodeOf(End end)
    {
        try {
            end();
        } catch (const RunEnded& ended) {
            return ended.code;
        }
        ADD_FAILURE() << "the run did not end";
        return 0;
    }

    std::filesystem::path dir_;

private:
    std::filesystem::path previous_dir_;
    EventLogC::ClockFunction previous_clock_ = nullptr;
    EventLogC::ProcessExitFunction previous_exit_ = nullptr;
};

} // namespace eventlog_test
