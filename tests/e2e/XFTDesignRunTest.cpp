// A letter composed on a legacy XFT design through the built program (tests/e2e/jobs/xft-design):
// the page size comes from the legacy page data, the field from the data, and a static text keeps
// the line spacing of its text edit. The print file is read back with pdfinfo and pdftotext -bbox
// and checked with qpdf.
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

class XFTDesignJob : public E2EJob
{
  public:
    XFTDesignJob() : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/xft-design/")
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }
    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream in(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(in, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }
    // Puts `element` on the design's page, before its content-area markers.
    void addToDesign(const std::string& element) const
    {
        std::string design = read("legacy.xft");
        design.insert(design.find("<draw name=\"NEXT\""), element);
        write("legacy.xft", design);
    }
    std::string printFile() const
    {
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > 4 &&
                file.substr(file.size() - 4) == ".pdf")
                return path(file);
        return std::string();
    }

  private:
    std::string source_;
};

struct Word
{
    double xMin;
    double yMin;
};

// The words of the first page with their boxes, as pdftotext -bbox writes them; a repeated word
// keeps every box in order.
std::multimap<std::string, Word> wordsOf(const std::string& pdf)
{
    const std::string html = pdfcheck::run({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"}).output;
    std::multimap<std::string, Word> words;
    const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it)
        words.emplace((*it)[3].str(), Word{std::stod((*it)[1].str()), std::stod((*it)[2].str())});
    return words;
}

} // namespace

TEST(XFTDesignRun, ALegacyDesignGivesPageSizeFieldsAndLineSpacing)
{
    XFTDesignJob job;
    const ProgramEnd end = job.runJob();
    const std::string log = job.read("run.log");
    ASSERT_EQ(end.code, 0) << end.output << log;
    EXPECT_EQ(log.find("not supported yet"), std::string::npos) << log;
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    const std::string info = pdfcheck::run({"pdfinfo", pdf}).output;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page size:\s+595\.2\d* x 841\.8\d* pts)"))) << info;

    const std::multimap<std::string, Word> words = wordsOf(pdf);
    ASSERT_EQ(words.count("Legacy"), 1u) << pdfcheck::run({"pdftotext", "-bbox", pdf, "-"}).output;
    EXPECT_NEAR(words.find("Legacy")->second.xMin, 72, 1.0);
    const auto [first, last] = words.equal_range("Spaced");
    std::vector<double> lines;
    for (auto it = first; it != last; ++it)
        lines.push_back(it->second.yMin);
    ASSERT_EQ(lines.size(), 3u) << pdfcheck::run({"pdftotext", "-bbox", pdf, "-"}).output;
    EXPECT_NEAR(words.find("Spaced")->second.xMin, 72, 1.0);
    // Three lines 30 points apart, as the text edit's legacy line spacing says; legacy texts have
    // no line height of their own, so without it the lines would share one baseline.
    EXPECT_NEAR(lines[1] - lines[0], 30, 0.5);
    EXPECT_NEAR(lines[2] - lines[1], 30, 0.5);
}
