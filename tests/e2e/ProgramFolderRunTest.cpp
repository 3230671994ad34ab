// The Calc function PROGRAM(command, folder) runs the command in its folder while the program
// stays in the job's: a run that ends while the command runs answers where the job system looks.
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LimitedJob.h"

using limited::kAddressSpaceMarginKiB;
using limited::kBytesPerKiB;
using limited::LimitedJob;
using limited::processCodeOf;
using limited::writeLetters;

namespace {

// Makes the pass-through job one whose letters run `command` in the folder sub/ as they are defined.
void runProgramInSub(const LimitedJob& job, const std::string& command)
{
    std::string tci = job.read("job.tci");
    const std::string docdef = "DOCDEF STATEMENT {\n";
    tci.replace(tci.find(docdef), docdef.size(),
                docdef + "  CALC {\nX = PROGRAM('" + command + "', 'sub')\n  }\n");
    job.write("job.tci", tci);
    job.write("sub/.keep", "");
    writeLetters(job.path("in.pdf"), 1, /*growing=*/false);
}

} // namespace

// The command's output outgrows the address space the run may take while the program reads it.
TEST(ProgramFolderRun, ARunEndedWhileItsProgramRunsInAFolderAnswersInTheJobsFolder)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve their shadow memory beyond any address-space limit";
#endif
    const LimitedJob measured;
    runProgramInSub(measured, "pwd > where");
    const long peak = measured.peakAddressSpaceKiB(LimitedJob::arguments("in.pdf", "XML"));
    ASSERT_GT(peak, 0) << "the program's size cannot be read here: " << measured.output();
    ASSERT_EQ(measured.read("sub/where"), std::filesystem::canonical(measured.path("sub")).string() + "\n");

    const LimitedJob job;
    runProgramInSub(job, "pwd > where; head -c 4000000000 /dev/zero");
    const rlim_t limit = static_cast<rlim_t>(peak + kAddressSpaceMarginKiB) * kBytesPerKiB;
    const int code = job.runLimited(LimitedJob::arguments("in.pdf", "XML"), RLIMIT_AS, limit);

    EXPECT_EQ(code, processCodeOf(-9999)) << job.output() << job.read("run.log");
    EXPECT_EQ(job.read("sub/where"), std::filesystem::canonical(job.path("sub")).string() + "\n")
        << "the command ran in its folder";
    EXPECT_NE(
        job.read("brevantis.response")
            .find("<result returnCode=\"-9999\" priority=\"fatal\" locale=\"en_US\">unexpected internal "
                  "failure: out of memory</result>"),
        std::string::npos)
        << job.read("brevantis.response");
    EXPECT_FALSE(job.exists("sub/brevantis.response")) << "answered in the command's folder";
    EXPECT_EQ(job.filesEndingIn({".tmp", ".xtfraw", ".reserved", ".part"}), std::vector<std::string>{});
}
