// Throughput and memory of the PDF kit on a print-file-sized job: 100,000 simple vector pages
// written to one file, beside qpdf rewriting that same file (the practical limit of a PDF
// writer on this machine), the same job encrypted (also written as it goes) and linearised
// (a whole-file second pass through QPDF). Reports pages per second and the peak resident
// memory of each run.
//
// Usage: bench_pdfkit_pages [pages] [directory]   (defaults: 100000, the temporary directory)
#include "kits/pdfkit/Kit.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kDefaultPages = 100000;

std::u16string toU16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

double peakRssMb(const rusage& usage)
{
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// A page as a print job draws it: frame, folding marks, a few filled and stroked boxes in
// different colours, a circle, a pie slice, a dashed rule, a semi-transparent band.
void drawPage(pdfkit::Kit& kit, int number, int half_opacity)
{
    kit.begin_page_ext(595.28, 841.89, u"");
    kit.setlinewidth(0.5);
    kit.setcolor(u"stroke", u"gray", 0, 0, 0, 0);
    kit.rect(20, 20, 555.28, 801.89);
    kit.stroke();
    kit.moveto(0, 297.64);
    kit.lineto(10, 297.64);
    kit.stroke();
    for (int row = 0; row < 6; ++row) {
        kit.setcolor(u"fill", u"rgb", (row % 3) / 2.0, ((number + row) % 5) / 4.0, 0.5, 0);
        kit.rect(50, 700 - row * 40, 200 + (number % 100), 30);
        kit.fill();
    }
    kit.save();
    kit.translate(400, 300);
    kit.rotate(number % 360);
    kit.setcolor(u"fill", u"cmyk", 0.1, 0.6, 0, 0.1);
    kit.circle(0, 0, 60);
    kit.fill();
    kit.moveto(0, 0);
    kit.arcn(0, 0, 80, 90, 90 - (number % 300));
    kit.closepath();
    kit.stroke();
    kit.restore();
    kit.set_graphics_option(u"dasharray {3 2}");
    kit.moveto(50, 150);
    kit.lineto(545, 150);
    kit.stroke();
    kit.set_graphics_option(u"dasharray {none}");
    kit.save();
    kit.set_gstate(half_opacity);
    kit.setcolor(u"fill", u"rgb", 0, 0, 1, 0);
    kit.rect(0, 400, 595.28, 40);
    kit.fill();
    kit.restore();
    kit.end_page_ext(u"");
}

struct ChildRun {
    double seconds = 0;
    double peak_mb = 0;
    int status = -1;
};

// Runs a program and measures its wall time and its own peak memory.
ChildRun runMeasured(const std::vector<std::string>& args)
{
    ChildRun result;
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return result;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peak_mb = peakRssMb(usage);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The child's part: one document of `pages` pages, plain, encrypted or linearised.
int writeDocument(const std::string& path, int pages, const std::string& variant)
{
    pdfkit::Kit kit;
    kit.set_option(u"compress=6");
    std::u16string options = u"compatibility=1.7";
    if (variant == "encrypted") {
        options += u" masterpassword=bench-owner permissions {nocopy}";
    } else if (variant == "linearized") {
        options += u" linearize";
    }
    if (kit.begin_document(toU16(path), options) != 1) {
        std::fprintf(stderr, "cannot begin %s\n", path.c_str());
        return 1;
    }
    const int half_opacity = kit.create_gstate(u"opacityfill=0.5 blendmode=Normal");
    for (int i = 0; i < pages; ++i) {
        drawPage(kit, i, half_opacity);
    }
    kit.end_document(u"");
    return 0;
}

void report(const char* what, int pages, const ChildRun& run)
{
    std::printf("  %-28s %8.2f s %10.0f pages/s   peak RSS %7.1f MB%s\n", what, run.seconds, pages / run.seconds,
                run.peak_mb, run.status == 0 ? "" : "   (FAILED)");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--write") {
        return writeDocument(argv[2], std::atoi(argv[3]), argv[4]);
    }
    const int pages = argc > 1 ? std::atoi(argv[1]) : kDefaultPages;
    const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string base = dir + "/bench_pdfkit_pages_" + std::to_string(::getpid());
    const std::string plain = base + ".pdf";
    const std::string copy = base + ".qpdf.pdf";
    const std::string encrypted = base + ".encrypted.pdf";
    const std::string linearized = base + ".linearized.pdf";

    // Each run is its own process, so that each peak memory figure is that run's alone.
    const ChildRun write_plain = runMeasured({self, "--write", plain, std::to_string(pages), "plain"});
    struct stat info {};
    stat(plain.c_str(), &info);
    const ChildRun rewrite = runMeasured({"qpdf", plain, copy});
    const ChildRun write_encrypted = runMeasured({self, "--write", encrypted, std::to_string(pages), "encrypted"});
    const ChildRun write_linearized =
        runMeasured({self, "--write", linearized, std::to_string(pages), "linearized"});

    std::printf("pdfkit_pages: %d simple vector pages, file %.1f MB\n", pages, static_cast<double>(info.st_size) / 1e6);
    report("pdfkit, written as it goes", pages, write_plain);
    report("qpdf rewriting that file", pages, rewrite);
    report("pdfkit, encrypted as it goes", pages, write_encrypted);
    report("pdfkit, linearised (2nd pass)", pages, write_linearized);
    for (const std::string& path : {plain, copy, encrypted, linearized}) {
        std::remove(path.c_str());
    }
    const bool all_ok = write_plain.status == 0 && rewrite.status == 0 && write_encrypted.status == 0 &&
                        write_linearized.status == 0;
    return all_ok ? 0 : 1;
}
