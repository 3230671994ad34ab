// Hot paths of the string type: building texts in a work buffer, copying short names, case-insensitive
// look-ups, hashing and replacing in long texts.
#include <benchmark/benchmark.h>

#include <clocale>
#include <string>

#include "core/StringC.h"

namespace {

void appendUnitsToWorkBuffer(benchmark::State& state)
{
    StringC work(2048, true);
    for (auto _ : state) {
        work.remove(0, -1); // keeps the buffer, unlike flush()
        for (int i = 0; i < 1000; ++i)
            work.append(static_cast<char16_t>(u'a' + i % 26));
        benchmark::DoNotOptimize(work.wc_str());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(appendUnitsToWorkBuffer);

void appendUnitsExactFit(benchmark::State& state)
{
    for (auto _ : state) {
        StringC text;
        for (int i = 0; i < 1000; ++i)
            text.append(static_cast<char16_t>(u'a' + i % 26));
        benchmark::DoNotOptimize(text.wc_str());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(appendUnitsExactFit);

void copyShortNames(benchmark::State& state)
{
    StringC const names[] = {StringC(u"ID"), StringC(u"NAME"), StringC(u"STREET"), StringC(u"COMMONSETTINGS")};
    for (auto _ : state) {
        for (StringC const& name : names) {
            StringC copy(name);
            benchmark::DoNotOptimize(copy.wc_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(copyShortNames);

void compareIgnoringCase(benchmark::State& state)
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    StringC const left(u"Kundennummer M\u00FCller-Schmidt");
    StringC const right(u"KUNDENNUMMER M\u00DCLLER-SCHMIDT");
    for (auto _ : state)
        benchmark::DoNotOptimize(left |= right);
}
BENCHMARK(compareIgnoringCase);

void hashNames(benchmark::State& state)
{
    StringC const name(u"COMMONSETTINGS");
    for (auto _ : state)
        benchmark::DoNotOptimize(name.get_hashindex());
}
BENCHMARK(hashNames);

void replaceAllInLongText(benchmark::State& state)
{
    std::u16string text;
    for (int i = 0; i < 10000; ++i)
        text += u"Tom & Jerry ";
    StringC const original(text);
    StringC const from(u"&"), to(u"&amp;");
    for (auto _ : state) {
        StringC work(original);
        work.replace_all(from, to);
        benchmark::DoNotOptimize(work.wc_str());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(replaceAllInLongText);

void findInLongText(benchmark::State& state)
{
    StringC const text(std::u16string(100000, u'x') + u"needle");
    StringC const needle(u"needle");
    for (auto _ : state)
        benchmark::DoNotOptimize(text.find(needle, 0));
    state.SetBytesProcessed(state.iterations() * 100000 * 2);
}
BENCHMARK(findInLongText);

} // namespace

BENCHMARK_MAIN();
