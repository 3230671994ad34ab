// The job and data inputs through the built program: XML page-selection jobs, page collections, XTF
// ticket jobs and JSON of this edition, and the XML data streams of the sibling edition through the
// test driver brevantis_edition. Each job is a folder under tests/e2e/jobs/; what it leaves is read
// back with pdftotext and checked with xmllint.
#include <algorithm>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;
using Lines = std::vector<std::string>;

// Selections are processed in job order, each cut by the page walk; the job's variables reach them.
TEST(JobInputsRun, AnXMLPageSelectionJobPrintsItsSelectionsInJobOrder)
{
    InputJob job("xml-page-selection");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const Lines log = job.logLines("run.log");
    EXPECT_NE(std::find(log.begin(), log.end(), "processing input file 'job.xml' as Brevantis XML"), log.end());
    EXPECT_EQ(pageTexts(job.numbered(".pdf")), (Lines{"Letter C page 1", "Letter C page 2", "Letter A page 1",
                                                      "Letter A page 2", "Letter B page 1"}));
    const std::string ticket = job.numbered(".xtf");
    EXPECT_EQ(xmllintProblems(ticket), "");
    const std::string text = ScratchDirectory::read(ticket);
    const std::size_t c = text.find("<doc name=\"C-1\""), first = text.find("<doc name=\"FIRST\""),
                      b = text.find("<doc name=\"B-1\"");
    EXPECT_TRUE(c < first && first < b && b != std::string::npos) << text;
    EXPECT_EQ(xmllintProblems(job.path("brevantis.response")), "");
}

// A collection is one document of its ranges, whatever their DOCSTART notes say.
TEST(JobInputsRun, AnXMLPageCollectionJobJoinsRangesOfTwoFiles)
{
    InputJob job("xml-page-collection");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(pageTexts(job.numbered(".pdf")),
              (Lines{"Letter A page 3", "Attachment page 2", "Letter A page 1", "Letter A page 2"}));
    EXPECT_EQ(job.documentLines(), (Lines{"doc 'STATEMENT' was recognized for document 'JOINED'",
                                          "document 'JOINED' generated to 'job_C1_Q1.pdf'"}));
    EXPECT_EQ(xmllintProblems(job.numbered(".xtf")), "");
}

// Every doc of the ticket becomes a document of the pages it names; the program's own ticket of the
// run lists them again, and a page outside any doc is skipped with one error.
TEST(JobInputsRun, AnXTFTicketJobPrintsTheDocsOfTheTicket)
{
    InputJob job("xtf-ticket");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(pageTexts(job.numbered(".pdf")), (Lines{"Invoice 1 page 1", "Invoice 1 page 2", "Invoice 2 page 1",
                                                      "Report page 1 landscape"}));
    const Lines log = job.logLines("run.log");
    EXPECT_EQ(std::count(log.begin(), log.end(), "XTF hierarchy error: CHANNEL, SHEET or PAGE before DOC"), 1);
    const std::string ticket = job.numbered(".xtf");
    EXPECT_EQ(xmllintProblems(ticket), "");
    const std::string text = ScratchDirectory::read(ticket);
    for (const char* doc : {"<doc name=\"INV-1\"", "<doc name=\"INV-2\"", "<doc name=\"REP-1\""})
        EXPECT_NE(text.find(doc), std::string::npos) << text;
    const std::string response = job.read("brevantis.response");
    EXPECT_EQ(xmllintProblems(job.path("brevantis.response")), "");
    EXPECT_NE(response.find("returnCode=\"0\" priority=\"error\""), std::string::npos) << response;
}

// A JSON order becomes one document; written back as document XML it shows the members in name order,
// the array as repeated entries and the amount with all its digits.
TEST(JobInputsRun, AJSONJobBecomesOneDocument)
{
    InputJob job("json");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(xmllintProblems(job.path("order.xml")), "");
    const std::string order = job.path("order.xml");
    EXPECT_EQ(xpath(order, "concat(/DOCUMENT/ORDER, ';', /DOCUMENT/CUSTOMER/NAME, ';', count(/DOCUMENT/ITEMS), ';', "
                           "/DOCUMENT/ITEMS[2]/PRICE, ';', count(/DOCUMENT/PAID))"),
              "A-17;M\xC3\xBCller;2;12345678901234567.89;0");
    // The fields first, then the entries, each in name order.
    EXPECT_EQ(xpath(order, "concat(name(/DOCUMENT/*[3]), ';', name(/DOCUMENT/*[4]), ';', name(/DOCUMENT/ITEMS[1]/*[1]))"),
              "CUSTOMER;ITEMS;QTY");
}

// The XML data stream belongs to the sibling edition: the shipped program refuses it, the edition
// reads it as a list of documents.
TEST(JobInputsRun, AnXMLDataStreamIsReadByTheSiblingEditionOnly)
{
    InputJob job("xml-data-stream");
    EXPECT_EQ(job.runJob().code, -4);
    EXPECT_NE(job.read("run.log").find("the input file has an unknown format"), std::string::npos);
    ASSERT_EQ(job.runAs("Folvera").code, 0) << job.read("run.log");
    for (const char* file : {"order-1.xml", "order-2.xml"})
        EXPECT_EQ(xmllintProblems(job.path(file)), "") << file;
    EXPECT_EQ(xpath(job.path("order-1.xml"), "concat(/ORDER/BATCH, ';', /ORDER/TITLE, ';', /ORDER/ITEM2)"),
              "B1;Q4;b");
    EXPECT_EQ(xpath(job.path("order-2.xml"), "concat(/ORDER/NR, ';', /ORDER/ITEM)"), "2;c")
        << "the namespace prefix is dropped";
}

} // namespace
