// Throughput and memory of the PDF kit on a print-file-sized job: 100,000 simple vector pages
// written to one file, beside qpdf rewriting that same file (the practical limit of a PDF
// writer on this machine). Reports pages per second and peak resident memory of both.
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

struct QpdfRun {
    double seconds = 0;
    double peak_mb = 0;
    int status = -1;
};

QpdfRun runQpdf(const std::string& in, const std::string& out)
{
    QpdfRun result;
    const char* argv[] = {"qpdf", in.c_str(), out.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "qpdf", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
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

} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : kDefaultPages;
    const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    const std::string path = dir + "/bench_pdfkit_pages_" + std::to_string(::getpid()) + ".pdf";
    const std::string copy = path + ".qpdf.pdf";

    const auto start = std::chrono::steady_clock::now();
    {
        pdfkit::Kit kit;
        kit.set_option(u"compress=6");
        if (kit.begin_document(toU16(path), u"compatibility=1.7") != 1) {
            std::fprintf(stderr, "cannot begin %s\n", path.c_str());
            return 1;
        }
        const int half_opacity = kit.create_gstate(u"opacityfill=0.5 blendmode=Normal");
        for (int i = 0; i < pages; ++i) {
            drawPage(kit, i, half_opacity);
        }
        kit.end_document(u"");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    struct stat info {};
    stat(path.c_str(), &info);

    const QpdfRun qpdf = runQpdf(path, copy);

    std::printf("pdfkit_pages: %d pages, file %.1f MB\n", pages, static_cast<double>(info.st_size) / 1e6);
    std::printf("  pdfkit write : %8.2f s  %10.0f pages/s  peak RSS %7.1f MB\n", seconds, pages / seconds,
                peakRssMb(self));
    std::printf("  qpdf rewrite : %8.2f s  %10.0f pages/s  peak RSS %7.1f MB  (exit %d)\n", qpdf.seconds,
                pages / qpdf.seconds, qpdf.peak_mb, qpdf.status);
    std::remove(path.c_str());
    std::remove(copy.c_str());
    return qpdf.status == 0 ? 0 : 1;
}
