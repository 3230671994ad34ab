#pragma once
// The frame of the driver's in-process tests: a scratch directory that is the working directory, the
// end of a run caught inside the test, and every program-wide setting, reader and hook back at its
// default before and after each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/InputDispatch.h"
#include "app/RunServices.h"
#include "core/EventLogC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "core/StringC.h"
#include "document/RunGlobals.h"
#include "statements/CalcRunSettings.h"
#include "statements/CalcStartPoint.h"

// A command line as main receives it: argv[0] is the program.
class Arguments
{
  public:
    Arguments(std::initializer_list<std::string> arguments) : texts_{"brevantis"}
    {
        texts_.insert(texts_.end(), arguments.begin(), arguments.end());
        for (std::string& text : texts_)
            pointers_.push_back(text.data());
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(texts_.size()); }
    char** argv() { return pointers_.data(); }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

class AppFixture : public ::testing::Test
{
  protected:
    AppFixture() : catcher(directory) { resetAll(); }
    ~AppFixture() override { resetAll(); }

    static void resetAll()
    {
        ResetRunGlobals();
        resetInputReaders();
        RunServices.reset();
        setCalcRunSettingsProvider(nullptr);
        setCalcStartPointSource(nullptr);
        EventLogC::setFileReporterFunction(nullptr);
    }

    // Writes a file, with the directories its name holds.
    std::string write(const std::string& name, const std::string& content)
    {
        std::filesystem::create_directories(std::filesystem::path(directory.path(name)).parent_path());
        return directory.write(name, content);
    }

    ScratchDirectory directory;
    RunEndCatcher catcher;
};

inline std::string narrow(const StringC& text)
{
    return text.toStdUtf8String();
}
