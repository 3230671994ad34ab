// Choosing the TransPromo content of one document, as the page breaking and the document model do
// for every document of a run: 10 layout areas, the four supplement calls over 4 supplements and
// the white-space filling of 4 definitions, each choice a rule table of 100 rows on the document's
// age. The budget is 100 µs per document. Choosing must leave the heap where it was: the counter
// "heapGrowth" reports in bytes how far 10,000 documents moved it beyond 1,000.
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
#include "transpromo/TP_ContributionFileListC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceHitC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_WhiteSpaceWrappersC.h"

namespace {

constexpr int kRows = 100;
constexpr int kAreas = 10;
constexpr int kSupplements = 4;
constexpr int kWhiteSpaces = 4;

// A rule table of 100 age bands whose results are `results` (the last row for any other age).
std::string ruleTable(const std::string& id, const std::string& result)
{
    std::string xml = "<resource><id>" + id +
                      "</id><resType>rule</resType><content><columns>"
                      "<column><name>AGE</name><value>${DS.AGE}</value><type>NUMBER</type></column>"
                      "<column><name>__returnValue__</name></column></columns><rows>";
    for (int r = 0; r < kRows; ++r)
        xml += "<row><cells><cell>[" + std::to_string(r) + ",...," + std::to_string(r) + "]</cell><cell>" +
               result + "</cell></cells></row>";
    return xml + "</rows></content></resource>\n";
}

std::string resources()
{
    std::string xml =
        "<resourceSet>\n"
        "<resource><id>image</id><resType>binary</resType><content href=\"/img/a.png\"/></resource>\n"
        "<resource><id>flyer</id><resType>physical</resType><content/></resource>\n";
    for (int w = 0; w < kWhiteSpaces; ++w)
        xml += "<resource><id>box" + std::to_string(w) +
               "</id><resType>whitespace</resType><content><layoutArea name=\"box\" w=\"200pt\" h=\"50pt\">"
               "<resource>IMAGE</resource></layoutArea></content></resource>\n";
    xml += ruleTable("offer", "Offer for ${DS.AGE}");
    xml += ruleTable("insert", "${FLYER}");
    for (int w = 0; w < kWhiteSpaces; ++w)
        xml += ruleTable("space" + std::to_string(w), "${BOX" + std::to_string(w) + "}");
    return xml + "</resourceSet>\n";
}

std::string contribution()
{
    std::string xml = "<formSet><form name=\"letter\"><supplementSet>";
    for (int s = 0; s < kSupplements; ++s)
        xml += std::string("<supplement") + (s % 2 == 1 ? " optional=\"true\"" : "") +
               "><condition>1</condition><resourceSet><resource>INSERT</resource></resourceSet></supplement>";
    xml += "</supplementSet><whiteSpaceSet>";
    for (int w = 0; w < kWhiteSpaces; ++w)
        xml += "<whiteSpace><resourceSet><resource>SPACE" + std::to_string(w) +
               "</resource></resourceSet></whiteSpace>";
    return xml + "</whiteSpaceSet></form></formSet>";
}

class ChoiceFolder
{
  public:
    ChoiceFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevantis-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern + "/";
        std::ofstream(folder_ + "letter.xresource", std::ios::binary) << resources();
        std::ofstream(folder_ + "letter.xcontribution", std::ios::binary) << contribution();
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(folder_));
        document.AddVarAsFIELD(StringC(u"AGE"), StringC(u"50"));
        scopes.AddAsRefernce(StringC(u"$global"), &document, true);
        StringC message;
        const int file = GlTP_ContributionFileList.findAndLoadFile(StringC(u"letter"), message);
        if (file < 0)
            std::abort();
        form = GlTP_ContributionFileList[file].getForm(StringC(u"letter"));
        area.resource.content = StringC(u"OFFER");
    }
    ~ChoiceFolder()
    {
        GlResourceRuleVars.reset();
        GlTP_ResourceFileList.reset();
        GlTP_ContributionFileList.reset();
        GlTP_LayoutAreaRefList.reset();
        std::filesystem::remove_all(folder_);
    }

    // The choices of one document; returns how many results and blocks it got.
    int chooseDocument()
    {
        const StringC file(u"letter");
        TP_ResourceHitsC hits;
        TP_ResourceResultSetC areaResults;
        for (int a = 0; a < kAreas; ++a)
            area.addToTranspromoResults(areaResults, file, scopes, StringC(u"PROMO"), date, hits);
        TP_ResourceResultSetC supplements;
        for (bool optional : {false, true})
            for (bool physical : {false, true})
                form->supplementSet.addToTranspromoResults(supplements, file, scopes, StringC(), date, hits,
                                                           physical, optional);
        TP_WhiteSpaceWrappersC wrappers;
        wrappers.collectByName(form->whiteSpaceSet, StringC(u"LETTER"));
        TP_ResourceResultSetC chosen;
        wrappers.addToTranspromoResults(chosen, file, scopes, StringC(), date, StringC(u"LETTER"), hits);
        wrappers.setResources();
        TP_ResourceResultSetC content;
        wrappers.addContentToTranspromoResults(content, file, scopes, StringC(), date, hits);
        wrappers.setContentResources();
        TP_WhiteSpaceSubformsWrapperC blocks;
        blocks.set(wrappers);
        return areaResults.count() + supplements.count() + blocks.count();
    }

    JFStatementList document;
    JFStatementListReferenceList scopes;
    DateTimeC date;
    TP_FormC* form = nullptr;
    TP_LayoutAreaC area;

  private:
    std::string folder_;
};

long heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks);
}

void chooseContentOfADocument(benchmark::State& state)
{
    ChoiceFolder folder;
    int chosen = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(chosen = folder.chooseDocument());
    // 10 texts, one physical supplement (the others are duplicates of it or of the wrong kind), and
    // one white-space block: the first box takes the image, the others find it taken.
    if (chosen != kAreas + 1 + 1)
        state.SkipWithError("the choice gives other results");
}
BENCHMARK(chooseContentOfADocument)->Unit(benchmark::kMicrosecond);

void heapStaysFlat(benchmark::State& state)
{
    ChoiceFolder folder;
    for (auto _ : state) {
        for (int d = 0; d < 1000; ++d)
            folder.chooseDocument();
        const long after1000 = heapInUse();
        for (int d = 0; d < 9000; ++d)
            folder.chooseDocument();
        state.counters["heapGrowth"] = static_cast<double>(heapInUse() - after1000);
    }
}
BENCHMARK(heapStaysFlat)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
