// Reference files through the built program: the job of tests/e2e/jobs/reference-files prints two
// letters with -VOL and OUTFILEDOCREFFIELDS. The doc-ref file holds a header and one line per letter
// and is listed only through its link file, which xmllint accepts and which names the existing file.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "core/CommandOutput.h"

namespace {

// Runs one prepared job and follows its output from file to file. The fixture fills a scratch
// folder and runs the program with the stored arguments; the test then takes names from the
// response, opens the link file found there and reads the doc-ref file that the link names. Each
// step needs the one before it, so the checks whose result is used next are ASSERTs.
const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/reference-files/";

class ReferenceFilesJob : public E2EJob
{
  public:
    ReferenceFilesJob()
    {
        for (const char* file : {"brevantis.ini", "job.tci"})
            write(file, ScratchDirectory::read(kJob + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(kJob + "input.txt"));
    }

    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        // Each line is one argument, so an argument may hold spaces; blank lines are dropped, so
        // an empty argument cannot be given.
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }
};

// Returns capture group 1 of each match in text order, so the pattern needs a group; no match
// gives an empty vector.
std::vector<std::string> matches(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

} // namespace

TEST(ReferenceFilesRun, TheDocRefFileIsListedThroughItsLinkFileOnly)
{
    ReferenceFilesJob job;
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    const std::string response = job.read("brevantis.response");
    const std::vector<std::string> hrefs = matches(response, std::regex("<file href=\"([^\"]+)\""));
    for (const std::string& name : hrefs)
        EXPECT_TRUE(job.exists(name)) << name << "\n" << response;
    // The closing quote ties the check to the end of a name: "x.docref" would fail it,
    // "x_docref.vol" does not.
    EXPECT_EQ(response.find(".docref\""), std::string::npos) << response;
    const std::vector<std::string> links = matches(response, std::regex("<file href=\"([^\"]+_docref\\.vol)\""));
    ASSERT_EQ(links.size(), 1u) << response;

    const test_support::CommandResult lint = test_support::runCommand({"xmllint", "--noout", job.path(links[0])}, true);
    EXPECT_EQ(lint.status, 0) << lint.output;
    const std::string volume = job.read(links[0]);
    EXPECT_NE(volume.find("<value>DOCREF</value>"), std::string::npos) << volume;
    const std::vector<std::string> targets = matches(volume, std::regex("<FileLink>([^<]+)</FileLink>"));
    ASSERT_EQ(targets.size(), 1u) << volume;
    // The target is opened as written, not joined to the job's folder as links[0] is.
    ASSERT_TRUE(std::filesystem::exists(targets[0])) << targets[0];
    EXPECT_EQ(ScratchDirectory::read(targets[0]), "KIND;DOC;PAGE\n'L';L-1;1\n'L';L-2;2\n");
}
