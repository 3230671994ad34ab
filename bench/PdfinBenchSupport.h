// What the PDF input reader's text benches share: the long test document they write with our PDF
// kit (a bold heading and two columns of body text in several fonts per page), and running one
// step of a bench as its own process with its time and peak memory measured.
#pragma once

#include "kits/pdfkit/Kit.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace pdfin_bench {

constexpr int defaultPages = 1000;
constexpr int timingRounds = 3;
constexpr int linesPerColumn = 60;
constexpr double bodySize = 9.5;
constexpr double lineSpacing = 11.5;

constexpr std::array<const char16_t*, 24> vocabulary{
    u"invoice", u"account", u"balance", u"payment", u"customer", u"the",     u"of",      u"and",
    u"delivery", u"statement", u"period", u"amount", u"total",    u"due",     u"reference", u"number",
    u"Straße",  u"Größe",    u"€",      u"2024",    u"order",    u"service", u"charges", u"contract"};

inline std::u16string bodyLine(int page, int line, int column)
{
    std::u16string text;
    unsigned seed = static_cast<unsigned>(page * 7919 + line * 131 + column * 17);
    for (int word = 0; word < 6; ++word) {
        seed = seed * 1103515245u + 12345u;
        if (!text.empty())
            text += u' ';
        text += vocabulary[(seed >> 16) % vocabulary.size()];
    }
    return text;
}

// Writes the test document of `pages` pages to `path`; 0 on success.
inline int writeDocument(const std::string& path, int pages)
{
    pdfkit::Kit kit;
    kit.set_option(u"compress=6");
    if (kit.begin_document(std::u16string(path.begin(), path.end()), u"") != 1) {
        std::fprintf(stderr, "cannot begin %s\n", path.c_str());
        return 1;
    }
    const int heading = kit.load_font(u"Helvetica-Bold", u"winansi", u"");
    const int body_fonts[] = {kit.load_font(u"Times-Roman", u"winansi", u""),
                              kit.load_font(u"DejaVu Sans", u"unicode", u"embedding=true"),
                              kit.load_font(u"Helvetica", u"winansi", u"")};
    for (int page = 0; page < pages; ++page) {
        kit.begin_page_ext(595.28, 841.89, u"");
        kit.setfont(heading, 16);
        kit.set_text_pos(50, 790);
        kit.show(u"Statement of account " + std::u16string(1, static_cast<char16_t>(u'A' + page % 26)));
        for (int column = 0; column < 2; ++column) {
            for (int line = 0; line < linesPerColumn; ++line) {
                kit.setfont(body_fonts[(line / 12 + column) % 3], bodySize);
                kit.set_text_pos(50 + column * 265, 760 - line * lineSpacing);
                kit.show(bodyLine(page, line, column));
            }
        }
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
    return 0;
}

struct ChildRun
{
    double seconds = 0;
    // Processor time (user and system): less disturbed than wall time by other work on the machine.
    double cpuSeconds = 0;
    double peakMb = 0;
    int status = -1;
};

// Runs `args` as a child process (its output thrown away when `quiet`) and measures it.
inline ChildRun runMeasured(const std::vector<std::string>& args, bool quiet = false)
{
    ChildRun result;
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The faster of two runs, a failed run never counting as the faster.
inline ChildRun fastest(const ChildRun& a, const ChildRun& b)
{
    return b.status == 0 && b.seconds < a.seconds ? b : a;
}

inline void report(const char* what, int pages, const ChildRun& run)
{
    std::printf("  %-36s %7.3f s %7.3f ms/page (cpu %7.3f ms/page)   peak RSS %6.1f MB%s\n", what, run.seconds,
                1000.0 * run.seconds / pages, 1000.0 * run.cpuSeconds / pages, run.peakMb,
                run.status == 0 ? "" : "   (FAILED)");
}

// The files of one bench run: the test document and the word listing pdftotext writes beside it.
struct BenchFiles
{
    int pages = defaultPages;
    int quarter = 1;
    std::string self; // this bench's own executable, for running its steps as child processes
    std::string pdf;
    std::string words;
};

// Reads "[pages] [directory]" from the command line, writes the test document there in a child
// process (the step `--write <pdf> <pages>` of the bench) and prints the bench's heading. Nothing
// when the document could not be written.
inline std::optional<BenchFiles> prepareDocument(int argc, char** argv, const std::string& name)
{
    BenchFiles files;
    files.pages = argc > 1 ? std::atoi(argv[1]) : defaultPages;
    const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    files.self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string base = dir + "/bench_" + name + "_" + std::to_string(::getpid());
    files.pdf = base + ".pdf";
    files.words = base + ".html";
    files.quarter = std::max(1, files.pages / 4);

    const ChildRun write = runMeasured({files.self, "--write", files.pdf, std::to_string(files.pages)});
    if (write.status != 0) {
        std::fprintf(stderr, "could not write the document\n");
        return std::nullopt;
    }
    std::printf("%s: %d pages, two columns of body text in four fonts\n", name.c_str(), files.pages);
    return files;
}

// The processor time this process has used so far, user and system.
inline double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A reading in a process of its own: its peak memory, and the processor time of the reading alone
// (without starting and ending the process), which the child writes to `<path>.time`.
struct Reading {
    double seconds = 0;
    double peakMb = 0;
    int status = -1;
};

// Runs `self what path expected <path>.time` and collects its reading.
inline Reading measureRead(const std::string& self, const std::string& what, const std::string& path, long expected)
{
    const std::string timing = path + ".time";
    const ChildRun run = runMeasured({self, what, path, std::to_string(expected), timing}, /*quiet=*/true);
    Reading reading{0, run.peakMb, run.status};
    std::ifstream in(timing);
    in >> reading.seconds;
    std::filesystem::remove(timing);
    return reading;
}

} // namespace pdfin_bench
