// Evaluation of compiled Calc texts, which runs for every document of a run: a typical CALC line
// over three fields, stored and returned, and a recognition condition; ADDRESS beside CONCATS over
// the same seventeen arguments, and BUILDCHARTTABLE over 1,000 and 10,000 named cells.
#include <benchmark/benchmark.h>

#include <string>

#include "app/CalcAddressFunction.h"
#include "app/RDI_InterfaceC.h"
#include "core/StringC.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"
#include "xfa/charts/BuildChartTable.h"

namespace {

struct Document
{
    Document()
    {
        local.AddVarAsFIELD(StringC(u"NAME"), StringC(u"  Miller  "));
        local.AddVarAsFIELD(StringC(u"ACCOUNT"), StringC(u"DE12345678901234"));
        local.AddVarAsFIELD(StringC(u"NUMBER"), StringC(u"4711"));
        local.AddVarAsFIELD(StringC(u"KIND"), StringC(u" yes "));
        scopes.AddAsRefernce(StringC(u"LOCAL"), &local, false);
    }
    JFStatementList local;
    JFStatementListReferenceList scopes;
};

PNC compiled(char16_t const* text)
{
    PNC root;
    root.BuildPNStructur(StringC(text), StringC());
    return root;
}

constexpr char16_t const* kLine =
    u"LINE = CONCATS(TRIMS(NAME), ' ', MASKS(ACCOUNT, '4', '8'), ' ', FILLS(NUMBER, '0', 'LEFT', '8'))";

void BM_ProcessDirect(benchmark::State& state)
{
    Document document;
    PNC root = compiled(kLine);
    for (auto _ : state)
        benchmark::DoNotOptimize(root.ProcessDirect(document.scopes));
}
BENCHMARK(BM_ProcessDirect);

void BM_ProcessStoring(benchmark::State& state)
{
    Document document;
    PNC root = compiled(kLine);
    for (auto _ : state)
        root.Process(document.scopes);
}
BENCHMARK(BM_ProcessStoring);

void BM_Condition(benchmark::State& state)
{
    Document document;
    PNC root = compiled(u"TRIMS(KIND)");
    for (auto _ : state)
        benchmark::DoNotOptimize(root.processAsBool(document.scopes));
}
BENCHMARK(BM_Condition);

void BM_Compile(benchmark::State& state)
{
    StringC text(kLine);
    for (auto _ : state) {
        PNC root;
        benchmark::DoNotOptimize(root.BuildPNStructur(text, StringC()));
    }
}
BENCHMARK(BM_Compile);

// The seventeen address parts, as ADDRESS and its peer CONCATS read them.
constexpr char16_t const* kAddressArguments = u"('Firma', 'Acme GmbH', 'Nord', '', '', 'Bob', 'Hauptstr', '5', "
                                              u"'Berlin', 'Mitte', '12345', '', '', '', '', '', 'DE')";

PNC compiledCall(char16_t const* function)
{
    const std::u16string text = std::u16string(u"X = ") + function + kAddressArguments;
    return compiled(text.c_str());
}

// ADDRESS once the settings are loaded: the file is read on the first call of a run only.
void BM_Address(benchmark::State& state)
{
    registerCalcAddressFunction();
    ResetRDISettings();
    auto germany = std::make_unique<RDI_Country>();
    germany->key = u"DE";
    germany->fullName = u"Deutschland";
    germany->shortCode = u"D";
    germany->countryOnCityLine = 1;
    germany->streetLayout = 2;
    GlRDI_CountryList.Add(germany.release());
    GlRDI.loaded = 1;
    Document document;
    PNC root = compiledCall(u"ADDRESS");
    for (auto _ : state)
        benchmark::DoNotOptimize(root.ProcessDirect(document.scopes));
    ResetRDISettings();
}
BENCHMARK(BM_Address);

void BM_AddressPeerConcats(benchmark::State& state)
{
    Document document;
    PNC root = compiledCall(u"CONCATS");
    for (auto _ : state)
        benchmark::DoNotOptimize(root.ProcessDirect(document.scopes));
}
BENCHMARK(BM_AddressPeerConcats);

// A table of 10 x n named cells ("C3_R12"), columns and rows both by name.
void BM_BuildChartTable(benchmark::State& state)
{
    registerCalcChartTableFunction();
    const int rows = static_cast<int>(state.range(0));
    const int columns = 100;
    JFStatementList cells;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            const std::u16string name = u"C" + std::u16string(StringC(c, 10).view()) + u"_R" +
                                        std::u16string(StringC(r, 10).view());
            cells.AddVarAsFIELD(StringC(name), StringC(r * c, 10));
        }
    JFStatementListReferenceList scopes;
    scopes.AddAsRefernce(StringC(u"LOCAL"), &cells, false);
    PNC root = compiled(u"X = BUILDCHARTTABLE('FIELDNAME', 'FIELDNAME', 'SEPARATOR=_')");
    for (auto _ : state)
        benchmark::DoNotOptimize(root.ProcessDirect(scopes));
    state.SetItemsProcessed(state.iterations() * rows * columns);
}
BENCHMARK(BM_BuildChartTable)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
