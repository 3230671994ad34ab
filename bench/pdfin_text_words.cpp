// Words with boxes of every page of a long document, as the reader core lays pages out: a
// 1,000-page file written by our PDF kit (a bold heading and two columns of body text in several
// fonts per page) is rendered page by page into the text layout device, laid out into columns,
// paragraphs, lines and words, and its word list taken. Beside it, in the same run and on the same
// file, pdftotext -bbox extracts every word with its box: the ratio of the two times per page is the
// figure to watch (goal: at most 1.0). Peak memory is measured walking a quarter of the pages and
// all of them through the reader facade (blocks and their descriptions): it must stay flat. Last,
// every word pdftotext lists is looked for among ours: same text and x edges within 0.5 point.
//
// Usage: bench_pdfin_text_words [pages] [directory]   (defaults: 1000, the temporary directory)
#include "core/StringC.h"
#include "kits/pdfkit/Kit.h"
#include "pdfin/GlobalParamsWrapper.h"
#include "pdfin/PDFReaderC.h"
#include "pdfin/TextOutputDev.h"
#include "pdfin/TextPage.h"
#include "pdfin/TextWord.h"
#include "pdfin/TextWordList.h"

#include <poppler/PDFDoc.h>
#include <poppler/goo/GooString.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
constexpr int defaultPages = 1000;
constexpr int timingRounds = 3;
constexpr int linesPerColumn = 60;
constexpr double bodySize = 9.5;
constexpr double lineSpacing = 11.5;

constexpr std::array<const char16_t*, 24> vocabulary{
    u"invoice", u"account", u"balance", u"payment", u"customer", u"the",     u"of",      u"and",
    u"delivery", u"statement", u"period", u"amount", u"total",    u"due",     u"reference", u"number",
    u"Straße",  u"Größe",    u"€",      u"2024",    u"order",    u"service", u"charges", u"contract"};

std::u16string bodyLine(int page, int line, int column)
{
    std::u16string text;
    unsigned seed = static_cast<unsigned>(page * 7919 + line * 131 + column * 17);
    for (int word = 0; word < 6; ++word) {
        seed = seed * 1103515245u + 12345u;
        if (!text.empty())
            text += u' ';
        text += vocabulary[(seed >> 16) % vocabulary.size()];
    }
    return text;
}

int writeDocument(const std::string& path, int pages)
{
    pdfkit::Kit kit;
    kit.set_option(u"compress=6");
    if (kit.begin_document(std::u16string(path.begin(), path.end()), u"") != 1) {
        std::fprintf(stderr, "cannot begin %s\n", path.c_str());
        return 1;
    }
    const int heading = kit.load_font(u"Helvetica-Bold", u"winansi", u"");
    const int body_fonts[] = {kit.load_font(u"Times-Roman", u"winansi", u""),
                              kit.load_font(u"DejaVu Sans", u"unicode", u"embedding=true"),
                              kit.load_font(u"Helvetica", u"winansi", u"")};
    for (int page = 0; page < pages; ++page) {
        kit.begin_page_ext(595.28, 841.89, u"");
        kit.setfont(heading, 16);
        kit.set_text_pos(50, 790);
        kit.show(u"Statement of account " + std::u16string(1, static_cast<char16_t>(u'A' + page % 26)));
        for (int column = 0; column < 2; ++column) {
            for (int line = 0; line < linesPerColumn; ++line) {
                kit.setfont(body_fonts[(line / 12 + column) % 3], bodySize);
                kit.set_text_pos(50 + column * 265, 760 - line * lineSpacing);
                kit.show(bodyLine(page, line, column));
            }
        }
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
    return 0;
}

struct Word
{
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// Every page's words with boxes, as the reader core's layout gives them.
std::vector<std::vector<Word>> ourWords(const std::string& path, int pages, bool keep)
{
    static GlobalParamsWrapper kit_parameters;
    std::vector<std::vector<Word>> all;
    PDFDoc doc(std::make_unique<GooString>(path));
    if (!doc.isOk())
        return all;
    pdfin::TextOutputControl control;
    control.mode = pdfin::modePhysLayout;
    pdfin::TextOutputDev device(nullptr, control, false);
    for (int number = 1; number <= pages && number <= doc.getNumPages(); ++number) {
        doc.displayPage(&device, number, 72, 72, 0, /*useMediaBox=*/false, /*crop=*/true, /*printing=*/false);
        const std::unique_ptr<pdfin::TextPage> page = device.takeText();
        const auto words = page->makeWordList();
        std::vector<Word> list;
        for (int i = 0; i < words->getLength(); ++i) {
            const pdfin::TextWord* word = words->get(i);
            if (keep)
                list.push_back({word->getText(), word->xMin, word->yMin, word->xMax, word->yMax});
        }
        all.push_back(std::move(list));
    }
    return all;
}

int wordsDocument(const std::string& path, int pages)
{
    return ourWords(path, pages, false).empty() ? 1 : 0;
}

// Walks every page through the facade: blocks and their descriptions.
int facadeDocument(const std::string& path, int pages)
{
    PDFReaderC reader;
    if (!reader.openPDF(StringC(path), StringC()))
        return 1;
    long blocks = 0;
    for (int number = 1; number <= pages && number <= reader.getPDFDocPageNo(); ++number) {
        if (!reader.openPDFDocPage(number))
            return 1;
        const int count = reader.getBlocksNo();
        PDFReaderTextInfoC info;
        for (int b = 1; b <= count; ++b)
            blocks += reader.getBlockInfo(b, info) ? 1 : 0;
    }
    std::printf("  (%ld blocks through the facade)\n", blocks);
    return reader.closePDF() ? 0 : 1;
}

std::string unescape(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), plain);
    return text;
}

double attribute(const std::string& line, const char* name)
{
    const std::string key = std::string(name) + "=\"";
    const auto at = line.find(key);
    return at == std::string::npos ? NAN : std::atof(line.c_str() + at + key.size());
}

// The words of pdftotext -bbox's page-by-page listing.
std::vector<std::vector<Word>> peerWords(const std::string& html)
{
    std::vector<std::vector<Word>> all;
    std::ifstream in(html);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("<page ") != std::string::npos) {
            all.emplace_back();
            continue;
        }
        const auto open = line.find("<word ");
        if (open == std::string::npos || all.empty())
            continue;
        const auto start = line.find('>', open) + 1;
        const auto end = line.find("</word>", start);
        all.back().push_back({unescape(line.substr(start, end - start)), attribute(line, "xMin"),
                              attribute(line, "yMin"), attribute(line, "xMax"), attribute(line, "yMax")});
    }
    return all;
}

void compareWords(const std::string& pdf, const std::string& html, int pages)
{
    const auto ours = ourWords(pdf, pages, true);
    const auto peer = peerWords(html);
    long listed = 0, found = 0, sameTextOtherEdges = 0;
    std::map<std::string, int> missing;
    for (std::size_t p = 0; p < peer.size() && p < ours.size(); ++p) {
        for (const Word& word : peer[p]) {
            ++listed;
            bool match = false, sameText = false;
            for (const Word& mine : ours[p]) {
                if (mine.text != word.text || std::fabs(mine.yMin - word.yMin) > 2)
                    continue;
                sameText = true;
                if (std::fabs(mine.xMin - word.xMin) <= 0.5 && std::fabs(mine.xMax - word.xMax) <= 0.5) {
                    match = true;
                    break;
                }
            }
            found += match ? 1 : 0;
            if (!match && sameText)
                ++sameTextOtherEdges;
            if (!match && missing.size() < 8)
                ++missing[word.text];
        }
    }
    std::printf("  words of pdftotext -bbox found among ours (same text, x edges within 0.5 pt): %ld of %ld "
                "(%.2f%%); same text with other edges: %ld\n",
                found, listed, listed ? 100.0 * found / listed : 0.0, sameTextOtherEdges);
    for (const auto& [text, count] : missing)
        std::printf("    not found, e.g.: \"%s\" (%d)\n", text.c_str(), count);
}

struct ChildRun
{
    double seconds = 0;
    // Processor time (user and system): less disturbed than wall time by other work on the machine.
    double cpuSeconds = 0;
    double peakMb = 0;
    int status = -1;
};

ChildRun runMeasured(const std::vector<std::string>& args, bool quiet = false)
{
    ChildRun result;
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void report(const char* what, int pages, const ChildRun& run)
{
    std::printf("  %-36s %7.3f s %7.3f ms/page (cpu %7.3f ms/page)   peak RSS %6.1f MB%s\n", what, run.seconds,
                1000.0 * run.seconds / pages, 1000.0 * run.cpuSeconds / pages, run.peakMb,
                run.status == 0 ? "" : "   (FAILED)");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--write")
        return writeDocument(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--words")
        return wordsDocument(argv[2], std::atoi(argv[3]));
    if (argc == 4 && std::string(argv[1]) == "--facade")
        return facadeDocument(argv[2], std::atoi(argv[3]));

    const int pages = argc > 1 ? std::atoi(argv[1]) : defaultPages;
    const std::string dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path().string();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string base = dir + "/bench_pdfin_text_words_" + std::to_string(::getpid());
    const std::string pdf = base + ".pdf";
    const std::string words = base + ".html";
    const int quarter = std::max(1, pages / 4);

    const ChildRun write = runMeasured({self, "--write", pdf, std::to_string(pages)});
    if (write.status != 0) {
        std::fprintf(stderr, "could not write the document\n");
        return 1;
    }
    std::printf("pdfin_text_words: %d pages, two columns of body text in four fonts\n", pages);
    const auto fastest = [](const ChildRun& a, const ChildRun& b) { return b.status == 0 && b.seconds < a.seconds ? b : a; };
    ChildRun ours = runMeasured({self, "--words", pdf, std::to_string(pages)});
    ChildRun peer = runMeasured({"pdftotext", "-q", "-bbox", pdf, words});
    for (int round = 1; round < timingRounds; ++round) {
        ours = fastest(ours, runMeasured({self, "--words", pdf, std::to_string(pages)}));
        peer = fastest(peer, runMeasured({"pdftotext", "-q", "-bbox", pdf, words}));
    }
    const ChildRun facade_quarter = runMeasured({self, "--facade", pdf, std::to_string(quarter)});
    const ChildRun facade = runMeasured({self, "--facade", pdf, std::to_string(pages)});

    report("words with boxes (ours)", pages, ours);
    report("pdftotext -bbox (words with boxes)", pages, peer);
    std::printf("  ratio ours / pdftotext per page: %.2f wall, %.2f cpu (goal: at most 1.0)\n",
                ours.seconds / peer.seconds, ours.cpuSeconds / peer.cpuSeconds);
    std::printf("  peak RSS through the facade: %.1f MB at %d pages, %.1f MB at %d pages\n", facade_quarter.peakMb,
                quarter, facade.peakMb, pages);
    compareWords(pdf, words, pages);
    std::remove(pdf.c_str());
    std::remove(words.c_str());
    return ours.status == 0 && peer.status == 0 && facade.status == 0 ? 0 : 1;
}
