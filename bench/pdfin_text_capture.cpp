// Text capture and segmentation of the PDF input reader on a long document: a 1,000-page file
// written by our PDF kit (a bold heading and two columns of body text in several fonts per
// page) is rendered page by page into the text layout device and cut into its block tree, as
// the reader core does for every page with text queries. Beside it, in the same run and on the
// same file, pdftotext -bbox extracts every word with its box: the ratio of the two times per
// page is the figure to watch (capture and segmentation should stay at or below 0.8 of
// pdftotext's time; building lines and words needs the rest). Peak memory is measured for a
// quarter of the pages and for all of them: it must not grow with the page count.
//
// Usage: bench_pdfin_text_capture [pages] [directory]   (defaults: 1000, the temporary directory)
#include "kits/pdfkit/Kit.h"
#include "pdfin/GlobalParamsWrapper.h"
#include "pdfin/TextBlock.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextOutputDev.h"
#include "pdfin/TextPage.h"

#include <poppler/PDFDoc.h>
#include <poppler/goo/GooString.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int defaultPages = 1000;
constexpr int timingRounds = 3;
constexpr int linesPerColumn = 60;
constexpr double bodySize = 9.5;
constexpr double lineSpacing = 11.5;

constexpr std::array<const char16_t*, 24> vocabulary{
    u"invoice", u"account", u"balance", u"payment", u"customer", u"the",     u"of",      u"and",
    u"delivery", u"statement", u"period", u"amount", u"total",    u"due",     u"reference", u"number",
    u"Straße",  u"Größe",    u"€",      u"2024",    u"order",    u"service", u"charges", u"contract"};

std::u16string bodyLine(int page, int line, int column)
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

int writeDocument(const std::string& path, int pages)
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

// Renders every page into the device and segments it, as the reader core does.
int captureDocument(const std::string& path, int pages)
{
    static GlobalParamsWrapper kit_parameters;
    PDFDoc doc(std::make_unique<GooString>(path));
    if (!doc.isOk())
        return 1;
    pdfin::TextOutputControl control;
    control.mode = pdfin::modePhysLayout;
    pdfin::TextOutputDev device(nullptr, control, false);
    std::size_t chars = 0;
    std::size_t leaves = 0;
    double rendering = 0;
    double segmenting = 0;
    for (int number = 1; number <= pages && number <= doc.getNumPages(); ++number) {
        const auto start = std::chrono::steady_clock::now();
        doc.displayPage(&device, number, 72, 72, 0, /*useMediaBox=*/false, /*crop=*/true, /*printing=*/false);
        const std::unique_ptr<pdfin::TextPage> page = device.takeText();
        const auto rendered = std::chrono::steady_clock::now();
        const std::vector<pdfin::TextChar*>& list = page->getChars();
        const int rot = page->rotateChars(list);
        const std::unique_ptr<pdfin::TextBlock> tree = page->splitChars(list);
        page->unrotateChars(list, rot);
        const auto segmented = std::chrono::steady_clock::now();
        rendering += std::chrono::duration<double>(rendered - start).count();
        segmenting += std::chrono::duration<double>(segmented - rendered).count();
        chars += list.size();
        std::vector<const pdfin::TextBlock*> pending{tree.get()};
        while (!pending.empty()) {
            const pdfin::TextBlock* block = pending.back();
            pending.pop_back();
            if (!block)
                continue;
            leaves += block->type == pdfin::blockLeaf ? 1 : 0;
            for (const auto& child : block->blocks)
                pending.push_back(child.get());
        }
    }
    std::printf("  (%zu characters in %zu leaves; interpreting and capturing %.3f ms/page, segmenting %.3f "
                "ms/page)\n",
                chars, leaves, 1000.0 * rendering / pages, 1000.0 * segmenting / pages);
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

ChildRun runMeasured(const std::vector<std::string>& args, bool quiet = false)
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

void report(const char* what, int pages, const ChildRun& run)
{
    std::printf("  %-36s %7.3f s %7.3f ms/page (cpu %7.3f ms/page)   peak RSS %6.1f MB%s\n", what, run.seconds,
                1000.0 * run.seconds / pages, 1000.0 * run.cpuSeconds / pages, run.peakMb,
                run.status == 0 ? "" : "   (FAILED)");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--write")
        return writeDocument(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--capture")
        return captureDocument(argv[2], std::atoi(argv[3]));

    const int pages = argc > 1 ? std::atoi(argv[1]) : defaultPages;
    const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string base = dir + "/bench_pdfin_text_capture_" + std::to_string(::getpid());
    const std::string pdf = base + ".pdf";
    const std::string words = base + ".html";
    const int quarter = std::max(1, pages / 4);

    const ChildRun write = runMeasured({self, "--write", pdf, std::to_string(pages)});
    if (write.status != 0) {
        std::fprintf(stderr, "could not write the document\n");
        return 1;
    }
    std::printf("pdfin_text_capture: %d pages, two columns of body text in four fonts\n", pages);
    // Each run is its own process, so that each peak memory figure is that run's alone. The two
    // programs take turns, and the fastest of three runs counts: on a machine shared with other
    // work that is the figure least disturbed by it.
    const auto fastest = [](const ChildRun& a, const ChildRun& b) { return b.status == 0 && b.seconds < a.seconds ? b : a; };
    ChildRun ours = runMeasured({self, "--capture", pdf, std::to_string(pages)});
    ChildRun peer = runMeasured({"pdftotext", "-q", "-bbox", pdf, words});
    for (int round = 1; round < timingRounds; ++round) {
        ours = fastest(ours, runMeasured({self, "--capture", pdf, std::to_string(pages)}, true));
        peer = fastest(peer, runMeasured({"pdftotext", "-q", "-bbox", pdf, words}));
    }
    const ChildRun ours_quarter = runMeasured({self, "--capture", pdf, std::to_string(quarter)}, true);
    const ChildRun peer_quarter =
        runMeasured({"pdftotext", "-q", "-bbox", "-l", std::to_string(quarter), pdf, words});

    report("capture + segmentation (ours)", pages, ours);
    report("pdftotext -bbox (words with boxes)", pages, peer);
    std::printf("  ratio ours / pdftotext per page: %.2f wall, %.2f cpu (goal: at most 0.80)\n",
                ours.seconds / peer.seconds, ours.cpuSeconds / peer.cpuSeconds);
    std::printf("  peak RSS ours: %.1f MB at %d pages, %.1f MB at %d pages; pdftotext: %.1f MB, %.1f MB\n",
                ours_quarter.peakMb, quarter, ours.peakMb, pages, peer_quarter.peakMb, peer.peakMb);
    std::remove(pdf.c_str());
    std::remove(words.c_str());
    return ours.status == 0 && peer.status == 0 && ours_quarter.status == 0 ? 0 : 1;
}
