// Designs as a run meets them: a one-page XDP design of thirty fields read into the registry (the
// budget is 20 ms), and the look-up of a loaded design and one of its subforms by name, which
// every laid-out sub-form row repeats (the budget is 1 microsecond, without touching the disk).
#include <benchmark/benchmark.h>

#include "config/OutputInterfaceC.h"
#include "core/StringC.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kFields = 30;

std::string onePageDesign()
{
    std::string text = R"(<?xml version="1.0" encoding="UTF-8"?>
<?xfa generator="bench" APIVersion="2.8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/">
<template xmlns="http://www.xfa.org/schema/xfa-template/2.8/"><subform name="form1" layout="tb" locale="de_DE">
<pageSet><pageArea name="Page1" id="Page1"><contentArea x="0.25in" y="0.25in" w="8in" h="10.5in"/>
<medium stock="a4" short="210mm" long="297mm"/></pageArea></pageSet>
<subform name="body" w="200mm" h="250mm">
)";
    for (int i = 0; i < kFields; ++i) {
        const std::string n = std::to_string(i);
        text += R"(<field name="field)" + n + R"(" x="10mm" y=")" + std::to_string(5 + 7 * i) +
                R"(mm" w="80mm" h="6mm"><ui><textEdit/></ui><font typeface="Arial" size="10pt"/>)"
                R"(<margin topInset="0.5mm" bottomInset="0.5mm"/><para vAlign="middle"/>)"
                R"(<caption reserve="30mm"><value><text>Label )" +
                n + R"(</text></value></caption><value><text>value )" + n + "</text></value></field>\n";
    }
    text += "</subform></subform></template></xdp:xdp>\n";
    return text;
}

// The design written once into a temporary folder that is the design search list.
class DesignFolder
{
  public:
    DesignFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brevantis-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern + "/";
        std::ofstream(folder_ + "invoice.xdp", std::ios::binary) << onePageDesign();
        GlOutputInterface.searchPaths.Flush();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(folder_));
    }
    ~DesignFolder() { std::filesystem::remove_all(folder_); }

  private:
    std::string folder_;
};

void readOnePageDesign(benchmark::State& state)
{
    DesignFolder folder;
    for (auto _ : state) {
        GlXDesign_FormFileList.reset();
        StringC name(u"invoice");
        StringC error;
        if (GlXDesign_FormFileList.FindAndLoadFile(name, error) != 0)
            state.SkipWithError("the design does not load");
    }
    GlXDesign_FormFileList.reset();
}
BENCHMARK(readOnePageDesign)->Unit(benchmark::kMillisecond);

void lookUpLoadedDesignAndSubform(benchmark::State& state)
{
    DesignFolder folder;
    GlXDesign_FormFileList.reset();
    StringC name(u"invoice");
    StringC error;
    if (GlXDesign_FormFileList.FindAndLoadFile(name, error) != 0)
        state.SkipWithError("the design does not load");
    for (auto _ : state) {
        StringC design(u"invoice");
        StringC subform(u"body");
        XDesign_PageSubform* found = GlXDesign_FormFileList.getSubform(design, subform, /*tolerant=*/false);
        benchmark::DoNotOptimize(found);
    }
    GlXDesign_FormFileList.reset();
}
BENCHMARK(lookUpLoadedDesignAndSubform)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
