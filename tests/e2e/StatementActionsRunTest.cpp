// The statement actions through the built program: DPDVFREI in the CALC block of the job
// tests/e2e/jobs/dpdvfrei-billing (COMMONSETTINGS POSTALSERVICE, a store file), with the call replaced
// per test. The order documents are judged by xmllint and read by XPath (OrderType "EA" for a
// statement, "ZA" for a consolidation, the message reference); the reports are read as text.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

// The trailing slash lets a job's folder name be appended directly; BREVANTIS_SOURCE_DIR has to
// come from the build as a string literal.
const std::string kJobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";

// Runs a copy of a job folder. The inherited write(), read() and path() work on the copy, while
// source_ keeps pointing at the originals, so a test can compare the store after a run with the
// one it started from. The call in job.tci may be replaced repeatedly, because call_ follows what
// the file currently holds.
class StatementJob : public E2EJob
{
  public:
    // `call` must be the exact text of the call in the job's job.tci. It is not checked here; it
    // matters only once call() searches for it.
    explicit StatementJob(const std::string& name, const std::string& call)
        : source_(kJobs + name + "/"), call_(call)
    {
        // entgelt.db is copied along with the control files because a run may rewrite it.
        for (const char* file : {"brevantis.ini", "job.tci", "entgelt.db", "dpdv.ini"})
            write(file, ScratchDirectory::read(source_ + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    // The job's DPDVFREI call replaced by `replacement`.
    void call(const std::string& replacement)
    {
        std::string tci = read("job.tci");
        // A call that is not found makes find() return npos, and replace() then throws
        // std::out_of_range, so the test fails instead of running the job with its old call.
        tci.replace(tci.find(call_), call_.size(), replacement);
        write("job.tci", tci);
        // Remembered so that a later replacement finds the present text: the second-run test turns
        // the '1001-2' call into the '1001-3' one this way.
        call_ = replacement;
    }

    ProgramEnd runJob() const
    {
        std::vector<std::string> words;
        // One argument stands on each line, so an argument may contain spaces; empty lines are
        // dropped, which means an empty argument cannot be given.
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        return run(words);
    }

    // Looks at the top level of the job folder only. The order of directory entries is
    // unspecified, so a caller that indexes the result should expect exactly one match.
    std::vector<std::string> files(const std::string& ending) const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path("")))
            if (const std::string name = entry.path().filename().string(); name.ends_with(ending))
                found.push_back(name);
        return found;
    }

    std::vector<std::string> orderFiles() const
    {
        std::vector<std::string> orders;
        for (const std::string& name : files(".xml"))
            if (name.starts_with("AM_"))
                orders.push_back(name);
        return orders;
    }

    // The text of the order's element, once xmllint has accepted the document.
    std::string orderValue(const std::string& order, const std::string& element) const
    {
        // A malformed document is reported without ending the test, since GoogleTest's fatal
        // ASSERT macros cannot be used in a function that returns a value.
        const pdfcheck::RunResult wellFormed = pdfcheck::run({"xmllint", "--noout", path(order)});
        EXPECT_EQ(wellFormed.exit_code, 0) << wellFormed.output;
        // local-name() matches the element whatever its namespace, and string() takes the first
        // match in document order. A missing element gives an empty text, not an error.
        std::string text =
            pdfcheck::run({"xmllint", "--xpath", "string(//*[local-name()='" + element + "'])", path(order)})
                .output;
        // xmllint ends its output with a newline, so "EA\n" has to become "EA" before it can be
        // compared.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

    std::string source(const std::string& file) const { return source_ + file; }

  private:
    std::string source_;
    std::string call_;
};

// Must match job.tci character for character, spaces and quotes included, as the first call()
// searches for it.
const char kBillingCall[] = "DPDVFREI('*', 'ABRECHNEN', 'ALL')";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(StatementActionsRun, BillingWritesTheReceiptAndTheOrderUnderTheStatementsMarks)
{
    StatementJob job("dpdvfrei-billing", kBillingCall);
    job.call("DPDVFREI('1001-2', 'ABRECHNEN', 'XML,FILE')");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");

    EXPECT_EQ(job.files(".eab"),
              std::vector<std::string>{"M1_5012345678_01_Inland_Briefpost_NR2_20.05.2024.eab"});
    const std::string receipt = job.read(job.files(".eab")[0]);
    EXPECT_TRUE(contains(receipt, "EINLIEFERUNGSBELEG BRIEFPOST NR. 0002\n")) << receipt;
    const std::vector<std::string> orders = job.orderFiles();
    // Fatal, because the lines below index orders[0].
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_TRUE(orders[0].starts_with("AM_5012345678_")) << orders[0];
    EXPECT_TRUE(orders[0].ends_with("_0002.xml")) << orders[0];
    EXPECT_EQ(job.orderValue(orders[0], "OrderType"), "EA");
    const std::string reference = job.orderValue(orders[0], "SystemID");
    EXPECT_TRUE(reference.ends_with("00000008")) << reference; // the store's counter stood at 7

    const std::string response = job.read("brevantis.response");
    EXPECT_TRUE(contains(response, orders[0])) << response;
    EXPECT_TRUE(contains(response, job.files(".eab")[0])) << response;
    const std::string store = job.read("entgelt.db");
    // The reference read from the order must also stand in the store, which ties the two together;
    // the counter moves from 7 to 8 with it.
    EXPECT_TRUE(contains(store, "NACHRICHTENREFERENZ " + reference)) << store;
    EXPECT_TRUE(contains(store, "AM_XML_MESSAGE 8")) << store;
    EXPECT_TRUE(contains(job.read("run.log"),
                         "Es wurden 1 Entgeltabrechnungen fuer die DP-DV-Freimachung ausgegeben"));
}

TEST(StatementActionsRun, ASecondRunContinuesTheNumberingFromTheStoreTheFirstWrote)
{
    StatementJob job("dpdvfrei-billing", kBillingCall);
    job.call("DPDVFREI('1001-2', 'ABRECHNEN', 'XML')");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
    const std::string first = job.orderFiles().at(0);
    const std::string firstReference = job.orderValue(first, "SystemID");
    // Both runs share one folder, so without this the first order would be found again and the
    // count of one below would fail.
    std::filesystem::remove(job.path(first));

    job.call("DPDVFREI('1001-3', 'ABRECHNEN', 'XML')");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
    const std::vector<std::string> orders = job.orderFiles();
    ASSERT_EQ(orders.size(), 1u);
    const std::string secondReference = job.orderValue(orders[0], "SystemID");
    EXPECT_TRUE(firstReference.ends_with("00000008")) << firstReference;
    EXPECT_TRUE(secondReference.ends_with("00000009")) << secondReference;
    const std::string store = job.read("entgelt.db");
    EXPECT_TRUE(contains(store, "AM_XML_MESSAGE 9")) << store;
    // Neither of the two statements billed here may be left open, nor any other in the store.
    EXPECT_FALSE(contains(store, "STATUS OFFEN")) << store;
}

TEST(StatementActionsRun, ReportingABilledStatementWritesItsKeptReceiptAndNoOrder)
{
    StatementJob job("dpdvfrei-billing", kBillingCall);
    job.call("DPDVFREI('1001-1', 'PROTOKOLL', 'ALL')");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
    EXPECT_TRUE(job.orderFiles().empty());
    ASSERT_EQ(job.files(".eab"),
              std::vector<std::string>{"M1_5012345678_01_Inland_Briefpost_NR1_20.05.2024.eab"});
    EXPECT_EQ(job.read(job.files(".eab")[0]), "\nBeleg\n\f");
    // cmp compares byte by byte and exits with 0 only for identical files, so even a rewritten
    // store with the same meaning but another layout would fail here.
    const pdfcheck::RunResult same = pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
    EXPECT_EQ(same.exit_code, 0) << same.output;
}

TEST(StatementActionsRun, AFailedActionEndsTheRunWithItsMessageAndLeavesTheStore)
{
    // DPDVFREI asks for reports of billed statements only, so the open statement meets the failure
    // through cancelling.
    StatementJob job("dpdvfrei-billing", kBillingCall);
    job.call("DPDVFREI('1001-2', 'STORNIEREN', 'XML')");
    job.runJob();
    // The exit code is wider than a process status: the response file carries it whole.
    const std::string response = job.read("brevantis.response");
    // The low eight bits of -80011 are 117, which -79755 has as well, so a process status could
    // not tell the two apart.
    EXPECT_TRUE(contains(response, "returnCode=\"-80011\"")) << response;
    EXPECT_TRUE(contains(response, "DPDV-Fehler: Die Entgeltabrechnung")) << response;
    EXPECT_TRUE(contains(response, "5012345678-1001-2")) << response;
    EXPECT_TRUE(contains(response, "ist noch nicht abgerechnet")) << response;
    const pdfcheck::RunResult same = pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
    EXPECT_EQ(same.exit_code, 0) << same.output;
    EXPECT_TRUE(job.orderFiles().empty());
}

TEST(StatementActionsRun, ConsolidatingWritesTheReportAndTheConsolidationOrder)
{
    // This job runs with its own call: call() is never used, so the text given here is not looked
    // up.
    StatementJob job("consolidation-bza", "DPDVFREI('', 'KONSOLIDIEREN', 'XML,FILE')");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
    ASSERT_EQ(job.files(".kon").size(), 1u);
    const std::vector<std::string> orders = job.orderFiles();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(job.orderValue(orders[0], "OrderType"), "ZA");
    const std::string reference = job.orderValue(orders[0], "SystemID");
    EXPECT_TRUE(contains(job.read("entgelt.db"), "NACHRICHTENREFERENZ " + reference)) << reference;
}

} // namespace
