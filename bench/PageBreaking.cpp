// Page breaking: a part of 10,000 and 100,000 rows of fixed height (20 points, three fields), each
// naming a page-bottom position of one 30-point sub-form, broken over a design of one content area
// (800 points, so some 37 rows a page). Breaking should cost at most 5 µs per row and grow linearly:
// the large part no more per row than the small one, within 20 %. Counting runs (the white-space
// pass makes them before the real run) keep the rows and measure again: for rows of fixed height
// that is reading the stored height. Only CalcPageBreaks is timed; the rows are copied untimed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "config/FLDSUBFORM.h"
#include "config/Position.h"
#include "config/PositionLink.h"
#include "config/WorkItem.h"
#include "document/Document.h"
#include "document/DocumentPart.h"
#include "document/PageBreaking.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

struct Setup
{
    WorkItem item{StringC(u"W")};
    XDesign_PageSubform page;
    PositionLink bottom{StringC(u"FOOT"), StringC(u"W")};
    PositionLink none;
};

Setup& setUp()
{
    static Setup* setup = nullptr;
    if (setup != nullptr)
        return *setup;
    setup = new Setup;
    auto position = std::make_unique<Position>(StringC(u"FOOT"));
    PositionStep& step =
        *position->steps.AddAsPointer(std::make_unique<PositionStep>(PositionStep::kSubform));
    FLDSUBFORM& subform = step.subforms.AddNew();
    subform.SetSubformNo(StringC(u"FOOTSF"), StringC());
    subform.height.Set(StringC(u"30pt"));
    subform.heightGiven = true;
    subform.fields.AddNew().name = u"CURRENTPAGE";
    subform.fields.AddNew().name = u"NR";
    GlPositionList.AddAsPointer(std::move(position));

    setup->page.name = u"P1";
    setup->page.place.w = 595;
    setup->page.place.h = 842;
    XDesign_ContentArea& area = setup->page.contentAreas.AddNew();
    area.name = u"BODY";
    area.place.w = 500;
    area.place.h = 800;
    return *setup;
}

SubFormListC makeRows(int count)
{
    Setup& setup = setUp();
    SubFormListC rows;
    for (int i = 0; i < count; ++i) {
        SubFormC& row = rows.AddNew();
        row.name = u"ROW";
        row.height = 20;
        row.pageBottomPosition = &setup.bottom;
        row.pageTopPosition = &setup.none;
        row.fields.AddField(StringC(u"NR"), StringC(i, 10), 0);
        row.fields.AddField(StringC(u"TEXT"), StringC(u"some article text"), 0);
        row.fields.AddField(StringC(u"PRICE"), StringC(u"12,50"), 0);
    }
    return rows;
}

// Seconds spent breaking a copy of the rows once; a counting run when `counting` is set.
double breakOnce(Document& document, SubFormListC const& rows, bool counting)
{
    Setup& setup = setUp();
    DocumentPart part(setup.item.name);
    part.Doc = &document;
    part.DataBindEntry = &document;
    part.FirstPage.DesignPage = &setup.page;
    part.FirstPage.PageName = u"P1";
    part.NextPage = part.FirstPage;
    part.SubForms = rows;
    StringC form(u"form.xdp");
    PagesSpaceUsageC usage;
    auto const start = std::chrono::steady_clock::now();
    PageSheetNoC const counted = part.CalcPageBreaks(setup.item, form, counting, usage);
    auto const spent = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(counted.PageNo);
    return std::chrono::duration<double>(spent).count();
}

void BM_BreakPages(benchmark::State& state)
{
    Document document;
    int const count = static_cast<int>(state.range(0));
    bool const counting = state.range(1) != 0;
    SubFormListC const rows = makeRows(count);
    breakOnce(document, rows, counting);
    double seconds = 0;
    for (auto _ : state)
        seconds = breakOnce(document, rows, counting);
    state.counters["us_per_row"] = seconds * 1e6 / count;
}

// Both sizes in one run, so that the ratio compares like with like on this machine; the fastest of
// several runs of each, as the machine is shared.
void BM_LargeAgainstSmall(benchmark::State& state)
{
    Document document;
    SubFormListC const small = makeRows(10000);
    SubFormListC const large = makeRows(100000);
    breakOnce(document, small, false);
    breakOnce(document, large, false);
    double smallSeconds = 1e9;
    double largeSeconds = 1e9;
    for (auto _ : state) {
        largeSeconds = std::min(largeSeconds, breakOnce(document, large, false));
        smallSeconds = std::min(smallSeconds, breakOnce(document, small, false));
    }
    state.counters["per_row_ratio_100k_to_10k"] = (largeSeconds / 100000) / (smallSeconds / 10000);
    state.counters["us_per_row_100k"] = largeSeconds * 1e6 / 100000;
    state.counters["us_per_row_10k"] = smallSeconds * 1e6 / 10000;
}

} // namespace

BENCHMARK(BM_BreakPages)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LargeAgainstSmall)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
