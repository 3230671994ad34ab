// E-invoice parties: the one-value address split into its fields, a party filled by path and values
// as a Calc script fills it and written, and invoices whose parties are filled, written and
// emptied again with the heap staying flat ("heap growth" compares the heap in use after 1,000 and
// after 10,000 invoices on the same document and parties).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include "../tests/einvoice/TestInvoiceDocument.h"
#include "core/XML_Bit.h"
#include "einvoice/header/ZUGFeRD_TradeAddressTypeC.h"
#include "einvoice/header/ZUGFeRD_TradePartyTypeC.h"

#include <initializer_list>

namespace {

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

ListT<StringC> valuesOf(std::initializer_list<const char16_t*> texts)
{
    ListT<StringC> values;
    for (const char16_t* text : texts)
        values.Add(StringC(text));
    return values;
}

ZUGFeRD_URLsC pathOf(const char16_t* text)
{
    ZUGFeRD_URLsC path;
    path.set(StringC(text));
    return path;
}

const char16_t* const kFourLines = u"Hauptstrasse 12\nHinterhaus\n10115 Berlin\nDE";

void BM_OneValueAddress(benchmark::State& state)
{
    TestInvoiceDocument document;
    ZUGFeRD_TradeAddressTypeC address(&document);
    const ZUGFeRD_URLsC path = pathOf(u"PostalTradeAddress");
    const ListT<StringC> text = valuesOf({kFourLines});
    const StringC parent(u"CrossIndustryInvoice.SupplyChainTradeTransaction.ApplicableHeaderTradeAgreement."
                         u"SellerTradeParty");
    for (auto _ : state)
        benchmark::DoNotOptimize(address.set(path, text, parent, StringC(u"PostalTradeAddress"), -1));
}
BENCHMARK(BM_OneValueAddress)->Iterations(100000);

// The paths and values a Calc script gives one party.
struct PartyScript
{
    ZUGFeRD_URLsC party = pathOf(u"SellerTradeParty");
    ZUGFeRD_URLsC registration = pathOf(u"SellerTradeParty.SpecifiedTaxRegistration.ADDNEW()");
    ZUGFeRD_URLsC contact = pathOf(u"SellerTradeParty.DefinedTradeContact");
    ZUGFeRD_URLsC address = pathOf(u"SellerTradeParty.PostalTradeAddress");
    ListT<StringC> nameAndId = valuesOf({u"Muster GmbH", u"S-4711"});
    ListT<StringC> vat = valuesOf({u"DE123456789,VA"});
    ListT<StringC> taxNumber = valuesOf({u"201/113/40209", u"FC"});
    ListT<StringC> contactValues =
        valuesOf({u"Frau Muster", u"Vertrieb", u"+49 30 1234", u"+49 30 1235", u"info@muster.de"});
    ListT<StringC> addressText = valuesOf({kFourLines});
    StringC parentPath{u"CrossIndustryInvoice.SupplyChainTradeTransaction.ApplicableHeaderTradeAgreement"};
    StringC name{u"SellerTradeParty"};
    StringC element{u"ram:SellerTradeParty"};

    void fillAndWrite(ZUGFeRD_TradePartyTypeC& seller, XML_Bit& agreement)
    {
        seller.set(party, nameAndId, parentPath, name, -1);
        seller.set(registration, vat, parentPath, name, -1);
        seller.set(registration, taxNumber, parentPath, name, -1);
        seller.set(contact, contactValues, parentPath, name, -1);
        seller.set(address, addressText, parentPath, name, -1);
        seller.toXMLBit(agreement, element, nullptr, true);
    }
};

void BM_FillAndWriteParty(benchmark::State& state)
{
    PartyScript script;
    for (auto _ : state) {
        TestInvoiceDocument document;
        ZUGFeRD_TradePartyTypeC seller(&document);
        XML_Bit agreement(u"ram:ApplicableHeaderTradeAgreement", u"");
        script.fillAndWrite(seller, agreement);
        benchmark::DoNotOptimize(agreement.children.count());
    }
}
BENCHMARK(BM_FillAndWriteParty)->Iterations(100000);

// One document and party for a run of invoices, emptied after each, as the maker reuses them.
void BM_InvoicesFlatHeap(benchmark::State& state)
{
    PartyScript script;
    TestInvoiceDocument document;
    ZUGFeRD_TradePartyTypeC seller(&document);
    auto invoice = [&] {
        XML_Bit agreement(u"ram:ApplicableHeaderTradeAgreement", u"");
        script.fillAndWrite(seller, agreement);
        seller.flush();
    };
    for (auto _ : state)
        invoice();
    for (int i = 0; i < 1000; ++i)
        invoice();
    const size_t after1k = heapInUse();
    for (int i = 0; i < 9000; ++i)
        invoice();
    const size_t after10k = heapInUse();
    state.counters["heap growth bytes"] = after10k > after1k ? static_cast<double>(after10k - after1k) : 0.0;
}
BENCHMARK(BM_InvoicesFlatHeap)->Iterations(10000);

} // namespace

BENCHMARK_MAIN();
