// The production split through the built program: the job of tests/e2e/jobs/insertion-sets parks two
// letters with flyers of production type STD. The first run numbers the inserter trays and writes
// insertionset.xml into the ini path; a second run in the same folder finds the trays there and
// gives the flyers the same numbers. Too many pieces for the stations, and a damaged file, end the
// run; the damaged file is left as it was.
#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;

const std::string kSchema = std::string(BREVANTIS_SOURCE_DIR) + "/tests/data/postproc/insertionset.xsd";

// The tickets the runs left, oldest job number first.
std::vector<std::string> tickets(const InputJob& job)
{
    std::vector<std::string> found;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.ends_with(".xtf") && file.find("_Q") != std::string::npos)
            found.push_back(job.path(file));
    std::sort(found.begin(), found.end());
    return found;
}

// The insertions of a ticket as it describes them, material id and tray, in ticket order.
std::vector<std::string> insertionsOf(const std::string& ticket)
{
    static const std::regex insertion("<insertion material=\"M:([A-Z0-9]+) T:([0-9]+)");
    const std::string text = ScratchDirectory::read(ticket);
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), insertion), end; it != end; ++it)
        found.push_back((*it)[1].str() + " in tray " + (*it)[2].str());
    return found;
}

// Material id and station number of every tray the file keeps.
std::set<std::string> traysOf(const std::string& file)
{
    static const std::regex tray("<Material>M:([A-Z0-9]+)[^<]*</Material>\\s*<Tray>([0-9]+)</Tray>");
    const std::string text = ScratchDirectory::read(file);
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), tray), end; it != end; ++it)
        found.insert((*it)[1].str() + " in tray " + (*it)[2].str());
    return found;
}

} // namespace

TEST(InsertionSetsRun, TraysAreNumberedOnceAndKeptForTheNextRun)
{
    InputJob job("insertion-sets");
    const ProgramEnd first = job.runJob();
    ASSERT_EQ(first.code, 0) << first.output << job.read("jetform.rsp") << job.read("run.log");
    const std::string file = job.path("insertionset.xml");
    ASSERT_TRUE(job.exists("insertionset.xml"));
    EXPECT_EQ(xmllintProblems(file), "");
    const pdfcheck::RunResult valid = pdfcheck::run({"xmllint", "--noout", "--schema", kSchema, file});
    EXPECT_EQ(valid.exit_code, 0) << valid.output;
    const std::set<std::string> trays = traysOf(file);
    EXPECT_EQ(trays, (std::set<std::string>{"FLYER1 in tray 1", "FLYER2 in tray 2", "FLYER3 in tray 3"}))
        << job.read("insertionset.xml");

    std::vector<std::string> written = tickets(job);
    ASSERT_EQ(written.size(), 1u);
    const std::vector<std::string> firstInsertions = insertionsOf(written[0]);
    EXPECT_EQ(firstInsertions, (std::vector<std::string>{"FLYER1 in tray 1", "FLYER2 in tray 2",
                                                         "FLYER2 in tray 2", "FLYER3 in tray 3"}))
        << ScratchDirectory::read(written[0]);

    // The same letters again: the trays of the stored set are their favourite.
    const ProgramEnd second = job.runJob();
    ASSERT_EQ(second.code, 0) << second.output << job.read("jetform.rsp") << job.read("run.log");
    written = tickets(job);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(insertionsOf(written[1]), firstInsertions);
    EXPECT_EQ(traysOf(file), trays);
    EXPECT_EQ(xmllintProblems(file), "");
}

TEST(InsertionSetsRun, TooManyPiecesOrADamagedFileEndTheRun)
{
    InputJob tooMany("insertion-sets");
    e2e::JobInput(tooMany.path())
        .run("pdf in.pdf\npage\nnote DOCSTART L-1\nnote ENVELOPE WINDOW1\nnote INSERTION1 M:FLYER1 N:5\n"
             "note MATERIAL A4\ntext 72 770 12 Letter 1\n");
    const ProgramEnd refused = tooMany.runJob();
    EXPECT_EQ(refused.code, static_cast<signed char>(-5701 & 0xFF)) << "the process keeps the low byte";
    EXPECT_EQ(tooMany.read("jetform.rsp"),
              "-5701\nNumber of required insertions of '5' exceeds the number of possible insertions '4'");

    InputJob damaged("insertion-sets");
    const std::string content = "<MaterialTrayProductionDaySet><LastJobQualifierID>4<";
    damaged.write("insertionset.xml", content);
    const ProgramEnd broken = damaged.runJob();
    EXPECT_NE(broken.code, 0);
    const std::string response = damaged.read("jetform.rsp");
    EXPECT_TRUE(response.starts_with("-5772\nXML parsing error in file '")) << response;
    EXPECT_NE(response.find("insertionset.xml'"), std::string::npos) << response;
    EXPECT_EQ(damaged.read("insertionset.xml"), content) << "the damaged file is left as it was";
}
