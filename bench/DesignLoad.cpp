// Designs as a run meets them: a one-page XDP design of thirty fields read into the registry (the
// budget is 20 ms), the same content as a legacy XFT design, read and corrected beside it (20 ms,
// within twice the XDP time), the heap per XFT design for 100 and 1,000 distinct designs (flat
// within 10 %), and the look-up of a loaded design and one of its subforms by name, which
// every laid-out sub-form row repeats (the budget is 1 microsecond, without touching the disk).
#include <benchmark/benchmark.h>

#include "config/OutputInterfaceC.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <unistd.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kFields = 30;

std::string onePageDesign()
{
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<?xfa generator="bench" APIVersion="2.8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/">
<template xmlns="http://www.xfa.org/schema/xfa-template/2.8/"><subform name="form1" layout="tb" locale="de_DE">
<pageSet><pageArea name="Page1" id="Page1"><contentArea x="0.25in" y="0.25in" w="8in" h="10.5in"/>
<medium stock="a4" short="210mm" long="297mm"/></pageArea></pageSet>
<subform name="body" w="200mm" h="250mm">
)";
    for (int i = 0; i < kFields; ++i) {
        const std::string n = std::to_string(i);
        text += R"(<field name="field)" + n + R"(" x="10mm" y=")" + std::to_string(5 + 7 * i) +
                R"(mm" w="80mm" h="6mm"><ui><textEdit/></ui><font typeface="Arial" size="10pt"/>)"
                R"(<margin topInset="0.5mm" bottomInset="0.5mm"/><para vAlign="middle"/>)"
                R"(<caption reserve="30mm"><value><text>Label )" +
                n + R"(</text></value></caption><value><text>value )" + n + "</text></value></field>\n";
    }
    text += "</subform></subform></template></xdp:xdp>\n";
    return text;
}

// The fields of the XDP design on a legacy page: an area with its page data, the markers of the
// content area and one flowing subform.
std::string onePageXftDesign()
{
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<?xfa generator="bench"?>
<xfa><template name="bench"><subform name="form1" locale="de_DE">
<area name="JFMAIN1"><extras><integer name="PageHeight">2970</integer><integer name="PageWidth">2100</integer>
<integer name="PaperSize">9</integer></extras>
<draw name="NEXT" x="0.25in" y="0.25in"/><draw name="BOTTOM" y="10.75in"/>
)";
    for (int i = 0; i < kFields; ++i) {
        const std::string n = std::to_string(i);
        text += R"(<field name="field)" + n + R"(" x="10mm" y=")" + std::to_string(5 + 7 * i) +
                R"(mm" w="80mm" h="6mm"><ui><textEdit><extras><float name="LineSpacingPoints">12</float>)"
                R"(</extras></textEdit></ui><font typeface="Arial" size="10pt"/>)"
                R"(<margin topInset="0.5mm" bottomInset="0.5mm"/><para vAlign="middle"/>)"
                R"(<caption reserve="30mm"><value><text>Label )" +
                n + R"(</text></value></caption><value><text>value )" + n + "</text></value></field>\n";
    }
    text += R"(<subform name="body" w="200mm" h="250mm"/></area></subform></template></xfa>)"
            "\n";
    return text;
}

// The design written once into a temporary folder that is the design search list.
class DesignFolder
{
  public:
    DesignFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevantis-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern + "/";
        std::ofstream(folder_ + "invoice.xdp", std::ios::binary) << onePageDesign();
        std::ofstream(folder_ + "legacy.xft", std::ios::binary) << onePageXftDesign();
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(folder_));
    }
    ~DesignFolder() { std::filesystem::remove_all(folder_); }
    // Copies of the legacy design under distinct names, so that each loads as a design of its own.
    void writeLegacyCopies(int count) const
    {
        const std::string text = onePageXftDesign();
        for (int i = 0; i < count; ++i)
            std::ofstream(folder_ + "legacy" + std::to_string(i) + ".xft", std::ios::binary) << text;
    }

  private:
    std::string folder_;
};

void readOnePageDesign(benchmark::State& state)
{
    DesignFolder folder;
    for (auto _ : state) {
        GlXDesign_FormFileList.reset();
        StringC name(u"invoice");
        StringC error;
        if (GlXDesign_FormFileList.FindAndLoadFile(name, error) != 0)
            state.SkipWithError("the design does not load");
    }
    GlXDesign_FormFileList.reset();
}
BENCHMARK(readOnePageDesign)->Unit(benchmark::kMillisecond);

// Both kinds in one run, so that the ratio compares like with like.
void readOnePageXftDesignBesideXdp(benchmark::State& state)
{
    DesignFolder folder;
    using Clock = std::chrono::steady_clock;
    Clock::duration xdp{};
    Clock::duration xft{};
    for (auto _ : state) {
        StringC error;
        GlXDesign_FormFileList.reset();
        const Clock::time_point start = Clock::now();
        StringC legacy(u"legacy");
        if (GlXDesign_FormFileList.FindAndLoadFile(legacy, error) != 0)
            state.SkipWithError("the XFT design does not load");
        const Clock::time_point middle = Clock::now();
        GlXDesign_FormFileList.reset();
        const Clock::time_point restart = Clock::now();
        StringC invoice(u"invoice");
        if (GlXDesign_FormFileList.FindAndLoadFile(invoice, error) != 0)
            state.SkipWithError("the XDP design does not load");
        xdp += Clock::now() - restart;
        xft += middle - start;
    }
    GlXDesign_FormFileList.reset();
    const double iterations = static_cast<double>(state.iterations());
    const double xftMs = std::chrono::duration<double, std::milli>(xft).count() / iterations;
    const double xdpMs = std::chrono::duration<double, std::milli>(xdp).count() / iterations;
    state.counters["xft_ms"] = xftMs;
    state.counters["xdp_ms"] = xdpMs;
    state.counters["xft_over_xdp"] = xftMs / xdpMs;
}
BENCHMARK(readOnePageXftDesignBesideXdp)->Unit(benchmark::kMillisecond);

// The heap that `count` distinct legacy designs keep once loaded, per design.
double bytesPerXftDesign(const DesignFolder& folder, int count)
{
    folder.writeLegacyCopies(count);
    GlXDesign_FormFileList.reset();
    malloc_trim(0);
    const std::size_t before = mallinfo2().uordblks;
    for (int i = 0; i < count; ++i) {
        StringC name = StringC::fromUtf8String("legacy" + std::to_string(i));
        StringC error;
        if (GlXDesign_FormFileList.FindAndLoadFile(name, error) < 0)
            return -1;
    }
    const std::size_t after = mallinfo2().uordblks;
    GlXDesign_FormFileList.reset();
    return static_cast<double>(after - before) / count;
}

void loadDistinctXftDesigns(benchmark::State& state)
{
    DesignFolder folder;
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small = bytesPerXftDesign(folder, 100);
        large = bytesPerXftDesign(folder, 1000);
    }
    state.counters["bytes_per_design_100"] = small;
    state.counters["bytes_per_design_1000"] = large;
    state.counters["growth_percent"] = 100.0 * (large - small) / small;
}
BENCHMARK(loadDistinctXftDesigns)->Unit(benchmark::kMillisecond)->Iterations(1);

void lookUpLoadedDesignAndSubform(benchmark::State& state)
{
    DesignFolder folder;
    GlXDesign_FormFileList.reset();
    StringC name(u"invoice");
    StringC error;
    if (GlXDesign_FormFileList.FindAndLoadFile(name, error) != 0)
        state.SkipWithError("the design does not load");
    for (auto _ : state) {
        StringC design(u"invoice");
        StringC subform(u"body");
        XDesign_PageSubform* found = GlXDesign_FormFileList.getSubform(design, subform, /*tolerant=*/false);
        benchmark::DoNotOptimize(found);
    }
    GlXDesign_FormFileList.reset();
}
BENCHMARK(lookUpLoadedDesignAndSubform)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
