// The jobs tests/e2e/jobs/consolidation-*: a CALC block consolidates the settled letter statements of
// two mandants in the store for their BZA consolidator through DPDVFREI, reports on the stored
// consolidation in a later run and re-consolidates. Judged by xmllint (the consolidation order and
// the change order against the order schema) and by reading the store and the XML response file.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

// The trailing slash matters: job names and file names are appended by plain concatenation.
const std::string kJobs = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/";

// A scratch copy of one job folder. The constructor fills it, call() or write() may change it
// before runJob(), and files(), orderFiles() and read() then look at what the run left. Nothing is
// reset between runs, so a second runJob() on the same object works on the store as the first one
// left it.
class ConsolidationJob : public E2EJob
{
  public:
    explicit ConsolidationJob(const std::string& name) : source_(kJobs + name + "/")
    {
        // The run rewrites entgelt.db, so it gets a copy and the job folder in the source tree
        // stays as it is.
        for (const char* file : {"brevantis.ini", "job.tci", "entgelt.db", "dpdv.ini"})
            write(file, ScratchDirectory::read(source_ + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    ProgramEnd runJob() const
    {
        // One argument per line, so an argument may contain spaces. Empty lines are dropped, which
        // means an empty argument cannot be passed this way.
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        return run(words);
    }

    // The CALC call of the job replaced by `call`.
    void call(const std::string& replacement)
    {
        // The original call must stand in job.tci character for character. If it does not, find()
        // gives npos and replace() throws std::out_of_range, which fails the test. For the same
        // reason a job can be changed only once through this method.
        std::string tci = read("job.tci");
        const std::string original = "DPDVFREI('', 'KONSOLIDIEREN', 'XML,FILE')";
        tci.replace(tci.find(original), original.size(), replacement);
        write("job.tci", tci);
    }

    // The files of the output folder with that ending.
    std::vector<std::string> files(const std::string& ending) const
    {
        // The iteration order of a directory is unspecified, so the first element is meaningful
        // only where exactly one file matches.
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path("")))
            if (entry.path().filename().string().ends_with(ending))
                found.push_back(entry.path().filename().string());
        return found;
    }

    std::vector<std::string> orderFiles() const
    {
        // The prefix tells orders from other XML files in the same folder.
        std::vector<std::string> orders;
        for (const std::string& name : files(".xml"))
            if (name.starts_with("AM_"))
                orders.push_back(name);
        return orders;
    }

  private:
    std::string source_;
};

// A failure is recorded here with the output of xmllint, so callers may ignore the returned code
// and the test goes on. A bare file name is checked for being well-formed; a leading --schema adds
// validation.
int xmllint(const std::vector<std::string>& arguments)
{
    std::vector<std::string> words = {"xmllint", "--noout"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pdfcheck::RunResult result = pdfcheck::run(words);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    return result.exit_code;
}

std::string schema(const char* request)
{
    // The request name picks the schema file: "changeOrderRequest" gives changeOrderRequest.xsd.
    return std::string(BREVANTIS_TEST_DATA) + "/postage/order-schema/" + request + ".xsd";
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(ConsolidationRun, ConsolidatingLeavesTheOrderTheReportsAndTheStoredConsolidation)
{
    ConsolidationJob job("consolidation-bza");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");

    const std::vector<std::string> orders = job.orderFiles();
    // Must be an ASSERT, because orders[0] is read next.
    ASSERT_EQ(orders.size(), 1u);
    // The order goes out under the consolidator's number, the one the store is checked for below,
    // and not under that of a mandant.
    EXPECT_TRUE(orders[0].starts_with("AM_5099999999_")) << orders[0];
    xmllint({job.path(orders[0])});
    const std::string order = job.read(orders[0]);
    EXPECT_TRUE(contains(order, "createOrderRequest")) << order;

    const std::vector<std::string> reports = job.files(".kon");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "KonsolEins_5099999999_BZA_NR1_30.05.2024.kon");
    const std::string report = job.read(reports[0]);
    EXPECT_TRUE(contains(report, "Einlieferungsliste Teilleistungsvertrag BRIEF Konsolidierer\n")) << report;
    // The padding is part of the comparison, so a shifted column fails as well as a wrong number.
    EXPECT_TRUE(contains(report, " Standardbrief |            2000|")) << report;
    EXPECT_TRUE(contains(report, "Anlage zur Einlieferungsliste Teilleistung Brief BZA\n")) << report;
    EXPECT_TRUE(contains(report, "5023456789 Beta Handel                   0002    800")) << report;

    const std::string store = job.read("entgelt.db");
    EXPECT_TRUE(contains(store, "KONSOLIDIERUNG 1 {")) << store;
    EXPECT_TRUE(contains(store, "KONSOLIDIERERKUNDENNR 5099999999")) << store;
    EXPECT_TRUE(contains(store, "RABATTSATZ 3%")) << store;
    EXPECT_TRUE(contains(store, "GESAMTAUFWAND 45")) << store;
    EXPECT_TRUE(contains(store, "KONSOLIDIERRABATT 3")) << store;
    // The figures fit together: an expense of 45 over the 2000 letters of the report is 45 / 2000
    // = 0.0225 per letter.
    EXPECT_TRUE(contains(store, "KONSOLIDIERAUFWAND 0.0225")) << store;
    EXPECT_FALSE(contains(store, "STATUSKONSOLIDIERUNG UNDEFINIERT")) << store;
    EXPECT_TRUE(contains(store, "5099999999 KON 1 1")) << store;

    const std::string response = job.read("brevantis.response");
    EXPECT_TRUE(contains(response, "<file href=\"" + orders[0] + "\" type=\"application/xml\"")) << response;
}

TEST(ConsolidationRun, TheNextRunHandsOutTheStoredReportsWithoutAnOrder)
{
    // Two runs over one scratch folder: the first stores the consolidation that the second reports
    // on.
    ConsolidationJob job("consolidation-bza");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
    const std::string first = job.read(job.files(".kon")[0]);
    // The first run's order and report are removed, so whatever is found after the second run was
    // written by it. The report's text was read beforehand for the comparison.
    for (const std::string& name : job.orderFiles())
        std::filesystem::remove(job.path(name));
    std::filesystem::remove(job.path(job.files(".kon")[0]));

    job.call("DPDVFREI('5099999999-BZA-1', 'KONSOLIDIERUNGSPROTOKOLL', 'XML,FILE')");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
    EXPECT_TRUE(job.orderFiles().empty());
    ASSERT_EQ(job.files(".kon").size(), 1u);
    // Equality of the whole text: the report drawn from the store must not differ from the one
    // written while consolidating.
    EXPECT_EQ(job.read(job.files(".kon")[0]), first);
}

TEST(ConsolidationRun, ReconsolidatingMovesTheStatementOfAnotherInducerWithAChangeOrder)
{
    ConsolidationJob job("consolidation-bza");
    std::string store = job.read("entgelt.db");
    // The customer number belongs to the searched text so that the block of mandant 5023456789 is
    // changed, even if another statement has the same inducer lines.
    const std::string inducer = "  EINLIEFERER NORD\n  PRODUKTIONSSTAETTEDPAG 100\n  KUNDENNR 5023456789";
    store.replace(store.find(inducer), inducer.size(),
                  "  EINLIEFERER SUED\n  PRODUKTIONSSTAETTEDPAG 200\n  KUNDENNR 5023456789");
    job.write("entgelt.db", store);
    // No consolidating run comes first here: the action gets the two statements by their keys and
    // works on the store as edited above.
    job.call("DPDVFREI('5012345678-1001-1,5023456789-1001-2', 'REKONSOLIDIEREN', 'XML,FILE')");
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");

    std::vector<std::string> changes;
    // Orders are told apart by content, since the file name prefix is the same for every kind.
    for (const std::string& name : job.orderFiles())
        if (contains(job.read(name), "changeOrderRequest"))
            changes.push_back(name);
    ASSERT_EQ(changes.size(), 1u);
    xmllint({"--schema", schema("changeOrderRequest"), job.path(changes[0])});
    EXPECT_TRUE(contains(job.read("brevantis.response"), changes[0]));
    const std::string after = job.read("entgelt.db");
    // The inducer written in above must be gone, which shows that the moved statement was
    // rewritten in the store and not just ordered anew.
    EXPECT_FALSE(contains(after, "EINLIEFERER SUED")) << after;
    EXPECT_TRUE(contains(after, "KONSOLIDIERUNG 1 {")) << after;
}

} // namespace
