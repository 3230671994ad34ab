// The working files of a run (a set's reservation, a text output's ".part" file, a staged order
// file) belong to the run's end from the moment they exist: a run ended right as such a file is
// created, or whose second open of it fails, answers and leaves none of them, nor anything else of
// its own. The points are file calls of the program, met under gdb (RunEndPoints.h).
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "RunEndPoints.h"

namespace {

const std::string kJobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";

// What a run may add to its folder whatever its end: its response, its log and the locks and
// counters of its stores.
const std::set<std::string> kRunRecords = {"brevantis.response", "run.log", "tNummer.ini", "tNummer.ini.lock",
                                           "entgelt.db.lock"};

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoredJob job(c.job);
        const std::set<std::string> before = job.files();
        const e2e::EndAtPoint end =
            e2e::runEndingAtFileCall(job, job.arguments(), c.call, e2e::runEnvironment(), c.ending);
        ASSERT_TRUE(end.reached) << end.output;
        EXPECT_EQ(end.code, e2e::exitByte(c.code)) << end.output << job.read("run.log");
        EXPECT_NE(job.read("brevantis.response").find("returnCode=\"" + std::to_string(c.code) + "\""),
                  std::string::npos)
            << job.read("brevantis.response");
        std::vector<std::string> left;
        for (const std::string& file : job.files())
            if (!before.contains(file) && !kRunRecords.contains(file))
                left.push_back(file);
        EXPECT_EQ(left, std::vector<std::string>{}) << job.read("run.log");
        if (job.exists("entgelt.db")) {
            EXPECT_EQ(job.read("entgelt.db"), ScratchDirectory::read(job.source("entgelt.db")));
        }
    }
}

} // namespace
