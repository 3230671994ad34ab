#pragma once
// Template elements in tests are read from small XDP texts through the XML layer, with a clean
// log whose lines the test can read back.
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/XML_File.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace xfa_test {

// A parsed document; root() is its first element.
class Xdp
{
  public:
    explicit Xdp(const std::string& text) : file_(std::make_unique<XML_File>())
    {
        StringC error;
        const int result = file_->readString(BytestringC(text), error);
        EXPECT_EQ(result, 1) << error.toStdUtf8String();
    }
    XML_Bit& root()
    {
        for (int i = 0; i < file_->children.count(); ++i)
            if (file_->children[i].kind == XML_KindElement)
                return file_->children[i];
        ADD_FAILURE() << "no element";
        return *file_;
    }
    // The n-th element child of the root.
    XML_Bit& child(int n)
    {
        XML_Bit& r = root();
        for (int i = 0; i < r.children.count(); ++i)
            if (r.children[i].kind == XML_KindElement && n-- == 0)
                return r.children[i];
        ADD_FAILURE() << "no such child";
        return r;
    }

  private:
    std::unique_ptr<XML_File> file_;
};

// Each test starts with an empty log memory and writes its log to a file of its own.
class LoggedTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brevantis_xfa_log_XXXXXX";
        const int fd = mkstemp(pattern);
        ASSERT_GE(fd, 0);
        close(fd);
        path_ = pattern;
        SysLog.reset();
        SysLog.setOutputChannel(StringC::fromUtf8String(path_));
    }
    void TearDown() override
    {
        SysLog.reset();
        std::remove(path_.c_str());
    }
    // What the log has written so far.
    std::string logged() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }
    static int occurrences(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

  private:
    std::string path_;
};

} // namespace xfa_test
