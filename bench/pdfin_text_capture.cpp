// Text capture and segmentation of the PDF input reader on a long document: a 1,000-page file
// written by our PDF kit (a bold heading and two columns of body text in several fonts per
// page) is rendered page by page into the text layout device and cut into its block tree, as
// the reader core does for every page with text queries. Beside it, in the same run and on the
// same file, pdftotext -bbox extracts every word with its box: the ratio of the two times per
// page is the figure to watch (capture and segmentation should stay at or below 0.8 of
// pdftotext's time; building lines and words needs the rest). The two alternate pair by pair after
// a warm-up pair, and the medians of the pairs' processor times are compared. Before a figure is
// printed, the capture must have found the text of every page and pdftotext must have listed every
// page. Peak memory is measured for a quarter of the pages and for all of them (printed, no goal).
//
// Usage: bench_pdfin_text_capture [pages] [directory]   (defaults: 1000, the temporary directory)
#include "pdfin/GlobalParamsWrapper.h"
#include "pdfin/PageTree.h"
#include "pdfin/TextBlock.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextOutputDev.h"
#include "pdfin/TextPage.h"

#include "BenchRuns.h"
#include "GoalTable.h"
#include "PdfinBenchSupport.h"

#include <poppler/PDFDoc.h>
#include <poppler/goo/GooString.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace pdfin_bench;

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
    // Pages displayed as the reader core displays them: through its page tree, fonts kept.
    pdfin::PageTree tree(doc);
    std::size_t chars = 0;
    std::size_t leaves = 0;
    double rendering = 0;
    double segmenting = 0;
    for (int number = 1; number <= pages && number <= doc.getNumPages(); ++number) {
        const auto start = std::chrono::steady_clock::now();
        tree.display(device, number, 72, /*useMediaBox=*/false, /*crop=*/true, /*printing=*/false);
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
    // The body text alone has 720 words a page: fewer characters means pages went uncaptured.
    if (chars < static_cast<std::size_t>(pages) * 2000) {
        std::printf("  only %zu characters captured from %d pages\n", chars, pages);
        return 3;
    }
    std::printf("  (%zu characters in %zu leaves; interpreting and capturing %.3f ms/page, segmenting %.3f "
                "ms/page)\n",
                chars, leaves, 1000.0 * rendering / pages, 1000.0 * segmenting / pages);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--write")
        return writeDocument(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--capture")
        return captureDocument(argv[2], std::atoi(argv[3]));

    const std::optional<BenchFiles> files = prepareDocument(argc, argv, "pdfin_text_capture");
    if (!files)
        return 1;
    const auto& [pages, quarter, self, pdf, words] = *files;
    // Each run is its own process, so that each peak memory figure is that run's alone.
    std::string wrong;
    const auto ours = [&](bench_runs::ChildRun& run) {
        run = bench_runs::runChild({self, "--capture", pdf, std::to_string(pages)}, pdf + ".ours");
        if (run.status != 0 && wrong.empty())
            wrong = "the capture failed: " + run.output;
        return run.status == 0;
    };
    const auto peer = [&](bench_runs::ChildRun& run) {
        run = bench_runs::runChild({"pdftotext", "-q", "-bbox", pdf, words}, pdf + ".peer");
        const bool whole = run.status == 0 && bench_runs::countLinesWith(words, "<page ") == pages;
        if (!whole && wrong.empty())
            wrong = "pdftotext -bbox did not list every page";
        return whole;
    };
    const bench_runs::Paired paired = bench_runs::pairRuns(ours, peer);
    const ChildRun ours_quarter = runMeasured({self, "--capture", pdf, std::to_string(quarter)}, true);
    const ChildRun peer_quarter =
        runMeasured({"pdftotext", "-q", "-bbox", "-l", std::to_string(quarter), pdf, words});
    const char* goal = "capture + segmentation against pdftotext -bbox, cpu";
    bool good = wrong.empty() && ours_quarter.status == 0;
    if (!good) {
        bench_goals::failed(goal, wrong.empty() ? "the quarter run failed" : wrong.substr(0, 300));
    } else {
        std::printf("  capture + segmentation (ours)       %7.3f ms/page cpu, peak RSS %6.1f MB\n",
                    1000.0 * paired.ours.cpuSeconds / pages, paired.ours.peakMb);
        std::printf("  pdftotext -bbox (words with boxes)  %7.3f ms/page cpu, peak RSS %6.1f MB\n",
                    1000.0 * paired.peer.cpuSeconds / pages, paired.peer.peakMb);
        good = bench_goals::atMost(
            goal, 1 / paired.ratio, 0.80, "x",
            bench_goals::peerText("pdftotext -bbox", 1000.0 * paired.peer.cpuSeconds / pages, "ms/page", 3));
        std::printf(
            "  peak RSS ours: %.1f MB at %d pages, %.1f MB at %d pages; pdftotext: %.1f MB, %.1f MB\n",
            ours_quarter.peakMb, quarter, paired.ours.peakMb, pages, peer_quarter.peakMb, paired.peer.peakMb);
    }
    std::remove(pdf.c_str());
    std::remove(words.c_str());
    return good ? 0 : 1;
}
