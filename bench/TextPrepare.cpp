// Preparing a text for layout: five field references in a 200-character text (wanted at most
// 5 µs); reordering a 100-unit left-to-right line, which stays as it is (at most 2 µs), and a
// mixed Hebrew and Latin one (at most 20 µs), each beside FriBidi's own line reordering on the same
// line (what `fribidi --nobreak` does per line; wanted: ours within 1.5 times of it). A last
// benchmark reorders 100,000 and then 1,000,000 mixed lines and reports the resident memory after
// each (wanted: the second within 10 % of the first).
#include <benchmark/benchmark.h>

#include "core/StringC.h"
#include "outdoc/BVField.h"
#include "text/BiDiParagraphC.h"
#include "text/FieldSubstitution.h"

#include <fribidi.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

StringC referencesText()
{
    StringC text(u"Sehr geehrte @ANREDE. @NAME, wir danken f\u00FCr Ihren Auftrag @AUFTRAG. vom @DATUM. "
                 u"und liefern an @ORT. in den n\u00E4chsten Tagen");
    while (text.length() < 200)
        text += u" und so weiter";
    text.remove(200, text.length() - 200);
    return text;
}

void fiveReferences200(benchmark::State& state)
{
    BVFieldList fields;
    fields.set(u"ANREDE", StringC(u"Frau"));
    fields.set(u"NAME", StringC(u"M\u00FCller"));
    fields.set(u"AUFTRAG", StringC(u"4711"));
    fields.set(u"DATUM", StringC(u"12.03.2026"));
    fields.set(u"ORT", StringC(u"Bonn"));
    const BVFieldList none;
    const StringC source = referencesText();
    const FieldSubstitutionRules rules;
    ListT<StringC> stack;
    for (auto _ : state) {
        StringC text = source;
        substituteFieldReferences(fields, none, text, stack, rules);
        benchmark::DoNotOptimize(text.length());
    }
}
BENCHMARK(fiveReferences200);

std::u16string latinLine()
{
    std::u16string line;
    while (line.size() < 100)
        line += u"Lieferung an Bonn 42, ";
    return line.substr(0, 100);
}

std::u16string mixedLine()
{
    std::u16string line;
    while (line.size() < 100)
        line += u"\u05E9\u05DC\u05D5\u05DD abc 12 (\u05D0\u05D1\u05D2) ";
    return line.substr(0, 100);
}

void reorderOurs(benchmark::State& state, const std::u16string& line)
{
    for (auto _ : state) {
        BiDiParagraphC paragraph;
        paragraph.append(line.c_str(), 0);
        benchmark::DoNotOptimize(paragraph.calculate());
        paragraph.clean();
        benchmark::DoNotOptimize(paragraph.text.data());
    }
}

void reorderFriBidi(benchmark::State& state, const std::u16string& line)
{
    const std::vector<FriBidiChar> logical(line.begin(), line.end());
    std::vector<FriBidiChar> visual(logical.size());
    for (auto _ : state) {
        FriBidiParType direction = FRIBIDI_PAR_ON;
        benchmark::DoNotOptimize(fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()),
                                                 &direction, visual.data(), nullptr, nullptr, nullptr));
    }
}

void latinLine100(benchmark::State& state) { reorderOurs(state, latinLine()); }
void latinLine100FriBidi(benchmark::State& state) { reorderFriBidi(state, latinLine()); }
void mixedLine100(benchmark::State& state) { reorderOurs(state, mixedLine()); }
void mixedLine100FriBidi(benchmark::State& state) { reorderFriBidi(state, mixedLine()); }
BENCHMARK(latinLine100);
BENCHMARK(latinLine100FriBidi);
BENCHMARK(mixedLine100);
BENCHMARK(mixedLine100FriBidi);

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void reorderLines(const std::u16string& line, int count)
{
    for (int i = 0; i < count; ++i) {
        BiDiParagraphC paragraph;
        paragraph.append(line.c_str(), i);
        benchmark::DoNotOptimize(paragraph.calculate());
    }
}

void memoryOf1000000Lines(benchmark::State& state)
{
    const std::u16string line = mixedLine();
    for (auto _ : state) {
        reorderLines(line, 100000);
        const long after100000 = residentKilobytes();
        reorderLines(line, 900000);
        const long after1000000 = residentKilobytes();
        state.counters["rss_kB_100000"] = static_cast<double>(after100000);
        state.counters["rss_kB_1000000"] = static_cast<double>(after1000000);
        state.counters["growth_percent"] = 100.0 * static_cast<double>(after1000000 - after100000) /
                                           static_cast<double>(after100000 > 0 ? after100000 : 1);
    }
}
BENCHMARK(memoryOf1000000Lines)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
