// File names beyond ASCII, with an umlaut or with a character outside the Basic Multilingual Plane,
// in the test's UTF-8 locale and in an empty environment (no LANG, no LC_CTYPE: the C locale, as
// cron and job systems start programs). The input opens, the print file, ticket and log are written
// under names made from it, the response file lists them, and a message on the console shows a
// name as it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;

// The job of tests/e2e/jobs/file-names: its inputs "Rechnungen_März.pdf" and "in😀.pdf".
constexpr const char* kJob = "file-names";

enum class Environment {
    Test,  // the test's own: LC_ALL=C.UTF-8
    Empty, // none at all
};

// Runs the program in the job's folder; standard output and standard error are kept.
ProgramEnd runIn(Environment environment, const E2EJob& job, const std::vector<std::string>& arguments)
{
    const std::string console = job.path().substr(0, job.path().size() - 1) + ".console";
    const WrittenXmlCheck written = job.writtenXmlCheck();
    const pid_t child = environment == Environment::Empty ? job.startWithEnvironment(arguments, {}, console)
                                                          : job.start(arguments, console);
    const int code = E2EJob::finish(child);
    ProgramEnd end{code, ScratchDirectory::read(console), 0};
    std::filesystem::remove(console);
    written.expectWellFormed();
    return end;
}

bool holds(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct NamedInput
{
    std::string base; // the input's name without ".pdf"
    std::string log;
    Environment environment;
    std::string page; // the text of its one page
    const char* why;
};

void PrintTo(const NamedInput& input, std::ostream* out)
{
    *out << input.why;
}

const NamedInput kInputs[] = {
    {"in😀", "run😀.log", Environment::Test, "Statement emoji", "OutsideTheBmp"},
    {"in😀", "run😀.log", Environment::Empty, "Statement emoji", "OutsideTheBmpWithoutLocale"},
    {"Rechnungen_März", "Protokoll_März.log", Environment::Empty, "Statement March", "UmlautWithoutLocale"},
    {"Rechnungen_März", "Protokoll_März.log", Environment::Test, "Statement March", "Umlaut"},
};

class FileNamesRun : public ::testing::TestWithParam<NamedInput>
{
};

TEST_P(FileNamesRun, InputOpensAndOutputsCarryItsName)
{
    const NamedInput& named = GetParam();
    InputJob job(kJob);
    const std::string input = named.base + ".pdf";
    const ProgramEnd end =
        runIn(named.environment, job, {"-ALL", named.log, "-RSP", "XML", "-XTF", "MJ", input, "job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job.read(named.log);

    const std::string print_file = named.base + "_C1_Q1.pdf";
    const std::string ticket = named.base + "_out_Q2.xtf";
    ASSERT_TRUE(job.exists(print_file)) << testing::PrintToString(ScratchDirectory::entriesOf(job.path()));
    EXPECT_EQ(pageTexts(job.path(print_file)), std::vector<std::string>{named.page});

    ASSERT_TRUE(job.exists(ticket));
    EXPECT_EQ(xmllintProblems(job.path(ticket)), "");
    EXPECT_TRUE(holds(job.read(ticket), "href=\"" + job.path(print_file) + "\"")) << job.read(ticket);

    const std::vector<std::string> log = job.logLines(named.log);
    EXPECT_NE(std::find(log.begin(), log.end(), "processing input file '" + input + "' as PDF"), log.end());
    const std::string generated = "generated to '" + print_file + "'";
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return holds(line, generated);
    })) << testing::PrintToString(log);

    const std::string response = job.read("brevantis.response");
    EXPECT_EQ(xmllintProblems(job.path("brevantis.response")), "");
    for (const std::string& part :
         {"<file href=\"" + print_file + "\"", "<file href=\"" + ticket + "\"",
          "<file href=\"" + named.log + "\" type=\"text\"/>", std::string("returnCode=\"0\"")})
        EXPECT_TRUE(holds(response, part)) << part << "\n" << response;
}

// Without a log file the run's last message goes to the console, and the response file holds it.
TEST_P(FileNamesRun, AMissingInputIsNamedAsGiven)
{
    const NamedInput& named = GetParam();
    InputJob job(kJob);
    const std::string missing = "fehlt_" + named.base + ".pdf";
    const ProgramEnd end = runIn(named.environment, job, {"-RSP", "XML", missing, "job.tci"});
    EXPECT_EQ(end.code, -4);
    const std::string message = "error opening input file '" + missing + "'";
    EXPECT_TRUE(holds(end.output, message)) << end.output;
    EXPECT_TRUE(holds(job.read("brevantis.response"), "error opening input file &apos;" + missing + "&apos;"))
        << job.read("brevantis.response");
}

INSTANTIATE_TEST_SUITE_P(Names, FileNamesRun, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.why); });

// Every folder named beyond ASCII as well, with no locale: the working folder, which holds the log
// and the response file; the output folder; the input taken by a wild card, which lists a folder.
TEST(FileNamesRunFolders, WorkingOutputAndWildcardFoldersWithoutLocale)
{
    InputJob job(kJob);
    const std::string working = "wörk😀";
    const std::string output = "Ausgabe_März😀";
    job.write(working + "/job.tci", job.read("job.tci"));
    job.write(working + "/brevantis.ini", job.read("brevantis.ini"));
    std::filesystem::create_directory(job.path(output));

    const ProgramEnd end = runIn(Environment::Empty, job,
                                 {"-AWP", working, "-AOP", job.path(output), "-ALL", "lög😀.log", "-RSP",
                                  "XML", "-XTF", "MJ", job.path("*.pdf"), "job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job.read(working + "/lög😀.log");

    const std::vector<std::string> log = job.logLines(working + "/lög😀.log");
    for (const char* input : {"Rechnungen_März.pdf", "in😀.pdf"}) {
        const std::string line = "processing input file '" + job.path(input) + "' as PDF";
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line << testing::PrintToString(log);
    }
    // The wild card's inputs share one print file, named for the run rather than for an input.
    EXPECT_EQ(ScratchDirectory::entriesOf(job.path(output)),
              (std::vector<std::string>{"mulitble_C1_Q1.pdf", "mulitble_out_Q2.xtf"}));
    EXPECT_EQ(pageTexts(job.path(output + "/mulitble_C1_Q1.pdf")),
              (std::vector<std::string>{"Statement March", "Statement emoji"}));
    const std::string response = job.read(working + "/brevantis.response");
    EXPECT_TRUE(holds(response, "<file href=\"lög😀.log\" type=\"text\"/>")) << response;
    EXPECT_TRUE(holds(response, "returnCode=\"0\"")) << response;
}

} // namespace
