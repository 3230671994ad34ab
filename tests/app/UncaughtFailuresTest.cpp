// A failure thrown deep in a run that no step catches ends the run through the log: the process
// ends with the failure's code, the log and the response file hold its message. Each run goes in a
// child process, since it ends the process.
#include "app/UncaughtFailures.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

#include "AppTesting.h"
#include "app/BrevantisRun.h"
#include "core/EventLogExceptionC.h"
#include "kits/pdfkit/KitError.h"

namespace {

// What the page-stream reader of a run throws, chosen per case.
void (*throwFailure)() = nullptr;

void failingReader(StringC&)
{
    throwFailure();
}

// A throw from where no catch reaches: out of a function that promises not to throw.
void (*volatile throwInside)() = nullptr;
void promisesNotToThrow() noexcept
{
    throwInside();
}

struct Failure
{
    const char* what;
    void (*thrower)();
    int code;
    std::string message;
};

const Failure kFailures[] = {
    {"the program's own exception",
     [] {
         throw EventLogExceptionC(-9000, StringC(u"error creating PDF file '%1%'"),
                                  StringC(u"Fehler beim Anlegen des PDF-Files '%1%'"), StringC(u"deep.pdf"),
                                  StringC(), StringC(), StringC());
     },
     -9000, "error creating PDF file 'deep.pdf'"},
    {"out of memory", [] { throw std::bad_alloc(); }, kUnexpectedFailureExitCode,
     "unexpected internal failure: out of memory"},
    {"a library's exception", [] { throw std::length_error("vector::reserve"); }, kUnexpectedFailureExitCode,
     "unexpected internal failure: vector::reserve"},
    {"a PDF kit error", [] { throw pdfkit::KitError(2100, "Couldn't open the file"); }, -9001,
     "internal PDFLib error [2100] : Couldn't open the file"},
    {"an exception of no known type", [] { throw 42; }, kUnexpectedFailureExitCode,
     "unexpected internal failure: an exception of unknown kind"},
    {"a throw no catch can reach",
     [] {
         throwInside = [] { throw std::runtime_error("from a destructor"); };
         promisesNotToThrow();
     },
     kUnexpectedFailureExitCode, "unexpected internal failure: from a destructor"},
};

std::string xmlText(std::string text)
{
    for (std::size_t at = 0; (at = text.find('\'', at)) != std::string::npos;)
        text.replace(at, 1, "&apos;");
    return text;
}

class UncaughtFailuresTest : public AppFixture
{
  protected:
    // Runs the program on a PDF input in a child process whose reader throws; the exit status.
    int runInChild(void (*thrower)())
    {
        write("in.pdf", "%PDF-1.7\n");
        write("brevantis.ini", "JOBID {\n  FROM 1\n}\n");
        write("brevantis.tci", "COMMONSETTINGS {\n}\n");
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            // The process ends as the program's does, not through the test's catcher.
            EventLogC::setProcessExitFunction(nullptr);
            EndRunsOnTermination();
            SysLog.holdLines(true);
            throwFailure = thrower;
            setInputReader(InputReader::PageStream, {&failingReader});
            Arguments command({"-ALL", "run.log", "-RSP", "XML", "in.pdf"});
            try {
                RunBrevantis(command.argc(), command.argv());
            } catch (...) {
                // Escaped the run: it must not reach the test framework of the child.
            }
            ::_exit(99);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(UncaughtFailuresTest, EndTheRunWithTheirCodeInTheLogAndTheResponseFile)
{
    for (const Failure& failure : kFailures) {
        SCOPED_TRACE(failure.what);
        std::filesystem::remove(directory.path("run.log"));
        std::filesystem::remove(directory.path("brevantis.response"));

        EXPECT_EQ(runInChild(failure.thrower), failure.code & 0xFF);
        const std::string response = ScratchDirectory::read(directory.path("brevantis.response"));
        EXPECT_NE(response.find("<result returnCode=\"" + std::to_string(failure.code) +
                                "\" priority=\"fatal\" locale=\"en_US\">" + xmlText(failure.message) +
                                "</result>"),
                  std::string::npos)
            << response;
        const std::string log = catcher.log();
        EXPECT_NE(log.find(" " + failure.message + "\n"), std::string::npos) << log;
        EXPECT_NE(log.find("processing input file 'in.pdf'"), std::string::npos) << "held lines are written";
        EXPECT_NE(log.find("operation canceled, an error has occurred"), std::string::npos) << log;
    }
}

} // namespace
