// Table building over a part of 10,000 and of 100,000 rows in tables nested two deep: every outer
// table holds five inner tables of twenty rows; both kinds of table have a header, a trailer and
// page-bottom and page-top sub-forms, so every row gets joined sub-forms of both tables and every
// table its joined first and last rows. The large part should take under 1 s, and no more per row
// than the small one within 20 %: grouping takes rows from the front of the part's list, which must
// not cost a shift of the list per row. Only BuildTables is timed (the rows are copied in before);
// each size runs once untimed first, so that the allocator has its memory.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "config/FLDSUBFORM.h"
#include "config/TableSubforms.h"
#include "document/Document.h"
#include "document/DocumentPart.h"
#include "document/SubFormC.h"
#include "document/TableBuilding.h"

namespace {

constexpr int kRowsPerInnerTable = 20;
constexpr int kInnerTablesPerOuterTable = 5;

void defineSubform(FLDSUBFORM& subform, char16_t const* name)
{
    subform.SetSubformNo(StringC(name), StringC());
    subform.height.Set(StringC(u"0,5"));
    subform.heightGiven = true;
}

void setUpTables()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (char16_t const* name : {u"OUTER", u"INNER"}) {
        auto table = std::make_unique<TableSubforms>(StringC(name));
        table->protect = 0;
        defineSubform(table->headerSubform, u"HEAD");
        defineSubform(table->trailerSubform, u"TAIL");
        defineSubform(table->pageBottomSubform, u"CONTINUED");
        defineSubform(table->pageTopSubform, u"CARRIED");
        GlTableSubformsList.AddAsPointer(std::move(table));
    }
}

void addRow(SubFormListC& rows, int number, char16_t const* command)
{
    SubFormC& row = rows.AddNew();
    row.name = u"ROW";
    row.height = 14;
    row.tableCommand = command;
    row.fields.AddField(StringC(u"NR"), StringC(number, 10), 0);
    row.fields.AddField(StringC(u"AMOUNT"), StringC(u"12,50"), 0);
}

SubFormListC makeRows(int count)
{
    SubFormListC rows;
    int const perOuter = kRowsPerInnerTable * kInnerTablesPerOuterTable;
    for (int i = 0; i < count; ++i) {
        int const inOuter = i % perOuter;
        int const inInner = inOuter % kRowsPerInnerTable;
        char16_t const* command = u"";
        if (inOuter == 0)
            command = u"OUTER:ON";
        else if (inOuter == perOuter - 1)
            command = u"OUTER:OFF";
        else if (inInner == 0)
            command = u"INNER:ON";
        else if (inInner == kRowsPerInnerTable - 1)
            command = u"INNER:OFF";
        addRow(rows, i, command);
    }
    return rows;
}

// The processor time of this thread: the machine is shared, and wall time counts the others' load.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds spent building the tables of the rows once.
double build(SubFormListC const& rows, Document& document)
{
    DocumentPart part(StringC(u"W"));
    part.Doc = &document;
    part.DataBindEntry = &document;
    part.SubForms = rows;
    StringC form(u"form.xdp");
    double const start = threadSeconds();
    BuildTables(part, document, form);
    double const spent = threadSeconds() - start;
    benchmark::DoNotOptimize(part.SubForms.Size());
    return spent;
}

void BM_BuildTables(benchmark::State& state)
{
    setUpTables();
    int const count = static_cast<int>(state.range(0));
    SubFormListC const rows = makeRows(count);
    Document document;
    build(rows, document);
    double seconds = 0;
    for (auto _ : state)
        seconds = build(rows, document);
    state.counters["us_per_row"] = seconds * 1e6 / count;
}

// Both sizes in one run, so that the ratio compares like with like on this machine.
void BM_LargeAgainstSmall(benchmark::State& state)
{
    setUpTables();
    SubFormListC const small = makeRows(10000);
    SubFormListC const large = makeRows(100000);
    Document document;
    build(small, document);
    build(large, document);
    double smallSeconds = 0;
    double largeSeconds = 0;
    for (auto _ : state) {
        smallSeconds = build(small, document);
        largeSeconds = build(large, document);
    }
    state.counters["per_row_ratio_100k_to_10k"] = (largeSeconds / 100000) / (smallSeconds / 10000);
    state.counters["seconds_100k"] = largeSeconds;
}

} // namespace

BENCHMARK(BM_BuildTables)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LargeAgainstSmall)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
