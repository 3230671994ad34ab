#pragma once
// The frame of the control-file tests: a scratch directory that is the working directory, a run end
// caught inside the test, and every TCI list empty before and after each test.
#include <gtest/gtest.h>

#include <string>

#include "config/FLDCalcBlockC.h"
#include "config/Substitute.h"
#include "config/TCIReader.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "core/StringC.h"

class TCIFixture : public ::testing::Test
{
  protected:
    // CALCBLOCK and SUBSTITUTE reach the objects read as in a run; the rest of the run's services
    // (registerRunServices) would give the readers of objects that these tests expect unknown.
    TCIFixture() : catcher(directory)
    {
        registerCalcBlocks();
        registerSubstituteTables();
        ResetTCI();
    }
    ~TCIFixture() override { ResetTCI(); }

    // Writes a TCI file into the scratch directory and returns its full name.
    std::string write(const std::string& name, const std::string& content)
    {
        return directory.write(name, content);
    }
    // Writes and reads a main TCI file.
    void readMain(const std::string& content, const std::string& name = "main.tci")
    {
        StringC file = StringC::fromUtf8String(write(name, content));
        Read_TCI(file);
    }
    void readSupplementary(const std::string& content, const std::string& name)
    {
        StringC file = StringC::fromUtf8String(write(name, content));
        Read_TCI_Plus(file);
    }
    // Reads `content` as a main TCI file, which must end the run with `code` and `message`; "<file>"
    // in the message stands for the file's full name.
    void expectMainEnds(const std::string& content, int code, std::string message)
    {
        const std::string file = directory.path("main.tci");
        const std::size_t at = message.find("<file>");
        if (at != std::string::npos)
            message.replace(at, 6, file);
        catcher.expectRunEnds([&] { readMain(content); }, code, message);
    }

    ScratchDirectory directory;
    RunEndCatcher catcher;
};

inline std::string narrow(const StringC& text)
{
    return text.toStdUtf8String();
}
