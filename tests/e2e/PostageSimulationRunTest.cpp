// The postage simulation of parked DV-franked letters, run through the built program over the job
// tests/e2e/jobs/franking with its TCI, postage configuration or run day changed per case: a letter
// that cannot be franked ends the run before anything is written when ABBRUCHBEIFEHLENDERFREIMACHUNG
// is on (after the product search's trace and the shipment's protocol, line by line), and is logged
// once and left unfranked when it is off. The simulation never books: a run that
// ends in it leaves the postage accounting store byte for byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/franking/";

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// One change of a job file: in `file`, `from` becomes `to`.
struct Change
{
    std::string file;
    std::string from;
    std::string to;
};

class SimulationJob : public E2EJob
{
  public:
    explicit SimulationJob(const std::vector<Change>& changes)
    {
        for (const char* file : {"brevantis.ini", "job.tci", "letter.xdp", "entgelt.db", "dpdv.ini", "input.txt",
                                 "arguments"}) {
            std::string text = ScratchDirectory::read(kJob + file);
            for (const Change& change : changes)
                if (change.file == file)
                    text = replaced(text, change.from, change.to);
            write(file, text);
        }
        e2e::JobInput(path()).run(read("input.txt"));
    }

    // The exit code and the last message of the JETFORM response file.
    std::pair<int, std::string> runJob() const
    {
        std::vector<std::string> words;
        std::istringstream lines(read("arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        run(words);
        const std::string text = read("jetform.rsp");
        const std::size_t lineFeed = text.find('\n');
        return {std::stoi(text.substr(0, lineFeed)),
                lineFeed == std::string::npos ? "" : text.substr(lineFeed + 1)};
    }

    bool storeUnchanged() const { return read("entgelt.db") == ScratchDirectory::read(kJob + "entgelt.db"); }

    bool wrotePrintFile() const
    {
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.ends_with(".pdf"))
                return true;
        return false;
    }
};

const Change kUnknownMandant{"job.tci", "MANDANT M1", "MANDANT M9"};
const Change kAbortOff{"dpdv.ini", "BRIEF {", "REPORTING {\nABBRUCHBEIFEHLENDERFREIMACHUNG nein\n}\nBRIEF {"};

TEST(PostageSimulationRun, ALetterThatCannotBeFrankedEndsTheRunBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* name;
        std::vector<Change> changes;
        int exitCode;
        std::vector<std::string> logLines; // one after the other in the log
    };
    const std::vector<Case> cases = {
        {"mandant the configuration does not define", {kUnknownMandant}, -8063, {}},
        {"InfoPost letter of 15 March 2016 that no product fits",
         {{"job.tci", "SENDUNGSART BRIEF", "SENDUNGSART INFOPOST\n    AKTION A1"},
          {"arguments", "2025-03-15", "2016-03-15"},
          {"dpdv.ini", "BRIEF {", "REPORTING {\nPRODUKTSUCHEAUSGEBEN ja\n}\nBRIEF {"}},
         -8061,
         // The product search's trace, then the shipment's protocol before the run ends.
         {"DPDVFrei Produktsuche fuer Sendung:",
          "Mandant: M1",
          "Sendungsart: DIALOGPOST",
          "National",
          "Gewicht ohne Kuvert: 5.0g",
          "Blatt: 1",
          "Moegliche Briefumschlaege: DINLANGPLUS,C4",
          "Suche Sendungsart DIALOGPOST in den Inlandspreisen",
          "Sendungsart nicht gefunden",
          "DPDVFrei Sendungsinfo Dokument '258':",
          "Mandant: M1",
          "Sendungsart: DIALOGPOST",
          "Laenderkennzeichen: DE",
          "Postleitzahl: 53113",
          "Gewicht: 5.0g",
          "Blaetter: 1",
          "Aktion: A1",
          "Die DV-Freimachung fuers Dokument '258' scheitere an folgendem Fehler: Es konnte kein passendes "
          "Produkt gefunden werden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulationJob job(c.changes);
        const auto [code, message] = job.runJob();
        EXPECT_EQ(code, c.exitCode) << message;
        if (!c.logLines.empty()) {
            const std::vector<std::string> log = job.logLines("run.log");
            const auto first = std::find(log.begin(), log.end(), c.logLines.front());
            ASSERT_NE(first, log.end()) << job.read("run.log");
            const std::vector<std::string> block(
                first, first + std::min<std::ptrdiff_t>(log.end() - first,
                                                        static_cast<std::ptrdiff_t>(c.logLines.size())));
            EXPECT_EQ(block, c.logLines) << job.read("run.log");
        }
        EXPECT_TRUE(job.storeUnchanged());
        EXPECT_FALSE(job.wrotePrintFile());
    }
}

TEST(PostageSimulationRun, WithTheAbortSwitchOffTheRunGoesOnAndLogsEachErrorOnce)
{
    SimulationJob job({kUnknownMandant, kAbortOff});
    const auto [code, message] = job.runJob();
    EXPECT_EQ(code, 0) << message << job.read("run.log");
    EXPECT_TRUE(job.wrotePrintFile());
    const std::string log = job.read("run.log");
    EXPECT_EQ(occurrences(log, "Der Mandant 'M9' aus der Sendung wurde nicht definiert"), 1) << log;
    EXPECT_TRUE(job.storeUnchanged()) << "letters that could not be franked are not booked";
}

} // namespace
