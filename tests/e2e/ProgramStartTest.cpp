// Runs the built program as a job system would and checks how it ends.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

int exitCodeOf(const std::string& arguments)
{
    const std::string command = std::string(BREVANTIS_BINARY) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : 1000;
}

TEST(ProgramStart, WithoutArgumentsEndsWithMinusOne)
{
    EXPECT_EQ(exitCodeOf(""), -1);
}

} // namespace
