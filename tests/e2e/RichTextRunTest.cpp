// A letter composed on a design page of rich text through the built program (tests/e2e/jobs/
// rich-text): a field value with inline text commands, a field value written as XHTML, a rich-text
// (exData) draw and a field with a rich-text caption. The print file is read back with pdftotext
// and pdffonts and checked with qpdf.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

class RichTextJob : public E2EJob
{
  public:
    RichTextJob() : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/rich-text/")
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

} // namespace

TEST(RichTextRun, InlineCommandsXhtmlAndExDataReachThePrintFile)
{
    RichTextJob job;
    const ProgramEnd end = job.runJob();
    const std::string log = job.read("run.log");
    ASSERT_EQ(end.code, 0) << end.output << log;
    EXPECT_EQ(log.find("not supported yet"), std::string::npos) << log;
    EXPECT_EQ(log.find("unsupported inline command"), std::string::npos) << log;
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    const std::string text = pdfcheck::run({"pdftotext", "-layout", pdf, "-"}).output;
    for (const char* shown : {"Plain Heavy and Slanted Typed", "Dear Reader,", "second paragraph",
                              "Rich notice drawn", "Caption rich", "Order 42"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    for (const char* hidden : {"\\b", "\\i", "\\fn", "<body>", "<p>", "<b>"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden << "\n" << text;

    const std::string fonts = pdfcheck::run({"pdffonts", pdf}).output;
    for (const char* face : {"LiberationSans-Bold", "LiberationSans-Italic", "LiberationMono"})
        EXPECT_NE(fonts.find(face), std::string::npos) << face << "\n" << fonts;
}
