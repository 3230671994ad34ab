// Borders drawn through the real kit: a border of four edges, rounded corners and a linear fill,
// timed beside the kit's own path and shading calls drawing the same border in the same run; each
// distinct shading written once per file; and the composed job of bench_ComposePages with every
// field framed and filled by a plain border, beside the same job without borders. Goals: at most 10
// microseconds per border; as many shading patterns in the file as distinct fills; the bordered job's peak
// memory at 10,000 and 100,000 pages within 10 MB, and at least 80 % of the plain job's pages/s.
//
// Usage: bench_Borders [pages] [directory]   (defaults: 100000, the temporary directory; the
// smaller run has a tenth of the pages). bench_ComposePages must stand beside this program.
#include "PdfBenchFile.h"
#include "PdfinBenchSupport.h"

#include "config/PDFProfileC.h"
#include "core/BytestringC.h"
#include "core/XML_File.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "statements/JFStatementList.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Border.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

constexpr int kBordersPerPage = 1000;
constexpr int kRounds = 10;
constexpr double kGoalMicroseconds = 10.0;
constexpr double kGoalMemorySpreadMB = 10.0;
constexpr double kGoalRateShare = 0.8;
constexpr int kDefaultPages = 100000;

const char* const kBorder = R"(<border><edge thickness="1pt"><color value="0,0,128"/></edge>
  <corner join="round" radius="4pt" thickness="1pt"><color value="0,0,128"/></corner>
  <fill><color value="255,255,255"/><linear type="toBottom"><color value="%s"/></linear></fill></border>)";

XDesign_Border readBorder(const char* gradientEnd)
{
    char xml[512];
    std::snprintf(xml, sizeof xml, kBorder, gradientEnd);
    XML_File file;
    StringC error;
    file.readString(BytestringC(xml), error);
    ProtoPointerList stack;
    for (int i = 0; i < file.children.count(); ++i)
        if (file.children[i].kind == XML_KindElement)
            return XDesign_Border(file.children[i], stack);
    return XDesign_Border();
}

using Clock = std::chrono::steady_clock;
double microsecondsEach(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kBordersPerPage;
}

// The rounded outline of the box (x, y, 120, 14) with corners of radius 4, as the kit draws it.
void kitOutline(PDFlibAdapter& kit, double x, double y)
{
    const double w = 120, h = 14, r = 4;
    kit.moveto(x, y + h - r);
    kit.arcn(x + r, y + h - r, r, 180, 90);
    kit.lineto(x + w - r, y + h);
    kit.arcn(x + w - r, y + h - r, r, 90, 0);
    kit.lineto(x + w, y + r);
    kit.arcn(x + w - r, y + r, r, 0, 270);
    kit.lineto(x + r, y);
    kit.arcn(x + r, y + r, r, 270, 180);
    kit.closepath();
}

struct Timings
{
    double border = 1e9, kit = 1e9;
};

Timings timeBorders(const std::string& path)
{
    const XDesign_Border border = readBorder("0,0,255");
    BenchFile out(path);
    PDFlibAdapter& kit = out.file.getAdapter();
    Timings best;
    for (int round = 0; round < kRounds; ++round) {
        out.file.begin_page_ext(600, 800, StringC());
        auto start = Clock::now();
        for (int i = 0; i < kBordersPerPage; ++i)
            border.apply(out.file, 20 + (i % 4) * 140, 20 + (i / 4 % 40) * 18, 120, 14);
        best.border = std::min(best.border, microsecondsEach(start));
        out.file.end_page(StringC());

        out.file.begin_page_ext(600, 800, StringC());
        kit.setcolor(u"fillstroke", u"rgb", 1, 1, 1, 0);
        const int shading = kit.shading(u"axial", 0, 14, 0, 0, 0, 0, 1, 0, u"");
        const int pattern = kit.shading_pattern(shading, u"");
        start = Clock::now();
        for (int i = 0; i < kBordersPerPage; ++i) {
            const double x = 20 + (i % 4) * 140, y = 20 + (i / 4 % 40) * 18;
            kit.setcolor(u"fill", u"pattern", pattern, 0, 0, 0);
            kitOutline(kit, x, y);
            kit.fill();
            kit.setcolor(u"stroke", u"rgb", 0, 0, 0.5, 0);
            kit.setlinewidth(1);
            kitOutline(kit, x, y);
            kit.stroke();
        }
        best.kit = std::min(best.kit, microsecondsEach(start));
        out.file.end_page(StringC());
    }
    return best;
}

// Three borders of three gradients drawn a hundred times each at one place: the shading patterns
// the file holds, counted in qpdf's JSON.
int shadingPatterns(const std::string& dir)
{
    const std::string pdf = dir + "/three.pdf";
    {
        BenchFile out(pdf);
        out.file.begin_page_ext(600, 800, StringC());
        const char* ends[] = {"0,0,255", "255,0,0", "0,128,0"};
        for (const char* end : ends) {
            const XDesign_Border border = readBorder(end);
            for (int i = 0; i < 100; ++i)
                border.apply(out.file, 20, 20, 120, 14);
        }
        out.file.end_page(StringC());
    }
    const std::string json = dir + "/three.json";
    pdfin_bench::runMeasured({"sh", "-c", "qpdf --json '" + pdf + "' > '" + json + "'"}, true);
    std::ifstream in(json);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int n = 0;
    for (std::size_t at = text.find("\"/PatternType\": 2"); at != std::string::npos;
         at = text.find("\"/PatternType\": 2", at + 1))
        ++n;
    return n;
}

// The composed job's design with a framed and filled field box: a plain border, one rectangle.
void addBorders(const std::string& design)
{
    std::ifstream in(design);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string replacement =
        R"(<border><edge thickness="0.5pt"/><fill><color value="240,240,255"/></fill></border></field>)";
    text = std::regex_replace(text, std::regex("</field>"), replacement);
    std::ofstream(design) << text;
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : kDefaultPages;
    const std::string parent = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string compose = (self.parent_path() / "bench_ComposePages").string();
    const std::string dir = parent + "/bench_Borders_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/plain");
    std::filesystem::create_directories(dir + "/bordered");

    const Timings t = timeBorders(dir + "/timed.pdf");
    std::printf("Borders: four edges, rounded corners and a linear fill, fastest of %d rounds of %d\n",
                kRounds, kBordersPerPage);
    std::printf("  border %7.3f us each   the kit's own path and shading calls %7.3f us   %.2f x\n", t.border,
                t.kit, t.border / t.kit);
    std::printf("  goal %.0f us each: %s\n", kGoalMicroseconds, verdict(t.border <= kGoalMicroseconds));
    const int patterns = shadingPatterns(dir);
    std::printf("  three distinct gradients drawn 100 times each: %d shading patterns in the file: %s\n",
                patterns, verdict(patterns == 3));

    bool ok = true;
    pdfin_bench::runMeasured({compose, "--fixtures", dir + "/plain"}, true);
    pdfin_bench::runMeasured({compose, "--fixtures", dir + "/bordered"}, true);
    addBorders(dir + "/bordered/compose.xdp");
    double peak[2] = {0, 0};
    int run = 0;
    for (const int count : {pages / 10, pages}) {
        const std::string n = std::to_string(count);
        const pdfin_bench::ChildRun plain =
            pdfin_bench::runMeasured({compose, "--compose", dir + "/plain/out.pdf", n}, true);
        const pdfin_bench::ChildRun bordered =
            pdfin_bench::runMeasured({compose, "--compose", dir + "/bordered/out.pdf", n}, true);
        const double share = (count / bordered.seconds) / (count / plain.seconds);
        std::printf(" %d pages of 30 fields\n", count);
        std::printf("  without borders %8.2f s %8.0f pages/s   peak RSS %7.1f MB%s\n", plain.seconds,
                    count / plain.seconds, plain.peakMb, plain.status == 0 ? "" : " (FAILED)");
        std::printf("  with borders    %8.2f s %8.0f pages/s   peak RSS %7.1f MB%s\n", bordered.seconds,
                    count / bordered.seconds, bordered.peakMb, bordered.status == 0 ? "" : " (FAILED)");
        std::printf("  pages/s with borders %.0f %% of without (goal at least %.0f %%: %s)\n", 100 * share,
                    100 * kGoalRateShare, verdict(share >= kGoalRateShare));
        ok = ok && plain.status == 0 && bordered.status == 0;
        peak[run++] = bordered.peakMb;
        std::remove((dir + "/plain/out.pdf").c_str());
        std::remove((dir + "/bordered/out.pdf").c_str());
    }
    const double spread = peak[1] - peak[0];
    std::printf(" peak memory with borders %d vs %d pages: %+.1f MB (goal within %.0f MB: %s)\n", pages / 10,
                pages, spread, kGoalMemorySpreadMB,
                verdict(spread <= kGoalMemorySpreadMB && spread >= -kGoalMemorySpreadMB));
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
