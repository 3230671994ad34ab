// Runs that read their configuration and reach the input: what they log, which exit code they end
// with, and the response file they leave, byte for byte.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"

namespace {

// The process's exit status keeps the low byte of the code; the response file has it whole.
constexpr int kIpdfExit = static_cast<signed char>(-27001 & 0xFF);

// A job folder with the smallest configuration a run reads.
class ConfiguredJob : public E2EJob
{
  public:
    ConfiguredJob()
    {
        write("brevantis.ini", "JOBID {\n  FROM 1\n}\n");
        write("brevantis.tci", "COMMONSETTINGS {\n}\n");
    }
};

std::string examples(const std::string& name)
{
    return std::string(BREVANTIS_SOURCE_DIR) + "/examples/" + name;
}

TEST(InputRun, AnEmptyInputCompletesTheJobWithoutDocuments)
{
    ConfiguredJob job;
    job.write("e.pdf", "");
    const ProgramEnd end = job.run({"-ALL", "run.log", "-RSP", "XML", "e.pdf"});
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(end.output, "");
    const std::vector<std::string> expected = {
        "Brevantis version 6.0.1000 - Korvo 3.9",
        "brevantis -ALL run.log -RSP XML e.pdf",
        "today is <date>",
        "loading APPLICATION INI file '" + job.path("brevantis.ini") + "'",
        "loading TCI file '" + job.path("brevantis.tci") + "'",
        "first line of input file 'e.pdf' is empty",
        "no documents processed",
        "elapsed time: <n>",
    };
    EXPECT_EQ(job.logLines("run.log"), expected);
    EXPECT_EQ(job.maskedResponse("brevantis.response"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<response xmlns=\"http://www.brevantis.de/kvKorvo/response/1.0/\">\n"
              " <files/>\n"
              " <variables>\n"
              "  <variable name=\"PROGRAM\">Brevantis</variable>\n"
              "  <variable name=\"VERSION\">6.0.1000</variable>\n"
              "  <variable name=\"ELAPSEDTIME\">*</variable>\n"
              " </variables>\n"
              " <logFiles>\n"
              "  <file href=\"run.log\" type=\"text\"/>\n"
              " </logFiles>\n"
              " <result returnCode=\"0\" priority=\"error\" locale=\"en_US\">ok</result>\n"
              "</response>\n");
}

TEST(InputRun, StandardOutputCarriesTheLogAndSecretsStayOut)
{
    ConfiguredJob job;
    job.write("e.pdf", "");
    const ProgramEnd end = job.run({"-ALL", "OUT", "-ADV", "db_password=geheim", "e.pdf"});
    EXPECT_EQ(end.code, 0);
    const std::size_t empty = end.output.find("first line of input file 'e.pdf' is empty\n");
    ASSERT_NE(empty, std::string::npos) << end.output;
    EXPECT_NE(end.output.find("no documents processed\n", empty), std::string::npos) << end.output;
    EXPECT_NE(end.output.find("-ADV db_password=***"), std::string::npos);
    EXPECT_EQ(end.output.find("geheim"), std::string::npos);

    // The statistics lines are of a kind this mask leaves out; the TCI line is in.
    const ProgramEnd masked = job.run({"-ALL", "OUT", "-LMT", "TCI", "e.pdf"});
    EXPECT_EQ(masked.code, 0);
    EXPECT_EQ(masked.output.find("no documents processed"), std::string::npos);
    EXPECT_NE(masked.output.find("loading TCI file"), std::string::npos);
}

TEST(InputRun, InputsThatEndTheRun)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int code;
        std::string response;
        const char* why;
    };
    ConfiguredJob job;
    job.write("ps.pdf", "%!PS-Adobe-3.0\n%%Pages: 1\n");
    job.write("in.pdf", "%PDF-1.7\n");
    pagestream::writePdf(job.path("plain.pdf"), {{}});
    const Case cases[] = {
        {{"ps.pdf"}, -4, "-4\nthe input file has an unknown format", "PostScript"},
        {{"missing.pdf"}, -4, "-4\nerror opening input file 'missing.pdf'", "no such input"},
        {{"plain.pdf"},
         kIpdfExit,
         "-27001\nthere is no IPDFDoc in IPDFRecognition for Input Page '1'",
         "a PDF whose pages start no document and no IPDF recognition"},
        {{"in.pdf", "none.tci"}, -4, "-4\nerror opening TCI file 'none.tci'", "no such TCI file"},
        {{"-IAP", "none.ini", "in.pdf"},
         -4,
         "-4\nerror opening APPLICATION INI file '" + job.path("none.ini") + "'",
         "no such application ini file"},
        {{"*.tif"}, 0, "0\nok", "a wild card that matches nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> arguments = {"-RSP", "JETFORM"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(job.run(arguments).code, c.code);
        EXPECT_EQ(job.read("jetform.rsp"), c.response);
    }
}

TEST(InputRun, StartingUpWithTheSampleFilesTakesLittleTime)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' own start-up dominates";
#endif
    // Processor time, not wall time: the machines tests run on are shared. On an oversubscribed
    // machine even processor time is inflated several times over (page faults and cache misses of
    // the dynamic loader), so the figure would say nothing about the program.
    double load = 0;
    if (getloadavg(&load, 1) == 1 && load > std::thread::hardware_concurrency() / 2.0)
        GTEST_SKIP() << "machine oversubscribed (load " << load << "): start-up time not measurable";
    constexpr long kStartUpBudgetMilliseconds = 50;
    constexpr int kRuns = 10;
    // The sample's configuration on an empty input: the run reads it all and ends at once.
    E2EJob job;
    job.write("brevantis.ini", ScratchDirectory::read(examples("brevantis.ini")));
    job.write("e.pdf", "");
    long fastest = kStartUpBudgetMilliseconds * 100;
    for (int i = 0; i < kRuns; ++i) {
        const ProgramEnd end =
            job.run({"-AFP", examples(""), "-RSP", "XML", "e.pdf", examples("sample-job.tci")});
        ASSERT_EQ(end.code, 0) << end.output;
        fastest = std::min(fastest, end.cpuMilliseconds);
    }
    EXPECT_LT(fastest, kStartUpBudgetMilliseconds);
}

} // namespace
