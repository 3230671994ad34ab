#pragma once
// Reads an application ini file written into a scratch directory, with the program-wide settings
// back at their defaults and the end of a run caught.
#include <gtest/gtest.h>

#include <string>

#include "../core/RunEndCatcher.h"
#include "../core/ScratchDirectory.h"
#include "config/ApplicationIni.h"
#include "config/PDFSettingsC.h"
#include "core/LineReaderC.h"
#include "text/XFE_FontEnquireC.h"

class ApplicationIniTest : public ::testing::Test
{
  protected:
    ApplicationIniTest() : catcher_(directory_)
    {
        // The font settings reach the font registry as in a run; the rest of the run's services
        // (registerRunServices) would give readers to objects that these tests expect unknown.
        registerFontEnquire();
        catcher_.logToFile();
        GlPDFSettings = PDFSettingsC();
        JobIDBegin = 0;
        JobIDEnd = 60000;
        PendingIniObjects.Flush();
    }
    ~ApplicationIniTest() override
    {
        APPIniFile.close();
        GlPDFSettings = PDFSettingsC();
    }

    // Writes the file and reads it.
    void read(const std::string& content)
    {
        StringC name = StringC::fromUtf8String(directory_.write("brevantis.ini", content));
        Read_JZ_INI(name);
    }
    // Reading the file must end the run with the code and the final message.
    void expectEnds(const std::string& content, int code, const std::string& message)
    {
        catcher_.expectRunEnds([&] { read(content); }, code, message);
    }
    // The position text of a line of the file.
    std::string at(int line) const { return std::to_string(line) + " (" + directory_.path("brevantis.ini") + ")"; }
    PDFProfileC& profile(const char16_t* name) { return *GlPDFSettings.findProfile(StringC(name)); }
    std::string log() const { return catcher_.log(); }

    ScratchDirectory directory_;
    RunEndCatcher catcher_;
};

inline std::string utf8(const StringC& text) { return text.toStdUtf8String(); }
