// How runs end as a job system sees them: the process status of a failed run is the code its
// response file gives (never a signal), a failed run leaves nothing half-made behind, input that
// is no regular file ends the run, and the sample command of the README works as it is typed
// there.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "InputJob.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kExamples = std::string(BREVANTIS_SOURCE_DIR) + "/examples/";

// What a run may add to its folder whatever its end: the response file, the log, the job counter
// with its lock and, for a document no DOCREC rule recognises, the dump kept for its analysis.
const std::set<std::string> kRunRecords = {"brevantis.response", "run.log", "tNummer.ini", "tNummer.ini.lock",
                                           "document_dump.ext"};

// Entries of a job's folder that were not there before and are none of the run's records.
std::vector<std::string> leftOverIn(const E2EJob& job, const std::vector<std::string>& before)
{
    const std::set<std::string> had(before.begin(), before.end());
    std::vector<std::string> left;
    for (const std::string& entry : ScratchDirectory::entriesOf(job.path()))
        if (!had.contains(entry) && !kRunRecords.contains(entry))
            left.push_back(entry);
    return left;
}

// The bundled sample job copied into a folder of its own, with TCI files that fail in their ways
// once the first document is in the print file.
class SampleJob : public E2EJob
{
  public:
    SampleJob()
    {
        for (const char* file :
             {"brevantis.ini", "letterhead.pdf", "sample-design.xdp", "sample-job.pdf", "sample-job.tci"})
            write(file, ScratchDirectory::read(kExamples + file));
        const std::string tci = read("sample-job.tci");
        write("unrecognised.tci", replaced(tci, "'Brief'", "'Postkarte'"));
        write("without-docdef.tci", replaced(tci, "DOCDEF LETTER {\n  WORKLIST PRINTED\n}\n", ""));
        write("unrecognised-without-pdf-design.tci", replaced(replaced(tci, "'Brief'", "'Postkarte'"),
                                                              "      DESIGNS NULL,letterhead.pdf|1-\n", ""));
        write("without-docdef-and-pdf-design.tci",
              replaced(replaced(tci, "DOCDEF LETTER {\n  WORKLIST PRINTED\n}\n", ""),
                       "      DESIGNS NULL,letterhead.pdf|1-\n", ""));
    }

    static std::string replaced(const std::string& text, const std::string& what, const std::string& by)
    {
        const std::size_t at = text.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        return at == std::string::npos ? text : text.substr(0, at) + by + text.substr(at + what.size());
    }

    // The return code of the XML response file; 1 when it has none.
    int responseCode() const
    {
        static const std::regex code("returnCode=\"(-?[0-9]+)\"");
        const std::string response = read("brevantis.response");
        std::smatch match;
        return std::regex_search(response, match, code) ? std::stoi(match[1]) : 1;
    }

    std::vector<std::string> leftOver(const std::vector<std::string>& before) const
    {
        return leftOverIn(*this, before);
    }
};

// The process status of a failed run is its response file's code, whatever the run had begun
// (a print file with or without a PDF design in it, a ticket), and it leaves no print file, name
// reservation or raw ticket behind.
TEST(RunEnd, AFailedRunEndsWithItsOwnCodeAndLeavesNothingHalfMade)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"-XTF", "MJ", "-VOL", "sample-job.pdf", "unrecognised.tci"},
         -24,
         "document recognition for document"},
        {{"-XTF", "MJ", "sample-job.pdf", "unrecognised.tci"}, -24, "document recognition for document"},
        {{"sample-job.pdf", "unrecognised.tci"}, -24, "document recognition for document"},
        {{"-XTF", "MJ", "sample-job.pdf", "unrecognised-without-pdf-design.tci"},
         -24,
         "document recognition for document"},
        {{"-XTF", "MJ", "sample-job.pdf", "without-docdef.tci"}, -24, "recognized doc &apos;LETTER&apos;"},
        {{"-XTF", "MJ", "sample-job.pdf", "without-docdef-and-pdf-design.tci"},
         -24,
         "recognized doc &apos;LETTER&apos;"},
    };
    for (const Case& c : cases) {
        SampleJob job;
        std::string call;
        for (const std::string& argument : c.arguments)
            call += " " + argument;
        SCOPED_TRACE(call);
        const std::vector<std::string> before = ScratchDirectory::entriesOf(job.path());
        std::vector<std::string> arguments = {"-ALL", "run.log", "-RSP", "XML"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramEnd end = job.run(arguments);

        EXPECT_EQ(end.code, c.code) << end.output << job.read("run.log");
        EXPECT_EQ(job.responseCode(), c.code);
        EXPECT_NE(job.read("brevantis.response").find(c.message), std::string::npos)
            << job.read("brevantis.response");
        // The case must have begun the print file before it failed.
        EXPECT_NE(job.read("run.log").find("generated to 'sample-job_C1_Q"), std::string::npos)
            << job.read("run.log");
        EXPECT_EQ(job.leftOver(before), std::vector<std::string>{});
    }
}

// A print file that the PDF kit cannot create ends the run as every failure does: its code -9000 and
// message in the log and the response file, the lines the log held written, and no name
// reservation, raw ticket or spool file left. The kit writes the first pass of a linearised file
// into the temporary folder, here a plain file, which stops root as well.
TEST(RunEnd, APrintFileThePdfKitCannotCreateEndsTheRunWithItsCode)
{
    input_jobs::InputJob job("passthrough");
    job.write("brevantis.ini", "JOBID {\n  FROM 1\n}\n"
                               "PDF {\n  PROFILES {\n    LINEAR {\n      LINEARIZE 1\n    }\n  }\n}\n");
    job.write("job.tci", SampleJob::replaced(job.read("job.tci"), "  CENTRAL 1\n",
                                             "  PDFPROFILE LINEAR\n  CENTRAL 1\n"));
    job.write("not-a-folder", "");
    const std::vector<std::string> before = ScratchDirectory::entriesOf(job.path());

    const ProgramEnd end = job.run(
        {"-ALL", "run.log", "-RSP", "XML", "-XTF", "MJ", "-ATP", "not-a-folder", "in.pdf", "job.tci"});

    EXPECT_EQ(end.code, static_cast<signed char>(-9000 & 0xFF)) << end.output << job.read("run.log");
    const std::string response = job.read("brevantis.response");
    EXPECT_EQ(input_jobs::xmllintProblems(job.path("brevantis.response")), "");
    EXPECT_NE(
        response.find("<result returnCode=\"-9000\" priority=\"fatal\" locale=\"en_US\">error creating PDF "
                      "file &apos;" +
                      job.path("in_C1_Q")),
        std::string::npos)
        << response;
    const std::vector<std::string> log = job.logLines("run.log");
    ASSERT_GE(log.size(), 2u) << job.read("run.log");
    EXPECT_NE(std::find(log.begin(), log.end(), "processing input file 'in.pdf' as PDF"), log.end());
    EXPECT_TRUE(log[log.size() - 2].starts_with("error creating PDF file '" + job.path("in_C1_Q")))
        << log[log.size() - 2];
    EXPECT_EQ(log.back(), "operation canceled, an error has occurred");
    EXPECT_EQ(leftOverIn(job, before), std::vector<std::string>{});
}

// A folder, a device or a pipe given as the input file cannot be read as one: the run ends -4 as
// for an input file that cannot be opened (a pipe without a writer would otherwise hold the run).
TEST(RunEnd, InputThatIsNoRegularFileEndsTheRun)
{
    SampleJob job;
    std::filesystem::create_directory(job.path("input.pdf"));
    ASSERT_EQ(::mkfifo(job.path("pipe.pdf").c_str(), 0600), 0);
    for (const std::string input : {"input.pdf", "/dev/null", "pipe.pdf"}) {
        SCOPED_TRACE(input);
        const ProgramEnd end = job.run({"-RSP", "XML", input, "sample-job.tci"});
        EXPECT_EQ(end.code, -4);
        EXPECT_EQ(job.responseCode(), -4);
        EXPECT_EQ(end.output, "error opening input file '" + input + "'\n");
    }
}

// The sample command of the README, as a user types it in the repository's root after building:
// the lines of the README's indented block that runs build/brevantis, given to the shell in a
// copy of the repository that holds the examples and the built program where the README has it.
TEST(RunEnd, TheReadmeSampleCommandWorksAsTyped)
{
    const std::string readme = ScratchDirectory::read(std::string(BREVANTIS_SOURCE_DIR) + "/README.md");
    std::string command;
    std::string block;
    std::size_t start = 0;
    for (std::size_t end; command.empty() && (end = readme.find('\n', start)) != std::string::npos;
         start = end + 1) {
        const std::string line = readme.substr(start, end - start);
        if (line.starts_with("    ")) {
            block += line.substr(4) + "\n";
            continue;
        }
        if (block.find("build/brevantis -AWP") != std::string::npos)
            command = block;
        block.clear();
    }
    ASSERT_FALSE(command.empty()) << "the README shows no sample command";

    E2EJob repository;
    std::filesystem::create_directories(repository.path("examples"));
    std::filesystem::create_directories(repository.path("build"));
    for (const std::string& file : ScratchDirectory::entriesOf(kExamples))
        repository.write("examples/" + file, ScratchDirectory::read(kExamples + file));
    std::filesystem::create_symlink(BREVANTIS_BINARY, repository.path("build/brevantis"));
    const std::vector<std::string> examples = ScratchDirectory::entriesOf(repository.path("examples"));

    const WrittenXmlCheck written = repository.writtenXmlCheck();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(repository.path().c_str()) != 0 || std::freopen("/dev/null", "w", stdout) == nullptr)
            ::_exit(126);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string run = repository.path("build/sample-run/");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << command << ScratchDirectory::read(run + "brevantis.log");
    written.expectWellFormed();

    const std::string response = ScratchDirectory::read(run + "brevantis.response");
    EXPECT_NE(response.find("returnCode=\"0\""), std::string::npos) << response;
    std::vector<std::string> printFiles;
    for (const std::string& entry : ScratchDirectory::entriesOf(run))
        if (entry.starts_with("sample-job_C1_Q") && entry.ends_with(".pdf"))
            printFiles.push_back(entry);
    ASSERT_EQ(printFiles.size(), 1u);
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(run + printFiles[0], &report)) << report;
    EXPECT_NE(pdfcheck::run({"pdftotext", run + printFiles[0], "-"}).output.find("Seite 1 von"),
              std::string::npos);
    EXPECT_EQ(ScratchDirectory::entriesOf(repository.path("examples")), examples)
        << "the run writes nothing into examples/";
}

} // namespace
