// Throughput of imported PDF pages: a 10,000-page input document is placed page by page onto
// 10,000 output pages (each page opened, placed and closed, as input pages are), and one
// page of it is placed as the background of 10,000 output pages (as a design page is). Beside
// them, qpdf merely copying the same pages into a new file ("qpdf --empty --pages"), the
// practical limit of moving pages from one file to another on this machine.
//
// Usage: bench_pdfkit_import [pages] [directory]   (defaults: 10000, the temporary directory)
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
#include <functional>
#include <string>

extern char** environ;

namespace {

constexpr int kDefaultPages = 10000;

std::u16string toU16(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

// An input document of vector pages, each of its own content, sharing a graphics state.
void writeSource(const std::string& path, int pages)
{
    pdfkit::Kit kit;
    kit.begin_document(toU16(path), u"");
    const int half = kit.create_gstate(u"opacityfill=0.5");
    for (int i = 0; i < pages; ++i) {
        kit.begin_page_ext(595.28, 841.89, u"");
        for (int row = 0; row < 20; ++row) {
            kit.setcolor(u"fill", u"rgb", (row % 3) / 2.0, ((i + row) % 5) / 4.0, 0.5, 0);
            kit.rect(50, 780 - row * 35, 100 + (i * 7 + row * 13) % 400, 25);
            kit.fill();
        }
        kit.save();
        kit.set_gstate(half);
        kit.circle(300, 300, 50 + i % 100);
        kit.fill();
        kit.restore();
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
}

double timed(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void importEveryPage(const std::string& source, const std::string& out, int pages)
{
    pdfkit::Kit kit;
    kit.begin_document(toU16(out), u"");
    const int doc = kit.open_pdi_document(toU16(source), u"");
    for (int i = 1; i <= pages; ++i) {
        const int page = kit.open_pdi_page(doc, i, u"");
        kit.begin_page_ext(595.28, 841.89, u"");
        kit.fit_pdi_page(page, 0, 0, u"");
        kit.end_page_ext(u"");
        kit.close_pdi_page(page);
    }
    kit.close_pdi_document(doc);
    kit.end_document(u"");
}

void placeOnePageOften(const std::string& source, const std::string& out, int pages)
{
    pdfkit::Kit kit;
    kit.begin_document(toU16(out), u"");
    const int doc = kit.open_pdi_document(toU16(source), u"");
    const int page = kit.open_pdi_page(doc, 1, u"");
    for (int i = 0; i < pages; ++i) {
        kit.begin_page_ext(595.28, 841.89, u"");
        kit.fit_pdi_page(page, 0, 0, u"");
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
}

int runQpdf(const std::string& source, const std::string& out)
{
    const char* argv[] = {"qpdf", "--empty", "--pages", source.c_str(), "--", out.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "qpdf", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double megabytes(const std::string& path)
{
    struct stat info
    {
    };
    stat(path.c_str(), &info);
    return static_cast<double>(info.st_size) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : kDefaultPages;
    const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    const std::string base = dir + "/bench_pdfkit_import_" + std::to_string(::getpid());
    const std::string source = base + ".source.pdf", every = base + ".every.pdf", often = base + ".often.pdf",
                      copied = base + ".qpdf.pdf";
    writeSource(source, pages);

    const double every_seconds = timed([&] { importEveryPage(source, every, pages); });
    const double often_seconds = timed([&] { placeOnePageOften(source, often, pages); });
    int qpdf_status = -1;
    const double qpdf_seconds = timed([&] { qpdf_status = runQpdf(source, copied); });

    std::printf("pdfkit_import: %d pages, source %.1f MB\n", pages, megabytes(source));
    std::printf("  import every page   : %7.2f s %9.0f pages/s  file %6.1f MB\n", every_seconds,
                pages / every_seconds, megabytes(every));
    std::printf("  one page, %d times: %7.2f s %9.0f pages/s  file %6.1f MB\n", pages, often_seconds,
                pages / often_seconds, megabytes(often));
    std::printf("  qpdf --pages copy   : %7.2f s %9.0f pages/s  file %6.1f MB  (exit %d)\n", qpdf_seconds,
                pages / qpdf_seconds, megabytes(copied), qpdf_status);
    for (const auto& path : {source, every, often, copied}) {
        std::remove(path.c_str());
    }
    return qpdf_status == 0 ? 0 : 1;
}
