// The product of an invoice line: 10,000 products, each with a global identifier and scheme, name
// and description by position, five characteristics, three classifications, two countries of
// origin and two referenced products appended with "ADDNEW()", then written (time per product);
// class codes read from their text form "code listID version" (time per code); and one product
// filled, written and flushed 10,000 times in a row ("heap growth bytes" and "peak growth bytes"
// compare the heap in use and the peak resident size after 1,000 and after 10,000 products).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include "../tests/einvoice/TestInvoiceDocument.h"
#include "core/XML_Bit.h"
#include "einvoice/line/ZUGFeRD_TradeProductTypeC.h"
#include "text/locales/LocalesC.h"

#include <memory>
#include <vector>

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

const StringC
    kLinePath(u"CrossIndustryInvoice.SupplyChainTradeTransaction.IncludedSupplyChainTradeLineItem[0]");
const StringC kName(u"SpecifiedTradeProduct");

void setPath(ZUGFeRD_TradeProductTypeC& product, const char16_t* path, const ListT<StringC>& values)
{
    ZUGFeRD_URLsC components;
    components.set(StringC(path));
    product.set(components, values, kLinePath, kName, -1);
}

void fill(ZUGFeRD_TradeProductTypeC& product)
{
    static const ListT<StringC> own =
        valuesOf({u"4012345678901,0160", u"", u"", u"Steel bolt", u"Hexagon bolt, zinc plated"});
    static const ListT<StringC> characteristic = valuesOf({u"SIZE", u"8", u"M8", u"", u"Thread"});
    static const ListT<StringC> classification = valuesOf({u"31161500 STI 1.0", u"Bolts"});
    static const ListT<StringC> country = valuesOf({u"DE"});
    static const ListT<StringC> referenced = valuesOf({u"NUT-8", u"B-8"});
    setPath(product, u"SpecifiedTradeProduct", own);
    for (int i = 0; i < 5; ++i)
        setPath(product, u"SpecifiedTradeProduct.ApplicableProductCharacteristic.ADDNEW()", characteristic);
    for (int i = 0; i < 3; ++i)
        setPath(product, u"SpecifiedTradeProduct.DesignatedProductClassification.ADDNEW()", classification);
    for (int i = 0; i < 2; ++i)
        setPath(product, u"SpecifiedTradeProduct.OriginTradeCountry.ADDNEW()", country);
    for (int i = 0; i < 2; ++i)
        setPath(product, u"SpecifiedTradeProduct.IncludedReferencedProduct.ADDNEW()", referenced);
}

struct Products
{
    Products() { document.locale = englishLocale(); }
    TestInvoiceDocument document;
    std::vector<std::unique_ptr<ZUGFeRD_TradeProductTypeC>> products;
};

void BM_FillAndWriteProducts(benchmark::State& state)
{
    constexpr int kProducts = 10000;
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Products>();
        state.ResumeTiming();
        auto parent = std::make_unique<XML_Bit>(u"rsm:SupplyChainTradeTransaction", u"");
        for (int i = 0; i < kProducts; ++i) {
            fixture->products.push_back(std::make_unique<ZUGFeRD_TradeProductTypeC>(&fixture->document));
            fill(*fixture->products.back());
            fixture->products.back()->toXMLBit(*parent, StringC(u"ram:SpecifiedTradeProduct"),
                                               &fixture->document, false);
        }
        benchmark::DoNotOptimize(parent->children.count());
        // Freeing the products and the written tree is not part of filling and writing.
        state.PauseTiming();
        parent.reset();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["per product"] = benchmark::Counter(
        kProducts, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillAndWriteProducts)->Unit(benchmark::kMillisecond);

void BM_ClassCodeTextForm(benchmark::State& state)
{
    constexpr int kCodes = 100000;
    TestInvoiceDocument document;
    ZUGFeRD_ClassCodeTypeC code(&document);
    const StringC text(u"31161500 STI 1.0");
    for (auto _ : state) {
        for (int i = 0; i < kCodes; ++i)
            code.set(text);
        benchmark::DoNotOptimize(code.getListVersionID().length());
    }
    state.counters["per code"] = benchmark::Counter(kCodes, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClassCodeTextForm)->Unit(benchmark::kMillisecond);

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

void BM_ProductsOneAfterAnother(benchmark::State& state)
{
    Products fixture;
    ZUGFeRD_TradeProductTypeC product(&fixture.document);
    auto once = [&] {
        fill(product);
        XML_Bit parent(u"ram:IncludedSupplyChainTradeLineItem", u"");
        product.toXMLBit(parent, kName, &fixture.document, false);
        product.flush();
    };
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            once();
        const size_t heapAfter1k = heapInUse();
        const long peakAfter1k = peakResidentKiB();
        for (int i = 0; i < 9000; ++i)
            once();
        state.counters["heap growth bytes"] =
            heapInUse() > heapAfter1k ? static_cast<double>(heapInUse() - heapAfter1k) : 0.0;
        state.counters["peak growth bytes"] = static_cast<double>(peakResidentKiB() - peakAfter1k) * 1024.0;
    }
    state.counters["per product"] = benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProductsOneAfterAnother)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
