// Materials through the built program: the job of tests/e2e/jobs/materials configures a window
// envelope, a sheet and a flyer in its TCI file and puts two letters with the flyer into the
// envelope, the first letter stapled; the ticket shows the folded pieces and what each letter
// consumes. Faulty MATERIALS and PAPERFORMATS objects end the run with their codes and log lines.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "core/CommandOutput.h"

namespace {

const std::string kJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/materials/";

class MaterialsJob : public E2EJob
{
  public:
    MaterialsJob()
    {
        for (const char* file : {"brevantis.ini", "job.tci"})
            write(file, ScratchDirectory::read(kJob + file));
        e2e::JobInput(path()).run(ScratchDirectory::read(kJob + "input.txt"));
    }

    ProgramEnd runJob() const
    {
        std::vector<std::string> arguments;
        std::istringstream lines(ScratchDirectory::read(kJob + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                arguments.push_back(line);
        return run(arguments);
    }

    // The first file the run wrote whose name has a job number and ends with `extension`.
    std::string numbered(const std::string& extension) const
    {
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos && file.size() > extension.size() &&
                file.substr(file.size() - extension.size()) == extension)
                return path(file);
        return std::string();
    }
};

bool logHolds(const MaterialsJob& job, const std::string& line)
{
    const std::vector<std::string> lines = job.logLines("run.log");
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST(MaterialsRun, LettersAreFoldedIntoTheConfiguredEnvelope)
{
    MaterialsJob job;
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.numbered(".pdf");
    ASSERT_FALSE(pdf.empty()) << job.read("run.log");
    const std::string text = test_support::commandOutput({"pdftotext", "-layout", pdf, "-"});
    EXPECT_NE(text.find("Letter 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Letter 2"), std::string::npos) << text;

    const std::string ticketFile = job.numbered(".xtf");
    ASSERT_FALSE(ticketFile.empty());
    const std::string ticket = ScratchDirectory::read(ticketFile);
    // The envelope as configured: a DINLANG of 5 g that holds 27 layers.
    const std::string envelope =
        "<envelope material=\"M:WINDOW1 F:DINLANG D:220.0mmx110.0mmx0.1mm W:5.0gram O:doNotFold "
        "I:Window_envelope S:27\"/>";
    // The flyer, of the configured format FLYERSIZE (an A4), folded in three to go into it.
    const std::string flyer =
        "<insertion material=\"M:FLYER7 T:1 F:A4_ZFOLD D:210.0mmx99.0mmx0.3mm W:3.0gram O:isFolded L:3\"/>";
    for (const std::string& expected : {envelope, flyer}) {
        const std::size_t first = ticket.find(expected);
        EXPECT_NE(first, std::string::npos) << expected << "\n" << ticket;
        EXPECT_NE(ticket.find(expected, first + 1), std::string::npos) << "both letters\n" << ticket;
    }
    // The sheet's weight from the SHEET block; the built-in A4 folded in three like the flyer.
    EXPECT_NE(ticket.find("material=\"M:A4 F:A4_ZFOLD D:210.0mmx99.0mmx0.03mm W:5.0gram O:isFolded L:3\""),
              std::string::npos)
        << ticket;
    EXPECT_FALSE(logHolds(job, "unable to fold document 'L-1' into envelope 'WINDOW1'"));

    // What each letter consumes, in the document variables the ticket carries: one simplex sheet
    // of the sheet material, the flyer and the envelope with its description; the stapled first
    // letter also its one finished page. The second letter's finishing text is empty and not written.
    const std::string consumption =
        "<var name=\"PAPER_CONSUMPTION\">1S(&quot;A4&quot;):1I(&quot;FLYER7&quot;):"
        "1E(&quot;WINDOW1&quot;,&quot;Window_envelope&quot;)</var>";
    struct Letter
    {
        const char* start;
        const char* finishing; // the variable as written, null when it must be absent
    };
    for (const Letter& letter :
         {Letter{"<doc name=\"L-1\"", "<var name=\"FINISHING_CONSUMPTION\">1F(&quot;STAPLE&quot;)</var>"},
          Letter{"<doc name=\"L-2\"", nullptr}}) {
        const std::size_t at = ticket.find(letter.start);
        ASSERT_NE(at, std::string::npos) << letter.start << "\n" << ticket;
        const std::string doc = ticket.substr(at, ticket.find("</doc>", at) - at);
        EXPECT_NE(doc.find(consumption), std::string::npos) << letter.start << "\n" << ticket;
        if (letter.finishing != nullptr)
            EXPECT_NE(doc.find(letter.finishing), std::string::npos) << letter.start << "\n" << ticket;
        else
            EXPECT_EQ(doc.find("FINISHING_CONSUMPTION"), std::string::npos) << letter.start << "\n" << ticket;
    }
}

TEST(MaterialsRun, FaultyObjectsEndTheRunWithTheirCodes)
{
    struct Case
    {
        std::string from, to;
        int code;
        std::string logLine;
    } const cases[] = {
        {"  SHEET {", "  SHEETS {", -104, "unexpected key word 'SHEETS' in Materials object at line 10 ("},
        {"M:A4 W:5g", "M: W:5g", -1, "MaterialDescription 'M: W:5g' can not be interpreted"},
        {"FLYERSIZE 210 297", "FLYERSIZE 210 0.5", -22002, "PaperFormat 'FLYERSIZE' needs a valid size"},
    };
    for (const Case& c : cases) {
        MaterialsJob job;
        std::string tci = job.read("job.tci");
        const std::size_t at = tci.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        job.write("job.tci", tci.replace(at, c.from.size(), c.to));
        const ProgramEnd end = job.runJob();
        // The exit status carries the low byte of the code.
        EXPECT_EQ(end.code, static_cast<signed char>(c.code & 0xff)) << c.logLine << "\n" << end.output;
        const std::vector<std::string> lines = job.logLines("run.log");
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(c.logLine, 0) == 0; }))
            << c.logLine << "\n"
            << job.read("run.log");
        EXPECT_TRUE(job.numbered(".pdf").empty()) << "no print file";
    }
}
