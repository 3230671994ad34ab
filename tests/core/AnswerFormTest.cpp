// What is an answer: what this program writes, whole or cut short, and nothing else. The answers of
// every kind of end are judged as a next run judges them in EventLogExitTest; here the form itself,
// judged as the start judges a file.
#include "core/AnswerForm.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "ScratchDirectory.h"

namespace {

// Whether `content`, as a file's, holds an answer of `format`.
bool holdsAnswer(const std::string& content, AnswerFormat format)
{
    ScratchDirectory folder;
    const std::string file = folder.write("answer", content);
    const int fd = ::open(file.c_str(), O_RDONLY);
    const bool answer = fd >= 0 && FileHoldsAnswer(fd, format);
    ::close(fd);
    return answer;
}

const std::string kDocument = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<response xmlns=\"http://www.brevantis.de/kvKorvo/response/1.0/\">\n"
                              " <result returnCode=\"0\">ok</result>\n</response>\n";
// As earlier versions of the program wrote it: the declaration without standalone.
const std::string kEarlierDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + kDocument.substr(kDocument.find('<', 1));

TEST(AnswerForm, IsWhatThisProgramWritesWholeOrCutShort)
{
    const struct
    {
        std::string content;
        AnswerFormat format;
        bool answer;
    } cases[] = {
        {"", AnswerFormat::Text, true},
        {"0\nok", AnswerFormat::Text, true},
        {"0\nok\n", AnswerFormat::Text, true},
        {"0\n", AnswerFormat::Text, true},    // the help end: no message
        {"-900\n", AnswerFormat::Text, true}, // EXIT() without a text
        {"1\nlua failed", AnswerFormat::Text, true},
        {"-2147483648\nx", AnswerFormat::Text, true},
        {"-32", AnswerFormat::Text, true}, // cut short by a power loss
        {"-", AnswerFormat::Text, true},
        {"-9001\nerror renam", AnswerFormat::Text, true},
        {"-4\n" + std::string(70000, 'X'), AnswerFormat::Text, true},
        // numbers no run ends with: a counter, a data key
        {"12", AnswerFormat::Text, false},
        {"12\n", AnswerFormat::Text, false},
        {"12\r\n", AnswerFormat::Text, false},
        {"12\n; set by hand after the restore\n", AnswerFormat::Text, false},
        {"4711\nMueller;Hauptstr. 1;12345 Berlin\n", AnswerFormat::Text, false},
        {"0012\nok", AnswerFormat::Text, false},
        {"-0\nok", AnswerFormat::Text, false},
        {"-2147483649\nok", AnswerFormat::Text, false},
        {"41                       ", AnswerFormat::Text, false},
        // more lines than an answer has
        {"0\nfirst record\nsecond record\n", AnswerFormat::Text, false},
        {"0\nok\n\n", AnswerFormat::Text, false},
        {"-4\r\nmessage\r\n", AnswerFormat::Text, false},
        {"[Brevantis]\nLANGUAGE=GER\n", AnswerFormat::Text, false},
        {"LaufNr 38\n", AnswerFormat::Text, false},
        {kDocument, AnswerFormat::Text, false},
        {"", AnswerFormat::Xml, true},
        {kDocument, AnswerFormat::Xml, true},
        {kDocument.substr(0, 20), AnswerFormat::Xml, true},
        {kDocument.substr(0, kDocument.size() / 2), AnswerFormat::Xml, true},
        {kEarlierDocument, AnswerFormat::Xml, true},
        {kEarlierDocument.substr(0, kEarlierDocument.find('\n') + 1), AnswerFormat::Xml, true},
        {kEarlierDocument.substr(0, kEarlierDocument.size() - 20), AnswerFormat::Xml, true},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<response", AnswerFormat::Xml, false},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config/>", AnswerFormat::Xml, false},
        {kEarlierDocument + kDocument, AnswerFormat::Xml, false},
        {"0\nok", AnswerFormat::Xml, false},
        {kDocument + kDocument, AnswerFormat::Xml, false}, // answers appended into one history file
        {kDocument + "<note/>", AnswerFormat::Xml, false},
        {"<?xml version=\"1.0\"?><response xmlns=\"urn:other\"/>", AnswerFormat::Xml, false},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<config><note>"
         "http://www.brevantis.de/kvKorvo/response/1.0/</note><response/></config>",
         AnswerFormat::Xml, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(holdsAnswer(c.content, c.format), c.answer) << c.content.substr(0, 80);
}

// A message of more than one line would make an answer of more lines: its line ends become blanks.
TEST(AnswerForm, ATextAnswerHasOneMessageLine)
{
    EXPECT_EQ(TextAnswer(-5, "first\nsecond"), "-5\nfirst second");
    EXPECT_EQ(TextAnswer(0, ""), "0\n");
    EXPECT_TRUE(holdsAnswer(TextAnswer(-5, "first\nsecond\n"), AnswerFormat::Text));
}

// A file is judged by all it reads: one whose size says otherwise (a setting of /proc reports none)
// holds no answer, whatever it reads.
TEST(AnswerForm, AFileIsJudgedByWhatItReads)
{
    EXPECT_TRUE(holdsAnswer("-1\n" + std::string(200000, 'X'), AnswerFormat::Text));
    EXPECT_FALSE(holdsAnswer("-1\n" + std::string(200000, 'X') + "\nsecond line", AnswerFormat::Text));
    // A setting that reads like an answer of code 0 or 1.
    for (const char* setting : {"/proc/sys/fs/protected_symlinks", "/proc/sys/net/ipv4/ip_forward",
                                "/proc/sys/kernel/ctrl-alt-del"}) {
        const std::string content = ScratchDirectory::read(setting);
        if (content != "0\n" && content != "1\n")
            continue;
        const int opened = ::open(setting, O_RDONLY);
        ASSERT_GE(opened, 0);
        EXPECT_FALSE(FileHoldsAnswer(opened, AnswerFormat::Text)) << setting;
        ::close(opened);
        return;
    }
    GTEST_SKIP() << "no setting of /proc here reads like an answer";
}

} // namespace
