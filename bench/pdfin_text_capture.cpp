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
#include "pdfin/GlobalParamsWrapper.h"
#include "pdfin/TextBlock.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextOutputDev.h"
#include "pdfin/TextPage.h"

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
    // Each run is its own process, so that each peak memory figure is that run's alone. The two
    // programs take turns, and the fastest of three runs counts: on a machine shared with other
    // work that is the figure least disturbed by it.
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
    std::printf("  ratio ours / pdftotext per page: %.2f wall, %.2f cpu (goal: cpu at most 0.80: %s)\n",
                ours.seconds / peer.seconds, ours.cpuSeconds / peer.cpuSeconds,
                ours.cpuSeconds / peer.cpuSeconds <= 0.80 ? "MET" : "MISSED");
    std::printf("  peak RSS ours: %.1f MB at %d pages, %.1f MB at %d pages; pdftotext: %.1f MB, %.1f MB\n",
                ours_quarter.peakMb, quarter, ours.peakMb, pages, peer_quarter.peakMb, peer.peakMb);
    std::remove(pdf.c_str());
    std::remove(words.c_str());
    return ours.status == 0 && peer.status == 0 && ours_quarter.status == 0 ? 0 : 1;
}
