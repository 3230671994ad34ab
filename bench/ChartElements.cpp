// Chart elements as a design read meets them: one chart element with a "use", a graph with two
// axes and grid lines, a legend and four series with labels and data points, read and kept (the
// budget is 20 microseconds); the legend measured for six series (15 microseconds); and designs
// of 1,000 and 10,000 chart fields read whole, whose heap per chart field must stay flat (within
// 10 %), reported as the counters bytes_per_chart_1000 and bytes_per_chart_10000.
#include <benchmark/benchmark.h>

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

void measureLegend(benchmark::State& state)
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

    XDesign_ChartLegend legend;
    legend.font.typeface = u"Sans";
    ListT<StringC> names;
    for (const char16_t* name : {u"North", u"South", u"East", u"West", u"Central region", u"Abroad"})
        names.AddNew() = name;
    XDesign_Place outer;
    outer.w = 400;
    outer.h = 300;
    for (auto _ : state) {
        XDesign_Place box;
        float spacing = 0;
        legend.calculate(outer, box, names, XDesign_ChartLegend::SymbolSquare, spacing, true);
        benchmark::DoNotOptimize(box.w + spacing);
    }
    FontEnquire.reset();
}
BENCHMARK(measureLegend)->Unit(benchmark::kMicrosecond);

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
