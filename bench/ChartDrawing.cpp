// Chart fields as a drawing meets them: a table of 100 rows and 10 columns parsed from its text and
// its cells read as numbers through a locale and a data picture (the budget is 200 microseconds); a
// vertical and a horizontal bar chart of 12 rows and 4 columns with value labels, grid lines and a
// legend drawn through the real kit (150 microseconds each); a stacked chart of 12 rows and 4 layers
// (150 microseconds), a pie of 8 segments with labels and legend (100 microseconds) and a 3-D pie of 8
// segments (200 microseconds); and 10,000 bar chart fields, and 10,000 pie fields, drawn one per page
// of one output file, whose peak memory after 1,000 and after 10,000 pages must stay within 10 MB,
// reported as the counters peak_mb_1000 and peak_mb_10000.
#include <benchmark/benchmark.h>

#include "PdfBenchFile.h"

#include "core/BytestringC.h"
#include "core/StringC.h"
#include "core/XML_File.h"
#include "text/XFE_FontEnquireC.h"
#include "text/locales/LocalesSetup.h"
#include "xfa/charts/ChartTableC.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/template/XDesign_DrawField.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kRows = 100;
constexpr int kColumns = 10;

// A header row, then rows of a name and numbers with two decimals.
StringC tableText(int rows, int columns)
{
    std::string text = "EUR";
    for (int c = 1; c <= columns; ++c)
        text += "\tcolumn " + std::to_string(c);
    for (int r = 1; r <= rows; ++r) {
        text += "\nrow " + std::to_string(r);
        for (int c = 1; c <= columns; ++c)
            text += "\t" + std::to_string(r * 1000 + c * 7) + ".25";
    }
    return StringC::fromUtf8String(text);
}

void readTable(benchmark::State& state)
{
    InstallLocales();
    const StringC text = tableText(kRows, kColumns);
    const StringC picture(u"num{zzzzzz9.99}");
    for (auto _ : state) {
        ChartTableC table;
        table.fromString(text);
        StringC unit;
        table.toNumber(StringC(u"form.chart"), StringC(u"en_US"), picture, unit);
        benchmark::DoNotOptimize(table.rows[kRows][kColumns].value);
    }
    RemoveLocales();
}
BENCHMARK(readTable)->Unit(benchmark::kMicrosecond);

// A chart field of the type with four series labelled by value, both axes, both grid lines and a
// legend at the right.
std::string chartField(const char* type)
{
    std::string xml = std::string(R"(<field name="sales" w="400pt" h="250pt"><ui><chart type=")") + type +
                      R"("><font typeface="Sans" size="8pt"/>
      <graph><fill><color value="245,245,245"/></fill><edge/><axis/><axis/><gridLine/><gridLine/></graph>
      <legend placement="right"/>)";
    for (const char* colour : {"200,0,0", "0,120,0", "0,0,200", "120,120,0"})
        xml += std::string(R"(<series><fill><color value=")") + colour +
               R"("/></fill><edge/><label display="value"/></series>)";
    return xml + "</chart></ui></field>";
}

// The sans font for the charts' texts, registered for the bench's run.
void registerSans()
{
    char path[] = "/tmp/brevantis_bench_fonts_XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    std::ofstream(path)
        << "Sans, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf, TTF, "
           "0.9, 0.2, 0.1\n";
    FontEnquire.reset();
    FontEnquire.loadFontIniFile(StringC::fromUtf8String(path));
    FontEnquire.consolidateFontFamily();
    std::remove(path);
}

class ChartBench
{
  public:
    explicit ChartBench(const char* type, int columns = 4) : value(tableText(12, columns))
    {
        registerSans();
        InstallLocales();
        StringC error;
        file_.readString(BytestringC(chartField(type)), error);
        ProtoPointerList stack;
        for (int i = 0; i < file_.children.count(); ++i)
            if (file_.children[i].kind == XML_KindElement)
                field =
                    std::make_unique<XDesign_DrawField>(file_.children[i], stack, true, StringC(u"en_US"));
        field->buildRefNames(StringC());
        box.w = 400;
        box.h = 250;
    }
    ~ChartBench()
    {
        RemoveLocales();
        FontEnquire.reset();
    }
    void draw(PDFFileC& pdf)
    {
        StringC text = value;
        field->applyChartField(pdf, box, text, XDesign_Point(100, 300));
    }

    std::unique_ptr<XDesign_DrawField> field;
    XDesign_Place box;
    StringC value;

  private:
    XML_File file_;
};

std::string benchPdf(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// Charts per page while the drawing is timed, so that no page's content grows without end.
constexpr std::int64_t kChartsPerPage = 200;

void drawChart(benchmark::State& state, const char* type, int columns = 4)
{
    ChartBench bench(type, columns);
    const std::string pdf = benchPdf("brevantis_bench_bars.pdf");
    {
        BenchFile out(pdf);
        out.beginPage();
        for (auto _ : state) {
            bench.draw(out.file);
            if (state.iterations() % kChartsPerPage == kChartsPerPage - 1) {
                state.PauseTiming();
                out.endPage();
                out.beginPage();
                state.ResumeTiming();
            }
        }
        out.endPage();
    }
    std::filesystem::remove(pdf);
}

void drawVerticalBars(benchmark::State& state)
{
    drawChart(state, "verticalBar");
}
BENCHMARK(drawVerticalBars)->Unit(benchmark::kMicrosecond);

void drawHorizontalBars(benchmark::State& state)
{
    drawChart(state, "horizontalBar");
}
BENCHMARK(drawHorizontalBars)->Unit(benchmark::kMicrosecond);

void drawStackedBars(benchmark::State& state)
{
    drawChart(state, "verticalStaple");
}
BENCHMARK(drawStackedBars)->Unit(benchmark::kMicrosecond);

void drawPie(benchmark::State& state)
{
    drawChart(state, "circle", 8);
}
BENCHMARK(drawPie)->Unit(benchmark::kMicrosecond);

void drawPie3D(benchmark::State& state)
{
    drawChart(state, "circle3D", 8);
}
BENCHMARK(drawPie3D)->Unit(benchmark::kMicrosecond);

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One chart per page of one file; the peak after the first 1,000 pages and after all 10,000.
void drawPages(benchmark::State& state, const char* type, int columns)
{
    ChartBench bench(type, columns);
    const std::string pdf = benchPdf("brevantis_bench_chart_pages.pdf");
    double at1000 = 0;
    double at10000 = 0;
    for (auto _ : state) {
        BenchFile out(pdf);
        for (int page = 1; page <= 10000; ++page) {
            out.beginPage();
            bench.draw(out.file);
            out.endPage();
            if (page == 1000)
                at1000 = peakMegabytes();
        }
        at10000 = peakMegabytes();
    }
    std::filesystem::remove(pdf);
    state.counters["peak_mb_1000"] = at1000;
    state.counters["peak_mb_10000"] = at10000;
    state.counters["growth_mb"] = at10000 - at1000;
}

void chartPages(benchmark::State& state)
{
    drawPages(state, "verticalBar", 4);
}
BENCHMARK(chartPages)->Unit(benchmark::kMillisecond)->Iterations(1);

void piePages(benchmark::State& state)
{
    drawPages(state, "circle", 8);
}
BENCHMARK(piePages)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
