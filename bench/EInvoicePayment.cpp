// The payment classes through the test settlement: payment means (type code, one text, payee IBAN,
// account name and BIC by positional values) appended and written, time per payment means; payment
// terms (four positional values) with discount terms (five), time per payment terms; and whole
// payment sides filled, written and flushed one after the other ("heap growth bytes" and "peak
// growth bytes" compare the heap in use and the peak resident size after 1,000 and 10,000).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include "../tests/einvoice/SettlementRows.h"
#include "../tests/einvoice/TestInvoiceDocument.h"
#include "../tests/einvoice/TestSettlement.h"
#include "core/XML_Bit.h"
#include "text/locales/LocalesC.h"

#include <memory>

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

struct Settlement
{
    Settlement() { document.locale = englishLocale(); }
    TestInvoiceDocument document;
    TestSettlementC settlement{&document};

    int set(const StringC& path, const ListT<StringC>& values)
    {
        ZUGFeRD_URLsC components;
        components.set(path);
        return settlement.set(components, values, kParent, kName, -1);
    }
    int setById(int id, const StringC& path, const ListT<StringC>& values)
    {
        ZUGFeRD_URLsC components;
        components.set(path);
        return document.setBasicObjectParams(id, components, values);
    }
};

void BM_PaymentMeans(benchmark::State& state)
{
    const ListT<StringC> means = valuesOf({u"58", u"", u"Transfer to our account"});
    const ListT<StringC> account = valuesOf({u"DE02120300000000202051", u"Muster GmbH"});
    const ListT<StringC> bank = valuesOf({u"BYLADEM1001"});
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Settlement>();
        state.ResumeTiming();
        for (int i = 0; i < 100000; ++i) {
            const int id = fixture->set(
                StringC(u"ApplicableHeaderTradeSettlement.SpecifiedTradeSettlementPaymentMeans.ADDNEW()"),
                means);
            const StringC own(id, 10);
            fixture->setById(id, own + StringC(u".PayeePartyCreditorFinancialAccount"), account);
            fixture->setById(id, own + StringC(u".PayeeSpecifiedCreditorFinancialInstitution"), bank);
        }
        XML_Bit parent(u"rsm:SupplyChainTradeTransaction", u"");
        fixture->settlement.paymentMeans.toXMLBit(
            parent, StringC(u"ram:SpecifiedTradeSettlementPaymentMeans"), &fixture->document, false);
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["per payment means"] = benchmark::Counter(
        100000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaymentMeans)->Unit(benchmark::kMillisecond);

void BM_PaymentTerms(benchmark::State& state)
{
    const ListT<StringC> terms =
        valuesOf({u"2024-02-15", u"100.00", u"#SKONTO#TAGE=14#PROZENT=2.00#", u"Net 30"});
    const ListT<StringC> discount = valuesOf({u"2024-01-15", u"14", u"1000.00", u"2", u"20.00"});
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<Settlement>();
        state.ResumeTiming();
        for (int i = 0; i < 100000; ++i) {
            const int id = fixture->set(
                StringC(u"ApplicableHeaderTradeSettlement.SpecifiedTradePaymentTerms.ADDNEW()"), terms);
            fixture->setById(id, StringC(id, 10) + StringC(u".ApplicableTradePaymentDiscountTerms"),
                             discount);
        }
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["per payment terms"] = benchmark::Counter(
        100000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaymentTerms)->Unit(benchmark::kMillisecond);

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

// One invoice's payment side from the rows, written and flushed.
void payOnce()
{
    Settlement fixture;
    std::vector<int> ids;
    for (const einvoice_test::SettlementRow& row : einvoice_test::invoicePaymentRows()) {
        ListT<StringC> values;
        for (const char* value : row.values)
            values.Add(StringC::fromUtf8String(value));
        ids.push_back(
            row.from < 0
                ? fixture.set(
                      StringC::fromUtf8String(std::string("ApplicableHeaderTradeSettlement.") + row.path),
                      values)
                : fixture.setById(ids[static_cast<size_t>(row.from)],
                                  StringC::fromUtf8String(std::to_string(ids[static_cast<size_t>(row.from)]) +
                                                          "." + row.path),
                                  values));
    }
    XML_Bit parent(u"rsm:SupplyChainTradeTransaction", u"");
    fixture.settlement.toXMLBit(parent, kName, &fixture.document, true);
    fixture.settlement.flush();
}

void BM_PaymentSidesOneAfterAnother(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            payOnce();
        const size_t heapAfter1k = heapInUse();
        const long peakAfter1k = peakResidentKiB();
        for (int i = 0; i < 9000; ++i)
            payOnce();
        state.counters["heap growth bytes"] =
            heapInUse() > heapAfter1k ? static_cast<double>(heapInUse() - heapAfter1k) : 0.0;
        state.counters["peak growth bytes"] = static_cast<double>(peakResidentKiB() - peakAfter1k) * 1024.0;
    }
}
BENCHMARK(BM_PaymentSidesOneAfterAnother)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
