// A letter through the built program (tests/e2e/jobs/field-references) whose draw and field name
// other fields of the document, and a field of Hebrew and Latin text: the values are read back with
// pdftotext, the places of the right-to-left field's words with pdftotext -bbox.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

class FieldReferencesJob : public E2EJob
{
  public:
    FieldReferencesJob() : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/field-references/")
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

// The words of the line whose top lies `top` points down the first page, left to right, as
// pdftotext -bbox places them.
std::vector<std::string> lineWords(const std::string& boxes, double top)
{
    static const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    std::vector<std::pair<double, std::string>> found;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
        if (std::abs(std::stod((*it)[2].str()) - top) < 8)
            found.emplace_back(std::stod((*it)[1].str()), (*it)[3].str());
    std::sort(found.begin(), found.end());
    std::vector<std::string> words;
    for (const auto& [left, text] : found)
        words.push_back(text);
    return words;
}

} // namespace

TEST(FieldReferencesRun, ReferencesTakeTheFieldsValuesAndHebrewIsShownRightToLeft)
{
    FieldReferencesJob job;
    const ProgramEnd end = job.runJob();
    const std::string log = job.read("run.log");
    ASSERT_EQ(end.code, 0) << end.output << log;
    EXPECT_EQ(log.find("field references"), std::string::npos) << log;
    EXPECT_EQ(log.find("not supported yet"), std::string::npos) << log;
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    const std::string text = pdfcheck::run({"pdftotext", "-layout", pdf, "-"}).output;
    for (const char* shown : {"Dear Ada Lovelace from Bonn Welcome", "Delivery to Bonn today"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    EXPECT_EQ(text.find('@'), std::string::npos) << text;

    // The paragraph starts with a Hebrew letter, so it runs from the right: its Hebrew letters are
    // placed right to left, while the number and the Latin words keep their own left-to-right order
    // between them. Each Hebrew letter stands alone, so that its word box gives its place.
    const std::string boxes = pdfcheck::run({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"}).output;
    EXPECT_EQ(lineWords(boxes, 250), (std::vector<std::string>{"\u05D2", "abc", "def", "\u05D1", "2024", "\u05D0"}))
        << boxes;
}
