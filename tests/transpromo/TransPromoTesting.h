#pragma once
// What the TransPromo tests share: empty registries and layout-area register, a log written to a
// file of its own, the debug-PDF switch under the test's control, XML elements from text, and a
// scratch directory as the only design search path.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/ScratchDirectory.h"
#include "core/XML_File.h"
#include "transpromo/TP_ContributionFileListC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_XmlReading.h"

namespace tp_test {

// Thrown by the tests' process exit in place of ending the test program.
struct RunEnded
{
    int code;
};

inline bool& debugSwitch()
{
    static bool on = false;
    return on;
}

inline bool debugSwitchOn()
{
    return debugSwitch();
}

inline StringC text(const std::string& utf8)
{
    return StringC::fromUtf8String(utf8);
}

inline std::string utf8(const StringC& value)
{
    return value.toStdUtf8String();
}

inline int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class TransPromoTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        resetRegistries();
        char pattern[] = "/tmp/brevantis-tp-log-XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        logPath_ = pattern;
        SysLog.reset();
        SysLog.setOutputChannel(StringC::fromUtf8String(logPath_));
        debugSwitch() = false;
        previousSwitch_ = setTransPromoDebugSwitch(&debugSwitchOn);
        previousExit_ = EventLogC::setProcessExitFunction([](int code) { throw RunEnded{code}; });
        savedPaths_ = GlOutputInterface.searchPaths;
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir.path()));
    }

    void TearDown() override
    {
        resetRegistries();
        GlOutputInterface.searchPaths = savedPaths_;
        setTransPromoDebugSwitch(previousSwitch_);
        EventLogC::setProcessExitFunction(previousExit_);
        SysLog.reset();
        std::remove(logPath_.c_str());
    }

    static void resetRegistries()
    {
        GlTP_ContributionFileList.reset();
        GlTP_ResourceFileList.reset();
        GlTP_LayoutAreaRefList.reset();
        GlResourceRuleVars.reset();
    }

    // What the log has written so far.
    std::string logged() const
    {
        std::ifstream in(logPath_, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    // Forgets what the log has written so far.
    void clearLog() const { std::ofstream(logPath_, std::ios::trunc); }

    // The root element of an XML text; the test fails when the text is no XML.
    static XML_Bit element(const std::string& xml)
    {
        XML_File file;
        StringC error;
        EXPECT_EQ(file.readString(BytestringC(xml.data(), static_cast<int>(xml.size())), error), 1)
            << utf8(error);
        for (int i = 0; i < file.children.count(); ++i)
            if (file.children[i].kind == XML_KindElement)
                return file.children[i];
        ADD_FAILURE() << "no element in " << xml;
        return XML_Bit();
    }

    ScratchDirectory dir;

  private:
    std::string logPath_;
    TPDebugSwitchSource previousSwitch_ = nullptr;
    EventLogC::ProcessExitFunction previousExit_ = nullptr;
    ListT<StringC> savedPaths_;
};

} // namespace tp_test
