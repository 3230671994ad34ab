// Runs that meet a limit the system sets on the process: the address space (RLIMIT_AS) and the
// size of a file (RLIMIT_FSIZE), set in the program's process before it starts. Either ends as a
// failed run ends: its own exit code in the response file too, the log's last lines naming the
// failure, and no temporary, reservation or half-written file left.
#include <string>
#include <vector>

#include "LimitedJob.h"

using limited::kAddressSpaceMarginKiB;
using limited::kBytesPerKiB;
using limited::LimitedJob;
using limited::processCodeOf;
using limited::writeLetters;

TEST(ResourceLimitsRun, MemoryThatRunsOutEndsTheRunAsOutOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve their shadow memory beyond any address-space limit";
#endif
    // The program's size on this machine, from a run of one letter in a folder of its own.
    const LimitedJob measured;
    writeLetters(measured.path("one.pdf"), 1, /*growing=*/false);
    const long peak = measured.peakAddressSpaceKiB(LimitedJob::arguments("one.pdf", "XML"));
    ASSERT_GT(peak, 0) << "the program's size cannot be read here: " << measured.output();
    ASSERT_EQ(measured.read("run.log").find("canceled"), std::string::npos) << measured.read("run.log");

    LimitedJob job;
    writeLetters(job.path("growing.pdf"), 3, /*growing=*/true);
    const rlim_t limit = static_cast<rlim_t>(peak + kAddressSpaceMarginKiB) * kBytesPerKiB;
    const int code = job.runLimited(LimitedJob::arguments("growing.pdf", "XML"), RLIMIT_AS, limit);

    EXPECT_EQ(code, processCodeOf(-9999)) << job.output() << job.read("run.log");
    const std::string response = job.read("brevantis.response");
    EXPECT_NE(
        response.find("<result returnCode=\"-9999\" priority=\"fatal\" locale=\"en_US\">unexpected internal "
                      "failure: out of memory</result>"),
        std::string::npos)
        << response;
    const std::vector<std::string> log = job.logLines("run.log");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "unexpected internal failure: out of memory");
    EXPECT_EQ(log.back(), "operation canceled, an error has occurred");
    EXPECT_EQ(
        job.filesEndingIn({".tmp", ".xtfraw", ".heads", ".bodies", ".reserved", ".part", ".sort", ".dsort"}),
        std::vector<std::string>{});
    EXPECT_EQ(job.filesEndingIn({".pdf", ".xtf"}), std::vector<std::string>{"growing.pdf"})
        << "no output under a final name";
}

namespace {

struct ResponseOfType
{
    const char* type; // -RSP
    const char* file;
    const char* result; // what it says of the failure
};

const ResponseOfType kResponses[] = {
    {"XML", "brevantis.response",
     "<result returnCode=\"-9001\" priority=\"fatal\" locale=\"en_US\">internal PDFLib error [1200] "
     "end_document: "
     "Couldn&apos;t write the PDF output (File too large)</result>"},
    {"JETFORM", "jetform.rsp",
     "-9001\ninternal PDFLib error [1200] end_document: Couldn't write the PDF output (File too large)"},
};

} // namespace

TEST(ResourceLimitsRun, AFileThatOutgrowsTheFileSizeLimitEndsTheRunAsAFullDisk)
{
    // The print file passes the limit; the log and the ticket stay below it.
    constexpr int kLetters = 1000;
    constexpr rlim_t kFileSizeLimit = 384 * kBytesPerKiB;
    for (const ResponseOfType& response : kResponses) {
        SCOPED_TRACE(std::string("-RSP ") + response.type);
        LimitedJob job;
        writeLetters(job.path("in.pdf"), kLetters, /*growing=*/false);
        const int code =
            job.runLimited(LimitedJob::arguments("in.pdf", response.type), RLIMIT_FSIZE, kFileSizeLimit);

        EXPECT_EQ(code, processCodeOf(-9001)) << "not killed by SIGXFSZ: " << job.output();
        EXPECT_NE(job.read(response.file).find(response.result), std::string::npos)
            << job.read(response.file);
        const std::vector<std::string> log = job.logLines("run.log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "operation canceled, an error has occurred");
        EXPECT_EQ(job.filesEndingIn({".tmp", ".xtfraw", ".heads", ".bodies", ".reserved", ".part"}),
                  std::vector<std::string>{});
        EXPECT_EQ(job.filesEndingIn({".pdf", ".xtf"}), std::vector<std::string>{"in.pdf"})
            << "no output under a final name";
    }
}
