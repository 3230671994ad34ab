#pragma once
// A test whose run logs into a file of its own scratch directory, read back by log().
#include "ScratchDirectory.h"
#include "core/EventLogC.h"
#include "core/StringC.h"

#include <gtest/gtest.h>

#include <string>

class RunLogTest : public ::testing::Test
{
  protected:
    RunLogTest() { startRun(); }
    ~RunLogTest() override { SysLog.reset(); }

    // A new run: the log's once-per-run memory cleared, logging into run.log anew.
    void startRun()
    {
        SysLog.reset();
        SysLog.setOutputChannel(StringC::fromUtf8String(scratch_.path("run.log")));
    }

    std::string log() const { return ScratchDirectory::read(scratch_.path("run.log")); }

    ScratchDirectory scratch_;
};
