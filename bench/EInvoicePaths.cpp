// E-invoice element paths: parsing a Calc path, setting a leaf through three levels of aggregates
// and writing registered elements as XML fragments. Each costs a microsecond or less, and
// repeated calls hold no memory beyond the elements themselves: the "heap growth" counters compare
// the heap in use after 100,000 and after 1,000,000 calls. No peer program parses these paths.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

#include "../tests/einvoice/TestAggregates.h"
#include "../tests/einvoice/TestInvoiceDocument.h"
#include "core/XML_Bit.h"

namespace {

const StringC kFiveComponents(u"SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[2]."
                              u"SpecifiedTradeProduct.DesignatedProductClassification.ClassCode");

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Runs `call` 100,000 times, notes the heap, runs it 900,000 times more and returns the growth.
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

void BM_ParseFiveComponentPath(benchmark::State& state)
{
    for (auto _ : state) {
        ZUGFeRD_URLsC path;
        path.set(kFiveComponents);
        benchmark::DoNotOptimize(path.count());
    }
    state.counters["heap growth bytes"] = heapGrowthOverMillion([] {
        ZUGFeRD_URLsC path;
        path.set(kFiveComponents);
        benchmark::DoNotOptimize(path.count());
    });
}
BENCHMARK(BM_ParseFiveComponentPath)->Iterations(1000000);

void BM_SetLeafThroughThreeLevels(benchmark::State& state)
{
    TestInvoiceDocument document;
    TestHeaderC header(&document);
    ZUGFeRD_URLsC path;
    path.set(StringC(u"Header.Line.Name"));
    ListT<StringC> values;
    values.Add(StringC(u"Schraube M6 verzinkt"));
    const StringC parent(u"CrossIndustryInvoice");
    const StringC name(u"Header");
    for (auto _ : state)
        benchmark::DoNotOptimize(header.set(path, values, parent, name, -1));
    state.counters["heap growth bytes"] =
        heapGrowthOverMillion([&] { benchmark::DoNotOptimize(header.set(path, values, parent, name, -1)); });
}
BENCHMARK(BM_SetLeafThroughThreeLevels)->Iterations(1000000);

// 100,000 registered leaves of two common kinds (a text, an identifier with scheme attribute).
class RegisteredElements
{
  public:
    static constexpr int kElements = 100000;

    RegisteredElements()
    {
        ZUGFeRD_URLsC path;
        path.set(StringC(u"Name"));
        ListT<StringC> values;
        values.Add(StringC(u"4000001000005,0088"));
        for (int i = 0; i < kElements / 2; ++i) {
            texts_.push_back(std::make_unique<ZUGFeRD_TextTypeC>(&document_));
            texts_.back()->set(path, values, StringC(u"Invoice"), StringC(u"Name"), i);
            ids_.push_back(std::make_unique<ZUGFeRD_schemeIDTypeC>(&document_));
            ids_.back()->set(path, values, StringC(u"Invoice"), StringC(u"GlobalID"), i);
        }
    }

    void writeInto(XML_Bit& parent)
    {
        for (size_t i = 0; i < texts_.size(); ++i) {
            texts_[i]->toXMLBit(parent, nameTag_, &document_, false);
            ids_[i]->toXMLBit(parent, idTag_, &document_, false);
        }
    }

  private:
    TestInvoiceDocument document_;
    std::vector<std::unique_ptr<ZUGFeRD_TextTypeC>> texts_;
    std::vector<std::unique_ptr<ZUGFeRD_schemeIDTypeC>> ids_;
    const StringC nameTag_{u"ram:Name"};
    const StringC idTag_{u"ram:GlobalID"};
};

benchmark::Counter perElement()
{
    return benchmark::Counter(static_cast<double>(RegisteredElements::kElements),
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The elements write themselves as nodes of the XML tree (the e-invoice's own share of writing).
void BM_WriteRegisteredElements(benchmark::State& state)
{
    RegisteredElements elements;
    for (auto _ : state) {
        XML_Bit parent(u"ram:SpecifiedTradeProduct", u"");
        elements.writeInto(parent);
        benchmark::DoNotOptimize(parent.children.count());
        state.PauseTiming(); // freeing the tree is the XML writer's business, not the elements'
        parent.children.Flush();
        state.ResumeTiming();
    }
    state.counters["per element"] = perElement();
}
BENCHMARK(BM_WriteRegisteredElements)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same elements written and serialised to text by the XML writer, as the invoice text is built.
void BM_WriteAndSerialiseRegisteredElements(benchmark::State& state)
{
    RegisteredElements elements;
    for (auto _ : state) {
        XML_Bit parent(u"ram:SpecifiedTradeProduct", u"");
        elements.writeInto(parent);
        benchmark::DoNotOptimize(parent.to_String(0).length());
    }
    state.counters["per element"] = perElement();
}
BENCHMARK(BM_WriteAndSerialiseRegisteredElements)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
