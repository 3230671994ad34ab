// TransPromo files as a run meets them: a contribution file of 50 forms × 10 pages × 10 layout
// areas read into its registry (the budget is 30 ms), a resource file of 1,000 resources with 20
// rule tables of 100 rows (20 ms), the look-up of a loaded file by design name (0.5 µs) and of a
// layout area by form, page and area name (1 µs). A design whose file is missing or unreadable is
// asked for once per document: 100,000 such look-ups must leave the heap where 10,000 left it
// (within 64 KB), which the counters "heapGrowth" report in bytes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/OutputInterfaceC.h"
#include "core/StringC.h"
#include "transpromo/TP_ContributionFileListC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceFileListC.h"

namespace {

constexpr int kForms = 50;
constexpr int kPages = 10;
constexpr int kAreas = 10;
constexpr int kResources = 1000;
constexpr int kRuleTables = 20;
constexpr int kRows = 100;

std::string contribution()
{
    std::string text = "<?xml version=\"1.0\"?>\n<formSet>\n";
    for (int f = 0; f < kForms; ++f) {
        text += "<form id=\"" + std::to_string(f) + "\" name=\"FORM" + std::to_string(f) + "\"><pageSet>\n";
        for (int p = 0; p < kPages; ++p) {
            text += " <page name=\"P" + std::to_string(p) +
                    "\"><medium width=\"8.27\" height=\"11.69\"/>"
                    "<layoutAreaSet>\n";
            for (int a = 0; a < kAreas; ++a)
                text += "  <layoutArea name=\"A" + std::to_string(a) + "\" x=\"1\" y=\"" + std::to_string(a) +
                        "\" w=\"50mm\" h=\"1\"><resource>R" + std::to_string(a) +
                        "</resource></layoutArea>\n";
            text += " </layoutAreaSet></page>\n";
        }
        text += "</pageSet></form>\n";
    }
    return text + "</formSet>\n";
}

std::string resources()
{
    std::string text = "<?xml version=\"1.0\"?>\n<resourceSet>\n";
    for (int r = 0; r < kResources; ++r) {
        const std::string n = std::to_string(r);
        if (r < kRuleTables) {
            text +=
                "<resource><id>rule" + n +
                "</id><resType>rule</resType><content><columns>"
                "<column condition=\"condition\"><name>AGE</name><value>${AGE}</value><type>NUMBER</type>"
                "</column><column condition=\"result\"><name>__returnValue__</name></column></columns><rows>";
            for (int row = 0; row < kRows; ++row)
                text += "<row><cells><cell>&lt;" + std::to_string(row) + "</cell><cell>V" + n +
                        "</cell></cells></row>";
            text += "</rows></content></resource>\n";
        } else {
            text += "<resource><id>v" + n + "</id><resType>variable</resType><content><value>Offer " + n +
                    "</value></content></resource>\n";
        }
    }
    return text + "</resourceSet>\n";
}

// The files written once into a temporary folder that is the design search list.
class TransPromoFolder
{
  public:
    TransPromoFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevantis-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern + "/";
        std::ofstream(folder_ + "letter.xcontribution", std::ios::binary) << contribution();
        std::ofstream(folder_ + "letter.xresource", std::ios::binary) << resources();
        std::ofstream(folder_ + "broken.xcontribution", std::ios::binary) << "<formSet><form>";
        std::ofstream(folder_ + "broken.xresource", std::ios::binary) << "<resourceSet><resource>";
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(folder_));
    }
    ~TransPromoFolder()
    {
        resetRegistries();
        std::filesystem::remove_all(folder_);
    }
    static void resetRegistries()
    {
        GlTP_ContributionFileList.reset();
        GlTP_ResourceFileList.reset();
        GlTP_LayoutAreaRefList.reset();
    }

  private:
    std::string folder_;
};

void readContributionFile(benchmark::State& state)
{
    TransPromoFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        TransPromoFolder::resetRegistries();
        state.ResumeTiming();
        StringC error;
        if (GlTP_ContributionFileList.findAndLoadFile(StringC(u"letter.mdf"), error) != 0)
            state.SkipWithError("the contribution file does not load");
    }
}
BENCHMARK(readContributionFile)->Unit(benchmark::kMillisecond);

void readResourceFile(benchmark::State& state)
{
    TransPromoFolder folder;
    for (auto _ : state) {
        state.PauseTiming();
        TransPromoFolder::resetRegistries();
        state.ResumeTiming();
        StringC message;
        if (GlTP_ResourceFileList.findAndLoadFile(StringC(u"letter.mdf"), message) != 0)
            state.SkipWithError("the resource file does not load");
    }
}
BENCHMARK(readResourceFile)->Unit(benchmark::kMillisecond);

void lookUpLoadedFile(benchmark::State& state)
{
    TransPromoFolder folder;
    StringC error;
    GlTP_ContributionFileList.findAndLoadFile(StringC(u"letter.mdf"), error);
    const StringC name(u"letter.mdf");
    for (auto _ : state)
        benchmark::DoNotOptimize(GlTP_ContributionFileList.findAndLoadFile(name, error));
}
BENCHMARK(lookUpLoadedFile)->Unit(benchmark::kNanosecond);

void lookUpStaticLayoutArea(benchmark::State& state)
{
    TransPromoFolder folder;
    StringC error;
    TP_ContributionFileC& file =
        GlTP_ContributionFileList[GlTP_ContributionFileList.findAndLoadFile(StringC(u"letter.mdf"), error)];
    const StringC form(u"FORM0");
    const StringC page(u"P9");
    const StringC area(u"A9");
    for (auto _ : state)
        benchmark::DoNotOptimize(file.formSet.getLayoutAreaStatic(form, page, area));
}
BENCHMARK(lookUpStaticLayoutArea)->Unit(benchmark::kNanosecond);

long heapInUse()
{
    return static_cast<long>(mallinfo2().uordblks);
}

// Heap growth from 10,000 to 100,000 look-ups of a design whose files are missing or unreadable.
void lookUpMissingAndUnreadableFiles(benchmark::State& state)
{
    TransPromoFolder folder;
    long growth = 0;
    for (auto _ : state) {
        TransPromoFolder::resetRegistries();
        long after10k = 0;
        for (int i = 1; i <= 100000; ++i) {
            StringC error;
            StringC message;
            GlTP_ContributionFileList.findAndLoadFile(StringC(u"missing.mdf"), error);
            GlTP_ContributionFileList.findAndLoadFile(StringC(u"broken.mdf"), error);
            GlTP_ResourceFileList.findAndLoadFile(StringC(u"missing.mdf"), message);
            GlTP_ResourceFileList.findAndLoadFile(StringC(u"broken.mdf"), message);
            if (i == 10000)
                after10k = heapInUse();
        }
        growth = heapInUse() - after10k;
    }
    state.counters["heapGrowth"] = static_cast<double>(growth);
    if (growth > 64 * 1024)
        state.SkipWithError("the heap grows with look-ups of missing or unreadable files");
}
BENCHMARK(lookUpMissingAndUnreadableFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
