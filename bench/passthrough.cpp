// End-to-end throughput of a pass-through job: a generated input of recognised documents of 1 to 4
// pages, every page unchanged into one central PDF print file, beside qpdf merely copying the same
// pages into a new file ("qpdf --empty --pages in.pdf -- out.pdf"), the practical limit of moving
// pages from one file to another on this machine. The output is checked (qpdf --check, the page
// count, pdftotext of sampled pages equal to the input's), and a second, larger run shows the
// peak memory staying flat.
//
// The program's road from the page-stream input to send-out is not complete yet: the job is run
// through the built program to show how far it gets, and the output half (assignment to the print
// file, writing every document into it, closing it) is driven in a process of its own.
//
// Usage: bench_passthrough [pages] [memory-pages] [directory]
//        (defaults: 10000, 100000, the temporary directory; memory-pages 0 skips the memory run)
// Ends with 1 when the output is wrong, the throughput is below 60 % of qpdf's or the memory run
// peaks at 1 GB or more.
#include "PassThroughSupport.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kRequiredRatio = 0.6;
constexpr double kMemoryLimitMB = 1024.0;

struct ChildRun
{
    double seconds = 0;
    double peak_mb = 0;
    int status = -1;
    std::string output;
};

ChildRun runMeasured(const std::vector<std::string>& args)
{
    ChildRun result;
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        return result;
    }
    std::array<char, 4096> buffer{};
    ssize_t got = 0;
    while ((got = read(pipe_fds[0], buffer.data(), buffer.size())) > 0)
        result.output.append(buffer.data(), static_cast<std::size_t>(got));
    close(pipe_fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

int pdfPages(const std::string& path)
{
    const ChildRun info = runMeasured({"pdfinfo", path});
    const std::size_t at = info.output.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.output.c_str() + at + 6);
}

std::string pageText(const std::string& path, int page)
{
    const std::string number = std::to_string(page);
    return runMeasured({"pdftotext", "-f", number, "-l", number, path, "-"}).output;
}

// The in-process run's single output file, from its report line "file <path>".
std::string reportedFile(const std::string& output)
{
    const std::size_t at = output.find("file ");
    if (at == std::string::npos)
        return "";
    const std::size_t end = output.find('\n', at);
    return output.substr(at + 5, end - at - 5);
}

int inProcess(const std::string& input, const std::string& directory, int pages)
{
    const std::vector<passthrough::OutputFile> files = passthrough::runInProcess(input, directory, pages);
    for (const passthrough::OutputFile& file : files)
        std::printf("file %s\n", file.path.c_str());
    return files.size() == 1 ? 0 : 1;
}

// Runs the job in a folder of its own, returning the output file or "" when the run fails.
ChildRun runOutputHalf(const std::string& self, const std::string& input, const std::string& directory,
                       int pages)
{
    std::filesystem::create_directories(directory);
    return runMeasured({self, "--in-process", input, directory, std::to_string(pages)});
}

bool checkOutput(const std::string& input, const std::string& output, int pages)
{
    bool good = true;
    const ChildRun check = runMeasured({"qpdf", "--check", output});
    if (check.status != 0 || check.output.find("WARNING") != std::string::npos) {
        std::printf("  qpdf --check of the output FAILED:\n%s\n", check.output.c_str());
        good = false;
    }
    const int out_pages = pdfPages(output);
    if (out_pages != pages) {
        std::printf("  the output has %d pages, the input %d\n", out_pages, pages);
        good = false;
    }
    for (const int page : {1, pages / 3, pages / 2 + 1, pages}) {
        if (page < 1)
            continue;
        if (pageText(input, page) != pageText(output, page)) {
            std::printf("  the text of page %d differs from the input's\n", page);
            good = false;
        }
    }
    return good;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--in-process")
        return inProcess(argv[2], argv[3], std::atoi(argv[4]));

    const int pages = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int memory_pages = argc > 2 ? std::atoi(argv[2]) : 100000;
    const std::string root = (argc > 3 ? std::filesystem::path(argv[3]) : std::filesystem::temp_directory_path()) /
                             ("bench_passthrough_" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    const std::string input = root + "/in.pdf";
    passthrough::writeInput(input, pages);
    std::ofstream(root + "/passthrough.tci") << passthrough::kTCI;
    std::ofstream(root + "/brevantis.ini") << passthrough::kIni;
    bool good = true;

    // How far the built program gets with the job.
    const std::string program = (std::filesystem::path(self).parent_path() / "brevantis").string();
    if (std::filesystem::exists(program)) {
        const std::string work = root + "/program";
        std::filesystem::create_directories(work);
        const ChildRun run = runMeasured({program, "-AWP", work, "-AIP", root, "-ALL", "brevantis.log", "-RSP", "XML",
                                          input, root + "/passthrough.tci"});
        std::printf("passthrough: the program on the job ends with exit status %d after %.2f s; the output half "
                    "runs in-process\n",
                    run.status, run.seconds);
    }

    const ChildRun ours = runOutputHalf(self, input, root + "/out", pages);
    const std::string copied = root + "/qpdf.pdf";
    const ChildRun qpdf = runMeasured({"qpdf", "--empty", "--pages", input, "--", copied});
    const std::string output = reportedFile(ours.output);
    std::printf("passthrough: %d pages in %zu documents\n", pages, passthrough::documentSizes(pages).size());
    std::printf("  brevantis (in-process output): %7.2f s %9.0f pages/s  peak RSS %7.1f MB%s\n", ours.seconds,
                pages / ours.seconds, ours.peak_mb, ours.status == 0 ? "" : "  (FAILED)");
    std::printf("  qpdf --empty --pages         : %7.2f s %9.0f pages/s  peak RSS %7.1f MB%s\n", qpdf.seconds,
                pages / qpdf.seconds, qpdf.peak_mb, qpdf.status == 0 ? "" : "  (FAILED)");
    const double ratio = qpdf.seconds / ours.seconds;
    std::printf("  ratio: %.0f %% of qpdf's pages per second (required %.0f %%)\n", ratio * 100,
                kRequiredRatio * 100);
    if (ours.status != 0 || output.empty() || !checkOutput(input, output, pages)) {
        std::printf("%s", ours.output.c_str());
        good = false;
    } else {
        std::printf("  output: qpdf --check clean, %d pages, sampled pdftotext equal to the input's\n", pages);
    }
    good = good && qpdf.status == 0 && ratio >= kRequiredRatio;

    if (memory_pages > 0) {
        const std::string large = root + "/large.pdf";
        passthrough::writeInput(large, memory_pages);
        const ChildRun big = runOutputHalf(self, large, root + "/large", memory_pages);
        const std::string big_output = reportedFile(big.output);
        const int big_pages = big_output.empty() ? -1 : pdfPages(big_output);
        std::printf("  %d pages: %7.2f s %9.0f pages/s  peak RSS %7.1f MB (limit %.0f MB), output %d pages\n",
                    memory_pages, big.seconds, memory_pages / big.seconds, big.peak_mb, kMemoryLimitMB, big_pages);
        good = good && big.status == 0 && big.peak_mb < kMemoryLimitMB && big_pages == memory_pages;
    }

    std::filesystem::remove_all(root);
    std::printf("passthrough: %s\n", good ? "ok" : "FAILED");
    return good ? 0 : 1;
}
