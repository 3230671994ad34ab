// How the built program ends before it reads any input: the command line, help, the version, the
// log channel and the working path.
#include <string>

#include "E2EJob.h"

namespace {

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ProgramStart, TheCommandLineIsChecked)
{
    E2EJob job;
    const ProgramEnd none = job.run({});
    EXPECT_EQ(none.code, -1);
    EXPECT_EQ(none.output.rfind("Brevantis - prepares PDF and TIFF documents", 0), 0u) << none.output;
    EXPECT_TRUE(
        endsWith(none.output, "  -ied FILENAME       file name of entgelt.db\n\nno arguments given\n"))
        << none.output;

    const ProgramEnd three = job.run({"-RSP", "JETFORM", "a", "b", "c"});
    EXPECT_EQ(three.code, -2);
    EXPECT_EQ(job.read("jetform.rsp"),
              "-2\nerror in calling conventions: brevantis [Options] InputFile TCIFile");

    const ProgramEnd unknown = job.run({"-RSP", "JETFORM", "-HELP"});
    EXPECT_EQ(unknown.code, -1);
    EXPECT_EQ(job.read("jetform.rsp"), "-1\nunknown command line option '-HELP'");

    // Help with a valid command line: usage, then the end with 0 and an empty message.
    const ProgramEnd help = job.run({"-LAN", "GER", "-RSP", "JETFORM", "-?", "in.pdf"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.output.find(" Optionen:\n"), std::string::npos);
    EXPECT_EQ(job.read("jetform.rsp"), "0\n");
}

TEST(ProgramStart, VersionMessageAndResponseFile)
{
    E2EJob job;
    const ProgramEnd version = job.run({"-RSP", "JETFORM", "-V", "-XYZ"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.output, "Brevantis version 6.0.1000, Build:Release, Compiler:x64\n");
    EXPECT_EQ(job.read("jetform.rsp"), "0\nBrevantis version 6.0.1000, Build:Release, Compiler:x64");
    // Help before the version: the version ends the run before any usage text.
    EXPECT_EQ(job.run({"-H", "-V"}).output, "Brevantis version 6.0.1000, Build:Release, Compiler:x64\n");
}

TEST(ProgramStart, ChannelAndWorkingPathFailures)
{
    E2EJob job;
    const ProgramEnd log = job.run({"-RSP", "JETFORM", "-ALL", "no/such/folder/run.log", "in.pdf"});
    EXPECT_EQ(log.code, -1);
    EXPECT_EQ(job.read("jetform.rsp"), "-1\nError opening log file 'no/such/folder/run.log'");

    // Without its working folder the run has no response file: standard output has its answer, and
    // the folder it was started from keeps what stands there.
    const ProgramEnd awp = job.run({"-RSP", "JETFORM", "-AWP", "missing", "in.pdf"});
    EXPECT_EQ(awp.code, -4);
    EXPECT_EQ(job.read("jetform.rsp"), "-1\nError opening log file 'no/such/folder/run.log'");
    EXPECT_NE(awp.output.find("-4error changing to working path 'missing/'"), std::string::npos) << awp.output;

    // Nor does a log named from that folder, wherever "-ALL" stands, nor "-V", which ends as "-H" does.
    job.write("run.log", "10:00:00 another job: done\n");
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-ALL", "run.log", "-RSP", "JETFORM", "-AWP", "missing", "in.pdf"},
          std::vector<std::string>{"-RSP", "JETFORM", "-V", "-AWP", "missing"},
          std::vector<std::string>{"-V", "-AWP", "missing", "-RSP", "XML"},
          std::vector<std::string>{"-H", "-AWP", "missing", "-RSP", "XML"}}) {
        SCOPED_TRACE(options[0] + " " + options[1]);
        const ProgramEnd end = job.run(options);
        EXPECT_EQ(end.code, -4) << end.output;
        EXPECT_NE(end.output.find("-4error changing to working path 'missing/'"), std::string::npos)
            << end.output;
        EXPECT_EQ(end.output.find("cannot be written"), std::string::npos) << end.output;
        EXPECT_EQ(job.read("run.log"), "10:00:00 another job: done\n");
        EXPECT_EQ(job.read("jetform.rsp"), "-1\nError opening log file 'no/such/folder/run.log'");
        EXPECT_FALSE(job.exists("brevantis.response"));
    }
}

} // namespace
