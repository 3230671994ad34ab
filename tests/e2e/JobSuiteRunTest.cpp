// The suite of jobs under tests/e2e/jobs/, each a folder with its TCI file, application ini,
// the script of its input files (input.txt, see JobInput.h) and its command line (arguments, one
// a line), run through the built program in a fresh folder and checked by what it leaves there:
// the print files read back with pdftotext, pdffonts, pdfinfo and qpdf, the ticket, the log and
// the response file.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"
#include "kits/pdfkit/StandardCheck.h"

namespace {

std::string jobFolder(const std::string& name)
{
    return std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + name + "/";
}

// The lines of a text, without empty ones.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// A text with every run of blanks made one blank, no blank at either end of a line, no empty line
// and no page break.
std::string squeezed(const std::string& text)
{
    std::string out = std::regex_replace(text, std::regex("[ \t\f]+"), " ");
    out = std::regex_replace(out, std::regex(" ?\n ?"), "\n");
    out = std::regex_replace(out, std::regex("\n+"), "\n");
    if (out == "\n" || out == " ")
        out.clear();
    if (!out.empty() && out[0] == '\n')
        out.erase(0, 1);
    return out;
}

bool holds(const std::string& text, const std::string& pattern)
{
    return std::regex_search(text, std::regex(pattern));
}

std::string tool(const std::vector<std::string>& argv)
{
    return pdfcheck::run(argv).output;
}

class SuiteJob : public E2EJob
{
  public:
    explicit SuiteJob(const std::string& name) : source_(jobFolder(name))
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_)) {
            const std::string file = entry.path().filename().string();
            if (file == "input.txt" || file == "arguments")
                continue;
            write(file, ScratchDirectory::read(entry.path().string()));
            given_.push_back(file);
        }
        if (std::filesystem::exists(source_ + "input.txt")) {
            const std::vector<std::string> before = ScratchDirectory::entriesOf(path());
            e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
            for (const std::string& file : ScratchDirectory::entriesOf(path()))
                if (std::find(before.begin(), before.end(), file) == before.end())
                    given_.push_back(file);
        }
    }

    ProgramEnd runJob() const { return run(linesOf(ScratchDirectory::read(source_ + "arguments"))); }

    // The files the run wrote under a name with a job number ("_Q"), sorted.
    std::vector<std::string> numberedFiles() const
    {
        std::vector<std::string> files;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (file.find("_Q") != std::string::npos)
                files.push_back(file);
        return files;
    }
    // The one print file of the run; a failure when there is not exactly one.
    std::string printFile() const
    {
        std::vector<std::string> pdfs;
        for (const std::string& file : numberedFiles())
            if (file.size() > 4 && file.substr(file.size() - 4) == ".pdf")
                pdfs.push_back(path(file));
        EXPECT_EQ(pdfs.size(), 1u) << "print files";
        return pdfs.empty() ? std::string() : pdfs[0];
    }
    // Every file the run left that the job did not bring, but the log and the counter.
    std::vector<std::string> leftFiles() const
    {
        std::vector<std::string> files;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            if (std::find(given_.begin(), given_.end(), file) == given_.end() && file != "run.log" &&
                file.rfind("tNummer.ini", 0) != 0 && file != "jetform.rsp" && file != "brevantis.response")
                files.push_back(file);
        return files;
    }

  private:
    std::string source_;
    std::vector<std::string> given_;
};

// The text of each page of a PDF file, blanks squeezed.
std::vector<std::string> pageTexts(const std::string& pdf)
{
    std::vector<std::string> pages;
    std::string text = tool({"pdftotext", "-layout", pdf, "-"});
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(squeezed(text.substr(start, end - start)));
    return pages;
}

} // namespace

// Unchanged pages: every input page reaches the print file once, in its order and with its size,
// and the ticket lists the documents with their pages.
TEST(JobSuite, PassThroughKeepsThePagesUnchanged)
{
    SuiteJob job("passthrough");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(pageTexts(pdf), pageTexts(job.path("in.pdf")));
    const std::string info = tool({"pdfinfo", "-f", "1", "-l", "6", pdf});
    EXPECT_TRUE(holds(info, "Pages: +6\n")) << info;
    EXPECT_TRUE(holds(info, "Page +5 size: +842 x 595 pts")) << info;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;

    std::string ticket;
    for (const std::string& file : job.numberedFiles())
        if (file.size() > 4 && file.substr(file.size() - 4) == ".xtf")
            ticket = job.read(file);
    for (const char* document : {"<doc name=\"S-1\"", "<doc name=\"S-2\"", "<doc name=\"S-3\""})
        EXPECT_NE(ticket.find(document), std::string::npos) << ticket;
    EXPECT_NE(ticket.find("<page no=\"6\"/>"), std::string::npos) << ticket;
    EXPECT_NE(job.read("brevantis.response").find("<variable name=\"PAGES\">6</variable>"),
              std::string::npos);
}

// Recognition by the text of a window of the first page and by an annotation: the word has to stand
// in the window (a "Rechnung" lower on the page does not count), and the rules are tried in order.
TEST(JobSuite, DocumentsAreRecognisedByWindowTextAndByAnnotations)
{
    SuiteJob job("recognition");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    std::vector<std::string> recognised;
    for (const std::string& line : job.logLines("run.log"))
        if (line.find("was recognized") != std::string::npos)
            recognised.push_back(line);
    EXPECT_EQ(recognised, (std::vector<std::string>{"doc 'INVOICE' was recognized for document 'R-1'",
                                                    "doc 'REMINDER' was recognized for document 'R-2'",
                                                    "doc 'LETTER' was recognized for document 'R-3'",
                                                    "doc 'INVOICE' was recognized for document 'R-4'"}));
}

// The sample job of examples/: the input pages overlaid with the letterhead, the address block from
// the document's fields and "Seite n von m", printed in the PDF/A-2b profile, with ticket and
// response file. Text is read back from where the design puts it.
TEST(JobSuite, TheSampleJobComposesItsOverlaysIntoAPdfA2bPrintFile)
{
    E2EJob job;
    const std::string examples = std::string(BREVANTIS_SOURCE_DIR) + "/examples/";
    job.write("brevantis.ini", ScratchDirectory::read(examples + "brevantis.ini"));
    const ProgramEnd end = job.run({"-AFP", examples, "-ALL", "run.log", "-RSP", "XML", "-XTF", "M",
                                    examples + "sample-job.pdf", examples + "sample-job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    std::string pdf, ticket;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path())) {
        if (file.rfind("sample-job_C1_Q", 0) == 0 && file.size() > 4 &&
            file.substr(file.size() - 4) == ".pdf")
            pdf = job.path(file);
        // The ticket of channel 1, named after its print file.
        if (file.rfind("sample-job_C1_Q", 0) == 0 && file.size() > 4 &&
            file.substr(file.size() - 4) == ".xtf")
            ticket = job.read(file);
    }
    ASSERT_FALSE(pdf.empty()) << job.read("run.log");

    // A crop of a page in millimetres from the top left, its text with blanks squeezed.
    const auto textAt = [&](int page, double x, double y, double w, double h) {
        const auto points = [](double mm) { return std::to_string(static_cast<int>(mm * 72 / 25.4)); };
        return squeezed(
            tool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), "-x", points(x), "-y",
                  points(y), "-W", points(w), "-H", points(h), "-layout", pdf, "-"}));
    };
    // The address window of each document's first page (pages 1, 4 and 5).
    EXPECT_EQ(textAt(1, 20, 45, 90, 30), "Beispiel Druckhaus GmbH - Papierstrasse 1 - 10115 Berlin\n"
                                         "Hanna Berger\nLindenweg 4\n80331 Muenchen\n");
    EXPECT_NE(textAt(4, 20, 50, 90, 20).find("Jonas Keller\nAm Hafen 12\n20457 Hamburg"), std::string::npos);
    EXPECT_NE(textAt(5, 20, 50, 90, 20).find("Marta Novak"), std::string::npos);
    // The numbering at the foot of every page, counted per document; no address on a next page.
    const char* numbering[] = {"Seite 1 von 3", "Seite 2 von 3", "Seite 3 von 3", "Seite 1 von 1",
                               "Seite 1 von 1"};
    for (int page = 1; page <= 5; ++page)
        EXPECT_EQ(textAt(page, 150, 258, 50, 12), std::string(numbering[page - 1]) + "\n") << page;
    EXPECT_EQ(textAt(2, 20, 45, 90, 30), "");
    // The letterhead under the first pages only, the input page's own text over it.
    EXPECT_NE(textAt(1, 0, 0, 210, 30).find("Beispiel Druckhaus GmbH"), std::string::npos);
    EXPECT_EQ(textAt(2, 0, 0, 210, 30), "");
    EXPECT_NE(textAt(1, 20, 93, 100, 30).find("Rechnung\n"), std::string::npos);

    // Fonts: every one embedded as a subset.
    const std::vector<std::string> fonts = linesOf(tool({"pdffonts", pdf}));
    ASSERT_GE(fonts.size(), 3u);
    for (std::size_t i = 2; i < fonts.size(); ++i) {
        EXPECT_TRUE(std::regex_search(fonts[i], std::regex("^[A-Z]{6}\\+"))) << fonts[i];
        EXPECT_TRUE(std::regex_search(fonts[i], std::regex(" yes yes "))) << fonts[i];
    }
    EXPECT_NE(std::find_if(
                  fonts.begin(), fonts.end(),
                  [](const std::string& line) { return line.find("LiberationSans") != std::string::npos; }),
              fonts.end())
        << "the design's typeface";

    // PDF/A-2b: identification, qpdf and our structural checks.
    const std::string meta = tool({"pdfinfo", "-meta", pdf});
    EXPECT_NE(meta.find("<pdfaid:part>2</pdfaid:part>"), std::string::npos) << meta;
    EXPECT_NE(meta.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos) << meta;
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
    EXPECT_EQ(pdfcheck::standardProblems(pdf), std::vector<std::string>{});

    EXPECT_NE(ticket.find("<doc name=\"LET-2001\""), std::string::npos) << ticket;
    EXPECT_NE(ticket.find("<page no=\"5\"/>"), std::string::npos) << ticket;
    const std::string response = job.read("brevantis.response");
    EXPECT_NE(response.find("<variable name=\"DOCUMENTS\">3</variable>"), std::string::npos) << response;
    EXPECT_NE(response.find("type=\"application/xtf\""), std::string::npos) << response;
    EXPECT_NE(response.find("returnCode=\"0\""), std::string::npos) << response;
}

// The PDF/UA print profile: the identification in the metadata, tagged, clean.
TEST(JobSuite, APdfUaProfileWritesAnIdentifiedPrintFile)
{
    SuiteJob job("pdfua");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    const std::string meta = tool({"pdfinfo", "-meta", pdf});
    EXPECT_NE(meta.find("<pdfuaid:part>1</pdfuaid:part>"), std::string::npos) << meta;
    EXPECT_TRUE(holds(tool({"pdfinfo", pdf}), "Tagged: +yes\n"));
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
    EXPECT_EQ(pdfcheck::standardProblems(pdf), std::vector<std::string>{});
    EXPECT_EQ(pageTexts(pdf), pageTexts(job.path("in.pdf")));
}

// An input encrypted with the system password pair: read with the user password, its pages taken
// over with the master password; the print file is not encrypted.
TEST(JobSuite, AnEncryptedInputIsOpenedWithItsUserPassword)
{
    SuiteJob job("encrypted");
    ASSERT_NE(tool({"pdfinfo", job.path("in.pdf")}).find("Incorrect password"), std::string::npos)
        << "the input needs a password";
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    EXPECT_TRUE(holds(tool({"pdfinfo", pdf}), "Encrypted: +no\n"));
    EXPECT_EQ(pageTexts(pdf), (std::vector<std::string>{"Encrypted page 1\n", "Encrypted page 2\n"}));
}

// A wild card: every file of the pattern's folder with the pattern's extension (in any case) is
// processed, in the order of the names' bytes; the base name of the pattern plays no part.
TEST(JobSuite, AWildCardTakesEveryMatchingInputFile)
{
    SuiteJob job("wildcard");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    std::vector<std::string> processed;
    std::string printed;
    for (const std::string& line : job.logLines("run.log"))
        if (line.rfind("processing input file", 0) == 0)
            processed.push_back(line);
    EXPECT_EQ(processed, (std::vector<std::string>{"processing input file 'batch-1.pdf' as PDF",
                                                   "processing input file 'batch-2.pdf' as PDF",
                                                   "processing input file 'batch-3.PDF' as PDF",
                                                   "processing input file 'other.pdf' as PDF"}));
    for (const std::string& file : job.numberedFiles())
        for (const std::string& page : pageTexts(job.path(file)))
            printed += page;
    EXPECT_EQ(printed, "Batch one\nBatch two\nBatch two page 2\nBatch three\nOutside the batch\n");
}

// Bad input: each run ends with the code and message of the step that meets it, leaves its
// response file and no file under a final output name. A PDF whose page tree holds no page is no
// error of the page stream: it has no documents.
TEST(JobSuite, BadInputEndsTheRunWithoutOutputFiles)
{
    const struct
    {
        const char* job;
        int code;
        const char* response; // "<job>" stands for the job's folder
        const char* lastLog;  // the last line of the log but the elapsed time
    } cases[] = {
        {"truncated-pdf", -5,
         "-5\nerror opening input file '<job>in.pdf' PDF is not open Couldn't read xref table",
         "operation canceled, an error has occurred"},
        {"pdf-without-pages", 0, "0\nok", "no documents processed"},
        {"foreign-password", -5,
         "-5\nerror opening input file '<job>in.pdf' PDF is not open Incorrect password",
         "operation canceled, an error has occurred"},
        {"tci-syntax-error", -104,
         "-104\nunexpected key word 'WORKITEM' in DocDef object 'STATEMENT' at line 7 (<job>job.tci)",
         "operation canceled, an error has occurred"},
        {"unknown-option", -1, "-1\nunknown command line option '-NOPE'",
         "operation canceled, an error has occurred"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        SuiteJob job(c.job);
        const ProgramEnd end = job.runJob();
        EXPECT_EQ(end.code, static_cast<signed char>(c.code & 0xFF)) << end.output;
        EXPECT_EQ(job.read("jetform.rsp"), std::regex_replace(c.response, std::regex("<job>"), job.path()))
            << job.read("run.log");
        std::vector<std::string> log = job.logLines("run.log");
        if (!log.empty() && log.back().rfind("elapsed time", 0) == 0)
            log.pop_back();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), c.lastLog);
        EXPECT_EQ(job.leftFiles(), std::vector<std::string>{});
    }
}

// Pages composed on a design page instead of the input pages: the fields of the page take the
// document's variables, the PDF design page lies under them, the input page's own text is gone.
TEST(JobSuite, LettersAreComposedOnADesignPageOverAPdfBackground)
{
    SuiteJob job("design-page");
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string pdf = job.printFile();
    ASSERT_FALSE(pdf.empty());
    const std::vector<std::string> pages = pageTexts(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0], "Letterhead of Example Print Works\nTo: Smith & Sons\nYour order of 3 March\n");
    EXPECT_EQ(pages[1], "Letterhead of Example Print Works\nTo: Jones Ltd\nYour new tariff\n");
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf, &report)) << report;
}
