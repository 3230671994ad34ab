// TransPromo variables for a document, as every document of a run evaluates them: a text of ten
// references (variables, document fields and one Calc expression) substituted (the budget is 5 µs),
// a rule table of 100 rows × 5 condition columns evaluated to its last row (20 µs), and the Calc
// function GETTPRESOURCE once its file is loaded (10 µs). 100,000 evaluations must leave the heap
// where 10,000 left it (within 64 KB), which the counter "heapGrowth" reports in bytes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/OutputInterfaceC.h"
#include "core/DateTimeC.h"
#include "core/StringC.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"
#include "statements/ScopeDocument.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_TranspromoResult.h"

namespace {

// The fixture's AGE of 99 and the expected ROW99 are literals that stand for kRows - 1, so a
// change here has to be carried over to both.
constexpr int kRows = 100;
constexpr int kConditionColumns = 5;

// The id and value go into the XML unescaped, so neither may contain a less-than sign or an
// ampersand.
std::string variable(const std::string& id, const std::string& value)
{
    return "<resource><id>" + id + "</id><content><value>" + value + "</value></content></resource>\n";
}

std::string resources()
{
    std::string xml = "<resourceSet>\n";
    xml += variable("name", "Ann") + variable("city", "Berlin") + variable("greeting", "Dear ${NAME}");
    // GREETING itself holds ${NAME}, so one of the ten references needs a further substitution
    // inside its value.
    xml += variable("text", "${GREETING} ${DS.STREET} ${CITY} ${DS.ZIP} ${POS.AMOUNT} ${NAME} ${DS.COUNTRY} "
                            "${CITY} ${DS.ZIP} ${CONCATS(NAME, \"!\")}");
    xml += "<resource><id>rules</id><resType>rule</resType><content><columns>";
    for (int c = 0; c < kConditionColumns; ++c)
        xml += "<column><name>C" + std::to_string(c) +
               "</name><value>${DS.AGE}</value><type>NUMBER</type></column>";
    xml += "<column><name>__returnValue__</name></column></columns><rows>";
    for (int r = 0; r < kRows; ++r) {
        xml += "<row><cells>";
        // The first four cells hold for an age of 99 in every row, so only the fifth tells rows
        // apart: row 0 takes [0,...,0] and fails, and so on until row 99 matches with [99,...,99].
        for (int c = 0; c < kConditionColumns; ++c)
            xml += c + 1 < kConditionColumns
                       ? "<cell>&gt;=0</cell>"
                       : "<cell>[" + std::to_string(r) + ",...," + std::to_string(r) + "]</cell>";
        xml += "<cell>ROW" + std::to_string(r) + "</cell></cells></row>";
    }
    xml += "</rows></content></resource>\n";
    return xml + "</resourceSet>\n";
}

// A document whose design has the resource file.
class BenchDocument : public ScopeDocument
{
  public:
    // The name returned below is that of letter.xresource without its extension; the two must stay
    // the same.
    bool HasTransPromoDesign() const override { return true; }
    StringC TransPromoDesign() const override { return StringC(u"letter"); }
};

// Works on process-wide lists and search paths, which the constructor replaces and the destructor
// resets, so two of these must not be alive at once.
class VariablesFolder
{
  public:
    VariablesFolder() : scopes(&document)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevantis-bench-XXXXXX").string();
        // mkdtemp writes the real name over the X characters in place, so pattern names the new
        // folder afterwards.
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern + "/";
        // The temporary stream is destroyed at the end of the statement, which closes the file
        // before findAndLoadFile looks for it.
        std::ofstream(folder_ + "letter.xresource", std::ios::binary) << resources();
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(folder_));
        registerCalcTransPromoFunctions();
        document.AddVarAsFIELD(StringC(u"STREET"), StringC(u"Main Street 1"));
        document.AddVarAsFIELD(StringC(u"ZIP"), StringC(u"10115"));
        document.AddVarAsFIELD(StringC(u"COUNTRY"), StringC(u"DE"));
        document.AddVarAsFIELD(StringC(u"AGE"), StringC(u"99"));
        // AMOUNT exists only in record, so ${POS.AMOUNT} can be filled only through the $record
        // scope added below.
        record.AddVarAsFIELD(StringC(u"AMOUNT"), StringC(u"12,50"));
        scopes.AddAsRefernce(StringC(u"LOCAL"), &document, false);
        scopes.AddAsRefernce(StringC(u"$global"), &document, true);
        scopes.AddAsRefernce(StringC(u"$record"), &record, false);
        StringC message;
        // vars points to an object held by GlResourceRuleVars, not owned here; it is valid until
        // the destructor resets that list.
        vars = &GlResourceRuleVars.of(
            GlTP_ResourceFileList[GlTP_ResourceFileList.findAndLoadFile(StringC(u"letter"), message)]);
    }
    ~VariablesFolder()
    {
        GlResourceRuleVars.reset();
        GlTP_ResourceFileList.reset();
        GlTP_LayoutAreaRefList.reset();
        std::filesystem::remove_all(folder_);
    }

    // Members are built in this order and destroyed in reverse, so document and record outlive
    // scopes, which is given their addresses.
    BenchDocument document;
    JFStatementList record;
    JFStatementListReferenceList scopes;
    DateTimeC date;
    TP_ResourceRuleVarC* vars = nullptr;

  private:
    std::string folder_;
};

void substituteTenReferences(benchmark::State& state)
{
    VariablesFolder folder;
    StringC result;
    for (auto _ : state) {
        folder.vars->calculateVar(StringC(u"text"), result, folder.scopes, folder.date);
        benchmark::DoNotOptimize(result);
    }
    // Checked once after the loop, outside the timing: "Dear Ann" proves the nested variable,
    // "12,50" the record field and "Ann!" the Calc expression.
    if (result != u"Dear Ann Main Street 1 Berlin 10115 12,50 Ann DE Berlin 10115 Ann!")
        state.SkipWithError("the substitution gives another text");
}
BENCHMARK(substituteTenReferences)->Unit(benchmark::kMicrosecond);

void evaluateRuleTable(benchmark::State& state)
{
    VariablesFolder folder;
    StringC result;
    for (auto _ : state) {
        // The file spells this id in lower case, so ROW99 also depends on names matching
        // regardless of case.
        folder.vars->calculateVar(StringC(u"RULES"), result, folder.scopes, folder.date);
        benchmark::DoNotOptimize(result);
    }
    if (result != u"ROW99")
        state.SkipWithError("the rule table gives another row");
}
BENCHMARK(evaluateRuleTable)->Unit(benchmark::kMicrosecond);

void callGetTpResource(benchmark::State& state)
{
    VariablesFolder folder;
    PNC compiled;
    // Compiled once before the loop, so the timing covers only ProcessDirect, with the resource
    // file already loaded by the fixture.
    compiled.BuildPNStructur(StringC(u"X = GETTPRESOURCE('GREETING')"), StringC());
    StringC result;
    for (auto _ : state) {
        result = compiled.ProcessDirect(folder.scopes);
        benchmark::DoNotOptimize(result);
    }
    if (!result.contains(StringC(u"Dear Ann")))
        state.SkipWithError("the function gives another value");
}
BENCHMARK(callGetTpResource)->Unit(benchmark::kMicrosecond);

void heapUnderEvaluations(benchmark::State& state)
{
    VariablesFolder folder;
    long growth = 0;
    for (auto _ : state) {
        long after10k = 0;
        StringC result;
        // The first 10,000 rounds let one-time allocations settle; growth then covers the other
        // 90,000. Even one byte kept per round would give 90,000, above the limit of 65,536.
        for (int i = 1; i <= 100000; ++i) {
            folder.vars->calculateVar(StringC(u"text"), result, folder.scopes, folder.date);
            folder.vars->calculateVar(StringC(u"rules"), result, folder.scopes, folder.date);
            if (i == 10000)
                after10k = static_cast<long>(mallinfo2().uordblks);
        }
        growth = static_cast<long>(mallinfo2().uordblks) - after10k;
    }
    state.counters["heapGrowth"] = static_cast<double>(growth);
    if (growth > 64 * 1024)
        state.SkipWithError("the heap grows with evaluations");
}
// One iteration is enough, as the loop inside does all the rounds, and growth keeps only the last
// iteration's figure.
BENCHMARK(heapUnderEvaluations)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
