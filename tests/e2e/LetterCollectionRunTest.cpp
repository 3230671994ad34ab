// The jobs tests/e2e/jobs/letter-collection and letter-consolidation: letters of several mandants
// franked at the end of the run through the built program, with a postage configuration and an
// accounting store of their own. Letters of mandants that share a letter collector are written as
// one collection under the process name "SA1", a mandant without collector is priced by the letter
// pass, and the letters a consolidator takes carry its window data. What each letter printed is read
// from the print file by pdftotext; the store is read back after the run.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class LetterBatchJob : public E2EJob
{
  public:
    explicit LetterBatchJob(const std::string& name, const std::string& from = "", const std::string& to = "")
        : source_(kJobs + name + "/")
    {
        for (const char* file : {"brevantis.ini", "job.tci", "letter.xdp", "entgelt.db"})
            write(file, ScratchDirectory::read(source_ + file));
        write("dpdv.ini", replaced(ScratchDirectory::read(source_ + "dpdv.ini"), from, to));
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    // The exit code and the last message of the JETFORM response file.
    std::pair<int, std::string> runJob() const
    {
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        run(words);
        const std::string text = read("jetform.rsp");
        const std::size_t lineFeed = text.find('\n');
        return {std::stoi(text.substr(0, lineFeed)),
                lineFeed == std::string::npos ? "" : text.substr(lineFeed + 1)};
    }

    // The text of every print file of the run, pages in order.
    std::string printedText() const
    {
        std::vector<std::string> files;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.ends_with(".pdf") && file != "in.pdf")
                files.push_back(path(file));
        std::sort(files.begin(), files.end());
        std::string text;
        for (const std::string& file : files) {
            const pdfcheck::RunResult result = pdfcheck::run({"pdftotext", "-layout", file, "-"});
            EXPECT_EQ(result.exit_code, 0) << result.output;
            text += result.output;
        }
        return text;
    }

  private:
    std::string source_;
};

// The printed lines that hold the text.
std::vector<std::string> linesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos)
            found.push_back(line.substr(line.find_first_not_of(' ')));
    return found;
}

TEST(LetterCollectionRun, CollectedLettersShareTheirCollectionAndTheOthersGoThroughTheLetterPass)
{
    LetterBatchJob job("letter-collection");
    auto [code, message] = job.runJob();
    ASSERT_EQ(code, 0) << message << job.read("run.log");
    // Every letter printed its window text: M1's two letters and M2's one in the collection, M3's
    // one through the letter pass.
    const std::string text = job.printedText();
    EXPECT_EQ(linesWith(text, "0,85EUR").size(), 4u) << text;
    // The collection's plans carry its process name and its number (as the plan's file id), one
    // per statement of M1 and M2; M3's plan carries neither.
    const std::string store = job.read("entgelt.db");
    EXPECT_EQ(linesWith(store, "UNIQUEPROCESSNAME SA1").size(), 2u) << store;
    EXPECT_EQ(linesWith(store, "SOFTWAREKONSOLIDIERERFILEID 1").size(), 2u) << store;
    EXPECT_EQ(linesWith(store, "UNIQUEPROCESSNAME").size(), 3u) << store;
    EXPECT_EQ(linesWith(store, "ANZAHLSENDUNGEN 2").size(), 1u) << store;
}

TEST(LetterCollectionRun, AMandantNamingAMissingCollectorEndsTheRun)
{
    LetterBatchJob job("letter-collection", "BRIEFPOSTSAMMLER S1 {", "BRIEFPOSTSAMMLER S2 {");
    auto [code, message] = job.runJob();
    EXPECT_EQ(code, -8012) << job.read("run.log");
    EXPECT_EQ(message, "DPDV-Fehler: Der BriefPostSammler 'S1' konnte nicht gefunden werden.");
}

TEST(LetterConsolidationRun, ConsolidatedLettersPrintTheConsolidatorsWindowData)
{
    LetterBatchJob job("letter-consolidation");
    auto [code, message] = job.runJob();
    ASSERT_EQ(code, 0) << message << job.read("run.log");
    // One delivery per routing region for a BZE consolidator: each of the three letters of M1 and M2
    // is the first consolidation shipment of its file, under the consolidator number 7; M3's letter
    // has no consolidator.
    const std::string text = job.printedText();
    EXPECT_EQ(linesWith(text, "*K7*N1*E").size(), 3u) << text;
    EXPECT_EQ(linesWith(text, "*K").size(), 3u) << text;
    EXPECT_EQ(linesWith(text, "*E1*S1*").size(), 3u) << text;
    // The software consolidator's process names "SK" and the file id name the print files.
    int consolidatedFiles = 0;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        consolidatedFiles += file.find("_PQSK") != std::string::npos && file.ends_with(".pdf");
    EXPECT_EQ(consolidatedFiles, 3);
}

} // namespace
