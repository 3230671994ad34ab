// The Calc functions on files, directories and programs, trace lines and the end of a run on
// demand.
#include <unistd.h>

#include "CalcDocumentTesting.h"
#include "core/DateTimeC.h"
#include "statements/CalcDocumentFunctions.h"
#include "statements/EstimatePCI.h"

using calc_test::CalcDocumentFixture;
using calc_test::RunEnd;

namespace {

// Runs the Calc functions on files, directories and programs against a real scratch directory, in
// which relative names are resolved. File and directory functions answer 1 or 0; evalLogged() also
// collects what was logged, and evalEnd() catches the end of a run with its code and message.
// Results are checked on the disk through exists() and content(), not through the functions under
// test. EstimatePCI and the list of known trace files are shared between tests, so the fixture
// puts them back.
class CalcFileFunctionsTest : public CalcDocumentFixture
{
  protected:
    // A trace file remembered from an earlier test would not be registered again, and the file
    // counts below would be wrong.
    CalcFileFunctionsTest() { resetKnownTraceFiles(); }
    ~CalcFileFunctionsTest() override
    {
        // Left at 1, this would make PROGRAM end the run in the tests that follow.
        EstimatePCI = 0;
        resetKnownTraceFiles();
    }

    bool exists(std::string const& name) const { return std::filesystem::exists(scratch.path(name)); }
};

TEST_F(CalcFileFunctionsTest, FilesAreTestedCopiedMovedAndDeleted)
{
    scratch.write("a.txt", "abc");
    EXPECT_EQ(eval(u"FILEEXISTS(' a.txt ')"), u"1");
    EXPECT_EQ(eval(u"FILEEXISTS('b.txt')"), u"0");
    // An empty name and a missing argument are both answered with 0 instead of ending the run.
    EXPECT_EQ(eval(u"FILEEXISTS('')"), u"0");
    EXPECT_EQ(eval(u"FILEEXISTS()"), u"0");

    EXPECT_EQ(eval(u"FILECOPY('a.txt', ' b.txt ')"), u"1");
    EXPECT_EQ(content(scratch.path("b.txt")), "abc");
    EXPECT_EQ(eval(u"FILECOPY('a.txt', '')"), u"0");
    EXPECT_EQ(eval(u"FILECOPY('a.txt')"), u"0");
    EXPECT_EQ(eval(u"FILECOPY('none.txt', 'c.txt')"), u"0");
    // A name with shell characters is only a name.
    EXPECT_EQ(eval(u"FILECOPY('a.txt', 'c.txt;touch d.txt')"), u"1");
    EXPECT_TRUE(exists("c.txt;touch d.txt"));
    // d.txt would exist if the part after the semicolon had been run as a command.
    EXPECT_FALSE(exists("d.txt"));

    EXPECT_EQ(eval(u"FILEMOVE('b.txt', 'm.txt')"), u"1");
    EXPECT_FALSE(exists("b.txt"));
    EXPECT_EQ(content(scratch.path("m.txt")), "abc");
    EXPECT_EQ(eval(u"FILEMOVE('', 'm.txt')"), u"0");

    // The answer tells whether the file is gone afterwards, not whether this call removed it, so
    // deleting it twice gives 1 both times. An empty name gives 0.
    EXPECT_EQ(eval(u"FILEDELETE('m.txt')"), u"1");
    EXPECT_FALSE(exists("m.txt"));
    EXPECT_EQ(eval(u"FILEDELETE('m.txt')"), u"1"); // gone already
    EXPECT_EQ(eval(u"FILEDELETE('')"), u"0");
}

TEST_F(CalcFileFunctionsTest, DirectoriesAreCreatedAndRemovedOneLevelAtATime)
{
    EXPECT_EQ(eval(u"DIRECTORYCREATE('d')"), u"1");
    EXPECT_TRUE(std::filesystem::is_directory(scratch.path("d")));
    // d does exist here, but FILEEXISTS does not count a directory name as a file.
    EXPECT_EQ(eval(u"FILEEXISTS('d/')"), u"0");
    // x is missing, and missing parents are not created along the way.
    EXPECT_EQ(eval(u"DIRECTORYCREATE('x/y')"), u"0");
    // The file makes the directory non-empty, so DIRECTORYDELETE has to refuse rather than remove
    // the content with it. Once the file is gone, the same call succeeds.
    scratch.write("d/f", "x");
    EXPECT_EQ(eval(u"DIRECTORYDELETE('d')"), u"0");
    std::filesystem::remove(scratch.path("d/f"));
    EXPECT_EQ(eval(u"DIRECTORYDELETE(' d ')"), u"1");
    EXPECT_EQ(eval(u"DIRECTORYCREATE('')"), u"0");
    EXPECT_EQ(eval(u"DIRECTORYDELETE()"), u"0");
}

// --- PROGRAM -------------------------------------------------------------------------------------------

TEST_F(CalcFileFunctionsTest, ProgramReturnsTheOutputAndLogsAFailure)
{
    std::string log;
    // Blanks around the command are dropped, but the output keeps its line end. A program that
    // succeeds logs nothing.
    EXPECT_EQ(evalLogged(u"PROGRAM(' echo hi ')", log), u"hi\n");
    EXPECT_EQ(log, "");

    EXPECT_EQ(evalLogged(u"PROGRAM('exit 3')", log), u"");
    EXPECT_NE(log.find("error executing program 'exit 3' - return value is '3'"), std::string::npos) << log;

    // What the program wrote before it failed is still returned; the exit status appears only in
    // the log.
    EXPECT_EQ(evalLogged(u"PROGRAM('echo out; exit 4')", log), u"out\n");
    EXPECT_NE(log.find("return value is '4'"), std::string::npos) << log;
    EXPECT_NE(log.find("out"), std::string::npos) << log;
    EXPECT_EQ(eval(u"PROGRAM()"), u"");
}

TEST_F(CalcFileFunctionsTest, ProgramRunsInsideTheDirectoryAndComesBack)
{
    std::filesystem::create_directory(scratch.path("sub"));
    scratch.write("sub/inside.txt", "");
    // The current directory belongs to the whole process. If PROGRAM did not return to it, every
    // later relative name would be looked up under sub.
    std::filesystem::path before = std::filesystem::current_path();
    EXPECT_EQ(eval(u"PROGRAM('ls', ' sub ')"), u"inside.txt\n");
    EXPECT_EQ(std::filesystem::current_path(), before);

    // A directory that cannot be entered runs nothing and is logged.
    std::string log;
    EXPECT_EQ(evalLogged(u"PROGRAM('echo hi', 'missing')", log), u"");
    EXPECT_NE(log.find("error executing program 'echo hi' in directory 'missing'"), std::string::npos) << log;
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(CalcFileFunctionsTest, ProgramIsRefusedUnderPciRegulations)
{
    EstimatePCI = 1;
    RunEnd end = evalEnd(u"PROGRAM('touch ran.txt')");
    // The run ends before the command is started, which the missing ran.txt confirms.
    EXPECT_EQ(end.code, -2134);
    EXPECT_EQ(end.message, "in PCI mode, the requested Calc command 'PROGRAM' can not be executed");
    EXPECT_FALSE(exists("ran.txt"));
}

// --- TRACE and EXIT ------------------------------------------------------------------------------------

TEST_F(CalcFileFunctionsTest, TraceFilesOfTheOutputPathAreDatedAndRegisteredOnce)
{
    std::filesystem::create_directory(scratch.path("out"));
    runSettings().outputPath = StringC::fromUtf8String(scratch.path("out/"));
    // The expected name is made from the same date pattern that the TRACE calls receive, so the
    // test holds on any day.
    DateTimeC now;
    now.Now();
    std::string day = calc_test::narrow(now.GetAsString(StringC(u"trace_$YYYY$$MM$$DD$.log")));

    // The name and each text are stripped, the texts are joined and one line end is added: ' a '
    // and 'b' become the line ab. The second call appends to the same file.
    eval(u"TRACE(' trace_$YYYY$$MM$$DD$.log ', ' a ', 'b')");
    eval(u"TRACE('trace_$YYYY$$MM$$DD$.log', 'c')");
    EXPECT_EQ(content(scratch.path("out/" + day)), "ab\nc\n");
    // An assertion that stops the test, because the entry is accessed by index right below. Two
    // calls with one name must give a single entry.
    ASSERT_EQ(SysLog.statistic.files.count(), 1);
    // The file is registered under its bare name, without the output path.
    EXPECT_EQ(calc_test::narrow(SysLog.statistic.files[0].name), day);
    EXPECT_EQ(SysLog.statistic.files[0].type, u"text/plain");
    EXPECT_EQ(SysLog.statistic.files[0].kind, u'T');

    // Only the upper-case word means the log.
    eval(u"TRACE('log', 'x')");
    EXPECT_EQ(content(scratch.path("out/log")), "x\n");

    // A name with a directory is used as it is and not registered.
    eval(u"TRACE(CONCATS('" u"./" u"', 'here.log'), 'y')");
    EXPECT_EQ(content(scratch.path("here.log")), "y\n");
    // The two entries are the dated file and the one named log; here.log, written to the current
    // directory, added none.
    EXPECT_EQ(SysLog.statistic.files.count(), 2);

    // Without a text there is nothing to trace. In the next call the directories are missing, so
    // the file cannot be opened; the result is still empty and the run goes on.
    EXPECT_EQ(eval(u"TRACE('only')"), u"");
    EXPECT_EQ(eval(u"TRACE('out/x/y/z.log', 'unopenable')"), u"");
}

TEST_F(CalcFileFunctionsTest, TraceToTheLogAndToStandardOutput)
{
    std::string log;
    evalLogged(u"TRACE('LOG', 'x', 'y')", log);
    EXPECT_NE(log.find("xy"), std::string::npos) << log;
    // With the report level narrowed to GEN, a line traced to the log is filtered out.
    SysLog.setReportLevel(EventLogC::reportMaskOf(StringC(u"GEN")));
    evalLogged(u"TRACE('LOGFILE', 'hidden')", log);
    EXPECT_EQ(log.find("hidden"), std::string::npos) << log;

    SysLog.reset();
    ::testing::internal::CaptureStdout();
    // Each text is stripped before joining, so the blank between the two words is lost.
    eval(u"TRACE('STDOUT', ' to ', 'out ')");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "toout\n");
}

TEST_F(CalcFileFunctionsTest, ExitEndsTheRunWithTheJoinedTexts)
{
    RunEnd end = evalEnd(u"EXIT('Stop ', 'here')");
    // As in TRACE, the texts are stripped and then joined, which turns 'Stop ' and 'here' into
    // Stophere.
    EXPECT_EQ(end.code, -900);
    EXPECT_EQ(end.message, "Stophere");

    // The text is data: a placeholder of the log in it is text like any other.
    end = evalEnd(u"EXIT('100%1% done, %2%')");
    EXPECT_EQ(end.code, -900);
    EXPECT_EQ(end.message, "100%1% done, %2%");
}

} // namespace
