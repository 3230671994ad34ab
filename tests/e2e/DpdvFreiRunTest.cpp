// The jobs tests/e2e/jobs/dpdvfrei-*: CALC blocks that drive the postage statements through DPDVFREI:
// billing (its receipts and orders also announced by volume link files, read by xmllint), cancelling,
// and runs that cannot read the postage configuration the actions need or cannot write into the output
// path, which leave the store as it was (cmp) and no order file in the output. Consolidating is the jobs
// consolidation-* (ConsolidationRunTest); reporting and numbering over runs StatementActionsRunTest.
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "FailingRename.h"
#include "JobInput.h"
#include "RunEndPoints.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";

class DpdvFreiJob : public E2EJob
{
  public:
    explicit DpdvFreiJob(const std::string& name) : source_(kJobs + name + "/")
    {
        for (const char* file : {"brevantis.ini", "job.tci", "entgelt.db", "dpdv.ini"})
            if (std::filesystem::exists(source_ + file))
                write(file, ScratchDirectory::read(source_ + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    // The job's arguments, after `first`.
    ProgramEnd runJob(std::vector<std::string> first = {}) const
    {
        std::vector<std::string> words = std::move(first);
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        return run(words);
    }

    std::string source(const std::string& file) const { return source_ + file; }

    std::vector<std::string> arguments() const
    {
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        return words;
    }

  private:
    std::string source_;
};

TEST(DpdvFreiRun, WithoutThePostageConfigurationTheActionsEndTheRunAndLeaveStoreAndOutputAlone)
{
    DpdvFreiJob job("dpdvfrei-no-configuration");
    job.runJob();
    const std::string response = job.read("jetform.rsp");
    EXPECT_EQ(std::stoi(response), -4) << response;
    EXPECT_EQ(response.substr(response.find('\n') + 1),
              "error opening DPDV INI file '" + job.path("dpdv.ini") + "'");
    const pdfcheck::RunResult same = pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
    EXPECT_EQ(same.exit_code, 0) << same.output;
    for (const auto& entry : std::filesystem::directory_iterator(job.path("")))
        EXPECT_FALSE(entry.path().filename().string().starts_with("AM_")) << entry.path();
}

// The order files of the output folder ("AM_....xml").
std::vector<std::string> orderFiles(const DpdvFreiJob& job)
{
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(job.path("")))
        if (const std::string name = entry.path().filename().string();
            name.starts_with("AM_") && name.ends_with(".xml"))
            files.push_back(entry.path().string());
    return files;
}

int xmllint(const std::string& file, const char* request)
{
    const std::string schema = std::string(BREVANTIS_TEST_DATA) + "/postage/order-schema/" + request + ".xsd";
    const pdfcheck::RunResult result = pdfcheck::run({"xmllint", "--noout", "--schema", schema, file});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    return result.exit_code;
}

TEST(DpdvFreiRun, BillingAllLeavesReceiptsAndOrdersAndBillsTheStore)
{
    DpdvFreiJob job("dpdvfrei-billing");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
    const std::vector<std::string> orders = orderFiles(job);
    ASSERT_EQ(orders.size(), 2u);
    for (const std::string& order : orders)
        xmllint(order, "createOrderRequest");
    int receipts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(job.path("")))
        receipts += entry.path().extension() == ".eab";
    EXPECT_EQ(receipts, 2);
    const std::string store = job.read("entgelt.db");
    EXPECT_EQ(store.find("STATUS OFFEN"), std::string::npos) << store;
    EXPECT_NE(store.find("AM_XML_MESSAGE 9"), std::string::npos) << store;
    EXPECT_NE(store.find("AM_XML_ORDER 9"), std::string::npos) << store;
    const std::string response = job.read("brevantis.response");
    for (const std::string& order : orders)
        EXPECT_NE(response.find(std::filesystem::path(order).filename().string()), std::string::npos)
            << response;
}

TEST(DpdvFreiRun, CancellingTheBilledStatementWritesACancelRequest)
{
    DpdvFreiJob job("dpdvfrei-billing");
    std::string tci = job.read("job.tci");
    const std::string call = "DPDVFREI('*', 'ABRECHNEN', 'ALL')";
    tci.replace(tci.find(call), call.size(), "DPDVFREI('1001-1', 'STORNIEREN', 'XML')");
    job.write("job.tci", tci);
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
    const std::vector<std::string> orders = orderFiles(job);
    ASSERT_EQ(orders.size(), 1u);
    xmllint(orders[0], "cancelOrderRequest");
    EXPECT_NE(job.read("entgelt.db").find("STATUS STORNIERT"), std::string::npos);
}

TEST(DpdvFreiRun, AnUnwritableOutputPathEndsTheRunAndLeavesTheStore)
{
    DpdvFreiJob job("dpdvfrei-billing");
    // Below a regular file nothing can be created, whatever the rights of the user running the tests.
    job.write("blocker", "");
    EXPECT_EQ(job.runJob({"-AOP", job.path("blocker") + "/out"}).code, -32) << job.read("run.log");
    const pdfcheck::RunResult same = pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
    EXPECT_EQ(same.exit_code, 0) << same.output;
    EXPECT_TRUE(orderFiles(job).empty());
}

// The order files of the two statements take their names all or none, and only with the store's
// booking: something at the second statement's receipt name (a folder, or a file of the user's) ends
// the run with neither, and stays as it was. Without it, a run bills both.
TEST(DpdvFreiRun, AnOrderFileWhoseNameIsTakenEndsTheRunWithNoOrderAndNoBooking)
{
    const std::string taken = "M1_5012345678_01_Inland_Briefpost_NR3_20.05.2024.eab";
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a file of the user's");
        DpdvFreiJob job("dpdvfrei-billing");
        if (folder)
            std::filesystem::create_directory(job.path(taken));
        else
            job.write(taken, "the user's own\n");
        EXPECT_EQ(job.runJob().code, -32) << job.read("run.log");
        const pdfcheck::RunResult same =
            pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
        EXPECT_EQ(same.exit_code, 0) << same.output;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(job.path("")))
            if (const std::string name = entry.path().filename().string();
                name != taken &&
                (name.ends_with(".eab") || name.starts_with("AM_") || name.ends_with(".pdf")))
                left.push_back(name);
        EXPECT_EQ(left, std::vector<std::string>{"in.pdf"});
        if (folder)
            EXPECT_TRUE(std::filesystem::is_empty(job.path(taken)));
        else
            EXPECT_EQ(job.read(taken), "the user's own\n");

        std::filesystem::remove(job.path(taken));
        ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
        EXPECT_EQ(orderFiles(job).size(), 2u);
        EXPECT_TRUE(job.exists(taken));
        EXPECT_EQ(job.read("entgelt.db").find("STATUS OFFEN"), std::string::npos);
    }
}

// Wherever its end is cut short (here as by a failed allocation, or by an order file that cannot take
// its name), a billing run leaves its order files and the store's billing together, all or none, and
// it answers.
TEST(DpdvFreiRun, EndedAtAnyStepOfItsEndTheOrdersAndTheBillingStayTogether)
{
    if (!e2e::canEndRunsAtPoints())
        GTEST_SKIP() << "gdb is needed to end a run at a point";
    const struct
    {
        const char* where;
        e2e::EndPoint point;
        bool kept;
        int code;
    } cases[] = {
        {"right after the booking", {"Entgeltabrechnungen::BookEntgeltabrechnungen", false}, false, -9999},
        {"right after the order files took their names", {"OrderFilesC::publish", false}, false, -9999},
        {"as the run answers, before it keeps what it made", {"EventLogC::endKept", true}, false, -9999},
        {"as the run keeps what it made", {"KeepRun", true}, true, 0},
        {"once the run has kept it", {"KeepRun", false}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        DpdvFreiJob job("dpdvfrei-billing");
        const e2e::EndAtPoint end = e2e::runEndingAt(job, job.arguments(), c.point, e2e::runEnvironment());
        ASSERT_TRUE(end.reached) << end.output;
        EXPECT_EQ(end.code, e2e::exitByte(c.code)) << end.output << job.read("run.log");
        EXPECT_NE(job.read("brevantis.response").find("returnCode=\"" + std::to_string(c.code) + "\""),
                  std::string::npos)
            << job.read("brevantis.response");
        EXPECT_EQ(orderFiles(job).size(), c.kept ? 2u : 0u);
        const pdfcheck::RunResult same =
            pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
        EXPECT_EQ(same.exit_code != 0, c.kept) << "the billing goes with the orders";
    }
}

// A billing run that fails after its booking (a folder of the user's at its second receipt's name)
// takes itself back: its order files go back to their working names, the store is given back, and
// only then are the working files removed. Killed at any step of that, it leaves each order, once
// the README's rule is applied (a working file beside a store that shows its statement billed is
// renamed to its name, beside one that does not deleted), exactly where the store shows it billed;
// the run started again then orders every statement once.
TEST(DpdvFreiRun, AFailedBillingRunKilledWhileItTakesItselfBackLosesNoOrder)
{
    if (!e2e::canEndRunsAtPoints())
        GTEST_SKIP() << "gdb is needed to end a run at a point";
    const std::string taken = "M1_5012345678_01_Inland_Briefpost_NR3_20.05.2024.eab";
    const struct
    {
        const char* where;
        e2e::EndPoint point;
        bool billed;
    } cases[] = {
        {"before anything is taken back", {"TakeBackRun", true}, true},
        {"with the order files back under their working names", {"OrderFilesC::moveBack", false}, true},
        {"with the store given back", {"OrderFilesC::discard", true}, false},
    };
    static const std::regex working("\\.(.+)\\.[0-9]+\\.[0-9]+\\.tmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        DpdvFreiJob job("dpdvfrei-billing");
        std::filesystem::create_directory(job.path(taken));
        const e2e::EndAtPoint end =
            e2e::runEndingAt(job, job.arguments(), c.point, e2e::runEnvironment(), e2e::Ending::kill);
        ASSERT_TRUE(end.reached) << end.output;
        const bool billed = job.read("entgelt.db").find("STATUS OFFEN") == std::string::npos;
        EXPECT_EQ(billed, c.billed) << job.read("entgelt.db");
        std::filesystem::remove(job.path(taken));
        for (const std::string& file : ScratchDirectory::entriesOf(job.path())) {
            std::smatch match;
            if (!std::regex_match(file, match, working))
                continue;
            if (billed)
                std::filesystem::rename(job.path(file), job.path(match[1].str()));
            else
                std::filesystem::remove(job.path(file));
        }
        EXPECT_EQ(orderFiles(job).size(), billed ? 2u : 0u);

        ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
        EXPECT_EQ(orderFiles(job).size(), 2u) << "every statement ordered once";
        EXPECT_EQ(job.read("entgelt.db").find("STATUS OFFEN"), std::string::npos);
    }
}

// A failed billing run whose take-back cannot remove an order file (an I/O error on its removal)
// names it in its log and its response, keeps its code and gives the store back all the same: the
// file left is no order, as the response says.
TEST(DpdvFreiRun, ATakeBackThatCannotRemoveAnOrderFileNamesIt)
{
    const std::string taken = "M1_5012345678_01_Inland_Briefpost_NR3_20.05.2024.eab";
    DpdvFreiJob job("dpdvfrei-billing");
    std::filesystem::create_directory(job.path(taken));
    std::vector<std::string> environment = e2e::failingRenameOnto("");
    environment.push_back("FAIL_UNLINK_CONTAINING=.AM_");
    EXPECT_EQ(job.runWithEnvironment(job.arguments(), environment).code, -32) << job.read("run.log");

    const pdfcheck::RunResult same = pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
    EXPECT_EQ(same.exit_code, 0) << same.output;
    EXPECT_TRUE(orderFiles(job).empty());
    const std::string response = job.read("brevantis.response");
    EXPECT_NE(response.find("returnCode=\"-32\""), std::string::npos) << response;
    std::vector<std::string> left;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.starts_with(".AM_"))
            left.push_back(file);
    EXPECT_EQ(left.size(), 2u) << "both statements' order files";
    for (const std::string& file : left) {
        SCOPED_TRACE(file);
        const std::string named = "the postage order file '" + job.path(file) + "' could not be removed";
        EXPECT_NE(job.read("run.log").find(named), std::string::npos) << job.read("run.log");
        EXPECT_NE(response.find(job.path(file) + "&apos; could not be removed"), std::string::npos)
            << response;
    }
}

// A failed billing run whose store cannot be given back (the give-back's own rename fails) leaves
// the store showing the statements billed, and so keeps their orders under their working names,
// which the README's rule finishes; no statement goes billed without its order.
TEST(DpdvFreiRun, AStoreThatCannotBeGivenBackKeepsItsOrdersUnderTheirWorkingNames)
{
    const std::string taken = "M1_5012345678_01_Inland_Briefpost_NR3_20.05.2024.eab";
    DpdvFreiJob job("dpdvfrei-billing");
    std::filesystem::create_directory(job.path(taken));
    std::vector<std::string> environment = e2e::failingRenameOnto("");
    environment.push_back("FAIL_RENAME_FROM_CONTAINING=entgelt.db.bak.");
    EXPECT_EQ(job.runWithEnvironment(job.arguments(), environment).code, -32) << job.read("run.log");

    const pdfcheck::RunResult same = pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
    EXPECT_NE(same.exit_code, 0) << "the store still holds the run's booking";
    EXPECT_NE(job.read("brevantis.response").find("could not be given its content from before the run"),
              std::string::npos)
        << job.read("brevantis.response");
    EXPECT_TRUE(orderFiles(job).empty());
    std::vector<std::string> working;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.starts_with(".AM_") || file.starts_with(".M1_"))
            working.push_back(file);
    EXPECT_FALSE(working.empty()) << "the orders of the statements the store shows billed";
}

// A failed billing run whose store give-back is done but reported failed (as a network file system's
// retried rename can) judges it by what stands: the store is as before the run, so the response does
// not say it holds the booking and no order file of the run is kept. The rewrite's own rename onto
// the store, reported failed the same way, went through and the run went on to its own failure.
TEST(DpdvFreiRun, AGiveBackReportedFailedThatWasDoneCountsAsDone)
{
    const std::string taken = "M1_5012345678_01_Inland_Briefpost_NR3_20.05.2024.eab";
    DpdvFreiJob job("dpdvfrei-billing");
    std::filesystem::create_directory(job.path(taken));
    EXPECT_EQ(job.runWithEnvironment(job.arguments(), e2e::renameReportedFailedOnto("entgelt.db")).code, -32)
        << job.read("run.log");

    const pdfcheck::RunResult same = pdfcheck::run({"cmp", job.path("entgelt.db"), job.source("entgelt.db")});
    EXPECT_EQ(same.exit_code, 0) << same.output;
    EXPECT_EQ(job.read("brevantis.response").find("could not be given its content"), std::string::npos)
        << job.read("brevantis.response");
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        EXPECT_FALSE(file.starts_with(".AM_") || file.starts_with(".M1_") || file.starts_with("AM_") ||
                     file.find("-restore") != std::string::npos || file.find("-new") != std::string::npos)
            << file;
}

// One value of the link file, read by xmllint.
std::string linkValue(const std::string& link, const std::string& xpath)
{
    const pdfcheck::RunResult result = pdfcheck::run({"xmllint", "--xpath", xpath, link});
    EXPECT_EQ(result.exit_code, 0) << link << ": " << result.output;
    std::string value = result.output;
    while (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// With volume files every receipt and order file gets a link file beside it naming it by its
// absolute path and its file type, and the response file lists the link files instead.
TEST(DpdvFreiRun, WithVolumeFilesReceiptsAndOrdersAreAnnouncedByTheirLinkFiles)
{
    DpdvFreiJob job("dpdvfrei-billing");
    ASSERT_EQ(job.runJob({"-VOL"}).code, 0) << job.read("run.log");
    std::vector<std::string> linked;
    for (const auto& entry : std::filesystem::directory_iterator(job.path("")))
        if (entry.path().extension() == ".eab" || entry.path().extension() == ".xml")
            linked.push_back(entry.path().string());
    ASSERT_EQ(linked.size(), 4u) << "two receipts and two orders";
    const std::string response = job.read("brevantis.response");
    for (const std::string& file : linked) {
        SCOPED_TRACE(file);
        const std::filesystem::path path(file);
        const std::string link = std::filesystem::path(file).replace_extension(".vol").string();
        ASSERT_TRUE(std::filesystem::exists(link));
        EXPECT_EQ(linkValue(link, "string(/vol/FileLink)"), std::filesystem::absolute(path).string());
        EXPECT_EQ(linkValue(link, "string(/vol/variables/variable[@name='JZ_FileType']/value)"),
                  path.extension() == ".eab" ? "DPDVFREI_EAB" : "DPDVFREI");
        const std::string linkName = std::filesystem::path(link).filename().string();
        EXPECT_NE(response.find("\"" + linkName + "\""), std::string::npos) << response;
        EXPECT_EQ(response.find("\"" + path.filename().string() + "\""), std::string::npos) << response;
    }
}

} // namespace
