// The settlement classes through the test settlement: kind-2 taxes (eleven positional values) and
// allowances (eight) appended with "ADDNEW()", path parsing included (time per call); one isUsed
// and one writing over them (time per entry); pruning a list of which every second entry is unused
// (compare the time per entry of the two lengths: the pruning is linear); and whole settlements
// filled, written and flushed one after the other ("heap growth bytes" and "peak growth bytes"
// compare the heap in use and the peak resident size after 1,000 and after 10,000 settlements).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include "../tests/einvoice/SettlementRows.h"
#include "../tests/einvoice/TestInvoiceDocument.h"
#include "../tests/einvoice/TestSettlement.h"
#include "core/XML_Bit.h"
#include "text/locales/LocalesC.h"

namespace {

const ILocale* englishLocale()
{
    static LocalesC locales;
    return &locales.findLocale(StringC(u"en_US"));
}

ListT<StringC> valuesOf(std::initializer_list<const char16_t*> texts)
{
    ListT<StringC> values;
    for (const char16_t* text : texts)
        values.Add(StringC(text));
    return values;
}

const StringC kParent(u"CrossIndustryInvoice.SupplyChainTradeTransaction");
const StringC kName(u"ApplicableHeaderTradeSettlement");

int setPath(TestSettlementC& settlement, const char16_t* path, const ListT<StringC>& values)
{
    ZUGFeRD_URLsC components;
    components.set(StringC(path));
    return settlement.set(components, values, kParent, kName, -1);
}

const ListT<StringC>& taxValues()
{
    static const ListT<StringC> values = valuesOf(
        {u"19.00", u"VAT", u"100.00", u"19", u"", u"100.00", u"0.00", u"S", u"", u"2024-01-15", u"5"});
    return values;
}

const ListT<StringC>& allowanceValues()
{
    static const ListT<StringC> values =
        valuesOf({u"false", u"1", u"10", u"100.00", u"1 C62", u"10.00", u"95", u"Discount"});
    return values;
}

struct Settlement
{
    Settlement() { document.locale = englishLocale(); }
    TestInvoiceDocument document;
    TestSettlementC settlement{&document};
};

void BM_AppendTaxes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Settlement>();
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i)
            setPath(fixture->settlement, u"ApplicableHeaderTradeSettlement.ApplicableTradeTax.ADDNEW()",
                    taxValues());
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["per call"] = benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_AppendTaxes)->Unit(benchmark::kMillisecond);

void BM_AppendAllowances(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Settlement>();
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i)
            setPath(fixture->settlement,
                    u"ApplicableHeaderTradeSettlement.SpecifiedTradeAllowanceCharge.ADDNEW()",
                    allowanceValues());
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["per call"] = benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
}
BENCHMARK(BM_AppendAllowances)->Unit(benchmark::kMillisecond);

// One isUsed and one writing of the whole settlement over 10,000 taxes and 10,000 allowances.
void BM_UseAndWrite(benchmark::State& state)
{
    Settlement fixture;
    for (int i = 0; i < 10000; ++i) {
        setPath(fixture.settlement, u"ApplicableHeaderTradeSettlement.ApplicableTradeTax.ADDNEW()",
                taxValues());
        setPath(fixture.settlement, u"ApplicableHeaderTradeSettlement.SpecifiedTradeAllowanceCharge.ADDNEW()",
                allowanceValues());
    }
    for (auto _ : state) {
        XML_Bit parent(u"rsm:SupplyChainTradeTransaction", u"");
        benchmark::DoNotOptimize(fixture.settlement.isUsed());
        fixture.settlement.toXMLBit(parent, kName, &fixture.document, true);
        benchmark::DoNotOptimize(parent.children.count());
    }
    state.counters["per entry"] = benchmark::Counter(20000, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_UseAndWrite)->Unit(benchmark::kMillisecond);

// A list of n allowances, every second one unused, pruned by one isUsed.
void BM_PruneEverySecond(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<Settlement> fixture;
    for (auto _ : state) {
        state.PauseTiming();
        fixture = std::make_unique<Settlement>();
        for (int i = 0; i < n; ++i) {
            ZUGFeRD_TradeAllowanceChargeTypeC* entry = fixture->settlement.allowanceCharges.AddNew();
            if (i % 2 == 0)
                entry->actualAmount.set(StringC(u"1.00"));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(fixture->settlement.allowanceCharges.isUsed());
    }
    state.counters["per entry"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PruneEverySecond)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One invoice's settlement from the rows, written and flushed, as the program does for each invoice.
void settleOnce()
{
    Settlement fixture;
    std::vector<int> ids;
    for (const einvoice_test::SettlementRow& row : einvoice_test::invoiceSettlementRows()) {
        ListT<StringC> values;
        for (const char* value : row.values)
            values.Add(StringC::fromUtf8String(value));
        const std::string path = row.from < 0
                                     ? std::string("ApplicableHeaderTradeSettlement.") + row.path
                                     : std::to_string(ids[static_cast<size_t>(row.from)]) + "." + row.path;
        ZUGFeRD_URLsC components;
        components.set(StringC::fromUtf8String(path));
        ids.push_back(row.from < 0 ? fixture.settlement.set(components, values, kParent, kName, -1)
                                   : fixture.document.setBasicObjectParams(ids[static_cast<size_t>(row.from)],
                                                                           components, values));
    }
    XML_Bit parent(u"rsm:SupplyChainTradeTransaction", u"");
    fixture.settlement.toXMLBit(parent, kName, &fixture.document, true);
    fixture.settlement.flush();
}

void BM_SettlementsOneAfterAnother(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            settleOnce();
        const size_t heapAfter1k = heapInUse();
        const long peakAfter1k = peakResidentKiB();
        for (int i = 0; i < 9000; ++i)
            settleOnce();
        state.counters["heap growth bytes"] =
            heapInUse() > heapAfter1k ? static_cast<double>(heapInUse() - heapAfter1k) : 0.0;
        state.counters["peak growth bytes"] = static_cast<double>(peakResidentKiB() - peakAfter1k) * 1024.0;
    }
    state.counters["per settlement"] = benchmark::Counter(
        10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SettlementsOneAfterAnother)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
