#pragma once
// A run's output-file state for one test: a scratch directory that is the ini, temporary and
// working path, the program-wide settings and lists at their defaults, the end of a run caught
// and the log written to a file.
#include <gtest/gtest.h>

#include <string>

#include "../core/RunEndCatcher.h"
#include "../core/ScratchDirectory.h"
#include "config/ApplicationIni.h"
#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/OutputFileC.h"
#include "core/RunScratchFiles.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/JobCounter.h"

inline std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

inline StringC text(const std::string& utf8Text)
{
    return StringC::fromUtf8String(utf8Text);
}

// The counter record of a number: its digits and blanks up to 25 bytes.
inline std::string record(const std::string& digits)
{
    return digits + std::string(25 - digits.size(), ' ');
}

// The end of a failed run as far as its output files go: the take-back removes its working files
// and the files it placed before it answers, and the release then drops the writers.
inline void endFailedRunsOutputFiles()
{
    EventLogC::GiveBackFailures failures;
    RemoveRunScratchFiles();
    OutputFileC::discardAllUncommitted();
    OutputFileC::takeBackPlaced(failures);
    EXPECT_TRUE(failures.empty());
    FileDescriptorList.AbandonOpenFiles();
}

class OutfilesTest : public ::testing::Test
{
  protected:
    OutfilesTest() : catcher_(directory_)
    {
        catcher_.logToFile();
        resetRunState();
        GlOutputInterface.iniPath = text(directory_.path());
        GlOutputInterface.temporaryPath = text(directory_.path());
    }
    ~OutfilesTest() override { resetRunState(); }

    static void resetRunState()
    {
        GlOutputInterface.reset();
        GlCommonSettings.reset();
        GlPDFSettings = PDFSettingsC();
        FileDescriptorList.reset();
        JobIDBegin = 0;
        JobIDEnd = 60000;
        LastJobID = 0;
    }

    std::string counterPath() const { return directory_.path("tNummer.ini"); }
    std::string counter() const { return ScratchDirectory::read(counterPath()); }
    void setCounter(const std::string& content) const { directory_.write("tNummer.ini", content); }
    std::string log() const { return catcher_.log(); }

    ScratchDirectory directory_;
    RunEndCatcher catcher_;
};
