// The job tests/e2e/jobs/postage-road: the postage road through the built program. Three domestic
// letters are franked into one print file and a list of forty DialogPost letters into another; both
// statements are settled in the run, so each file's header pages print the posting receipt and the
// shipment plan report, the DialogPost file's also the delivery note, the check form and the
// duplicate (read with pdftotext); the order files "AM_....xml" go beside the print files (checked
// against the order schema with xmllint) and into the response file, and the store keeps the
// statements ABGERECHNET. A second run on that store continues the run id, the statement numbers and
// the message counter. A second run whose output path cannot be written ends with -32 and leaves
// the store of the first run as it was (cmp) and no order file behind.
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/postage-road/";

class PostageRoadJob : public E2EJob
{
  public:
    PostageRoadJob()
    {
        for (const char* file :
             {"brevantis.ini", "job.tci", "letter.xdp", "pages.xdp", "entgelt.db", "dpdv.ini"})
            write(file, ScratchDirectory::read(kJob + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(kJob + "input.txt"));
    }

    // The run with `extra` before the job's words.
    ProgramEnd runJob(std::vector<std::string> extra = {}) const
    {
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                extra.push_back(line);
        return run(extra);
    }

    // The files of `folder` whose name starts with `prefix` and ends with `ending`, sorted.
    std::vector<std::string> files(const std::string& folder, const std::string& prefix,
                                   const std::string& ending) const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix) && name.ends_with(ending))
                found.push_back(entry.path().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    }
};

std::string pageText(const std::string& pdf, int page)
{
    const std::string number = std::to_string(page);
    return pdfcheck::run({"pdftotext", "-layout", "-f", number, "-l", number, pdf, "-"}).output;
}

// The text of the print file's header: what comes before the window text of its first letter.
std::string headerText(const std::string& pdf)
{
    const std::string text = pdfcheck::run({"pdftotext", "-layout", pdf, "-"}).output;
    return text.substr(0, text.find("/00001/"));
}

// The print files of the run, the letters' and the DialogPost list's, told apart by their headers.
struct PrintFiles
{
    std::string letters;
    std::string dialogPost;
};

PrintFiles printFilesOf(const std::vector<std::string>& files)
{
    PrintFiles found;
    for (const std::string& file : files)
        (headerText(file).find("EINLIEFERUNGSBELEG DIALOGPOST") != std::string::npos ? found.dialogPost
                                                                                      : found.letters) = file;
    return found;
}

int validOrder(const std::string& file)
{
    const std::string schema =
        std::string(BREVANTIS_TEST_DATA) + "/postage/order-schema/createOrderRequest.xsd";
    const pdfcheck::RunResult result = pdfcheck::run({"xmllint", "--noout", "--schema", schema, file});
    EXPECT_EQ(result.exit_code, 0) << result.output;
    return result.exit_code;
}

// "key value" of the store lines that matter here, in store order, joined by "|".
std::string storeSummary(const std::string& store)
{
    std::string summary;
    std::istringstream lines(store);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        line = line.substr(first);
        if (line.starts_with("LaufNr ") || line.starts_with("ENTGELTABRECHNUNG ") ||
            line.starts_with("STATUS ") || line.starts_with("AM_XML_ORDER ") ||
            line.starts_with("NACHRICHTENREFERENZ "))
            summary += line + "|";
    }
    return summary;
}

TEST(PostageRoadRun, TheHeadersPrintTheReceiptsAndTheOrdersAreWrittenOnceTheStoreIsSettled)
{
    PostageRoadJob job;
    ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    std::vector<std::string> prints = job.files(job.path(""), "in_", ".pdf");
    ASSERT_EQ(prints.size(), 2u) << job.read("run.log");
    const PrintFiles first = printFilesOf(prints);
    ASSERT_FALSE(first.letters.empty() || first.dialogPost.empty());
    const std::string header = pageText(first.letters, 1);
    EXPECT_NE(header.find("ENTGELTABRECHNUNG"), std::string::npos) << header;
    EXPECT_NE(header.find("EINLIEFERUNGSBELEG BRIEFPOST NR. 0001"), std::string::npos) << header;
    EXPECT_NE(header.find("VERSANDPLAN"), std::string::npos) << header;
    EXPECT_NE(header.find("PROTOKOLL ZUR VOLLZAEHLIGKEITSKONTROLLE"), std::string::npos) << header;

    // The DialogPost list: receipt, delivery note, check form, duplicate and plan report, in this
    // order, for the statement that follows the store's last one of the procedure.
    const std::string dialogPost = headerText(first.dialogPost);
    std::size_t at = 0;
    for (const char* part : {"EINLIEFERUNGSBELEG DIALOGPOST NR. 0005", "EINZELEINLIEFERUNG: Fruehjahr",
                             "LIEFERSCHEIN ZUM EINLIEFERUNGSBELEG DIALOGPOST NR. 0005",
                             "PRUEFUNG AN RAMPE/SCHALTER", "DOPPEL DES EINLIEFERUNGSBELEGS DIALOGPOST NR. 0005",
                             "ZUM EINLIEFERUNGSBELEG DIALOGPOST NATIONAL NR. 0005"}) {
        at = dialogPost.find(part, at);
        ASSERT_NE(at, std::string::npos) << part << "\n" << dialogPost;
    }
    // Forty pieces at 0,28 EUR, less the 1 % franking reduction.
    EXPECT_TRUE(std::regex_search(dialogPost, std::regex("\n +40 +0,28 +11,20\n"))) << dialogPost;
    EXPECT_TRUE(std::regex_search(dialogPost, std::regex("GESAMTBETRAG IN EUR \\(NETTO\\) +11,09")))
        << dialogPost;
    EXPECT_TRUE(std::regex_search(dialogPost, std::regex("SUMME +40"))) << dialogPost;

    std::vector<std::string> orders = job.files(job.path(""), "AM_", ".xml");
    ASSERT_EQ(orders.size(), 2u);
    const std::string response = job.read("brevantis.response");
    for (const std::string& order : orders) {
        EXPECT_EQ(validOrder(order), 0);
        const std::string orderName = std::filesystem::path(order).filename().string();
        EXPECT_NE(response.find("href=\"" + orderName + "\""), std::string::npos) << response;
    }
    // Run 38; the DialogPost statement 5 settled with message 1, the letters' statement 1 with 2.
    const std::regex firstRun("LaufNr 38\\|AM_XML_ORDER 2\\|ENTGELTABRECHNUNG 5 \\{\\|STATUS ABGERECHNET\\|"
                              "NACHRICHTENREFERENZ [0-9]{6}A00000001\\|ENTGELTABRECHNUNG 1 \\{\\|"
                              "STATUS ABGERECHNET\\|NACHRICHTENREFERENZ [0-9]{6}A00000002\\|");
    EXPECT_TRUE(std::regex_match(storeSummary(job.read("entgelt.db")), firstRun))
        << storeSummary(job.read("entgelt.db"));

    // The next run books into new statements and continues run id, statement numbers and messages.
    for (const std::string& print : prints)
        std::filesystem::rename(print, print + ".first");
    end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    orders = job.files(job.path(""), "AM_", ".xml");
    ASSERT_EQ(orders.size(), 4u);
    for (const std::string& order : orders)
        EXPECT_EQ(validOrder(order), 0);
    prints = job.files(job.path(""), "in_", ".pdf");
    ASSERT_EQ(prints.size(), 2u);
    const PrintFiles second = printFilesOf(prints);
    ASSERT_FALSE(second.letters.empty() || second.dialogPost.empty());
    EXPECT_NE(pageText(second.letters, 1).find("EINLIEFERUNGSBELEG BRIEFPOST NR. 0002"), std::string::npos);
    EXPECT_NE(headerText(second.dialogPost).find("LIEFERSCHEIN ZUM EINLIEFERUNGSBELEG DIALOGPOST NR. 0006"),
              std::string::npos);
    const std::regex secondRun(
        "LaufNr 39\\|AM_XML_ORDER 4\\|ENTGELTABRECHNUNG 5 \\{\\|STATUS ABGERECHNET\\|"
        "NACHRICHTENREFERENZ [0-9]{6}A00000001\\|ENTGELTABRECHNUNG 1 \\{\\|STATUS ABGERECHNET\\|"
        "NACHRICHTENREFERENZ [0-9]{6}A00000002\\|ENTGELTABRECHNUNG 6 \\{\\|STATUS ABGERECHNET\\|"
        "NACHRICHTENREFERENZ [0-9]{6}A00000003\\|ENTGELTABRECHNUNG 2 \\{\\|STATUS ABGERECHNET\\|"
        "NACHRICHTENREFERENZ [0-9]{6}A00000004\\|");
    EXPECT_TRUE(std::regex_match(storeSummary(job.read("entgelt.db")), secondRun))
        << storeSummary(job.read("entgelt.db"));
}

TEST(PostageRoadRun, AnOutputPathThatCannotBeWrittenEndsTheRunAndLeavesTheStoreAsItWas)
{
    PostageRoadJob job;
    ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
    const std::string settled = job.path("settled.db");
    std::filesystem::copy_file(job.path("entgelt.db"), settled);
    // Below a regular file nothing can be created, whatever the rights of the user running the tests.
    job.write("blocker", "");
    const ProgramEnd end = job.runJob({"-AOP", job.path("blocker") + "/out"});
    EXPECT_EQ(end.code, -32) << end.output << job.read("run.log");
    const pdfcheck::RunResult same = pdfcheck::run({"cmp", job.path("entgelt.db"), settled});
    EXPECT_EQ(same.exit_code, 0) << same.output;
    EXPECT_EQ(job.files(job.path(""), "AM_", ".xml").size(), 2u);
    for (const auto& entry : std::filesystem::directory_iterator(job.path("")))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

} // namespace
