// The envelope sort system block of a letter's work item reaches the built program's output: the
// per-channel ticket lists every central letter with its pages and its envelope, and the letter's
// TCI-defined envelope sort system type is found by the inserter marks.
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;
using Lines = std::vector<std::string>;

TEST(EnvelopeMarksRun, APerChannelTicketListsTheLettersWithPagesAndEnvelope)
{
    InputJob job("envelope-marks");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(pageTexts(job.numbered(".pdf")),
              (Lines{"Letter 1 sheet 1", "Letter 1 sheet 2", "Letter 2 sheet 1"}));
    const std::string log = job.read("run.log");
    EXPECT_EQ(log.find("unknown EnvelopeSortSystem Type"), std::string::npos) << log;

    const std::string ticket = job.numbered(".xtf");
    EXPECT_EQ(xmllintProblems(ticket), "");
    const std::string text = ScratchDirectory::read(ticket);
    const std::string envelope = "<envelope material=\"M:WINDOW1 F:DINLANG";
    const std::size_t first = text.find("<doc name=\"L-1\""), second = text.find("<doc name=\"L-2\"");
    ASSERT_TRUE(first != std::string::npos && second != std::string::npos) << text;
    const std::string letter1 = text.substr(first, second - first), letter2 = text.substr(second);
    EXPECT_NE(letter1.find(envelope), std::string::npos) << text;
    EXPECT_NE(letter2.find(envelope), std::string::npos) << text;
    for (const char* page : {"<page no=\"1\"/>", "<page no=\"2\"/>"})
        EXPECT_NE(letter1.find(page), std::string::npos) << text;
    EXPECT_NE(letter2.find("<page no=\"3\"/>"), std::string::npos) << text;
}

} // namespace
