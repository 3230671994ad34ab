// Input names near the limit of a file name: every input whose print file name fits in a file name,
// together with the name's reservation beside it, is printed, with its ticket when one is asked for; one
// whose print file name does not fit ends the run as a name that cannot be reserved, with nothing left
// behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;

struct LongName
{
    std::string base; // the input's name without ".pdf"
    int code;
    const char* why;
};

std::string repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// The print file is named base + "_C1_Q1.pdf", and its set reserved under base + "_C1_Q1.reserved",
// the longer name of the two: a base of 240 bytes makes 255.
const LongName kNames[] = {
    {std::string(230, 'L'), 0, "230 bytes"},
    {repeated("\xE6\xBC\xA2", 73), 0, "73 CJK characters, 219 bytes"},
    {std::string(240, 'L'), 0, "the longest print file name that can be reserved"},
    {std::string(241, 'L'), -32, "one byte more"},
};

TEST(LongNamesRun, APrintFileWhoseNameFitsIsWrittenAndOneThatDoesNotEndsTheRun)
{
    for (const LongName& name : kNames) {
        SCOPED_TRACE(name.why);
        InputJob job("passthrough");
        const std::string input = name.base + ".pdf";
        std::filesystem::copy_file(job.path("in.pdf"), job.path(input));

        const ProgramEnd end = job.run({"-ALL", "run.log", "-RSP", "XML", input, "job.tci"});

        EXPECT_EQ(end.code, name.code) << end.output << job.read("run.log");
        const std::string print_file = name.base + "_C1_Q1.pdf";
        const std::string response = job.read("brevantis.response");
        if (name.code == 0) {
            ASSERT_TRUE(job.exists(print_file));
            EXPECT_EQ(pageTexts(job.path(print_file)).size(), 6u);
            EXPECT_NE(response.find("<file href=\"" + print_file + "\""), std::string::npos) << response;
        } else {
            EXPECT_FALSE(job.exists(print_file));
            EXPECT_NE(job.read("run.log").find(name.base +
                                               "_C1_Q1.reserved' cannot be reserved: File name too long"),
                      std::string::npos)
                << job.read("run.log");
            EXPECT_NE(response.find("returnCode=\"-32\""), std::string::npos) << response;
        }
        for (const std::string& entry : ScratchDirectory::entriesOf(job.path()))
            for (const char* ending : {".tmp", ".reserved"})
                EXPECT_FALSE(entry.ends_with(ending)) << entry;
    }
}

// The ticket's raw file and its spool files take the ticket's name with the run's own tag and their
// suffixes: wherever the ticket's name fits, they fit too.
TEST(LongNamesRun, ATicketWhoseNameFitsIsWrittenWithItsPrintFile)
{
    for (const LongName& name : kNames) {
        if (name.code != 0)
            continue;
        SCOPED_TRACE(name.why);
        InputJob job("passthrough");
        const std::string input = name.base + ".pdf";
        std::filesystem::copy_file(job.path("in.pdf"), job.path(input));

        const ProgramEnd end = job.run({"-ALL", "run.log", "-RSP", "XML", "-XTF", "M", input, "job.tci"});

        ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
        EXPECT_TRUE(job.exists(name.base + "_C1_Q1.pdf"));
        EXPECT_NE(job.read(name.base + "_C1_Q1.xtf").find("</"), std::string::npos);
        for (const std::string& entry : ScratchDirectory::entriesOf(job.path()))
            for (const char* ending : {".tmp", ".reserved", ".xtfraw", ".heads", ".bodies"})
                EXPECT_FALSE(entry.ends_with(ending)) << entry;
    }
}

} // namespace
