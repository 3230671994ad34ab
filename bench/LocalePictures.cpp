// Picture clauses on the hot path of field drawing and Calc: a number written through a cached
// numeric picture (binary and exact values), a number read through one, and a date written
// through a date picture, each under the built-in German locale.
#include <benchmark/benchmark.h>

#include "GoalReporter.h"

#include "core/DateTimeC.h"
#include "core/DecimalFloat.h"
#include "core/StringC.h"
#include "statements/ILocales.h"
#include "text/locales/LocaleC.h"
#include "text/locales/LocalesSetup.h"

namespace {

const LocaleC& german()
{
    if (pGlLocales == nullptr)
        InstallLocales();
    return static_cast<const LocaleC&>(pGlLocales->findLocale(StringC(u"de_DE")));
}

void writeNumber(benchmark::State& state)
{
    const LocaleC& locale = german();
    const StringC picture(u"zzz,zzz,zz9.99");
    const StringC unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(locale.getNumberOutput(1234567.891L, picture, unit));
}
BENCHMARK(writeNumber);

void writeExactAmount(benchmark::State& state)
{
    const LocaleC& locale = german();
    const StringC picture(u"zzz,zzz,zz9.99 $");
    const DecimalFloat amount(StringC(u"1234567.895"));
    const StringC unit;
    for (auto _ : state)
        benchmark::DoNotOptimize(locale.getNumberOutput(amount, picture, unit));
}
BENCHMARK(writeExactAmount);

void readNumber(benchmark::State& state)
{
    const LocaleC& locale = german();
    const StringC picture(u"zzz,zzz,zz9.99");
    const StringC text(u"1.234.567,89");
    for (auto _ : state) {
        StringC unit;
        benchmark::DoNotOptimize(locale.getNumberInput(text, picture, unit, false));
    }
}
BENCHMARK(readNumber);

void writeDate(benchmark::State& state)
{
    const LocaleC& locale = german();
    const StringC picture(u"EEEE, D. MMMM YYYY");
    DateTimeC date;
    date.setISO(StringC(u"2024-03-05"));
    for (auto _ : state) {
        DateTimeC value = date;
        benchmark::DoNotOptimize(locale.getDateOutput(value, picture, false));
    }
}
BENCHMARK(writeDate);

void writeDateText(benchmark::State& state)
{
    const LocaleC& locale = german();
    const StringC picture(u"date{DD.MM.YYYY}");
    const StringC date(u"2024-03-05");
    for (auto _ : state)
        benchmark::DoNotOptimize(locale.getDateOutput(date, picture, true));
}
BENCHMARK(writeDateText);

} // namespace

int main(int argc, char** argv)
{
    return bench_goals::runWithGoals(
        argc, argv,
        {{"writeDateText", nullptr, 1000, "ns", "within a few times writeNumber and writeDate, was 45 us"}});
}
