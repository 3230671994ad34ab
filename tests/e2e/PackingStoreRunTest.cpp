// The job tests/e2e/jobs/postage-store-packing: letters without postage data in a run with postage on,
// beside a postage accounting store whose DialogPost plan holds a three-level packing tree (pallets,
// containers, bundles) and a pallet of 1,234,567 g. The run purges an old statement, so it writes
// the store: the tree must come back block by block as it was (judged by diff), and a store with
// a line its packing block does not know must end the run.
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/postage-store-packing/";

class PackingStoreJob : public E2EJob
{
  public:
    PackingStoreJob()
    {
        for (const char* file : {"brevantis.ini", "job.tci", "entgelt.db"})
            write(file, ScratchDirectory::read(kJob + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(kJob + "input.txt"));
    }

    ProgramEnd runJob() const
    {
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        return run(words);
    }

    std::string response() const { return read("jetform.rsp"); }
};

// The "PAKETIERUNG" blocks of a store, each with everything nested in it, in store order.
std::vector<std::string> packingBlocks(const std::string& store)
{
    std::vector<std::string> blocks;
    std::istringstream lines(store);
    std::string block;
    std::string closing;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t indent = line.find_first_not_of(' ');
        if (closing.empty() && indent != std::string::npos && line.compare(indent, 13, "PAKETIERUNG {") == 0)
            closing = std::string(indent, ' ') + "}";
        if (closing.empty())
            continue;
        block += line + "\n";
        if (line == closing) {
            blocks.push_back(block);
            block.clear();
            closing.clear();
        }
    }
    return blocks;
}

TEST(PackingStoreRun, ThePackingTreeComesBackAsItWasRead)
{
    PackingStoreJob job;
    ASSERT_EQ(job.runJob().code, 0) << job.response();
    const std::vector<std::string> before = packingBlocks(job.read("entgelt.db.bak"));
    const std::vector<std::string> after = packingBlocks(job.read("entgelt.db"));
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(after, before);
    EXPECT_NE(after[0].find("\n     GEWICHT 1234567\n"), std::string::npos) << after[0];
    // The rest of the store: the old statement purged, the run counted.
    const pdfcheck::RunResult diff = pdfcheck::run({"diff", job.path("entgelt.db"), kJob + "expected.db"});
    EXPECT_EQ(diff.exit_code, 0) << diff.output;
}

TEST(PackingStoreRun, AnUnknownLineInAPackingBlockEndsTheRun)
{
    PackingStoreJob job;
    std::string store = job.read("entgelt.db");
    store.replace(store.find("      ART BEHAELTER\n"), 0, "      FARBE ROT\n");
    job.write("entgelt.db", store);
    job.runJob();
    EXPECT_EQ(job.response(), "-380\nUnerlaubte Zeile im Paketierung-Objekt gefunden.");
    EXPECT_EQ(job.read("entgelt.db"), store);
}

} // namespace
