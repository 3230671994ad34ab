// What a run's start does with what stands at its response file's name: an earlier answer goes, a
// link is followed only to a place for an answer, and a file behind a link is never removed nor
// replaced by another file.
#include "core/AnswerName.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchDirectory.h"
#include "core/RunStopSignals.h"

namespace {

using Outcome = AnswerNameJudgement::Outcome;
using Place = AnswerNameJudgement::Place;

// The ending of the answer's working name.
constexpr const char* kEnding = ".tmp1-answer";

ino_t inodeOf(const std::string& path)
{
    struct stat standing = {};
    return ::stat(path.c_str(), &standing) == 0 ? standing.st_ino : 0;
}

// Each case puts something at the name "jetform.rsp" and expects an outcome. A file behind a link
// stays the same file whatever the outcome, emptied only where it was an earlier answer.
TEST(AnswerName, ALinkIsFollowedOnlyToAPlaceForAnAnswer)
{
    const struct
    {
        const char* what;
        const char* linkTo; // nullptr: no link, a file at the name itself
        const char* fileContent;
        Outcome outcome;
        const char* contentAfter; // of the file at the place; nullptr: none stands
    } cases[] = {
        {"an earlier answer at the name", nullptr, "0\nok", Outcome::Free, nullptr},
        {"a link to an earlier answer", "answers/jetform.rsp", "0\nok", Outcome::IntoEarlier, ""},
        {"a link to an empty file (a lock file)", "entgelt.db.lock", "", Outcome::IntoEarlier, ""},
        {"a link to nothing yet", "answers/jetform.rsp", nullptr, Outcome::Free, nullptr},
        {"a link to the control file", "job.tci", "DOCUMENT letter\n", Outcome::NoAnswerBehindLink,
         "DOCUMENT letter\n"},
        {"a link to the postage store", "entgelt.db", "LaufNr 38\n", Outcome::NoAnswerBehindLink,
         "LaufNr 38\n"},
        {"a link to a counter written by hand", "tNummer.ini", "12\r\n", Outcome::NoAnswerBehindLink,
         "12\r\n"},
        {"a link to a counter with a note", "tNummer.ini", "12\n; by hand\n", Outcome::NoAnswerBehindLink,
         "12\n; by hand\n"},
        {"a link to a one-record data file", "data.csv", "4711\nMueller;Berlin\n",
         Outcome::NoAnswerBehindLink, "4711\nMueller;Berlin\n"},
        {"a link to the help end's answer", "answers/jetform.rsp", "0\n", Outcome::IntoEarlier, ""},
        {"a link to a folder", "answers", nullptr, Outcome::NoAnswerBehindLink, nullptr},
        {"a link into a folder that does not exist", "gone/jetform.rsp", nullptr, Outcome::LinkLeadsNowhere,
         nullptr},
        {"a loop of links", "loop", nullptr, Outcome::LinkLeadsNowhere, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory folder;
        std::filesystem::create_directory(folder.path("answers"));
        const std::string name = folder.path("jetform.rsp");
        const std::string target = folder.path(c.linkTo != nullptr ? c.linkTo : "jetform.rsp");
        if (c.fileContent != nullptr)
            folder.write(c.linkTo != nullptr ? c.linkTo : "jetform.rsp", c.fileContent);
        const ino_t inodeBefore = inodeOf(target);
        if (c.linkTo != nullptr)
            std::filesystem::create_symlink(c.linkTo, name);
        if (std::string(c.what) == "a loop of links")
            std::filesystem::create_symlink("jetform.rsp", folder.path("loop"));

        AnswerNameJudgement judged;
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, kEnding, judged);

        EXPECT_EQ(judged.outcome, c.outcome);
        EXPECT_STREQ(judged.linkTarget, c.linkTo != nullptr ? c.linkTo : "");
        EXPECT_EQ(judged.behindLink, c.linkTo != nullptr);
        EXPECT_EQ(std::filesystem::is_symlink(name), c.linkTo != nullptr);
        if (c.contentAfter != nullptr) {
            EXPECT_EQ(ScratchDirectory::read(target), c.contentAfter);
            EXPECT_EQ(inodeOf(target), inodeBefore);
        } else if (c.outcome == Outcome::Free) {
            EXPECT_FALSE(std::filesystem::is_regular_file(target));
        }
        if (c.outcome == Outcome::Free && c.linkTo != nullptr) {
            EXPECT_EQ(std::string(judged.path), target);
            EXPECT_EQ(judged.place, Place::MadeWhereFree);
        }
        if (c.outcome == Outcome::IntoEarlier) {
            EXPECT_EQ(judged.place, Place::WrittenInPlace);
        }
        EXPECT_EQ(judged.place == Place::None, !judged.givesPlace());
        // Judged again, as an end that cut the first judgement short does: the same outcome.
        AnswerNameJudgement again;
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, kEnding, again);
        EXPECT_EQ(again.outcome, c.outcome);
    }
}

// A pipe is the job system's own and a folder is found when the run is to answer; a block device
// or a socket never takes an answer, at the name or behind a link.
TEST(AnswerName, APipeOrAFolderAtTheNameStaysABlockDeviceOrASocketIsRefused)
{
    ScratchDirectory folder;
    AnswerNameJudgement judged;
    JudgeAnswerName(folder.path("jetform.rsp").c_str(), AnswerFormat::Text, kEnding, judged);
    EXPECT_EQ(judged.place, Place::MadeAtName);
    ASSERT_EQ(::mkfifo(folder.path("pipe.rsp").c_str(), 0600), 0);
    JudgeAnswerName(folder.path("pipe.rsp").c_str(), AnswerFormat::Text, kEnding, judged);
    EXPECT_EQ(judged.place, Place::WrittenInPlace);
    EXPECT_TRUE(std::filesystem::is_fifo(folder.path("pipe.rsp")));
    std::filesystem::create_directory(folder.path("jetform.rsp"));
    JudgeAnswerName(folder.path("jetform.rsp").c_str(), AnswerFormat::Text, kEnding, judged);
    EXPECT_EQ(judged.place, Place::MadeAtName);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("jetform.rsp")));

    const std::string socketName = folder.path("socket.rsp");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketName.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.c_str(), socketName.size() + 1);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    JudgeAnswerName(socketName.c_str(), AnswerFormat::Text, kEnding, judged);
    EXPECT_EQ(judged.outcome, Outcome::NoAnswerAtName);
    EXPECT_TRUE(S_ISSOCK(judged.kind));
    std::filesystem::create_symlink(socketName, folder.path("to-socket.rsp"));
    JudgeAnswerName(folder.path("to-socket.rsp").c_str(), AnswerFormat::Text, kEnding, judged);
    EXPECT_EQ(judged.outcome, Outcome::NoAnswerBehindLink);
    EXPECT_TRUE(std::filesystem::is_socket(socketName));
    ::close(listening);

    // /dev/loop0 may not exist here; the judgement looks only at the kind of node.
    struct stat device = {};
    for (const char* path : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1"}) {
        if (::stat(path, &device) != 0 || !S_ISBLK(device.st_mode))
            continue;
        std::filesystem::create_symlink(path, folder.path("device.rsp"));
        JudgeAnswerName(folder.path("device.rsp").c_str(), AnswerFormat::Text, kEnding, judged);
        EXPECT_EQ(judged.outcome, Outcome::NoAnswerBehindLink) << path;
        break;
    }
}

// The job system's pipe reached through the system's own names for an open file (/dev/stdout, which
// leads to /proc/self/fd/1 and on to "pipe:[…]"): found again by what the name opens, never by a
// path built from its links.
TEST(AnswerName, APipeReachedThroughProcIsFoundByWhatTheNameOpens)
{
    ScratchDirectory folder;
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const std::string name = folder.path("jetform.rsp");
    std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(pipeEnds[1]), name);
    AnswerNameJudgement judged;
    JudgeAnswerName(name.c_str(), AnswerFormat::Text, kEnding, judged);
    EXPECT_EQ(judged.place, Place::WrittenInPlace);
    EXPECT_STREQ(judged.path, "");
    EXPECT_EQ(JudgePlaceNow(name.c_str(), judged).now, PlaceNow::AsJudged);
    ASSERT_TRUE(WriteIntoPlace(name.c_str(), judged, "0\nok", 4));
    char read[8] = "";
    EXPECT_EQ(::read(pipeEnds[0], read, sizeof read), 4);
    EXPECT_EQ(std::string(read, 4), "0\nok");
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// An earlier answer behind a link, emptied at the start, and what the job system or the run does to
// it while the run works: the answer goes into it only while it is that file, holding nothing (its
// times may change); where the name leads to nothing now, the free name at the end of its chain
// is found, and once adopted takes the answer as a name not made yet does.
TEST(AnswerName, AFileWrittenInPlaceIsAskedWhatItHoldsWhenTheRunAnswers)
{
    const struct
    {
        const char* what;
        void (*during)(const ScratchDirectory&);
        PlaceNow now;
        const char* path; // where a file made for the answer goes, or what the name leads to now
    } cases[] = {
        {"left as it is", [](const ScratchDirectory&) {}, PlaceNow::AsJudged, nullptr},
        {"emptied again",
         [](const ScratchDirectory& folder) {
             std::ofstream(folder.path("answers/jetform.rsp"), std::ios::trunc);
         },
         PlaceNow::AsJudged, nullptr},
        {"touched",
         [](const ScratchDirectory& folder) {
             std::filesystem::last_write_time(folder.path("answers/jetform.rsp"),
                                              std::filesystem::file_time_type::clock::now() +
                                                  std::chrono::hours(1));
         },
         PlaceNow::AsJudged, nullptr},
        {"removed by the job system's clean-up",
         [](const ScratchDirectory& folder) { std::filesystem::remove(folder.path("answers/jetform.rsp")); },
         PlaceNow::FreeAtEnd, "answers/jetform.rsp"},
        {"the link removed",
         [](const ScratchDirectory& folder) { std::filesystem::remove(folder.path("jetform.rsp")); },
         PlaceNow::FreeAtEnd, "jetform.rsp"},
        {"the link pointed at another answer",
         [](const ScratchDirectory& folder) {
             folder.write("answers/other", "0\nok, another job");
             std::filesystem::remove(folder.path("jetform.rsp"));
             std::filesystem::create_symlink("answers/other", folder.path("jetform.rsp"));
         },
         PlaceNow::LeadsElsewhere, "answers/other"},
        {"replaced by another file",
         [](const ScratchDirectory& folder) {
             // made while the first stands, so that it cannot get its inode
             folder.write("answers/other", "");
             std::filesystem::rename(folder.path("answers/other"), folder.path("answers/jetform.rsp"));
         },
         PlaceNow::Taken, "answers/jetform.rsp"},
        {"written into (the run's log)",
         [](const ScratchDirectory& folder) {
             std::ofstream(folder.path("answers/jetform.rsp"), std::ios::app) << "07:05:09 run started\n";
         },
         PlaceNow::Changed, "answers/jetform.rsp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory folder;
        std::filesystem::create_directory(folder.path("answers"));
        folder.write("answers/jetform.rsp", "-4\nan earlier run");
        const std::string name = folder.path("jetform.rsp");
        std::filesystem::create_symlink("answers/jetform.rsp", name);
        AnswerNameJudgement judged;
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, kEnding, judged);
        ASSERT_EQ(judged.place, Place::WrittenInPlace);
        c.during(folder);
        const PlaceFound found = JudgePlaceNow(name.c_str(), judged);
        EXPECT_EQ(found.now, c.now);
        // Asking changes nothing: only an adoption makes a free name the place.
        EXPECT_EQ(judged.place, Place::WrittenInPlace);
        if (c.path != nullptr) {
            EXPECT_EQ(std::string(found.pathNow), folder.path(c.path));
        }
        if (c.now == PlaceNow::FreeAtEnd) {
            ASSERT_TRUE(AdoptFreePlace(judged, found, kEnding));
            EXPECT_EQ(judged.place, Place::MadeWhereFree);
            EXPECT_EQ(std::string(judged.path), folder.path(c.path));
            EXPECT_EQ(std::string(judged.workingPath), folder.path(c.path) + kEnding);
            EXPECT_EQ(JudgePlaceNow(name.c_str(), judged).now, PlaceNow::AsJudged);
        } else if (c.now == PlaceNow::AsJudged) {
            EXPECT_FALSE(AdoptFreePlace(judged, found, kEnding));
            EXPECT_TRUE(WriteIntoPlace(name.c_str(), judged, "0\nok", 4));
            EXPECT_EQ(ScratchDirectory::read(folder.path("answers/jetform.rsp")), "0\nok");
        } else {
            EXPECT_TRUE(found.lost());
            const std::string before = ScratchDirectory::read(folder.path("answers/jetform.rsp"));
            EXPECT_FALSE(WriteIntoPlace(name.c_str(), judged, "0\nok", 4));
            EXPECT_EQ(ScratchDirectory::read(folder.path("answers/jetform.rsp")), before);
        }
    }
}

// A terminal of a run that has none (a cron job, a daemon) can never be opened: the start refuses it
// before any work, at the name and behind a link, and an answer for it is never waited for.
TEST(AnswerName, ADeviceThatCannotBeOpenedIsRefusedAndNeverWaitedFor)
{
    ScratchDirectory folder;
    const std::string name = folder.path("jetform.rsp");
    std::filesystem::create_symlink("/dev/tty", name);
    const pid_t child = ::fork();
    if (child == 0) {
        // Without a controlling terminal, as the job system's daemon runs.
        if (::setsid() < 0)
            ::_exit(2);
        AnswerNameJudgement judged;
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, kEnding, judged);
        if (judged.outcome != Outcome::DeviceCannotOpen || judged.place != Place::None)
            ::_exit(3);
        // As an end finds it where the device went away during the run.
        struct stat device = {};
        ::stat("/dev/tty", &device);
        judged.place = Place::WrittenInPlace;
        judged.kind = S_IFCHR;
        judged.device = device.st_dev;
        judged.inode = device.st_ino;
        // A wait would last until a stop comes, and none comes: the alarm ends it.
        ::alarm(10);
        ::_exit(WriteIntoPlace(name.c_str(), judged, "0\nok", 4) ? 4 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no session of its own, 3: not refused, 4: written";
    EXPECT_EQ(std::filesystem::read_symlink(name), "/dev/tty");

    AnswerNameJudgement judged;
    JudgeAnswerName("/dev/null", AnswerFormat::Text, kEnding, judged);
    EXPECT_EQ(judged.place, Place::WrittenInPlace);
}

// A pipe nobody reads: the answer waits for a reader until the run is told to stop while it waits,
// then gives up; a stop that came before the wait began does not end it.
TEST(AnswerName, AWaitForAPipesReaderEndsWithAStopWhileItWaits)
{
    ScratchDirectory folder;
    const std::string name = folder.path("jetform.rsp");
    ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        WatchForStopSignals();
        ::raise(SIGTERM); // stopped before it answers
        AnswerNameJudgement judged;
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, kEnding, judged);
        const auto begun = std::chrono::steady_clock::now();
        const bool written = WriteIntoPlace(name.c_str(), judged, "0\nok", 4);
        const bool waited = std::chrono::steady_clock::now() - begun > std::chrono::milliseconds(200);
        ::_exit(written ? 3 : waited ? 0 : 4);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: written, 4: the earlier stop ended the wait";
}

// The outcome of judging `name` in a process of the user `nobody` (for a test run as root, whom
// no folder refuses), as the process exit code; -1 where that user cannot be taken.
int outcomeAsAnotherUser(const std::string& name)
{
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(255);
        AnswerNameJudgement judged;
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, kEnding, judged);
        ::_exit(static_cast<int>(judged.outcome));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// Without write access to the folder a name not made yet cannot take the answer: found at the
// start, behind a link and at the name itself.
TEST(AnswerName, AFolderThatCannotTakeTheAnswerIsFoundAtTheStart)
{
    ScratchDirectory folder;
    std::filesystem::create_directory(folder.path("answers"));
    using std::filesystem::perms;
    std::filesystem::permissions(folder.path(), perms::owner_all | perms::group_read | perms::group_exec |
                                                    perms::others_read | perms::others_exec);
    std::filesystem::permissions(folder.path("answers"), perms::owner_read | perms::owner_exec |
                                                             perms::others_read | perms::others_exec);
    std::filesystem::create_symlink("answers/jetform.rsp", folder.path("jetform.rsp"));
    for (const std::string& name : {folder.path("jetform.rsp"), folder.path("answers/brevantis.response")}) {
        SCOPED_TRACE(name);
        if (::geteuid() == 0) {
            const int outcome = outcomeAsAnotherUser(name);
            if (outcome < 0)
                GTEST_SKIP() << "no other user can be taken here";
            EXPECT_EQ(outcome, static_cast<int>(Outcome::FolderNotWritable));
            continue;
        }
        AnswerNameJudgement judged;
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, kEnding, judged);
        EXPECT_EQ(judged.outcome, Outcome::FolderNotWritable);
        EXPECT_EQ(judged.error, EACCES);
    }
    std::filesystem::permissions(folder.path("answers"), perms::owner_all);
}

} // namespace
