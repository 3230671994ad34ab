// Hot paths of reading data and control files: numbers out of field texts, the stateful tokenizer
// over a record, entity resolution of configuration lines, and ISO date texts (the same text
// over and over, as a run date is, and a thousand distinct ones, as time stamps are).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "GoalReporter.h"

#include "core/DateTimeC.h"
#include "core/StringC.h"

namespace {

void readIntegers(benchmark::State& state)
{
    StringC const fields[] = {StringC(u"42"), StringC(u" -17"), StringC(u"20240307"), StringC(u"abc")};
    for (auto _ : state) {
        int sum = 0;
        for (const StringC& field : fields)
            sum += field.to_int();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(readIntegers);

void readAmounts(benchmark::State& state)
{
    StringC const fields[] = {StringC(u"1234.56"), StringC(u"0.5"), StringC(u"-3e2"), StringC(u"12")};
    for (auto _ : state) {
        double sum = 0;
        for (const StringC& field : fields)
            sum += field.to_double();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(readAmounts);

void writeDefaultDoubleText(benchmark::State& state)
{
    StringC text;
    for (auto _ : state) {
        text.set(1234.5, StringC());
        benchmark::DoNotOptimize(text.wc_str());
    }
}
BENCHMARK(writeDefaultDoubleText);

void tokenizeRecord(benchmark::State& state)
{
    StringC record(u"4711;Mustermann;Erika;Heidestr. 17;51147;K\u00f6ln;DE;;;1234.56;EUR");
    for (auto _ : state) {
        int units = 0;
        record.reset_last_token();
        for (;;) {
            SubstringC field = record.token(u';');
            if (field.length() == 0)
                break;
            units += field.length();
        }
        benchmark::DoNotOptimize(units);
    }
}
BENCHMARK(tokenizeRecord);

void resolveEntitiesOfALine(benchmark::State& state)
{
    StringC const line(u"TEXT=Stra&szlig;e &amp; Gr&uuml;n &#x20AC; &#8364; plain text without references");
    for (auto _ : state) {
        StringC work(line);
        work.resolveEntitys();
        benchmark::DoNotOptimize(work.wc_str());
    }
}
BENCHMARK(resolveEntitiesOfALine);

void readISODate(benchmark::State& state)
{
    StringC const text(u"2024-03-07T14:05:09,123+01:00");
    for (auto _ : state) {
        DateTimeC value;
        benchmark::DoNotOptimize(value.setISO(text));
    }
}
BENCHMARK(readISODate);

// No goal: a date-time read for the first time pays the platform's zone rules (mktime and
// localtime), which the figure shows as it is.
void readDistinctISODates(benchmark::State& state)
{
    std::vector<StringC> texts;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = "2024-" + std::to_string(1 + i % 12 + 100).substr(1) + "-" +
                                 std::to_string(1 + i % 28 + 100).substr(1) +
                                 "T14:" + std::to_string(i % 60 + 100).substr(1) + ":" +
                                 std::to_string(i / 60 + 100).substr(1) + ",123+01:00";
        texts.emplace_back(std::u16string(text.begin(), text.end()));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        DateTimeC value;
        benchmark::DoNotOptimize(value.setISO(texts[next]));
        next = next + 1 == texts.size() ? 0 : next + 1;
    }
}
BENCHMARK(readDistinctISODates);

} // namespace

int main(int argc, char** argv)
{
    return bench_goals::runWithGoals(
        argc, argv,
        {{"readISODate", nullptr, 1000, "ns", "within a few times the other readers here, was 11.5 us"}});
}
