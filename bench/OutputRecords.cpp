// Round trips of the record of a parked document's output selection: every parked document is
// written to the document store and read back once, so each selection passes its records twice.
// The selection has 10 pages of 50 fields and 2 content areas of 5 subforms each; a round trip
// should stay well under half a millisecond, and the peak memory must not grow with the number of
// round trips, since the writers and readers reuse their buffers.
#include <benchmark/benchmark.h>

#include "GoalReporter.h"

#include <sys/resource.h>

#include <sstream>
#include <string>

#include "core/BytestringC.h"
#include "outdoc/BVOutSelection.h"

namespace {

StringC numbered(char const* prefix, int k)
{
    return StringC(std::string(prefix) + std::to_string(k));
}

void fillSelection(BVOutSelection& selection)
{
    selection.Printer = StringC(u"PRINTER1");
    selection.PDFProfile = StringC(u"PDFA-3b");
    selection.PageNo = selection.SheetNo = 10;
    selection.HeaderData.AddVarAsFIELD(StringC(u"CUSTOMER"), StringC(u"4711"));
    for (int p = 0; p < 10; ++p) {
        BVDocPage& page = selection.AddNew();
        page.Design = StringC(u"INVOICE");
        page.Duplex = 0;
        page.DimW = 210;
        page.DimH = 297;
        for (int f = 0; f < 50; ++f)
            page.Fields.Add(BVField(numbered("FIELD", f), numbered("value of the field\nsecond line ", f)));
        for (int a = 0; a < 2; ++a) {
            BVContentArea& area = page.ContentAreas.AddNew();
            area.Name = numbered("AREA", a);
            for (int s = 0; s < 5; ++s) {
                BVSubForm& row = area.SubForms.AddNew();
                row.Name = numbered("ROW", s);
                row.Height = 12.5;
                row.Width = 180;
                row.Data = StringC(u"<subform name=\"ROW\"/>");
                row.Fields.Add(BVField(StringC(u"ARTICLE"), numbered("A-", s)));
                row.Fields.Add(BVField(StringC(u"PRICE"), StringC(u"12.50")));
            }
        }
    }
}

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_SelectionRoundTrip(benchmark::State& state)
{
    BVOutSelection selection;
    fillSelection(selection);
    StringC record(65000, true);
    BytestringC bytes;
    std::stringstream stream;
    std::string opening;
    long const peakBefore = peakKilobytes();
    for (auto _ : state) {
        record.assign(u"", 0);
        selection.appendSerialized(record);
        bytes = record.to_UTF8();
        stream.clear();
        stream.str(std::string(bytes.c_str(), static_cast<size_t>(bytes.length())));
        std::getline(stream, opening);
        BVOutSelection back;
        back.FromSerialized(stream);
        benchmark::DoNotOptimize(back.count());
    }
    state.counters["record_bytes"] = bytes.length();
    state.counters["peak_kb"] = static_cast<double>(peakKilobytes());
    state.counters["peak_growth_kb"] = static_cast<double>(peakKilobytes() - peakBefore);
}

void BM_SelectionWrite(benchmark::State& state)
{
    BVOutSelection selection;
    fillSelection(selection);
    StringC record(65000, true);
    for (auto _ : state) {
        record.assign(u"", 0);
        selection.appendSerialized(record);
        benchmark::DoNotOptimize(record.length());
    }
}

void BM_SelectionRead(benchmark::State& state)
{
    BVOutSelection selection;
    fillSelection(selection);
    BytestringC const bytes = selection.ToSerialized().to_UTF8();
    std::string const text(bytes.c_str(), static_cast<size_t>(bytes.length()));
    std::stringstream stream;
    std::string opening;
    for (auto _ : state) {
        stream.clear();
        stream.str(text);
        std::getline(stream, opening);
        BVOutSelection back;
        back.FromSerialized(stream);
        benchmark::DoNotOptimize(back.count());
    }
}

} // namespace

BENCHMARK(BM_SelectionWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectionRoundTrip)->Unit(benchmark::kMicrosecond)->Iterations(100000);

int main(int argc, char** argv)
{
    return bench_goals::runWithGoals(
        argc, argv,
        {{"BM_SelectionRoundTrip", nullptr, 500000, "ns", "a parked selection written and read back"},
         {"BM_SelectionRoundTrip/iterations:100000", nullptr, 500000, "ns", "the same, 100,000 times over"}});
}
