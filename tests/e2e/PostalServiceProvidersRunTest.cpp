// The job tests/e2e/jobs/psp-letters: four letters of the invented postal service provider CITYPOST,
// whose two national letter products take the ZIP codes beginning with 0 or 1 and sort their letters
// by ZIP code. The three fitting letters leave in ZIP order with their product, one shipping id and
// the item numbers 1, 2, 3, read from the print file by pdftotext; the fourth carries the error text,
// which the log holds once. The same job ends the run where the reporting says so, traces the
// product search under -DBP, and ends on a missing or broken psp.ini.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/psp-letters/";

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class ProviderLettersJob : public E2EJob
{
  public:
    // `ini` replaces psp.ini; an empty text leaves the job without one.
    explicit ProviderLettersJob(const std::string& ini = ScratchDirectory::read(kJob + "psp.ini"))
    {
        for (const char* file : {"brevantis.ini", "job.tci", "letter.xdp"})
            write(file, ScratchDirectory::read(kJob + file));
        if (!ini.empty())
            write("psp.ini", ini);
        e2e::JobInput(path()).run(ScratchDirectory::read(kJob + "input.txt"));
    }

    // The exit code and the last message of the JETFORM response file.
    std::pair<int, std::string> runJob(const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> words = extra;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        run(words);
        const std::string text = read("jetform.rsp");
        const std::size_t lineFeed = text.find('\n');
        return {std::stoi(text.substr(0, lineFeed)),
                lineFeed == std::string::npos ? "" : text.substr(lineFeed + 1)};
    }

    // The text of each page of the print files in the order the job counter named them, its words
    // joined by single blanks.
    std::vector<std::string> pages() const
    {
        std::vector<std::string> files;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.ends_with(".pdf") && file != "in.pdf")
                files.push_back(path(file));
        std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
            return a.substr(a.rfind("_Q")) < b.substr(b.rfind("_Q"));
        });
        std::vector<std::string> pages;
        for (const std::string& file : files) {
            std::string report;
            EXPECT_TRUE(pdfcheck::qpdfCheckClean(file, &report)) << report;
            const pdfcheck::RunResult result = pdfcheck::run({"pdftotext", file, "-"});
            EXPECT_EQ(result.exit_code, 0) << result.output;
            std::istringstream text(result.output);
            for (std::string page; std::getline(text, page, '\f');) {
                std::istringstream words(page);
                std::string joined;
                for (std::string word; words >> word;)
                    joined += (joined.empty() ? "" : " ") + word;
                if (!joined.empty())
                    pages.push_back(joined);
            }
        }
        return pages;
    }
};

std::string withReporting(const std::string& reporting)
{
    std::string ini = ScratchDirectory::read(kJob + "psp.ini");
    ini.replace(ini.find("CANCELONERROR 0"), 15, reporting);
    return ini;
}

TEST(PostalServiceProvidersRun, FittingLettersLeaveInZipOrderNumberedTheOtherKeepsItsError)
{
    ProviderLettersJob job;
    const auto [code, message] = job.runJob();
    EXPECT_EQ(code, 0) << message << job.read("run.log");
    // The smaller product comes first in the search; the three letters share its shipping id and
    // its print file (their process name is their shipping id's); the fourth goes to the final pass.
    EXPECT_EQ(job.pages(), (std::vector<std::string>{
                               "01067 BRIEF20 1 1",
                               "10115 BRIEF20 1 2",
                               "12099 BRIEF20 1 3",
                               "20095 PSP Error: Unable to find a valide product for the letter",
                           }))
        << job.read("run.log");
    EXPECT_EQ(occurrences(job.read("run.log"), "PSP Error: Unable to find a valide product for the letter"),
              1)
        << job.read("run.log");
    EXPECT_EQ(job.read("run.log").find("product search for letter"), std::string::npos) << "no trace";
}

TEST(PostalServiceProvidersRun, CancelOnErrorEndsTheRunAtTheLetterWithoutProduct)
{
    ProviderLettersJob job(withReporting("CANCELONERROR 1"));
    const auto [code, message] = job.runJob();
    EXPECT_EQ(code, -861) << job.read("run.log");
    EXPECT_EQ(message, "PSP Error: Unable to find a valide product for the letter");
}

TEST(PostalServiceProvidersRun, TheDebugOptionTracesTheProductSearch)
{
    ProviderLettersJob job;
    const auto [code, message] = job.runJob({"-DBP"});
    EXPECT_EQ(code, 0) << message << job.read("run.log");
    const std::string log = job.read("run.log");
    EXPECT_NE(log.find("PSP 'CITYPOST' product search for letter:"), std::string::npos) << log;
    EXPECT_NE(log.find("Product 'BRIEF/BRIEF20' fits with envelope 'DINLANGPLUS'"), std::string::npos) << log;
    EXPECT_NE(log.find("ZIP code does not fit"), std::string::npos) << log;
}

TEST(PostalServiceProvidersRun, AMissingOrBrokenFileEndsTheRun)
{
    ProviderLettersJob missing("");
    auto [code, message] = missing.runJob();
    EXPECT_EQ(code, -4);
    EXPECT_EQ(message, "error opening Postal Service INI file '" + missing.path("psp.ini") + "'");

    std::string broken = ScratchDirectory::read(kJob + "psp.ini");
    broken.replace(broken.find("PRODUCTS {"), 10, "PRODUCTS");
    ProviderLettersJob syntax(broken);
    std::tie(code, message) = syntax.runJob();
    EXPECT_EQ(code, -380);
    EXPECT_EQ(message,
              "unexpected key word 'PRODUCTS' in PostalServiceProvider object 'CITYPOST' at line 4 (" +
                  syntax.path("psp.ini") + ")");
}

} // namespace
