// Field references of Calc evaluations: reading a field and a position-entry field through the scope
// list of a document, for documents of growing size. Each read should cost about the same whatever
// the size of the document, since names are found through the lists' by-name indexes.
#include <benchmark/benchmark.h>

#include <string>

#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

StringC text(std::string const& s)
{
    return StringC(s);
}

// prefix, k and suffix as one text.
StringC numbered(char const* prefix, int k, char const* suffix = "")
{
    std::string s(prefix);
    s += std::to_string(k);
    s += suffix;
    return StringC(s);
}

// A document of n fields F0..Fn-1 and n positions POS[k] with a field ART each.
void fillDocument(Document& doc, int n)
{
    for (int k = 0; k < n; ++k) {
        doc.AddVarAsFIELD(numbered("F", k), text("value"));
        doc.positions.AddNew(text("POS")).AddVarAsFIELD(text("ART"), text(std::to_string(k)));
    }
}

void BM_FindFieldThroughScopes(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    Document doc;
    fillDocument(doc, n);
    JFStatementListReferenceList scopes(&doc);
    scopes.AddAsRefernce(text("GLOBAL"), &doc, true);
    scopes.AddAsRefernce(text("LOCAL"), &doc, false);
    StringC field = numbered("F", n - 1);
    StringC entry = numbered("POS[", n - 1, "].ART");
    for (auto _ : state) {
        benchmark::DoNotOptimize(scopes.FindField(field));
        benchmark::DoNotOptimize(scopes.FindField(entry));
    }
}
BENCHMARK(BM_FindFieldThroughScopes)->Arg(10)->Arg(1000)->Arg(100000);

void BM_SetFieldThroughScopes(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    Document doc;
    fillDocument(doc, n);
    JFStatementListReferenceList scopes(&doc);
    scopes.AddAsRefernce(text("LOCAL"), &doc, false);
    StringC entry = numbered("POS[", n / 2, "].TOTAL");
    for (auto _ : state)
        scopes.SetField(entry, text("12,50"), false);
}
BENCHMARK(BM_SetFieldThroughScopes)->Arg(10)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
