// The envelope marks of a letter through the built program: a TCI-defined inserter whose OMR subform
// prints its result fields (read back with pdftotext), the finishing line of FINISHINGCLOSE in the
// per-channel ticket, the data-file inserters' work-item values in that ticket (xmllint reads it),
// and the end of a run whose insertions do not fit the inserter.
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;
using Lines = std::vector<std::string>;

TEST(EnvelopeSortKeywordsRun, TheOMRSubformShowsTheSheetsOfEachLetterAndTheChannelCounter)
{
    InputJob job("envelope-omr-marks");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.numbered(".pdf");
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
    // Sheet k of n, the closing flag on the last sheet of each letter, the counter running on from
    // letter to letter; the pieces of tray 1 only on the closing sheet, where the inserter takes
    // them (one flyer for the second letter). pdftotext reads the sheet count after the rows below.
    EXPECT_EQ(pageTexts(pdf), (Lines{"Letter 1 page 1|sheet|1|close|0|counter|1|tray 1|of|2",
                                     "Letter 1 page 2|sheet|2|close|1|counter|2|tray 1|0|of|2",
                                     "Letter 2 page 1|sheet|1|close|1|counter|3|tray 1|1|of|1",
                                     "Letter 3 page 1|sheet|1|close|0|counter|4|tray 1|of|3",
                                     "Letter 3 page 2|sheet|2|close|0|counter|5|tray 1|of|3",
                                     "Letter 3 page 3|sheet|3|close|1|counter|6|tray 1|0|of|3"}));
}

TEST(EnvelopeSortKeywordsRun, AFinishingLineClosesTheLastSheetOfASetInTheTicket)
{
    InputJob job("finishing-close");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string ticket = job.numbered(".xtf");
    ASSERT_EQ(xmllintProblems(ticket), "");
    const auto sheets = [&](const std::string& doc) {
        return "//*[local-name()='doc'][@name='" + doc + "']//*[local-name()='sheet']";
    };
    EXPECT_EQ(xpath(ticket, "string(" + sheets("L-1") + "[2]/@finishing)"), "_CLOSE")
        << ScratchDirectory::read(ticket);
    EXPECT_EQ(xpath(ticket, "count(" + sheets("L-1") + "[1]/@finishing)"), "0");
    EXPECT_EQ(xpath(ticket, "count(" + sheets("L-2") + "/@finishing)"), "0");
}

TEST(EnvelopeSortKeywordsRun, DataFileInsertersGetTheirValuesInTheTicketAndTheOMRSubformOnThePage)
{
    InputJob job("data-file-marks");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(
        pageTexts(job.numbered(".pdf")),
        (Lines{"Letter 1|data-file inserter", "Letter 2|data-file inserter", "Letter 3|data-file inserter"}));

    const std::string ticket = job.numbered(".xtf");
    ASSERT_EQ(xmllintProblems(ticket), "");
    const auto value = [&](const std::string& doc, const std::string& name) {
        return xpath(ticket, "string(//*[local-name()='doc'][@name='" + doc +
                                 "']/*[local-name()='varSet']/*[local-name()='var'][@name='" + name + "'])");
    };
    // Letters of no consolidator and no container production never change the routing region; the
    // running number goes on through the print file whatever the inserter. The ticket names the
    // variables in capitals.
    const Lines names = {"LRW", "LFNR", "PLZ", "LKZ"};
    const std::vector<Lines> expected = {
        {"0", "0000001", "53113", "DE"}, {"0", "0000002", "10115", "DE"}, {"0", "0000003", "", ""}};
    const Lines docs = {"L-1", "L-2", "L-3"};
    for (std::size_t d = 0; d < docs.size(); ++d)
        for (std::size_t n = 0; n < names.size(); ++n)
            EXPECT_EQ(value(docs[d], names[n]), expected[d][n]) << docs[d] << " " << names[n] << "\n"
                                                                << ScratchDirectory::read(ticket);
}

TEST(EnvelopeSortKeywordsRun, AnInsertionBeyondTheInsertersTraysEndsTheRun)
{
    InputJob job("insertion-mismatch");
    const ProgramEnd end = job.runJob();
    // The system keeps the low byte of -81002.
    EXPECT_EQ(end.code, static_cast<signed char>(-81002 & 0xFF)) << end.output << job.read("run.log");
    const std::string log = job.read("run.log");
    EXPECT_NE(log.find("envelope sort system 'ONETRAY' supports only 1 insertions even if called for more"),
              std::string::npos)
        << log;
}

} // namespace
