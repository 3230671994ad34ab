// Joined letters through the built program: the job of tests/e2e/jobs/joined-letters gives two of
// its three letters one join key. The print file holds two documents: the two letters of the key as
// one, their pages together in input order and both attached files kept, and the third letter alone.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "core/CommandOutput.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/joined-letters/";

// The folder gets only the ini, the TCI file and what input.txt generates; the arguments file
// stays in the source folder and is read from there by runJob.
class JoinedLettersJob : public E2EJob
{
  public:
    JoinedLettersJob()
    {
        for (const char* file : {"brevantis.ini", "job.tci"})
            write(file, ScratchDirectory::read(kJob + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(kJob + "input.txt"));
    }

    // Each line is passed as one argument, so blanks inside a line do not split it; empty lines
    // are dropped.
    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }

    // Returns full paths, leaving out in.pdf, which is input. The size test comes first because
    // for a name under four characters size() - 4 would wrap around and substr would throw.
    std::vector<std::string> printFiles() const
    {
        std::vector<std::string> printed;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.size() > 4 && file.substr(file.size() - 4) == ".pdf" && file != "in.pdf")
                printed.push_back(path(file));
        return printed;
    }
};

// Takes the first "Letter " of a line and eight characters from there, seven plus one digit:
// "Letter 2" comes back whole, "Letter 12" would come back as "Letter 1". Searching inside the
// line also finds a title that follows a page break character.
std::vector<std::string> lettersInPageOrder(const std::string& text)
{
    std::vector<std::string> letters;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("Letter ");
        if (at != std::string::npos)
            letters.push_back(line.substr(at, 8));
    }
    return letters;
}

} // namespace

TEST(JoinedLettersRun, TwoLettersOfOneKeyTravelAsOneDocumentWithBothAttachments)
{
    JoinedLettersJob job;
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("jetform.rsp") << job.read("run.log");
    const std::vector<std::string> printed = job.printFiles();
    // Has to stop the test on failure, since printed[0] is used from here on.
    ASSERT_EQ(printed.size(), 1u) << job.read("run.log");

    const std::string text = test_support::commandOutput({"pdftotext", "-layout", printed[0], "-"});
    EXPECT_EQ(lettersInPageOrder(text), (std::vector<std::string>{"Letter 1", "Letter 2", "Letter 3"}))
        << text;

    const std::vector<std::string> log = job.logLines("run.log");
    // std::find compares whole lines, so the wording must match the log exactly, "form" included,
    // with the full path from printFiles.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "file '" + printed[0] + "' was generated with 3 pages form 2 documents"),
              log.end())
        << job.read("run.log");

    const std::string attached = test_support::commandOutput({"pdfdetach", "-list", printed[0]});
    for (const char* name : {"invoice-1.xml", "invoice-2.xml", "invoice-3.xml"})
        EXPECT_NE(attached.find(name), std::string::npos) << name << "\n" << attached;
    // The names alone would still be found if a file were attached twice; the count notices that.
    EXPECT_NE(attached.find("3 embedded files"), std::string::npos) << attached;
}
