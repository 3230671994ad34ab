// The job tests/e2e/jobs/dialogpost: 1,200 DialogPost letters of one action over 30 routing regions,
// parked and, at the end of the job, priced as one list, presorted into routing-region containers
// and written container by container. pdftotext reads each page's postcode, shipment number and
// shipment type from the print file; the postage accounting store written by the run must hold the
// plan's packing tree whose containers cover the printed shipment numbers in print order, each with
// the postcodes of its routing region, the plan's top-up count and the statement's presorting
// percentages. Thirty letters of the same job fall back: with letters not allowed the run ends
// -8065 with the DialogPost text, or, with ABBRUCHBEIRUECKSTUFUNG off, they are printed without
// postage; with letters allowed the letter pass franks them as letters.
#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/dialogpost/";

// Thirty routing regions across the zones.
const char* const kRegions[] = {"01", "04", "06", "10", "12", "14", "20", "22", "24", "26",
                                "28", "30", "33", "35", "37", "40", "42", "44", "50", "52",
                                "55", "60", "63", "66", "70", "73", "76", "80", "85", "90"};

// `letters` letters, dealt over the regions in turn (so that parking order is not postcode order),
// with three postcodes per region.
std::string input(int letters)
{
    std::ostringstream script;
    script << "pdf in.pdf\n";
    for (int i = 0; i < letters; ++i) {
        const char* region = kRegions[i % 30];
        script << "page\nnote DOCSTART " << 1000 + i << "\nnote PLZ " << region << "1" << (i / 30) % 3
               << "0\ntext 71 771 12 Brief " << i << "\n";
    }
    return script.str();
}

struct Page
{
    std::string postcode;
    int number = 0;
    std::string type;
};

struct Container
{
    std::string code;
    int from = 0;
    int to = 0;
};

class DialogPostJob : public E2EJob
{
  public:
    DialogPostJob(int letters, const std::string& ini)
    {
        for (const char* file : {"brevantis.ini", "job.tci", "letter.xdp", "entgelt.db"})
            write(file, ScratchDirectory::read(kJob + file));
        write("dpdv.ini", ini);
        e2e::JobInput(path()).run(input(letters));
    }

    std::pair<int, std::string> runJob() const
    {
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        run(words);
        const std::string text = read("jetform.rsp");
        const std::size_t lineFeed = text.find('\n');
        return {std::stoi(text.substr(0, lineFeed)),
                lineFeed == std::string::npos ? "" : text.substr(lineFeed + 1)};
    }

    // The text of the print file as pdftotext reads it.
    std::string printText() const
    {
        std::string pdf;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.ends_with(".pdf"))
                pdf = path(file);
        const pdfcheck::RunResult result = pdfcheck::run({"pdftotext", "-layout", pdf, "-"});
        EXPECT_EQ(result.exit_code, 0) << result.output;
        return result.output;
    }

    // The pages of the print file as pdftotext reads them.
    std::vector<Page> pages() const
    {
        std::vector<Page> found;
        std::istringstream text(printText());
        std::vector<std::string> words;
        for (std::string word; text >> word;)
            words.push_back(word);
        for (std::size_t i = 0; i + 2 < words.size(); ++i)
            if (std::regex_match(words[i], std::regex("[0-9]{5}")) &&
                std::regex_match(words[i + 1], std::regex("[0-9]+")))
                found.push_back({words[i], std::stoi(words[i + 1]), words[i + 2]});
        return found;
    }

    // The containers of the store's packing tree, in store order.
    std::vector<Container> containers() const
    {
        std::vector<Container> found;
        std::istringstream store(read("entgelt.db"));
        Container current;
        bool inContainer = false;
        for (std::string line; std::getline(store, line);) {
            std::istringstream words(line);
            std::string key, value;
            words >> key >> value;
            if (key == "ART") {
                inContainer = value == "BEHAELTER";
                current = Container();
            } else if (inContainer && key == "EINTEILUNG") {
                current.code = value;
            } else if (inContainer && key == "VON") {
                current.from = std::stoi(value);
            } else if (inContainer && key == "BIS") {
                current.to = std::stoi(value);
                found.push_back(current);
            }
        }
        return found;
    }
};

// The job's dpdv.ini with each `from` replaced by its `to`.
std::string withSettings(const std::vector<std::pair<std::string, std::string>>& changes)
{
    std::string ini = ScratchDirectory::read(kJob + "dpdv.ini");
    for (const auto& [from, to] : changes) {
        const std::size_t at = ini.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            ini.replace(at, from.size(), to);
    }
    return ini;
}

TEST(DialogPostRun, TwelveHundredLettersAreWrittenContainerByContainer)
{
    DialogPostJob job(1200, ScratchDirectory::read(kJob + "dpdv.ini"));
    const auto [code, message] = job.runJob();
    ASSERT_EQ(code, 0) << message << "\n" << job.read("run.log");

    const std::vector<Page> pages = job.pages();
    ASSERT_EQ(pages.size(), 1200u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        ASSERT_EQ(pages[i].type, "DIALOGPOST") << i;
        ASSERT_EQ(pages[i].number, pages[0].number + static_cast<int>(i)) << "numbered in print order";
    }
    // Print order is postcode order: the documents were parked region by region in turn.
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end(),
                               [](const Page& a, const Page& b) { return a.postcode < b.postcode; }));

    // One routing-region container per region, in print order, covering its region's pages.
    const std::vector<Container> containers = job.containers();
    ASSERT_EQ(containers.size(), 30u) << job.read("entgelt.db");
    int next = pages.front().number;
    for (const Container& container : containers) {
        EXPECT_EQ(container.from, next);
        EXPECT_EQ(container.to - container.from + 1, 40) << container.code;
        for (int n = container.from; n <= container.to; ++n)
            ASSERT_EQ(pages[static_cast<std::size_t>(n - pages.front().number)].postcode.substr(0, 2),
                      container.code);
        next = container.to + 1;
    }
    const std::string store = job.read("entgelt.db");
    EXPECT_NE(store.find("GENAUIGKEIT 2"), std::string::npos);
    // Topped up to 1250: 1200 x 8 % more discount outweighs paying for 50 letters.
    EXPECT_NE(store.find("PROZENTVORSORTBEHAELTERLR 10"), std::string::npos) << store;
    EXPECT_NE(store.find("AUFZAHLUNG 50"), std::string::npos);
    EXPECT_EQ(store.find("ART PALETTE"), std::string::npos) << "24 kg: no pallets with AB500";
}

TEST(DialogPostRun, ThirtyLettersEndTheRunOrGoToTheLetterPass)
{
    DialogPostJob refused(30, withSettings({{"BRIEFMOEGLICH ja", "BRIEFMOEGLICH nein"}}));
    const auto [code, message] = refused.runJob();
    EXPECT_EQ(code, -8065);
    EXPECT_EQ(message,
              "Die DV-Freimachung wurde abgebrochen weil 30 Dokumente von DialogPost zurueckgestuft wurden");

    DialogPostJob letters(30, ScratchDirectory::read(kJob + "dpdv.ini"));
    const auto [lettersCode, lettersMessage] = letters.runJob();
    ASSERT_EQ(lettersCode, 0) << lettersMessage << "\n" << letters.read("run.log");
    const std::vector<Page> pages = letters.pages();
    ASSERT_EQ(pages.size(), 30u);
    for (const Page& page : pages)
        EXPECT_EQ(page.type, "BRIEF");
}

// With letters not allowed and the abort on downgrading off, the downgraded letters lose their
// postage: they are printed without shipment number or type, and no statement books them.
TEST(DialogPostRun, WithoutTheAbortOnDowngradingTheDowngradedLettersArePrintedWithoutPostage)
{
    DialogPostJob job(30, withSettings({{"BRIEFMOEGLICH ja", "BRIEFMOEGLICH nein"},
                                        {"ABBRUCHBEIRUECKSTUFUNG ja", "ABBRUCHBEIRUECKSTUFUNG nein"}}));
    const auto [code, message] = job.runJob();
    ASSERT_EQ(code, 0) << message << "\n" << job.read("run.log");
    const std::string text = job.printText();
    std::vector<std::string> postcodes;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        EXPECT_FALSE(std::regex_match(word, std::regex("[0-9]{1,4}|DIALOGPOST|BRIEF"))) << word << "\n" << text;
        if (std::regex_match(word, std::regex("[0-9]{5}")))
            postcodes.push_back(word);
    }
    EXPECT_EQ(postcodes.size(), 30u) << text;
    EXPECT_EQ(job.read("entgelt.db"), ScratchDirectory::read(kJob + "entgelt.db"));
}

} // namespace
