// What a run's start does with what stands at its response file's name: an earlier answer goes, a
// link is followed only to an answer, and what a link names that is no answer stays untouched.
#include "core/EarlierAnswer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "ScratchDirectory.h"

namespace {

using Outcome = EarlierAnswerClearing::Outcome;

TEST(EarlierAnswer, KnowsTheAnswersThisProgramWrites)
{
    // The table below keeps pointers from c_str(), so this string has to outlive it and stay
    // unchanged.
    const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                 "<response xmlns=\"http://www.brevantis.de/kvKorvo/response/1.0/\">\n"
                                 " <result returnCode=\"0\">ok</result>\n</response>\n";
    // A text answer begins with an optional minus, digits and a line break, LF or CRLF. "41" lacks
    // the break, "-\nok" the digits, and eleven digits are too many. An XML answer needs the
    // response element in this program's namespace, so "urn:other" fails. Content of the other
    // format is refused, while an empty file passes for both.
    const struct
    {
        const char* head;
        AnswerFormat format;
        bool answer;
    } cases[] = {
        {"", AnswerFormat::Text, true},
        {"", AnswerFormat::Xml, true},
        {"0\nok", AnswerFormat::Text, true},
        {"-9001\r\nerror renaming", AnswerFormat::Text, true},
        {"-4\n", AnswerFormat::Text, true},
        {"41", AnswerFormat::Text, false},
        {"41                       ", AnswerFormat::Text, false},
        {"[Brevantis]\nLANGUAGE=GER\n", AnswerFormat::Text, false},
        {"LaufNr 38\n", AnswerFormat::Text, false},
        {"-\nok", AnswerFormat::Text, false},
        {"12345678901\nok", AnswerFormat::Text, false},
        {document.c_str(), AnswerFormat::Xml, true},
        {document.c_str(), AnswerFormat::Text, false},
        {"0\nok", AnswerFormat::Xml, false},
        {"<?xml version=\"1.0\"?><response xmlns=\"urn:other\"/>", AnswerFormat::Xml, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BeginsAsAnswer(c.head, c.format), c.answer) << c.head;
}

// Each case puts something at the name "jetform.rsp" and expects an outcome; a file the link names
// that is no answer keeps its bytes.
TEST(EarlierAnswer, ALinkIsFollowedOnlyToAnAnswer)
{
    const struct
    {
        const char* what;
        const char* linkTo; // nullptr: no link, a file at the name itself
        // nullptr writes no file at all, "" writes an empty one; the two cases differ in what the
        // link finds.
        const char* fileContent;
        Outcome outcome;
        // False promises nothing by itself: that the target is gone is checked only where the
        // outcome is Clear.
        bool targetStays;
    } cases[] = {
        {"an earlier answer at the name", nullptr, "0\nok", Outcome::Clear, false},
        {"a link to an earlier answer", "answers/jetform.rsp", "0\nok", Outcome::Clear, false},
        {"a link to an empty file", "answers/jetform.rsp", "", Outcome::Clear, false},
        {"a link to nothing yet", "answers/jetform.rsp", nullptr, Outcome::Clear, false},
        {"a link to the control file", "job.tci", "DOCUMENT letter\n", Outcome::NoAnswerBehindLink, true},
        {"a link to the postage store", "entgelt.db", "LaufNr 38\n", Outcome::NoAnswerBehindLink, true},
        {"a link to a folder", "answers", nullptr, Outcome::NoAnswerBehindLink, false},
        {"a link into a folder that does not exist", "gone/jetform.rsp", nullptr, Outcome::LinkLeadsNowhere,
         false},
        {"a loop of links", "loop", nullptr, Outcome::LinkLeadsNowhere, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory folder;
        // Has to exist before a file is written into it or a link leads there; "gone" is not made,
        // so the link into it leads nowhere.
        std::filesystem::create_directory(folder.path("answers"));
        const std::string name = folder.path("jetform.rsp");
        const std::string target = folder.path(c.linkTo != nullptr ? c.linkTo : "jetform.rsp");
        if (c.fileContent != nullptr)
            folder.write(c.linkTo != nullptr ? c.linkTo : "jetform.rsp", c.fileContent);
        // The link text is relative and is resolved from the folder of the link, not from the
        // working directory, so it names the same file as target.
        if (c.linkTo != nullptr)
            std::filesystem::create_symlink(c.linkTo, name);
        // Closes the circle: jetform.rsp leads to loop and loop back to jetform.rsp, so following
        // the link reaches no file.
        if (std::string(c.what) == "a loop of links")
            std::filesystem::create_symlink("jetform.rsp", folder.path("loop"));

        const EarlierAnswerClearing cleared = ClearEarlierAnswer(name, AnswerFormat::Text);

        EXPECT_EQ(cleared.outcome, c.outcome);
        // The target is reported as the link spells it, for example "answers/jetform.rsp" without
        // the scratch folder, and for a refused link as well; without a link it is empty.
        EXPECT_EQ(cleared.linkTarget, c.linkTo != nullptr ? c.linkTo : "");
        // Clearing takes away the answer behind the link; the link itself has to stay, because the
        // run is to answer through it.
        if (c.linkTo != nullptr)
            EXPECT_TRUE(std::filesystem::is_symlink(name));
        // A refused target is compared byte for byte, so emptying or rewriting it would show as
        // well as removing it.
        if (c.targetStays)
            EXPECT_EQ(ScratchDirectory::read(target), c.fileContent);
        else if (c.outcome == Outcome::Clear)
            EXPECT_FALSE(std::filesystem::is_regular_file(target));
    }
}

// A pipe is the job system's own; a folder is found when the run is to answer.
TEST(EarlierAnswer, NothingAPipeOrAFolderAtTheNameStays)
{
    ScratchDirectory folder;
    // The first call finds no file at the name, so it has to come before the folder of that name
    // is made further down.
    EXPECT_EQ(ClearEarlierAnswer(folder.path("jetform.rsp"), AnswerFormat::Text).outcome, Outcome::Clear);
    ASSERT_EQ(::mkfifo(folder.path("pipe.rsp").c_str(), 0600), 0);
    // Opening a FIFO for reading normally waits for a writer, and this one has none, so the call
    // has to return without such an open.
    EXPECT_EQ(ClearEarlierAnswer(folder.path("pipe.rsp"), AnswerFormat::Text).outcome, Outcome::Clear);
    EXPECT_TRUE(std::filesystem::is_fifo(folder.path("pipe.rsp")));
    std::filesystem::create_directory(folder.path("jetform.rsp"));
    // Clear does not mean that the name is free: both the pipe and the folder are still there
    // afterwards.
    EXPECT_EQ(ClearEarlierAnswer(folder.path("jetform.rsp"), AnswerFormat::Text).outcome, Outcome::Clear);
    EXPECT_TRUE(std::filesystem::is_directory(folder.path("jetform.rsp")));
}

} // namespace
