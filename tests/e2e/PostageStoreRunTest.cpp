// The jobs tests/e2e/jobs/postage-store-*: letters without postage data in runs with postage on,
// beside a postage accounting store. The store is judged by diff and cmp: a statement older than four
// months is gone and a recent one kept, the previous store stays as ".bak", a damaged or unreadable
// store ends the run and stays as it was, two runs at once take turns, and a run without postage
// leaves the store alone.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "E2EJob.h"
#include "FailingRename.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

using Strings = std::vector<std::string>;

const std::string kJobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";

class StoreJob : public E2EJob
{
  public:
    explicit StoreJob(const std::string& name) : source_(kJobs + name + "/")
    {
        for (const char* file : {"brevantis.ini", "job.tci", "entgelt.db"})
            write(file, ScratchDirectory::read(source_ + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    ProgramEnd runJob() const { return run(arguments()); }

    std::vector<std::string> arguments() const
    {
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        return words;
    }

    // The outside tool's verdict on two files: 0 when they are equal.
    int compare(const char* tool, const std::string& file, const std::string& expected) const
    {
        const pdfcheck::RunResult result = pdfcheck::run({tool, path(file), expected});
        EXPECT_EQ(result.exit_code, 0) << result.output;
        return result.exit_code;
    }

    std::string source(const std::string& file) const { return source_ + file; }

  private:
    std::string source_;
};

// The exit code as the JETFORM response file gives it (the process exit code keeps only 8 bits).
int responseCode(const StoreJob& job)
{
    return std::stoi(job.read("jetform.rsp"));
}

std::string finalMessage(const StoreJob& job)
{
    const std::string response = job.read("jetform.rsp");
    return response.substr(response.find('\n') + 1);
}

TEST(PostageStoreRun, OldStatementsLeaveTheStoreAndTheOldStoreIsKept)
{
    StoreJob job("postage-store-purge");
    EXPECT_EQ(job.runJob().code, 0) << job.read("jetform.rsp");
    job.compare("diff", "entgelt.db", job.source("expected.db"));
    job.compare("cmp", "entgelt.db.bak", job.source("entgelt.db"));
}

// One store for several working folders: the store's name is a link to it. The run books into the
// file behind the link and keeps its old content beside that file as ".bak"; the link stays.
TEST(PostageStoreRun, AStoreBehindALinkIsBookedBehindIt)
{
    StoreJob job("postage-store-purge");
    std::filesystem::create_directory(job.path("shared"));
    std::filesystem::rename(job.path("entgelt.db"), job.path("shared/entgelt.db"));
    std::filesystem::create_symlink("shared/entgelt.db", job.path("entgelt.db"));
    EXPECT_EQ(job.runJob().code, 0) << job.read("jetform.rsp");
    EXPECT_TRUE(std::filesystem::is_symlink(job.path("entgelt.db")));
    job.compare("diff", "shared/entgelt.db", job.source("expected.db"));
    job.compare("cmp", "shared/entgelt.db.bak", job.source("entgelt.db"));
    EXPECT_FALSE(job.exists("entgelt.db.bak"));
}

TEST(PostageStoreRun, ARunWithoutPostageLeavesTheStoreAlone)
{
    StoreJob job("postage-store-purge");
    std::string tci = job.read("job.tci");
    tci.replace(tci.find("POSTALSERVICE 1"), 15, "POSTALSERVICE 0");
    job.write("job.tci", tci);
    EXPECT_EQ(job.runJob().code, 0) << job.read("jetform.rsp");
    job.compare("cmp", "entgelt.db", job.source("entgelt.db"));
    EXPECT_FALSE(job.exists("entgelt.db.bak"));
}

TEST(PostageStoreRun, ADamagedStoreEndsTheRunAndStaysAsItWas)
{
    StoreJob job("postage-store-damaged");
    job.runJob();
    EXPECT_EQ(responseCode(job), -380);
    EXPECT_EQ(finalMessage(job),
              "Unbekanntes Base-Objekt 'FOO' in der Entgelt-Abrechnungs-Datei 'entgelt.db' "
              "gefunden.");
    job.compare("cmp", "entgelt.db", job.source("entgelt.db"));
}

TEST(PostageStoreRun, AnUnreadableStoreEndsTheRun)
{
    StoreJob job("postage-store-purge");
    if (::geteuid() == 0) {
        // The superuser reads every file, but not a folder.
        std::filesystem::remove(job.path("entgelt.db"));
        std::filesystem::create_directory(job.path("entgelt.db"));
    } else {
        ::chmod(job.path("entgelt.db").c_str(), 0);
    }
    job.runJob();
    EXPECT_EQ(responseCode(job), -4);
    EXPECT_EQ(finalMessage(job), "error reading the postage accounting store 'entgelt.db'");
}

// Where going on would hand out numbers again or lose the store's only good copy, the run ends
// before it books, naming what to mend, and the store and its backup stay as they were: a store
// emptied beside its backup, a store shared by a hard link (the rewrite would split it), a backup
// that cannot be replaced (a folder at its name).
TEST(PostageStoreRun, AStoreThatCannotGoOnSafelyEndsTheRunAsItWas)
{
    const struct
    {
        const char* why;
        std::function<void(const StoreJob&)> prepare;
        Strings named;
    } cases[] = {
        {"an empty store beside its backup",
         [](const StoreJob& job) {
             job.write("entgelt.db.bak", job.read("entgelt.db"));
             job.write("entgelt.db", "");
         },
         {"'entgelt.db' is empty while its backup '", "entgelt.db.bak' stands"}},
        {"a store with a second name",
         [](const StoreJob& job) {
             std::filesystem::create_directory(job.path("other"));
             std::filesystem::create_hard_link(job.path("entgelt.db"), job.path("other/entgelt.db"));
         },
         {"'entgelt.db' has a second name (a hard link): share it by a symbolic link"}},
        {"a folder at the backup's name",
         [](const StoreJob& job) { std::filesystem::create_directories(job.path("entgelt.db.bak/x")); },
         {"the backup '",
          "entgelt.db.bak' of the postage accounting store 'entgelt.db' cannot be replaced: Is a "
          "directory"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        StoreJob job("postage-store-purge");
        c.prepare(job);
        const std::string store = job.read("entgelt.db");
        const bool hadBackup = job.exists("entgelt.db.bak");
        const std::string backup = hadBackup && !std::filesystem::is_directory(job.path("entgelt.db.bak"))
                                       ? job.read("entgelt.db.bak")
                                       : std::string();
        job.runJob();
        EXPECT_EQ(responseCode(job), -4);
        for (const std::string& part : c.named)
            EXPECT_NE(finalMessage(job).find(part), std::string::npos) << finalMessage(job);
        EXPECT_EQ(job.read("entgelt.db"), store);
        if (!backup.empty())
            EXPECT_EQ(job.read("entgelt.db.bak"), backup);
        for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
            EXPECT_EQ(file.find("-new"), std::string::npos) << file;
    }
}

// A store folder that takes no new file (one the run may not write, its lock file made by an earlier
// run: every open for writing of a file beside the store is refused) ends the run before it books,
// naming the folder rather than the store's backup, and the store stays as it was.
TEST(PostageStoreRun, AStoreFolderTheRunMayNotWriteIsNamed)
{
    StoreJob job("postage-store-purge");
    job.write("entgelt.db.lock", "");
    const std::string store = job.read("entgelt.db");
    std::vector<std::string> environment = e2e::failingRenameOnto("");
    environment.push_back("FAIL_WRITE_OPEN_CONTAINING=entgelt.db.");
    job.runWithEnvironment(job.arguments(), environment);
    EXPECT_EQ(responseCode(job), -4);
    EXPECT_EQ(finalMessage(job), "the folder '" + job.path() +
                                     "' of the postage accounting store 'entgelt.db' "
                                     "cannot be written: Permission denied");
    EXPECT_EQ(job.read("entgelt.db"), store);
    EXPECT_FALSE(job.exists("entgelt.db.bak"));
}

TEST(PostageStoreRun, TwoRunsOnOneStoreTakeTurns)
{
    StoreJob job("postage-store-purge");
    int codes[2] = {1, 1};
    std::thread first([&] { codes[0] = job.runJob().code; });
    std::thread second([&] { codes[1] = job.runJob().code; });
    first.join();
    second.join();
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0);
    // The first run purged and wrote; the second found nothing to change.
    job.compare("diff", "entgelt.db", job.source("expected.db"));
}

} // namespace
