// Evaluation of compiled Calc texts, which runs for every document of a run: a typical CALC line
// over three fields, stored and returned, and a recognition condition.
#include <benchmark/benchmark.h>

#include "core/StringC.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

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

} // namespace

BENCHMARK_MAIN();
