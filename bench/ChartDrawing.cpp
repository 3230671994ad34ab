// The data of chart fields as a drawing meets it: a table of 100 rows and 10 columns parsed from its
// text and its cells read as numbers through a locale and a data picture (the budget is 200
// microseconds).
#include <benchmark/benchmark.h>

#include "core/StringC.h"
#include "text/locales/LocalesSetup.h"
#include "xfa/charts/ChartTableC.h"

#include <string>

namespace {

constexpr int kRows = 100;
constexpr int kColumns = 10;

// A header row, then rows of a name and numbers with a grouping separator and two decimals.
StringC tableText()
{
    std::string text = "EUR";
    for (int c = 1; c <= kColumns; ++c)
        text += "\tcolumn " + std::to_string(c);
    for (int r = 1; r <= kRows; ++r) {
        text += "\nrow " + std::to_string(r);
        for (int c = 1; c <= kColumns; ++c)
            text += "\t" + std::to_string(r * 1000 + c * 7) + ".25";
    }
    return StringC::fromUtf8String(text);
}

void readTable(benchmark::State& state)
{
    InstallLocales();
    const StringC text = tableText();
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

} // namespace

BENCHMARK_MAIN();
