// The working files of a run (a set's reservation, a text output's ".part" file, a staged order
// file, the document store, a PDF being written) belong to the run's end from the moment they
// exist until they are gone: a run ended right as such a file is created or removed, or whose
// create or second open of it reports a failure, answers and leaves none of them, nor anything else
// of its own. The points are file calls of the program, met under gdb (RunEndPoints.h). A
// successful run names a working file it cannot remove in its log.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "FailingRename.h"
#include "JobInput.h"
#include "RunEndPoints.h"

namespace {

const std::string kJobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";

// What a run may add to its folder whatever its end: its response, its log and the locks and
// counters of its stores.
const std::set<std::string> kRunRecords = {"brevantis.response", "jetform.rsp",      "run.log",
                                           "tNummer.ini",        "tNummer.ini.lock", "entgelt.db.lock"};

// A job of tests/e2e/jobs copied into a folder of its own, its input made.
class StoredJob : public E2EJob
{
  public:
    explicit StoredJob(const std::string& name) : source_(kJobs + name + "/")
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_))
            if (const std::string file = entry.path().filename().string();
                file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    std::vector<std::string> arguments() const
    {
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        return words;
    }

    std::string source(const std::string& file) const { return source_ + file; }

    // Every file below the folder, by its path in it.
    std::set<std::string> files() const
    {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path()))
            if (!entry.is_directory())
                found.insert(std::filesystem::relative(entry.path(), path()).string());
        return found;
    }

  private:
    std::string source_;
};

// Checks what a failed run answered and that it left nothing of its own beside its records.
void expectFailedLeavingNothing(const StoredJob& job, const std::set<std::string>& before,
                                const e2e::EndAtPoint& end, int code)
{
    EXPECT_EQ(end.code, e2e::exitByte(code)) << end.output << job.read("run.log");
    if (job.exists("jetform.rsp")) {
        EXPECT_TRUE(job.read("jetform.rsp").starts_with(std::to_string(code) + "\n"))
            << job.read("jetform.rsp");
    } else {
        EXPECT_NE(job.read("brevantis.response").find("returnCode=\"" + std::to_string(code) + "\""),
                  std::string::npos)
            << job.read("brevantis.response");
    }
    std::vector<std::string> left;
    for (const std::string& file : job.files())
        if (!before.contains(file) && !kRunRecords.contains(file))
            left.push_back(file);
    EXPECT_EQ(left, std::vector<std::string>{}) << job.read("run.log");
    if (job.exists("entgelt.db")) {
        EXPECT_EQ(job.read("entgelt.db"), ScratchDirectory::read(job.source("entgelt.db")));
    }
}

TEST(WorkingFilesRun, AWorkingFileEndedAtItsCreationGoesWithTheRun)
{
    if (!e2e::canEndRunsAtFileCalls())
        GTEST_SKIP() << "gdb is needed to end a run at a file call";
    const struct
    {
        const char* what;
        const char* job;
        e2e::FileCallPoint call;
        e2e::Ending ending;
        int code;
    } cases[] = {
        {"a set's reservation, just created",
         "reference-files",
         {"\\.reserved$"},
         e2e::Ending::failedAllocation,
         -9999},
        {"a set's reservation, whose create made it and reports a failure",
         "reference-files",
         {"\\.reserved$"},
         e2e::Ending::ioError,
         -32},
        {"a doc-ref file's working file, just created",
         "reference-files",
         {"\\.docref\\.part$"},
         e2e::Ending::failedAllocation,
         -9999},
        {"a doc-ref file's working file, whose stream cannot open it",
         "reference-files",
         {"\\.docref\\.part$", 2},
         e2e::Ending::ioError,
         -4},
        {"a staged order file, just created",
         "dpdvfrei-billing",
         {"/\\.(AM|M1)_[^/]*\\.tmp$"},
         e2e::Ending::failedAllocation,
         -9999},
        {"the document store, whose create made it and reports a failure",
         "franking",
         {"docstore\\.[0-9]+\\.[^/]*\\.dsort$"},
         e2e::Ending::ioError,
         -4},
        {"the PDF writer's working file of a print file, whose create made it and reports a failure",
         "reference-files",
         {"/in_[^/]*\\.~[0-9]+-[^/]*\\.tmp$"},
         e2e::Ending::ioError,
         -9000},
        {"an XTF ticket's spool file, whose create made it and reports a failure",
         "reference-files",
         {"\\.xtfraw\\.heads$"},
         e2e::Ending::ioError,
         -32},
        {"an XTF ticket's spool file, just created",
         "reference-files",
         {"\\.xtfraw\\.bodies$"},
         e2e::Ending::failedAllocation,
         -9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredJob job(c.job);
        const std::set<std::string> before = job.files();
        const e2e::EndAtPoint end =
            e2e::runEndingAtFileCall(job, job.arguments(), c.call, e2e::runEnvironment(), c.ending);
        ASSERT_TRUE(end.reached) << end.output;
        expectFailedLeavingNothing(job, before, end, c.code);
    }
}

// A print file whose placement fails (the rename onto its name gives an I/O error) fails the run;
// a run ended just as the PDF writer removes the print file's working file leaves it no more than
// one ended anywhere else.
TEST(WorkingFilesRun, APrintFilesWorkingFileGoesWithARunEndedAsTheWriterRemovesIt)
{
    if (!e2e::canEndRunsAtFileCalls())
        GTEST_SKIP() << "gdb is needed to end a run at a file call";
    StoredJob job("reference-files");
    const std::set<std::string> before = job.files();
    std::vector<std::string> environment = e2e::failingRenameOnto("in_C1_Q1.pdf");
    const e2e::EndAtPoint end = e2e::runEndingAtFileCall(
        job, job.arguments(),
        {"/in_[^/]*\\.~[0-9]+-[^/]*\\.tmp$", 1, e2e::FileCall::remove, /*onEntry=*/true}, environment,
        e2e::Ending::failedAllocation);
    ASSERT_TRUE(end.reached) << end.output;
    expectFailedLeavingNothing(job, before, end, -9999);
}

// A reservation that cannot be removed (an I/O error on every removal of it) keeps a job number
// taken: the run keeps its code, and names the file for the operator to delete in its log and, when
// it failed (its print file could not take its name), in its response.
TEST(WorkingFilesRun, AReservationARunCannotRemoveIsNamedInItsAnswer)
{
    const struct
    {
        const char* what;
        const char* failRenameTo;
        int code;
        const char* said;
    } cases[] = {
        {"a run that succeeds", "", 0, "' could not be removed: it is no output of any run"},
        {"a failed run", "in_C1_Q1.pdf", -9001, "' could not be removed when the failed run was taken back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredJob job("reference-files");
        std::vector<std::string> environment = e2e::failingRenameOnto(c.failRenameTo);
        environment.push_back("FAIL_UNLINK_CONTAINING=.reserved");
        const ProgramEnd end = job.runWithEnvironment(job.arguments(), environment);
        ASSERT_EQ(end.code, e2e::exitByte(c.code)) << end.output << job.read("run.log");
        std::vector<std::string> reservations;
        for (const std::string& file : job.files())
            if (file.ends_with(".reserved"))
                reservations.push_back(file);
        ASSERT_FALSE(reservations.empty());
        const std::string log = job.read("run.log");
        const std::string response = job.read("brevantis.response");
        for (const std::string& reservation : reservations) {
            const std::size_t named = log.find(reservation + c.said);
            ASSERT_NE(named, std::string::npos) << reservation << "\n" << log;
            EXPECT_NE(log.find("delete it before the next run", named), std::string::npos) << log;
            if (c.code != 0) {
                EXPECT_NE(response.find(reservation + "&apos; could not be removed"), std::string::npos)
                    << response;
            }
        }
    }
}

// A working file whose removal fails once is removed by the second try; one whose every removal
// fails stays, and the run, which succeeds all the same, names it in a warning of its log.
TEST(WorkingFilesRun, AWorkingFileWhoseRemovalFailsIsTriedAgainAndNamed)
{
    const struct
    {
        const char* what;
        const char* job;
        const char* name; // a text of the working files' names, and of no other file of the run
        bool leftToo;     // whether a run that leaves it is tried too
    } files[] = {
        {"the document store", "franking", "docstore.", true},
        {"an XTF ticket's heads spool file", "reference-files", ".xtfraw.heads", true},
        // Left, it holds pieces of XML, which the check of what a run writes would take for a broken
        // ticket.
        {"an XTF ticket's bodies spool file", "reference-files", ".xtfraw.bodies", false},
    };
    for (const auto& file : files) {
        for (const bool always : {false, true}) {
            if (always && !file.leftToo)
                continue;
            SCOPED_TRACE(std::string(file.what) + (always ? ", every removal failing" : ", one removal failing"));
            StoredJob job(file.job);
            std::vector<std::string> environment = e2e::failingRenameOnto("");
            environment.push_back(std::string(always ? "FAIL_UNLINK_CONTAINING=" : "FAIL_UNLINK_ONCE_CONTAINING=") +
                                  file.name);
            const ProgramEnd end = job.runWithEnvironment(job.arguments(), environment);
            const std::string log = job.read("run.log");
            ASSERT_EQ(end.code, 0) << end.output << log;
            std::vector<std::string> left;
            for (const std::string& name : job.files())
                if (name.find(file.name) != std::string::npos)
                    left.push_back(name);
            if (!always) {
                EXPECT_EQ(left, std::vector<std::string>{}) << log;
                continue;
            }
            ASSERT_FALSE(left.empty()) << log;
            for (const std::string& name : left)
                EXPECT_NE(log.find(name + "' could not be removed: it is no output of any run"), std::string::npos)
                    << name << "\n"
                    << log;
        }
    }
}

} // namespace
