// Runs that die: the pass-through job of tests/e2e/jobs/passthrough, killed with SIGKILL at random
// moments of its run, one after the other in one folder. Whatever a killed run left under a final
// output name is a whole file, no job number is used twice, and the next run in the folder ends
// well.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

constexpr int kKills = 20;
constexpr int kPages = 240;

class KilledJob : public E2EJob
{
  public:
    KilledJob()
    {
        const std::string source = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/passthrough/";
        for (const char* file : {"brevantis.ini", "job.tci"})
            write(file, ScratchDirectory::read(source + file));
        std::vector<int> starts;
        for (int page = 1; page <= kPages; page += 3)
            starts.push_back(page);
        std::vector<pagestream::TestPage> pages = pagestream::pagesStartingAt(kPages, starts);
        for (std::size_t i = 0; i < pages.size(); ++i)
            pages[i].lines = {"Page " + std::to_string(i + 1)};
        pagestream::writePdf(path("in.pdf"), pages);
    }

    // Starts the run in the job's folder; the process id.
    pid_t start() const
    {
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<std::string> texts = {BREVANTIS_BINARY, "-ALL", "run.log", "-RSP",   "XML",
                                              "-XTF",           "MJ",   "in.pdf",  "job.tci"};
            std::vector<char*> argv;
            for (std::string& text : texts)
                argv.push_back(text.data());
            argv.push_back(nullptr);
            if (::chdir(path().c_str()) != 0 || std::freopen("/dev/null", "w", stdout) == nullptr)
                ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return child;
    }

    // The files under a final output name: a job number in the name, no temporary ending.
    std::vector<std::string> finalFiles() const
    {
        std::vector<std::string> files;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && !file.ends_with(".tmp") && !file.ends_with(".part") &&
                !file.ends_with(".reserved"))
                files.push_back(file);
        return files;
    }
};

std::string jobNumberOf(const std::string& file)
{
    const std::string stem = std::filesystem::path(file).stem().string();
    return stem.substr(stem.rfind("_Q") + 2);
}

} // namespace

TEST(KilledRuns, LeaveNoHalfWrittenFileAndNoJobNumberTwice)
{
    KilledJob job;
    // How long a whole run takes here: the kills fall within it.
    const WrittenXmlCheck firstRunWrote = job.writtenXmlCheck();
    const auto begin = std::chrono::steady_clock::now();
    int status = 0;
    ::waitpid(job.start(), &status, 0);
    const auto whole =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << job.read("run.log");
    firstRunWrote.expectWellFormed();

    std::mt19937 random(20261214);
    std::uniform_int_distribution<long> moment(0, whole.count());
    std::set<std::string> checked;
    std::multiset<std::string> numbers;
    const auto check = [&](const std::string& when) {
        for (const std::string& file : job.finalFiles()) {
            if (!checked.insert(file).second)
                continue;
            numbers.insert(jobNumberOf(file));
            if (file.ends_with(".pdf")) {
                std::string report;
                EXPECT_TRUE(pdfcheck::qpdfCheckClean(job.path(file), &report))
                    << when << ": " << file << report;
            } else if (file.ends_with(".xtf")) {
                EXPECT_TRUE(job.read(file).ends_with("</job>\n")) << when << ": " << file;
            }
        }
    };
    check("the first run");
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t child = job.start();
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        check("kill " + std::to_string(kill));
    }
    const ProgramEnd last = job.run({"-ALL", "run.log", "-RSP", "XML", "-XTF", "MJ", "in.pdf", "job.tci"});
    EXPECT_EQ(last.code, 0) << job.read("run.log");
    check("the last run");
    for (const std::string& number : numbers)
        EXPECT_EQ(numbers.count(number), 1u) << "job number " << number;
    EXPECT_GE(checked.size(), 4u) << "the first and the last run's print files and tickets";
}
