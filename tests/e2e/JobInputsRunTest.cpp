// The job and data inputs through the built program: XML page-selection jobs, page collections, XTF
// ticket jobs and JSON of this edition, and the XML data streams of the sibling edition through the
// test driver brevantis_edition. Each job is a folder under tests/e2e/jobs/; what it leaves is read
// back with pdftotext and checked with xmllint.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

std::string jobFolder(const std::string& name)
{
    return std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + name + "/";
}

// The driver that runs a run as a sibling edition is built beside the program.
std::string editionDriver()
{
    return std::filesystem::path(BREVANTIS_BINARY).parent_path().string() + "/brevantis_edition";
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

std::string tool(const std::vector<std::string>& argv)
{
    return pdfcheck::run(argv).output;
}

// The value of an XPath expression over an XML file, without xmllint's line end.
std::string xpath(const std::string& path, const std::string& expression)
{
    std::string value = tool({"xmllint", "--xpath", expression, path});
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// xmllint's verdict on a file: empty when it is well-formed.
std::string xmllintProblems(const std::string& path)
{
    const pdfcheck::RunResult result = pdfcheck::run({"xmllint", "--noout", path});
    return result.exit_code == 0 ? std::string() : "xmllint: " + result.output;
}

// A job folder copied into a fresh folder, its input script run there.
class InputJob : public E2EJob
{
  public:
    explicit InputJob(const std::string& name) : source_(jobFolder(name))
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    std::vector<std::string> arguments() const { return linesOf(ScratchDirectory::read(source_ + "arguments")); }
    ProgramEnd runJob() const { return run(arguments()); }

    // The run as the sibling edition `edition`, through the test driver.
    ProgramEnd runAs(const std::string& edition) const
    {
        std::vector<std::string> texts = {editionDriver(), edition};
        for (const std::string& argument : arguments())
            texts.push_back(argument);
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(path().c_str()) != 0)
                ::_exit(126);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return ProgramEnd{WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : 1000, "", 0};
    }

    // The one file of the run whose name has a job number and ends in `extension`.
    std::string numbered(const std::string& extension) const
    {
        std::vector<std::string> found;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > extension.size() &&
                file.substr(file.size() - extension.size()) == extension)
                found.push_back(path(file));
        EXPECT_EQ(found.size(), 1u) << extension;
        return found.empty() ? std::string() : found[0];
    }

    // Log lines that say which document was generated or recognised.
    std::vector<std::string> documentLines() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : logLines("run.log"))
            if (line.find("generated to") != std::string::npos || line.find("was recognized") != std::string::npos)
                lines.push_back(line);
        return lines;
    }

  private:
    std::string source_;
};

// The text of each page of a PDF file, its lines joined by '|'.
std::vector<std::string> pageTexts(const std::string& pdf)
{
    std::vector<std::string> pages;
    const std::string text = tool({"pdftotext", pdf, "-"});
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1) {
        std::string page;
        for (const std::string& line : linesOf(text.substr(start, end - start)))
            page += (page.empty() ? "" : "|") + line;
        pages.push_back(page);
    }
    return pages;
}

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
