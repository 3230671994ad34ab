// TransPromo through the built program (build-bench/brevantis): letters of one page each composed
// on a design with two TransPromo areas (an offer text and a picture chosen by rule tables on the
// letter's age) and a white-space filler in the free space of its body, against the same job
// without TransPromo: the same input, TCI and design, only the contribution and resource files
// beside the design left out. The two jobs alternate pair by pair (a warm-up pair, then at least
// three pairs; BENCH_PAIRS sets more) and the medians of the pairs are compared in processor time
// (user and system), so that other work on the machine weighs less. Every print file is checked
// before a figure of it is printed: its page count on every run, and on each side's first run
// qpdf --check and the texts pdftotext reads from the first pages (the offers of the three age
// groups with TransPromo, none without).
//
// The goal: with TransPromo at least 80 % of the pages per second of the same job without it. It
// is reported into the goal table of `make bench` (GoalTable.h); the benchmark ends with 1 when it
// is missed or a run fails or writes a wrong file.
//
// Usage: bench_TransPromoThroughput [documents] [directory]
//        (defaults: 10000, the temporary directory)
#include "BenchRuns.h"
#include "GoalTable.h"

#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kits/pdfkit/Kit.h"

namespace {

using bench_runs::ChildRun;
using bench_runs::SampledText;

namespace fs = std::filesystem;

constexpr const char* kGoal = "TransPromo: pages/s against the same job without it";

const char* const kIni = "JOBID {\n  FROM 1\n}\n";

const char* const kTci = "DOCREC {\n  LETTER KIND=LETTER\n}\n"
                         "DOCDEF LETTER {\n  FORMFILENAME letter.xdp\n  WORKLIST FRONT\n}\n"
                         "WORKITEM FRONT {\n  FORMFILENAME letter.xdp\n  FIRSTPAGE Front\n"
                         "  ENVELOPESORTSYSTEM {\n    CHANNEL 1\n  }\n  CENTRAL 1\n  PRINT 1\n}\n";

// The letter page: the customer's name, the two TransPromo areas under it and the body area whose
// free space takes the filler.
const char* const kDesign = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="letter">
  <pageSet><pageArea name="Front"><medium stock="a4" short="595pt" long="842pt"/>
    <contentArea name="body" x="72pt" y="450pt" w="450pt" h="350pt"/>
    <field name="CUSTOMER" x="72pt" y="150pt" w="300pt" h="14pt"><ui><textEdit/></ui>
      <font typeface="Liberation Sans" size="11pt"/></field>
    <field name="PROMO" x="72pt" y="300pt" w="400pt" h="100pt"><ui><tpStaticOverlay/></ui>
      <font typeface="Liberation Sans" size="11pt"/></field>
    <field name="PICTURE" x="500pt" y="300pt" w="60pt" h="30pt"><ui><tpStaticOverlay/></ui></field>
  </pageArea></pageSet>
  <subform name="body"/>
</subform></template></xdp:xdp>
)";

const char* const kContribution = R"(<?xml version="1.0" encoding="UTF-8"?>
<formSet>
  <form id="f1" name="letter">
    <pageSet printMode="simplex">
      <page name="Front" orientation="portrait">
        <medium width="8.27" height="11.69"/>
        <layoutAreaSet>
          <layoutArea name="PROMO" x="1" y="4.17" w="5.56" h="1.39"><resource>AGEOFFER</resource></layoutArea>
          <layoutArea name="PICTURE" x="6.94" y="4.17" w="0.83" h="0.42"><resource>AGEPICTURE</resource></layoutArea>
        </layoutAreaSet>
      </page>
    </pageSet>
    <whiteSpaceSet maxSpace="100%">
      <whiteSpace><pageLocation>FIRST</pageLocation><location>BOTTOM</location>
        <resourceSet><resource>FILLER</resource></resourceSet></whiteSpace>
    </whiteSpaceSet>
  </form>
</formSet>
)";

const char* const kResources = R"(<?xml version="1.0" encoding="UTF-8"?>
<resourceSet>
  <resource><id>ageoffer</id><resType>rule</resType>
    <content>
      <columns>
        <column condition="condition"><name>AGE</name><value>${DS.AGE}</value><type>NUMBER</type></column>
        <column condition="result"><name>__returnValue__</name></column>
      </columns>
      <rows>
        <row><cells><cell>&lt;18</cell><cell>Young savers account</cell></cells></row>
        <row><cells><cell>[18,...,64]</cell><cell>Family insurance plan</cell></cells></row>
        <row><cells><cell>*</cell><cell>Senior travel offer</cell></cells></row>
      </rows>
    </content></resource>
  <resource><id>offerpicture</id><resType>binary</resType><content href="./offer.png" type="image/png"/></resource>
  <resource><id>agepicture</id><resType>rule</resType>
    <content>
      <columns>
        <column condition="condition"><name>AGE</name><value>${DS.AGE}</value><type>NUMBER</type></column>
        <column condition="result"><name>__returnValue__</name></column>
      </columns>
      <rows>
        <row><cells><cell>&gt;=65</cell><cell>$$$$$#1</cell></cells></row>
      </rows>
    </content></resource>
  <resource><id>fillerpicture</id><resType>binary</resType><content href="./filler.png" type="image/png"/></resource>
  <resource><id>filler</id><resType>whitespace</resType>
    <content><layoutArea name="box" w="450pt" h="90pt"><resource>FILLERPICTURE</resource></layoutArea></content></resource>
</resourceSet>
)";

// The letters' ages run through the three offers: under 18, 18 to 64, 65 and over.
constexpr int kAges[] = {17, 40, 70};
const char* const kOffers[] = {"Young savers account", "Family insurance plan", "Senior travel offer"};

std::string customer(int document)
{
    return "Customer " + std::to_string(document + 1);
}

// ---- the files

void appendChunk(std::string& png, const char* type, const std::string& data)
{
    const auto bigEndian = [&png](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>((value >> shift) & 0xFF);
    };
    bigEndian(static_cast<std::uint32_t>(data.size()));
    const std::string body = type + data;
    png += body;
    bigEndian(static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// A PNG of one colour, RGB of 8 bits.
std::string solidPng(int width, int height, unsigned char red, unsigned char green, unsigned char blue)
{
    std::string rows;
    for (int y = 0; y < height; ++y) {
        rows += '\0'; // no filter
        for (int x = 0; x < width; ++x)
            rows += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
             static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    std::string header;
    for (const int value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header += static_cast<char>((value >> shift) & 0xFF);
    header += {8, 2, 0, 0, 0}; // depth 8, RGB, deflate, no filter, no interlace
    std::string png = "\x89PNG\r\n\x1a\n";
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::u16string u16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// One page per letter, its first page carrying DOCSTART, KIND, the customer's name and the age.
void writeInput(const std::string& path, int documents)
{
    pdfkit::Kit kit;
    kit.begin_document(u16(path), u"");
    const int font = kit.load_font(u"Helvetica", u"unicode", u"embedding=true");
    for (int d = 0; d < documents; ++d) {
        kit.begin_page_ext(595, 842, u"");
        kit.setfont(font, 12);
        kit.set_text_pos(72, 770);
        kit.show(u16("Input page of letter " + std::to_string(d + 1)));
        const std::pair<const char*, std::string> notes[] = {{"DOCSTART", "L-" + std::to_string(d + 1)},
                                                             {"KIND", "LETTER"},
                                                             {"CUSTOMER", customer(d)},
                                                             {"AGE", std::to_string(kAges[d % 3])}};
        double x = 0;
        for (const auto& [name, value] : notes) {
            kit.create_annotation(x, 830, x + 12, 842, u"Text",
                                  u"title={" + u16(name) + u"} contents={" + u16(value) + u"}");
            x += 12;
        }
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
}

// The input is written by a child of its own: a child's peak memory starts from the resident size
// of the process that spawned it, which writing the input here would raise for every run after.
bool writeInChild(const std::string& path, int documents)
{
    const std::string self = fs::canonical("/proc/self/exe").string();
    const ChildRun written = bench_runs::runChild({self, "--write", path, std::to_string(documents)}, path + ".log");
    if (written.status != 0)
        bench_goals::failed(kGoal, "writing the input: " + written.output.substr(0, 200));
    return written.status == 0;
}

// ---- the runs

struct Job
{
    std::string name;
    std::string designs; // the folder of the design, with the TransPromo files or without
    bool transPromo = false;
};

struct Bench
{
    std::string program;
    std::string root;
    std::string input;
    int documents = 0;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string printFile(const std::string& folder)
{
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find("_Q") != std::string::npos && entry.path().extension() == ".pdf")
            return entry.path().string();
    }
    return "";
}

// What pdftotext must read on the first pages: each letter's customer, and with TransPromo the
// offer of its age group.
std::vector<SampledText> samples(const Job& job, int documents)
{
    std::vector<SampledText> wanted;
    for (int d = 0; d < std::min(documents, 3); ++d) {
        wanted.push_back({d + 1, customer(d)});
        if (job.transPromo)
            wanted.push_back({d + 1, kOffers[d]});
    }
    return wanted;
}

// One run in a fresh folder, its print file checked: the page count always, qpdf --check and the
// texts of the first pages when `thorough`. "" or what is wrong.
std::string runJob(const Bench& bench, const Job& job, bool thorough, ChildRun& run)
{
    const std::string folder = bench.root + "/" + job.name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeFile(folder + "/brevantis.ini", kIni);
    writeFile(folder + "/job.tci", kTci);
    run = bench_runs::runChild({bench.program, "-AWP", folder, "-AIP", folder, "-AFP", job.designs, "-ALL",
                                folder + "/brevantis.log", "-RSP", "XML", bench.input, folder + "/job.tci"},
                               bench.root + "/" + job.name + ".out");
    if (run.status != 0)
        return job.name + ": exit status " + std::to_string(run.status) + "\n" + run.output.substr(0, 2000) +
               readFile(folder + "/brevantis.log").substr(0, 2000);
    const std::string pdf = printFile(folder);
    if (pdf.empty())
        return job.name + ": no print file written";
    if (!thorough) {
        const int pages = bench_runs::pdfPageCount(pdf);
        return pages == bench.documents ? "" : job.name + ": " + std::to_string(pages) + " pages written";
    }
    std::string wrong = bench_runs::checkPdf(pdf, bench.documents, samples(job, bench.documents));
    if (wrong.empty() && !job.transPromo)
        for (int d = 0; d < std::min(bench.documents, 3); ++d)
            if (bench_runs::pageText(pdf, d + 1).find(kOffers[d]) != std::string::npos)
                wrong = "page " + std::to_string(d + 1) + " shows an offer without TransPromo";
    return wrong.empty() ? "" : job.name + ": " + wrong;
}

double pagesPerSecond(int pages, double cpuSeconds)
{
    return cpuSeconds > 0 ? pages / cpuSeconds : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--write") {
        writeInput(argv[2], std::atoi(argv[3]));
        return 0;
    }
    Bench bench;
    bench.documents = argc > 1 ? std::atoi(argv[1]) : 10000;
    bench.root = ((argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) /
                  ("bench_TransPromoThroughput_" + std::to_string(getpid())))
                     .string();
    bench.program = (fs::canonical("/proc/self/exe").parent_path() / "brevantis").string();
    if (!fs::exists(bench.program)) {
        bench_goals::failed(kGoal, "no program at " + bench.program);
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    fs::create_directories(bench.root);
    bench.input = bench.root + "/in.pdf";
    if (!writeInChild(bench.input, bench.documents))
        return 1;

    const Job plain{"plain", bench.root + "/designs-plain", false};
    const Job promoted{"transpromo", bench.root + "/designs-transpromo", true};
    for (const Job* job : {&plain, &promoted}) {
        fs::create_directories(job->designs);
        writeFile(job->designs + "/letter.xdp", kDesign);
    }
    writeFile(promoted.designs + "/letter.xcontribution", kContribution);
    writeFile(promoted.designs + "/letter.xresource", kResources);
    writeFile(promoted.designs + "/offer.png", solidPng(40, 20, 0xC0, 0x30, 0x30));
    writeFile(promoted.designs + "/filler.png", solidPng(60, 30, 0x30, 0x60, 0xC0));

    std::printf("TransPromoThroughput: %d letters of one page, with TransPromo (two areas and a white-space "
                "filler) against the same job without it; medians of %d pairs after a warm-up, processor time\n",
                bench.documents, bench_runs::pairCount());
    std::string wrong;
    bool checked[2] = {false, false};
    const auto side = [&](const Job& job, int index, ChildRun& run) {
        const std::string problem = runJob(bench, job, !checked[index], run);
        checked[index] = true;
        if (!problem.empty() && wrong.empty())
            wrong = problem;
        return problem.empty();
    };
    const bench_runs::Paired paired = bench_runs::pairRuns([&](ChildRun& run) { return side(promoted, 0, run); },
                                                           [&](ChildRun& run) { return side(plain, 1, run); });
    bool good = false;
    if (!wrong.empty()) {
        bench_goals::failed(kGoal, wrong.substr(0, wrong.find('\n')));
        std::printf("%s\n", wrong.c_str());
    } else {
        const int pages = bench.documents;
        for (const auto& [label, medians] : {std::pair{"with TransPromo", &paired.ours},
                                             std::pair{"without TransPromo", &paired.peer}})
            std::printf("  %-20s %8.2f s cpu %8.2f s wall %8.0f pages/s  peak %7.1f MB\n", label,
                        medians->cpuSeconds, medians->seconds, pagesPerSecond(pages, medians->cpuSeconds),
                        medians->peakMb);
        std::printf("  with against without: %.2fx (median of the pairs)\n", paired.ratio);
        good = bench_goals::atLeast(
            kGoal, 100.0 * paired.ratio, 80.0, "%",
            bench_goals::peerText("without TransPromo", pagesPerSecond(pages, paired.peer.cpuSeconds), "pages/s", 0),
            0);
    }
    std::printf("TransPromoThroughput: %.0f s in all\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    fs::remove_all(bench.root);
    return good ? 0 : 1;
}
