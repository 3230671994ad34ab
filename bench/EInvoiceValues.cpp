// E-invoice value leaves: amounts read through a decimal-comma locale, quantities with unit written
// with four decimals, dates in the dotted, compact and ISO forms, and the repeated-element lists
// appending and pruning. Repeated reading holds no memory ("heap growth" compares the heap in use
// after 100,000 and after 1,000,000 calls); pruning is linear in the list's length (compare the
// time per entry of the two list sizes).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "../tests/einvoice/TestInvoiceDocument.h"
#include "core/XML_Bit.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"
#include "einvoice/types/ZUGFeRD_IdentifierListsC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"
#include "text/locales/LocalesC.h"

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

template <class Call> double heapGrowthOverMillion(Call&& call)
{
    for (int i = 0; i < 100000; ++i)
        call();
    const size_t after100k = heapInUse();
    for (int i = 0; i < 900000; ++i)
        call();
    const size_t after1m = heapInUse();
    return after1m > after100k ? static_cast<double>(after1m - after100k) : 0.0;
}

struct GermanDocument
{
    GermanDocument() { document.locale = &locales.findLocale(StringC(u"de_DE")); }
    LocalesC locales;
    TestInvoiceDocument document;
};

void BM_ReadAmountWithCurrency(benchmark::State& state)
{
    GermanDocument german;
    ZUGFeRD_AmountTypeC amount(&german.document);
    const StringC text(u"1.234,50 EUR");
    for (auto _ : state)
        amount.set(text);
    state.counters["heap growth bytes"] = heapGrowthOverMillion([&] { amount.set(text); });
}
BENCHMARK(BM_ReadAmountWithCurrency)->Iterations(1000000);

void BM_ReadAndWriteQuantity(benchmark::State& state)
{
    GermanDocument german;
    ZUGFeRD_QuantityTypeC quantity(&german.document);
    const StringC text(u"12,5 H87");
    const StringC name(u"ram:BilledQuantity");
    XML_Bit parent(u"ram:SpecifiedLineTradeDelivery", u"");
    auto once = [&] {
        quantity.set(text);
        quantity.toXMLBit(parent, name, &german.document, false, 4);
        parent.children.Flush();
    };
    for (auto _ : state)
        once();
    state.counters["heap growth bytes"] = heapGrowthOverMillion(once);
}
BENCHMARK(BM_ReadAndWriteQuantity)->Iterations(1000000);

void BM_ReadDate(benchmark::State& state)
{
    static const char16_t* const kForms[] = {u"31.01.2024", u"20240131", u"2024-01-31"};
    const StringC text(kForms[state.range(0)]);
    ZUGFeRD_DateTimeTypeC date(nullptr, ZUGFeRD_DateTimeTypeC::DateTimeString);
    for (auto _ : state)
        date.set(text, 0);
    state.SetLabel(text.toStdUtf8String());
    state.counters["heap growth bytes"] = heapGrowthOverMillion([&] { date.set(text, 0); });
}
BENCHMARK(BM_ReadDate)->Arg(0)->Arg(1)->Arg(2)->Iterations(1000000);

// n "ADDNEW()" appends with a value in every other entry, then one pruning; time per entry.
void BM_AppendAndPrune(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    ZUGFeRD_URLsC path;
    path.set(StringC(u"GlobalID.ADDNEW()"));
    ListT<StringC> value;
    value.Add(StringC(u"4711,0088"));
    const ListT<StringC> none;
    for (auto _ : state) {
        TestInvoiceDocument document;
        ZUGFeRD_schemeIDTypeSetC list(&document);
        for (int i = 0; i < n; ++i)
            list.set(path, i % 2 == 0 ? value : none, StringC(u"Party"), StringC(u"GlobalID"), -1);
        benchmark::DoNotOptimize(list.isUsed());
    }
    state.counters["per entry"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AppendAndPrune)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
