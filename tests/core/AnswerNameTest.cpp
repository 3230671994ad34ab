// What a run's start does with what stands at its response file's name: an earlier answer goes, a
// link is followed only to a place for an answer, and a file behind a link is never removed nor
// replaced by another file.
#include "core/AnswerName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ScratchDirectory.h"

namespace {

using Outcome = AnswerNameJudgement::Outcome;

ino_t inodeOf(const std::string& path)
{
    struct stat standing = {};
    return ::stat(path.c_str(), &standing) == 0 ? standing.st_ino : 0;
}

TEST(AnswerName, KnowsTheAnswersThisProgramWrites)
{
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                 "<response xmlns=\"http://www.brevantis.de/kvKorvo/response/1.0/\">\n"
                                 " <result returnCode=\"0\">ok</result>\n</response>\n";
    const struct
    {
        std::string content;
        AnswerFormat format;
        bool answer;
    } cases[] = {
        {"", AnswerFormat::Text, true},
        {"", AnswerFormat::Xml, true},
        {"0\nok", AnswerFormat::Text, true},
        {"0\nok\n", AnswerFormat::Text, true},
        {"-9001\r\nerror renaming\r\n", AnswerFormat::Text, true},
        // a counter written by hand: a number alone, with or without a line end
        {"41", AnswerFormat::Text, false},
        {"12\n", AnswerFormat::Text, false},
        {"12\r\n", AnswerFormat::Text, false},
        {"41                       ", AnswerFormat::Text, false},
        // a data file whose first line is a number
        {"12\nfirst record\nsecond record\n", AnswerFormat::Text, false},
        {"[Brevantis]\nLANGUAGE=GER\n", AnswerFormat::Text, false},
        {"LaufNr 38\n", AnswerFormat::Text, false},
        {"-\nok", AnswerFormat::Text, false},
        {"12345678901\nok", AnswerFormat::Text, false},
        {document, AnswerFormat::Xml, true},
        {document, AnswerFormat::Text, false},
        {"0\nok", AnswerFormat::Xml, false},
        {"<?xml version=\"1.0\"?><response xmlns=\"urn:other\"/>", AnswerFormat::Xml, false},
        // the namespace named somewhere, but not as the root's
        {"<?xml version=\"1.0\"?><config><note>http://www.brevantis.de/kvKorvo/response/1.0/</note>"
         "<response/></config>",
         AnswerFormat::Xml, false},
        // a document cut short
        {document.substr(0, document.size() / 2), AnswerFormat::Xml, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAnswerContent(c.content, c.format), c.answer) << c.content;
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
        {"a link to the postage store", "entgelt.db", "LaufNr 38\n", Outcome::NoAnswerBehindLink, "LaufNr 38\n"},
        {"a link to a counter written by hand", "tNummer.ini", "12\r\n", Outcome::NoAnswerBehindLink, "12\r\n"},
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
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, judged);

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
            EXPECT_EQ(std::string(judged.place), target);
        }
        EXPECT_EQ(judged.fileStood, c.outcome == Outcome::IntoEarlier);
        // Judged again, as an end that cut the first judgement short does: the same outcome.
        AnswerNameJudgement again;
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, again);
        EXPECT_EQ(again.outcome, c.outcome);
    }
}

// A pipe is the job system's own and a folder is found when the run is to answer; a block device
// never takes an answer.
TEST(AnswerName, APipeOrAFolderAtTheNameStaysABlockDeviceIsRefused)
{
    ScratchDirectory folder;
    AnswerNameJudgement judged;
    JudgeAnswerName(folder.path("jetform.rsp").c_str(), AnswerFormat::Text, judged);
    EXPECT_EQ(judged.outcome, Outcome::Free);
    ASSERT_EQ(::mkfifo(folder.path("pipe.rsp").c_str(), 0600), 0);
    JudgeAnswerName(folder.path("pipe.rsp").c_str(), AnswerFormat::Text, judged);
    EXPECT_EQ(judged.outcome, Outcome::Free);
    EXPECT_TRUE(judged.fileStood);
    EXPECT_TRUE(std::filesystem::is_fifo(folder.path("pipe.rsp")));
    std::filesystem::create_directory(folder.path("jetform.rsp"));
    JudgeAnswerName(folder.path("jetform.rsp").c_str(), AnswerFormat::Text, judged);
    EXPECT_EQ(judged.outcome, Outcome::Free);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("jetform.rsp")));
    // /dev/loop0 may not exist here; the judgement looks only at the kind of node.
    struct stat device = {};
    for (const char* path : {"/dev/loop0", "/dev/sda", "/dev/vda", "/dev/nvme0n1"}) {
        if (::stat(path, &device) != 0 || !S_ISBLK(device.st_mode))
            continue;
        std::filesystem::create_symlink(path, folder.path("device.rsp"));
        JudgeAnswerName(folder.path("device.rsp").c_str(), AnswerFormat::Text, judged);
        EXPECT_EQ(judged.outcome, Outcome::NoAnswerBehindLink) << path;
        break;
    }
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
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, judged);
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
        JudgeAnswerName(name.c_str(), AnswerFormat::Text, judged);
        EXPECT_EQ(judged.outcome, Outcome::FolderNotWritable);
        EXPECT_EQ(judged.error, EACCES);
    }
    std::filesystem::permissions(folder.path("answers"), perms::owner_all);
}

} // namespace
