// The production split through the built program: the job of tests/e2e/jobs/insertion-sets parks two
// letters with flyers of production type STD. The first run numbers the inserter trays and writes
// insertionset.xml into the ini path; a second run in the same folder finds the trays there and
// gives the flyers the same numbers. Too many pieces for the stations, and a damaged file, end the
// run; the damaged file is left as it was. Two runs started together on one insertion-set file
// each keep their own tray sets and job qualifier ids: neither run's are lost or handed out again.

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "FailingRename.h"
#include "InputJob.h"
#include "RunEndPoints.h"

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

// The job qualifier ids of the print files of a run: the number after "PZ" in their names.
std::vector<std::string> jobQualifiersOf(const InputJob& job)
{
    static const std::regex qualifier("PZ([0-9]+)_");
    std::vector<std::string> found;
    std::smatch match;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.ends_with(".pdf") && std::regex_search(file, match, qualifier))
            found.push_back(match[1].str());
    return found;
}

// The tray sets the file keeps: per set its letter count and its trays as "material in tray n",
// in file order.
struct StoredSet
{
    int letters = 0;
    std::vector<std::string> trays;
};

std::vector<StoredSet> setsOf(const std::string& file)
{
    static const std::regex counter("^\\s*<Counter>([0-9]+)</Counter>");
    static const std::regex tray("<Material>M:([A-Z0-9]+)[^<]*</Material>\\s*<Tray>([0-9]+)</Tray>");
    const std::string text = ScratchDirectory::read(file);
    const std::string open = "<MaterialTraySet>", close = "</MaterialTraySet>";
    std::vector<StoredSet> sets;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        const std::size_t end = text.find(close, at);
        if (end == std::string::npos)
            break;
        const std::string body = text.substr(at + open.size(), end - at - open.size());
        at = end;
        StoredSet stored;
        std::smatch match;
        if (std::regex_search(body, match, counter))
            stored.letters = std::stoi(match[1].str());
        for (std::sregex_iterator t(body.begin(), body.end(), tray), last; t != last; ++t)
            stored.trays.push_back((*t)[1].str() + " in tray " + (*t)[2].str());
        std::sort(stored.trays.begin(), stored.trays.end());
        sets.push_back(stored);
    }
    return sets;
}

// `letters` letters whose four flyers fill the four stations: the flyers `prefix`1 to 4 and
// `prefix`5 to 8 by turns, so that each run needs two tray sets of its own.
std::string lettersWithFlyers(const std::string& prefix, int letters)
{
    std::string script = "pdf in.pdf\n";
    for (int l = 0; l < letters; ++l) {
        const int first = l % 2 == 0 ? 1 : 5;
        script += "page\nnote DOCSTART " + prefix + "-" + std::to_string(l + 1) + "\nnote ENVELOPE WINDOW1\n";
        for (int f = 0; f < 4; ++f)
            script +=
                "note INSERTION" + std::to_string(f + 1) + " " + prefix + std::to_string(first + f) + "\n";
        script += "note MATERIAL A4\ntext 72 770 12 Letter " + std::to_string(l + 1) + "\n";
    }
    return script;
}

// An insertion-set file of an earlier run today: `sets` tray sets of another production type, the
// last job qualifier id 100. Its size keeps a run busy between reading and writing the file.
std::string earlierFile(int sets)
{
    const std::time_t now = std::time(nullptr);
    char today[16];
    std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
    std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<MaterialTrayProductionDaySet>\n <LastJobQualifierID>100</LastJobQualifierID>\n"
                      " <MaterialTrayProductionDay>\n  <ProductionType>OTHER_0</ProductionType>\n"
                      "  <ProductionDay>" +
                      std::string(today) + "</ProductionDay>\n";
    for (int s = 0; s < sets; ++s) {
        xml += "  <MaterialTraySet>\n   <Counter>1</Counter>\n";
        for (int t = 1; t <= 4; ++t)
            xml += "   <MaterialTray>\n    <Material>M:X" + std::to_string(s) + "T" + std::to_string(t) +
                   " T:" + std::to_string(t) + "</Material>\n    <Tray>" + std::to_string(t) +
                   "</Tray>\n    <Counter>1</Counter>\n   </MaterialTray>\n";
        xml += "  </MaterialTraySet>\n";
    }
    return xml + " </MaterialTrayProductionDay>\n</MaterialTrayProductionDaySet>\n";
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

// Two splits at once over one insertion-set file, many letters each: the file must end with both
// runs' tray sets and those of the earlier run, and the job qualifier ids of their productions
// must all differ. Without the file held from reading to writing, both runs would start from the
// same file, hand out the same ids, and the run that writes last would drop the other's tray sets.
// The earlier run's many tray sets make reading and writing the file take long enough for the two
// runs to meet there.
TEST(InsertionSetsRun, TwoRunsAtOnceShareTheFileWithoutHandingOutAnythingTwice)
{
    constexpr int kLetters = 150;
    constexpr int kEarlierSets = 4000;
    ScratchDirectory shared;
    const std::string file = shared.write("insertionset.xml", earlierFile(kEarlierSets));
    const InputJob jobs[] = {InputJob("insertion-sets"), InputJob("insertion-sets")};
    const std::string prefixes[] = {"A", "B"};
    std::vector<std::vector<std::string>> arguments;
    for (int j = 0; j < 2; ++j) {
        std::string tci = jobs[j].read("job.tci");
        std::string flyers;
        for (const std::string& prefix : prefixes)
            for (int f = 1; f <= 8; ++f)
                flyers += "    M:" + prefix + std::to_string(f) + " F:DINLANG W:2g\n";
        const std::string list = "  INSERTION {\n";
        tci.insert(tci.find(list) + list.size(), flyers);
        jobs[j].write("job.tci", tci);
        e2e::JobInput(jobs[j].path()).run(lettersWithFlyers(prefixes[j], kLetters));
        std::vector<std::string> args = jobs[j].arguments();
        args.insert(args.end() - 2, {"-ISF", file});
        arguments.push_back(args);
    }

    const WrittenXmlCheck written[] = {jobs[0].writtenXmlCheck(), jobs[1].writtenXmlCheck(),
                                       WrittenXmlCheck(shared.path(), {})};
    const pid_t first = jobs[0].start(arguments[0], shared.path("a.out"));
    const pid_t second = jobs[1].start(arguments[1], shared.path("b.out"));
    const int firstEnd = E2EJob::finish(first);
    const int secondEnd = E2EJob::finish(second);
    for (const WrittenXmlCheck& check : written)
        check.expectWellFormed();
    for (int j = 0; j < 2; ++j)
        ASSERT_EQ(j == 0 ? firstEnd : secondEnd, 0)
            << ScratchDirectory::read(shared.path(j == 0 ? "a.out" : "b.out")) << jobs[j].read("run.log");

    // Each run made two productions, one per tray set; no id came out twice.
    std::set<std::string> ids;
    for (const InputJob& job : jobs) {
        const std::vector<std::string> own = jobQualifiersOf(job);
        EXPECT_EQ(own.size(), 2u);
        ids.insert(own.begin(), own.end());
    }
    EXPECT_EQ(ids, (std::set<std::string>{"101", "102", "103", "104"}));
    EXPECT_EQ(xpath(file, "string(/MaterialTrayProductionDaySet/LastJobQualifierID)"), "104");

    // The earlier run's tray sets, and four new ones, each of one flyer group, each holding every
    // letter of its group, its four stations numbered once.
    const std::vector<StoredSet> sets = setsOf(file);
    ASSERT_EQ(sets.size(), kEarlierSets + 4u);
    std::map<std::string, int> lettersByFlyers;
    for (const StoredSet& set : sets) {
        if (set.trays[0].starts_with("X"))
            continue;
        ASSERT_EQ(set.trays.size(), 4u) << set.letters;
        std::string flyers;
        std::set<std::string> stations;
        for (const std::string& tray : set.trays) {
            flyers += tray.substr(0, tray.find(' ')) + " ";
            stations.insert(tray.substr(tray.rfind(' ') + 1));
        }
        EXPECT_EQ(stations, (std::set<std::string>{"1", "2", "3", "4"})) << flyers;
        EXPECT_EQ(lettersByFlyers.count(flyers), 0u) << flyers << "kept twice";
        lettersByFlyers[flyers] += set.letters;
    }
    EXPECT_EQ(xpath(file, "count(//MaterialTrayProductionDay[ProductionType='OTHER_0']/MaterialTraySet)"),
              std::to_string(kEarlierSets));
    EXPECT_EQ(lettersByFlyers, (std::map<std::string, int>{{"A1 A2 A3 A4 ", kLetters / 2},
                                                           {"A5 A6 A7 A8 ", kLetters / 2},
                                                           {"B1 B2 B3 B4 ", kLetters / 2},
                                                           {"B5 B6 B7 B8 ", kLetters / 2}}));
}

// A run whose send-out fails (its ticket's link file cannot take its name) takes its print files back, and
// with them what it wrote into the insertion-set file: a file the run created goes, a file it found
// gets its bytes back. The tray sets and job qualifier ids of letters no run left are not counted.
// Wherever its end is cut short (here as by a failed allocation), a run leaves its print files and the
// insertion-set file's count of their job qualifiers together, or neither, and it answers.
TEST(InsertionSetsRun, EndedAtAnyStepOfItsEndThePrintFilesAndTheCountStayTogether)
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
        {"right after a print file took its name", {"OutputFileC::placeNew", false}, false, -9999},
        {"as the run answers, before it keeps what it made", {"EventLogC::endKept", true}, false, -9999},
        {"as the run keeps what it made", {"KeepRun", true}, true, 0},
        {"once the run has kept it", {"KeepRun", false}, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        InputJob job("insertion-sets");
        const e2e::EndAtPoint end = e2e::runEndingAt(job, job.arguments(), c.point, e2e::runEnvironment());
        ASSERT_TRUE(end.reached) << end.output;
        EXPECT_EQ(end.code, e2e::exitByte(c.code)) << end.output << job.read("run.log");
        EXPECT_TRUE(job.read("jetform.rsp").starts_with(std::to_string(c.code) + "\n")) << job.read("jetform.rsp");
        EXPECT_EQ(jobQualifiersOf(job).empty(), !c.kept);
        EXPECT_EQ(job.exists("insertionset.xml"), c.kept) << "the count goes with the print files";
    }
}

TEST(InsertionSetsRun, ARunThatFailsLeavesTheFileAsItFoundIt)
{
    InputJob job("insertion-sets");
    std::vector<std::string> arguments = job.arguments();
    *std::find(arguments.begin(), arguments.end(), "MJ") = "M"; // a ticket with its link file
    arguments.insert(arguments.end() - 2, "-VOL");
    const auto failsAt = [&](const std::string& link) {
        const ProgramEnd end = job.runWithEnvironment(arguments, e2e::failingRenameOnto(link));
        EXPECT_EQ(end.code, static_cast<signed char>(-8001 & 0xFF)) << job.read("run.log");
        EXPECT_TRUE(job.read("jetform.rsp").starts_with("-8001\n")) << job.read("jetform.rsp");
        EXPECT_TRUE(jobQualifiersOf(job).empty()) << "no print file stays";
    };

    failsAt("in_C1_PZ1_Q1_xtf.vol");
    EXPECT_FALSE(job.exists("insertionset.xml"));

    const ProgramEnd end = job.run(arguments);
    ASSERT_EQ(end.code, 0) << job.read("run.log");
    EXPECT_EQ(jobQualifiersOf(job), std::vector<std::string>{"1"}) << "the failed run's id is handed out";
    const std::string kept = job.read("insertionset.xml");
    EXPECT_EQ(xpath(job.path("insertionset.xml"), "string(/MaterialTrayProductionDaySet/LastJobQualifierID)"),
              "1");
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.ends_with(".pdf") && file != "in.pdf")
            std::filesystem::remove(job.path(file));

    failsAt("in_C1_PZ2_Q3_xtf.vol");
    EXPECT_EQ(job.read("insertionset.xml"), kept);
}

namespace {

// The arguments of the job with a ticket and its link file, whose name a failing rename can refuse.
std::vector<std::string> argumentsWithLinkFile(const InputJob& job)
{
    std::vector<std::string> arguments = job.arguments();
    *std::find(arguments.begin(), arguments.end(), "MJ") = "M";
    arguments.insert(arguments.end() - 2, "-VOL");
    return arguments;
}

} // namespace

// One insertion-set file for several working folders: the file's name is a link to it. A failed run
// gives the file back behind the link, a kept run writes its tray sets there and keeps the old
// content beside it as ".bak"; the link stays a link.
TEST(InsertionSetsRun, AFileBehindALinkIsWrittenAndGivenBackBehindIt)
{
    InputJob job("insertion-sets");
    const std::vector<std::string> arguments = argumentsWithLinkFile(job);
    ASSERT_EQ(job.run(arguments).code, 0) << job.read("run.log");
    std::filesystem::create_directory(job.path("shared"));
    std::filesystem::rename(job.path("insertionset.xml"), job.path("shared/insertionset.xml"));
    std::filesystem::create_symlink("shared/insertionset.xml", job.path("insertionset.xml"));
    const std::string before = job.read("shared/insertionset.xml");

    const ProgramEnd failed =
        job.runWithEnvironment(arguments, e2e::failingRenameOnto("in_C1_PZ2_Q2_xtf.vol"));
    EXPECT_EQ(failed.code, static_cast<signed char>(-8001 & 0xFF)) << job.read("run.log");
    EXPECT_TRUE(std::filesystem::is_symlink(job.path("insertionset.xml")));
    EXPECT_EQ(job.read("shared/insertionset.xml"), before);

    ASSERT_EQ(job.run(arguments).code, 0) << job.read("run.log");
    EXPECT_TRUE(std::filesystem::is_symlink(job.path("insertionset.xml")));
    EXPECT_EQ(xpath(job.path("shared/insertionset.xml"),
                    "string(/MaterialTrayProductionDaySet/LastJobQualifierID)"),
              "2");
    EXPECT_EQ(job.read("shared/insertionset.xml.bak"), before);
    EXPECT_FALSE(job.exists("insertionset.xml.bak"));
}

// The first run of working folders sharing one insertion-set file: the link leads to a file not made
// yet. The run starts the file anew behind the link, as the postage store and the counters are.
TEST(InsertionSetsRun, AFileBehindALinkToNothingIsMadeBehindIt)
{
    InputJob job("insertion-sets");
    const std::vector<std::string> arguments = argumentsWithLinkFile(job);
    std::filesystem::create_directory(job.path("shared"));
    std::filesystem::create_symlink("shared/insertionset.xml", job.path("insertionset.xml"));
    ASSERT_EQ(job.run(arguments).code, 0) << job.read("run.log");
    EXPECT_TRUE(std::filesystem::is_symlink(job.path("insertionset.xml")));
    EXPECT_EQ(xpath(job.path("shared/insertionset.xml"),
                    "string(/MaterialTrayProductionDaySet/LastJobQualifierID)"),
              "1");
}

// A failed run whose give-back is cut short after it put the old file back, and begun again by the
// run's second end (as by a failed allocation), gives the file back whole: the next run reads it. On
// a file system without hard links, where the run's restore point is a copy.
TEST(InsertionSetsRun, AGiveBackBegunAgainGivesTheFileBackWhole)
{
    if (!e2e::canEndRunsAtPoints())
        GTEST_SKIP() << "gdb is needed to end a run at a point";
    InputJob job("insertion-sets");
    const std::vector<std::string> arguments = argumentsWithLinkFile(job);
    ASSERT_EQ(job.run(arguments).code, 0) << job.read("run.log");
    const std::string before = job.read("insertionset.xml");

    const e2e::EndAtPoint end =
        e2e::runEndingAt(job, arguments, {"FileRestorePoint::restore", false},
                         e2e::runEnvironment({"LD_PRELOAD=" BREVANTIS_FAILING_RENAME_LIBRARY,
                                              "FAIL_RENAME_TO=in_C1_PZ2_Q2_xtf.vol", "FAIL_LINK_ERRNO=1"}));
    ASSERT_TRUE(end.reached) << end.output << job.read("run.log");
    EXPECT_TRUE(jobQualifiersOf(job) == std::vector<std::string>{"1"}) << "the failed run's print files went";
    EXPECT_EQ(job.read("insertionset.xml"), before);
    EXPECT_EQ(job.run(arguments).code, 0) << job.read("run.log");
}

// A kept run's keeping of the file as it found it, cut short as that file is renamed over the backup
// (on entering the rename and on leaving it) and begun again by the run's second end, completes: the
// backup is the file before the run, and nothing of the run's restore point is left.
TEST(InsertionSetsRun, AKeepingBegunAgainMakesTheFileBeforeTheRunTheBackup)
{
    if (!e2e::canEndRunsAtFileCalls())
        GTEST_SKIP() << "gdb on x86-64 is needed to end a run at a file call";
    for (const bool onEntry : {true, false}) {
        SCOPED_TRACE(onEntry ? "ended on entering" : "ended on leaving");
        InputJob job("insertion-sets");
        const std::vector<std::string> arguments = argumentsWithLinkFile(job);
        ASSERT_EQ(job.run(arguments).code, 0) << job.read("run.log");
        const std::string before = job.read("insertionset.xml");

        const e2e::FileCallPoint keeping{"insertionset\\.xml\\.bak\\..*-new", 1, e2e::FileCall::rename,
                                         onEntry};
        const e2e::EndAtPoint end = e2e::runEndingAtFileCall(job, arguments, keeping, e2e::runEnvironment(),
                                                             e2e::Ending::failedAllocation);
        ASSERT_TRUE(end.reached) << end.output << job.read("run.log");
        EXPECT_EQ(end.code, 0) << end.output << job.read("run.log");
        EXPECT_NE(job.read("insertionset.xml"), before);
        EXPECT_EQ(job.read("insertionset.xml.bak"), before);
        for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
            EXPECT_FALSE(file.starts_with("insertionset.xml.bak.")) << file;
    }
}

namespace {

// The store names whose renames the program must make last.
bool isStore(const std::filesystem::path& name)
{
    const std::string file = name.filename().string();
    return file == "insertionset.xml" || file == "tNummer.ini" || file == "entgelt.db" ||
           file == "scNummer.ini";
}

// The renames onto stores in a run traced by strace, and those not synced as a store must be: its
// new file synced before it takes the name, the folder synced after. A file that got its name by a
// link of a file without one counts as synced where its descriptor was.
struct StoreRenames
{
    bool traced = false; // strace could trace here
    std::vector<std::string> renamed;
    std::vector<std::string> unsynced;
};

StoreRenames storeRenamesOf(const InputJob& job, const std::vector<std::string>& arguments,
                            const std::vector<std::string>& environment)
{
    const std::string folder = std::filesystem::canonical(job.path()).string();
    const std::string trace = folder + ".strace";
    const std::string calls = "trace=fsync,fdatasync,rename,renameat,renameat2,linkat";
    std::vector<std::string> command = {"/usr/bin/strace", "-f", "-y", "-qq", "-o", trace, "-e", calls};
    command.insert(command.end(), {"--", "/usr/bin/env", "-i", "-C", folder});
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back(BREVANTIS_BINARY);
    command.insert(command.end(), arguments.begin(), arguments.end());
    pdfcheck::run(command);
    std::ifstream lines(trace);
    StoreRenames found;
    found.traced = lines.good();
    // A file without a name shows as "<n></folder/#inode>(deleted)".
    static const std::regex synced(R"re(^\d+\s+f(?:data)?sync\((\d+)<(.*)>(?:\(deleted\))?\)\s+= 0$)re");
    // A name given to a file by its descriptor: through /proc/self/fd, or by AT_EMPTY_PATH.
    static const std::regex linked(
        R"re(^\d+\s+linkat\((?:AT_FDCWD(?:<[^>]*>)?, "/proc/self/fd/(\d+)"|(\d+)<[^>]*>(?:\(deleted\))?, ""), )re"
        R"re(AT_FDCWD(?:<[^>]*>)?, "([^"]*)".*\)\s+= 0$)re");
    static const std::regex renamed(
        R"re(^\d+\s+rename(?:at2?)?\((?:AT_FDCWD, )?"([^"]*)", (?:AT_FDCWD, )?"([^"]*)".*\) = 0$)re");
    const auto absolute = [&](const std::string& name) {
        return (std::filesystem::path(folder) / name).lexically_normal();
    };
    // Every synced file, in order, by its name and by its descriptor ("fd <n>").
    std::vector<std::string> syncs;
    std::map<std::filesystem::path, std::string> linkedFrom; // a name and the descriptor it was given to
    // A store's rename: the number of syncs before it, and the store's name.
    std::vector<std::pair<std::size_t, std::filesystem::path>> stores;
    std::vector<std::filesystem::path> sources;
    std::smatch match;
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_search(line, match, synced)) {
            syncs.push_back(std::filesystem::path(match[2].str()).lexically_normal().string());
            syncs.push_back("fd " + match[1].str());
        } else if (std::regex_search(line, match, linked))
            linkedFrom[absolute(match[3].str())] =
                "fd " + (match[1].matched ? match[1].str() : match[2].str());
        else if (std::regex_search(line, match, renamed) && isStore(match[2].str())) {
            stores.emplace_back(syncs.size(), absolute(match[2].str()));
            sources.push_back(absolute(match[1].str()));
        }
    }
    std::filesystem::remove(trace);
    for (std::size_t i = 0; i < stores.size(); ++i) {
        const auto [at, store] = stores[i];
        const std::string rename = sources[i].filename().string() + " -> " + store.filename().string();
        found.renamed.push_back(rename);
        const auto syncedBefore = syncs.begin() + static_cast<std::ptrdiff_t>(at);
        const auto descriptor = linkedFrom.find(sources[i]);
        const bool before = std::find(syncs.begin(), syncedBefore, sources[i].string()) != syncedBefore ||
                            (descriptor != linkedFrom.end() &&
                             std::find(syncs.begin(), syncedBefore, descriptor->second) != syncedBefore);
        const bool after = std::find(syncedBefore, syncs.end(), store.parent_path().string()) != syncs.end();
        if (!before || !after)
            found.unsynced.push_back(rename + (before ? "" : " (its file not synced)") +
                                     (after ? "" : " (its folder not synced)"));
    }
    return found;
}

} // namespace

// Every store a run rewrites or gives back outlasts a power loss: its new file is on disk before it
// takes the store's name, and the folder's entry after. Read from the program's own system calls,
// in a run that keeps its tray sets and job number and in one that fails and gives the file back.
TEST(InsertionSetsRun, EveryStoreIsOnDiskBeforeAndAfterItTakesItsName)
{
    if (::access("/usr/bin/strace", X_OK) != 0)
        GTEST_SKIP() << "strace is needed";
    InputJob job("insertion-sets");
    const std::vector<std::string> arguments = argumentsWithLinkFile(job);
    // A sanitizer build's runtime would refuse the library preloaded below before it.
    const std::vector<std::string> environment = {"LC_ALL=C.UTF-8", "TZ=Europe/Berlin", "PATH=/usr/bin:/bin",
                                                  "ASAN_OPTIONS=verify_asan_link_order=0"};
    const StoreRenames kept = storeRenamesOf(job, arguments, environment);
    if (!kept.traced)
        GTEST_SKIP() << "strace cannot trace here";
    const auto renamedOnto = [](const StoreRenames& run, const std::string& ending) {
        return std::any_of(run.renamed.begin(), run.renamed.end(),
                           [&](const std::string& rename) { return rename.ends_with(ending); });
    };
    EXPECT_TRUE(renamedOnto(kept, "-> insertionset.xml") && renamedOnto(kept, "-> tNummer.ini"));
    EXPECT_EQ(kept.unsynced, std::vector<std::string>{});

    const std::string before = job.read("insertionset.xml");
    std::vector<std::string> failing = environment;
    failing.push_back("LD_PRELOAD=" BREVANTIS_FAILING_RENAME_LIBRARY);
    failing.push_back("FAIL_RENAME_TO=in_C1_PZ2_Q2_xtf.vol");
    const StoreRenames givenBack = storeRenamesOf(job, arguments, failing);
    EXPECT_TRUE(renamedOnto(givenBack, "-new -> insertionset.xml")) << "the give-back is seen";
    EXPECT_EQ(givenBack.unsynced, std::vector<std::string>{});
    EXPECT_EQ(job.read("insertionset.xml"), before) << "the failed run gave the file back";
}
