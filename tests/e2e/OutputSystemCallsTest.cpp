// The pass-through job of tests/e2e/jobs/passthrough over a few thousand pages writes its print
// file and job ticket through large buffers: a handful of write calls for the whole run, not
// some per page. Many runs side by side share the machine, and every call is a trip into the
// kernel each of them pays. The count is the kernel's own (syscw of the finished process, read
// before it is reaped); the run has no log, whose lines are written one at a time on purpose.
#include "../../bench/PassThroughSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WrittenXmlCheck.h"
#include "core/ScratchDirectory.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

struct FinishedRun
{
    int code = -1;
    long writeCalls = -1;
};

// Runs the program in `folder` and counts its write calls from /proc while it is a zombie.
FinishedRun runCountingWrites(std::vector<std::string> arguments, const std::string& folder)
{
    arguments.insert(arguments.begin(), BREVANTIS_BINARY);
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& text : arguments)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        if (::chdir(folder.c_str()) != 0 || std::freopen("run.out", "w", stdout) == nullptr)
            ::_exit(126);
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    FinishedRun run;
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) == 0) {
        std::ifstream io("/proc/" + std::to_string(child) + "/io");
        for (std::string line; std::getline(io, line);)
            if (line.starts_with("syscw:"))
                run.writeCalls = std::stol(line.substr(6));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    run.code = WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : 1000;
    return run;
}

TEST(OutputSystemCalls, PassThroughWritesItsFilesInLargePieces)
{
    constexpr int kPages = 2000;
    ScratchDirectory folder;
    passthrough::writeInput(folder.path("in.pdf"), kPages);
    for (const char* name : {"brevantis.ini", "job.tci"})
        std::filesystem::copy_file(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/passthrough/" + name,
                                   folder.path(name));

    const WrittenXmlCheck written(folder.path(""), {});
    const FinishedRun run = runCountingWrites(
        {"-AWP", ".", "-AIP", ".", "-RSP", "XML", "-XTF", "MJ", "in.pdf", "job.tci"}, folder.path(""));

    ASSERT_EQ(run.code, 0) << ScratchDirectory::read(folder.path("run.out"));
    written.expectWellFormed();
    const std::string print = folder.path("in_C1_Q1.pdf");
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(print, &report)) << report;
    EXPECT_NE(pdfcheck::run({"pdfinfo", print}).output.find("Pages:           2000"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.path("in_out_Q2.xtf")));
    // The print file alone is about 3 MB; written a page of memory at a time it took some 800 calls.
    ASSERT_GT(run.writeCalls, 0);
#if defined(__SANITIZE_ADDRESS__)
    // The undefined-behaviour checker probes each object it cannot place by writing its address to a
    // pipe of its own, a few hundred calls that are not the program's.
    GTEST_SKIP() << "the sanitizers' own write calls are counted with the program's";
#endif
    EXPECT_LT(run.writeCalls, kPages / 20);
}

} // namespace
