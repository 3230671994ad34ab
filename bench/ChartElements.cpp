// Chart elements as a design read meets them: one chart element with a "use", a graph with two
// axes and grid lines, a legend and four series with labels and data points, read and kept (the
// budget is 20 microseconds); the legend measured and drawn for six series into an output file
// through the real kit (15 microseconds together); and designs of 1,000 and 10,000 chart fields
// read whole, whose heap per chart field must stay flat (within 10 %), reported as the counters
// bytes_per_chart_1000 and bytes_per_chart_10000.
#include <benchmark/benchmark.h>

#include "PdfBenchFile.h"

#include "core/BytestringC.h"
#include "core/XML_File.h"
#include "text/XFE_FontEnquireC.h"
#include "text/locales/LocalesSetup.h"
#include "xfa/charts/XDesign_Chart.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_Place.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

const char* const kProto = R"(<proto>
  <chart id="base" type="verticalBar"><font typeface="Liberation Sans" size="8pt"/><series name="p"/></chart>
  <axis id="values" min="0" max="100" interval="10" gap="40"><picture>num{z9}</picture></axis>
  <label id="lab" display="value,seriesName" separator=" / "/>
</proto>)";

const char* const kChart = R"(<chart use="#base" type="horizontalBar"><font size="9pt"/>
  <graph><fill><color value="240,240,240"/></fill><edge/><axis use="#values"/><axis gap="50"/><gridLine/><gridLine/></graph>
  <legend placement="bottom"><font size="8pt"/><border/></legend>
  <series name="North"><fill><color value="255,0,0"/></fill><label use="#lab"/><dataPoint><fill/><label display="value"/></dataPoint></series>
  <series name="South"><fill><color value="0,255,0"/></fill><label use="#lab"/><dataPoint><fill/><label display="value"/></dataPoint></series>
  <series name="East"><fill><color value="0,0,255"/></fill><label use="#lab"/><dataPoint><fill/><label display="value"/></dataPoint></series>
  <series name="West"><fill><color value="9,9,9"/></fill><label use="#lab"/><dataPoint><fill/><label display="value"/></dataPoint></series>
</chart>)";

XML_Bit& firstElement(XML_Bit& parent)
{
    for (int i = 0; i < parent.children.count(); ++i)
        if (parent.children[i].kind == XML_KindElement)
            return parent.children[i];
    return parent;
}

void readChartElement(benchmark::State& state)
{
    InstallLocales();
    XML_File protoFile;
    XML_File chartFile;
    StringC error;
    if (protoFile.readString(BytestringC(kProto), error) != 1 ||
        chartFile.readString(BytestringC(kChart), error) != 1)
        state.SkipWithError("bench XML does not parse");
    ProtoPointerList stack;
    XDesign_Proto store;
    store.set(firstElement(protoFile), stack, StringC());
    XML_Bit& element = firstElement(chartFile);
    for (auto _ : state) {
        XDesign_Chart chart(element, stack, StringC(u"en_US"));
        benchmark::DoNotOptimize(chart.series.count());
    }
    RemoveLocales();
}
BENCHMARK(readChartElement)->Unit(benchmark::kMicrosecond);

// Six series as a chart's legend lists them: solid squares in six colours with an outline, one of
// them hatched, which paints its background first.
const char* const kLegendChart = R"(<chart><font typeface="Sans" size="8pt"/><legend placement="right"/>
  <series name="North"><fill><color value="255,0,0"/></fill><edge thickness="0.5pt"/></series>
  <series name="South"><fill><color value="0,255,0"/></fill><edge thickness="0.5pt"/></series>
  <series name="East"><fill><color value="0,0,255"/></fill><edge thickness="0.5pt"/></series>
  <series name="West"><fill><color value="255,255,0"/></fill><edge thickness="0.5pt"/></series>
  <series name="Central region"><fill><color value="0,255,255"/><pattern type="crossHatch"/></fill></series>
  <series name="Abroad"><fill><color value="128,128,128"/></fill><edge thickness="0.5pt"/></series>
</chart>)";

// Legends per page, so that no page's content grows without end while the bench runs.
constexpr std::int64_t kLegendsPerPage = 1000;

void measureAndDrawLegend(benchmark::State& state)
{
    char path[] = "/tmp/brevantis_bench_fonts_XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    std::ofstream(path)
        << "Sans, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf, TTF, 0.9, "
           "0.2, 0.1\n";
    FontEnquire.reset();
    if (!FontEnquire.loadFontIniFile(StringC::fromUtf8String(path)))
        state.SkipWithError("font ini file not loaded");
    FontEnquire.consolidateFontFamily();
    std::remove(path);
    InstallLocales();

    XML_File chartFile;
    StringC error;
    if (chartFile.readString(BytestringC(kLegendChart), error) != 1)
        state.SkipWithError("bench XML does not parse");
    ProtoPointerList stack;
    XDesign_Chart chart(firstElement(chartFile), stack, StringC(u"en_US"));
    ListT<StringC> names;
    for (int i = 0; i < chart.series.count(); ++i)
        names.AddNew() = chart.series[i].name;
    XDesign_Place outer;
    outer.w = 400;
    outer.h = 300;
    const std::string pdf = (std::filesystem::temp_directory_path() / "brevantis_bench_legend.pdf").string();
    {
        BenchFile out(pdf);
        out.beginPage();
        for (auto _ : state) {
            XDesign_Place box;
            float spacing = 0;
            chart.legend.calculate(outer, box, names, XDesign_ChartLegend::SymbolSquare, spacing, true);
            box.x = outer.w - box.w;
            box.y = (outer.h - box.h) / 2;
            chart.legend.apply(out.file, box, names, chart.series, XDesign_ChartLegend::SymbolSquare);
            if (state.iterations() % kLegendsPerPage == kLegendsPerPage - 1) {
                state.PauseTiming();
                out.endPage();
                out.beginPage();
                state.ResumeTiming();
            }
        }
        out.endPage();
    }
    std::filesystem::remove(pdf);
    RemoveLocales();
    FontEnquire.reset();
}
BENCHMARK(measureAndDrawLegend)->Unit(benchmark::kMicrosecond);

// The heap a design of `fields` chart fields takes once read, XML tree included, per field.
double bytesPerChartField(int fields)
{
    std::string xml = std::string("<subform name=\"s\">") + kProto;
    for (int i = 0; i < fields; ++i)
        xml += "<field name=\"c" + std::to_string(i) + "\"><ui>" + kChart + "</ui></field>";
    xml += "</subform>";
    const std::size_t before = mallinfo2().uordblks;
    auto file = std::make_unique<XML_File>();
    StringC error;
    if (file->readString(BytestringC(xml), error) != 1)
        return -1;
    ProtoPointerList stack;
    auto design = std::make_unique<XDesign_PageSubform>(firstElement(*file), stack, StringC(u"en_US"));
    const std::size_t after = mallinfo2().uordblks;
    return static_cast<double>(after - before) / fields;
}

void readDesignsOfChartFields(benchmark::State& state)
{
    InstallLocales();
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small = bytesPerChartField(1000);
        large = bytesPerChartField(10000);
    }
    state.counters["bytes_per_chart_1000"] = small;
    state.counters["bytes_per_chart_10000"] = large;
    state.counters["growth_percent"] = 100.0 * (large - small) / small;
    RemoveLocales();
}
BENCHMARK(readDesignsOfChartFields)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
