#pragma once
// A document behind the scopes of a Calc evaluation ("LOCAL" and "$record" for its fields,
// "GLOBAL" for its globals), a scratch directory as working directory, a log written to standard
// output, and a run end caught inside the test.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../core/ScratchDirectory.h"
#include "CalcTesting.h"
#include "core/EventLogC.h"
#include "document/Document.h"
#include "statements/CalcRunSettings.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

namespace calc_test {

class CalcDocumentFixture : public ::testing::Test
{
  protected:
    CalcDocumentFixture()
    {
        SysLog.reset();
        runSettings() = CalcRunSettings{};
        previousProvider_ = setCalcRunSettingsProvider([] { return runSettings(); });
        previousDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(scratch.path());
        scopes.AddAsRefernce(StringC(u"LOCAL"), &doc, false);
        scopes.AddAsRefernce(StringC(u"GLOBAL"), &doc, true);
    }
    ~CalcDocumentFixture() override
    {
        std::filesystem::current_path(previousDirectory_);
        setCalcRunSettingsProvider(previousProvider_);
        SysLog.reset();
    }

    // The paths and switches the Calc functions see during the test.
    static CalcRunSettings& runSettings()
    {
        static CalcRunSettings settings;
        return settings;
    }

    // The value of an expression (which must compile).
    std::u16string eval(char16_t const* expression)
    {
        StringC text(u"X = ");
        text.append(expression);
        PNC root;
        PNError error = root.BuildPNStructur(text, StringC());
        EXPECT_FALSE(error.failed()) << narrow(error.message);
        return units(root.ProcessDirect(scopes));
    }
    // The value, and the log lines written meanwhile (the log goes to standard output).
    std::u16string evalLogged(char16_t const* expression, std::string& log)
    {
        SysLog.setOutputChannel(StringC(u"OUT"));
        ::testing::internal::CaptureStdout();
        std::u16string value = eval(expression);
        log = ::testing::internal::GetCapturedStdout();
        return value;
    }
    // The run end an expression causes.
    RunEnd evalEnd(char16_t const* expression)
    {
        return catchRunEnd([&] { eval(expression); });
    }

    void set(char16_t const* path, char16_t const* value) { scopes.SetField(StringC(path), StringC(value), false); }
    std::u16string get(char16_t const* path) const { return units(scopes.FindField(StringC(path))); }

    static std::string content(std::string const& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    ScratchDirectory scratch;
    Document doc;
    JFStatementListReferenceList scopes{&doc};

  private:
    std::filesystem::path previousDirectory_;
    CalcRunSettingsProvider previousProvider_ = nullptr;
};

} // namespace calc_test
