// Volume files through the built program: the job of tests/e2e/jobs/volume-files prints two letters
// with -VOL. The response file lists the print file and the ticket through their volume files
// only; every listed file exists, is well-formed for xmllint and links a file that exists. The print
// file's XMP, read by pdfinfo, holds the job description.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "core/CommandOutput.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/volume-files/";

class VolumeFilesJob : public E2EJob
{
  public:
    VolumeFilesJob()
    {
        for (const char* file : {"brevantis.ini", "job.tci"})
            write(file, ScratchDirectory::read(kJob + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(kJob + "input.txt"));
    }

    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }
};

std::vector<std::string> matches(const std::string& text, const std::regex& pattern)
{
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.push_back((*it)[1].str());
    return found;
}

} // namespace

TEST(VolumeFilesRun, TheResponseListsVolumeFilesThatLinkExistingFiles)
{
    VolumeFilesJob job;
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    const std::string response = job.read("brevantis.response");
    const std::vector<std::string> listed =
        matches(response, std::regex("<file href=\"([^\"]+)\" type=\"application/vol\""));
    ASSERT_EQ(listed.size(), 2u) << "the print file and the ticket\n" << response;
    EXPECT_EQ(matches(response, std::regex("<file href=\"([^\"]+)\" type=\"application/")), listed)
        << "only volume files are listed\n"
        << response;
    bool printFile = false;
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(job.exists(name)) << response;
        const test_support::CommandResult lint =
            test_support::runCommand({"xmllint", "--noout", job.path(name)}, true);
        EXPECT_EQ(lint.status, 0) << lint.output;
        const std::string volume = job.read(name);
        const std::vector<std::string> links = matches(volume, std::regex("<FileLink>([^<]+)</FileLink>"));
        ASSERT_EQ(links.size(), 1u) << volume;
        EXPECT_TRUE(std::filesystem::exists(links[0])) << links[0];
        if (links[0].ends_with(".pdf")) {
            printFile = true;
            EXPECT_NE(volume.find("<variable name=\"JZ_No_Docs\">"), std::string::npos) << volume;
            EXPECT_NE(volume.find("<variable name=\"JZ_Envelope1_NO\">"), std::string::npos) << volume;
            // The print file carries the same job description in its XMP.
            const std::string xmp = test_support::commandOutput({"pdfinfo", "-meta", links[0]});
            EXPECT_NE(xmp.find("<kvJob:No_Docs>2</kvJob:No_Docs>"), std::string::npos) << xmp;
        }
    }
    EXPECT_TRUE(printFile) << response;
}
