// A pass-through print file is no bigger than the pages need: its page dictionaries and page tree
// travel in compressed object streams and its cross-reference data in a compressed stream, so
// that, written without page tickets (their XMP packets are the ticket's business), it stays below
// qpdf's plain copy of the same input. A page printed unchanged is the input page itself, its
// content and resources the print page's own, with no form around it. Judged by qpdf (--check,
// --show-xref, the copy), pdftotext and Apache PDFBox Preflight.
#include <filesystem>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "app/PageStreamPdf.h"
#include "kits/pdfkit/PdfCheck.h"
#include "kits/pdfkit/Preflight.h"

namespace {

using pagestream::TestPage;

std::string printFileOf(const E2EJob& job)
{
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.find("_Q") != std::string::npos && file.size() > 4 && file.substr(file.size() - 4) == ".pdf")
            return job.path(file);
    return std::string();
}

TEST(PrintFileSizeRun, PassThroughWithoutTicketsBelowQpdfsCopy)
{
    E2EJob job;
    job.write("brevantis.ini",
              "JOBID {\n  FROM 1\n}\nPDF {\n  PROFILES {\n    PLAIN {\n      TICKETING NONE\n"
              "    }\n  }\n}\n");
    job.write("brevantis.tci", "DOCREC {\n  LETTER KIND=LETTER\n}\nDOCDEF LETTER {\n  WORKLIST PRINTED\n}\n"
                               "WORKITEM PRINTED {\n  PAGESORDER *(SORTKEY)\n  ENVELOPESORTSYSTEM {\n"
                               "    CHANNEL 1\n  }\n  CENTRAL 1\n  PDFPROFILE PLAIN\n  PRINT 1\n}\n");
    constexpr int kPages = 300;
    std::vector<TestPage> pages;
    for (int i = 0; i < kPages; ++i) {
        TestPage page;
        if (i % 3 == 0)
            page.annotations = {{"DOCSTART", "letter " + std::to_string(i / 3)}, {"KIND", "LETTER"}};
        page.lines = {"Letter " + std::to_string(i / 3) + " page " + std::to_string(i % 3 + 1)};
        pages.push_back(page);
    }
    pagestream::writePdf(job.path("in.pdf"), pages);
    const ProgramEnd end = job.run({"-RSP", "JETFORM", "in.pdf"});
    ASSERT_EQ(end.code, 0) << end.output << job.read("jetform.rsp");
    const std::string printFile = printFileOf(job);
    ASSERT_FALSE(printFile.empty());

    const pdfcheck::RunResult check = pdfcheck::run({"qpdf", "--check", printFile});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    const pdfcheck::RunResult xref = pdfcheck::run({"qpdf", "--show-xref", printFile});
    EXPECT_NE(xref.output.find("compressed; stream = "), std::string::npos) << "objects in object streams";
    const pdfcheck::RunResult text = pdfcheck::run(
        {"pdftotext", "-f", std::to_string(kPages), "-l", std::to_string(kPages), printFile, "-"});
    EXPECT_NE(text.output.find("Letter 99 page 3"), std::string::npos) << text.output;

    // The peer: qpdf copying the same pages into a file of its own, every object standing alone.
    const std::string copy = job.path("copy.pdf");
    ASSERT_EQ(pdfcheck::run(
                  {"qpdf", "--object-streams=disable", "--empty", "--pages", job.path("in.pdf"), "--", copy})
                  .exit_code,
              0);
    const std::size_t ours = pdfcheck::readFile(printFile).size();
    const std::size_t theirs = pdfcheck::readFile(copy).size();
    EXPECT_LT(ours, theirs) << "print file " << ours << " B, qpdf's copy " << theirs << " B";
}

// The sample's input pages, printed unchanged into a PDF/A-1b print file (no object streams, so
// the file's dictionaries can be read as they stand).
TEST(PrintFileSizeRun, PagesPrintedUnchangedAreTheInputPagesThemselves)
{
    E2EJob job;
    job.write("brevantis.ini", "JOBID {\n  FROM 1\n}\nPDF {\n  PROFILES {\n    ARCHIVE {\n"
                               "      PDFVERSION PDF/A-1b\n    }\n  }\n}\n");
    job.write("brevantis.tci", "DOCREC {\n  LETTER {\n    REC {\n      ISEQUALS('a', 'a')\n    }\n  }\n}\n"
                               "DOCDEF LETTER {\n  WORKLIST PRINTED\n}\n"
                               "WORKITEM PRINTED {\n  PAGESORDER *(SORTKEY)\n  ENVELOPESORTSYSTEM {\n"
                               "    CHANNEL 1\n  }\n  CENTRAL 1\n  PDFPROFILE ARCHIVE\n  PRINT 1\n}\n");
    const std::string input = std::string(BREVANTIS_SOURCE_DIR) + "/examples/sample-job.pdf";
    const ProgramEnd end = job.run({"-RSP", "JETFORM", input});
    ASSERT_EQ(end.code, 0) << end.output << job.read("jetform.rsp");
    const std::string printFile = printFileOf(job);
    ASSERT_FALSE(printFile.empty());

    EXPECT_EQ(pdfcheck::readFile(printFile).find("/Subtype/Form"), std::string::npos)
        << "a page printed unchanged needs no form XObject";
    const pdfcheck::RunResult check = pdfcheck::run({"qpdf", "--check", printFile});
    EXPECT_EQ(check.exit_code, 0) << check.output;
    EXPECT_EQ(pdfcheck::run({"pdftotext", printFile, "-"}).output, pdfcheck::run({"pdftotext", input, "-"}).output);
    std::filesystem::create_directory(job.path("preflight"));
    // Kept whole: a loop over a member of the temporary would read it after its end.
    const auto findings = pdfcheck::preflightA1b({printFile}, job.path("preflight"));
    ASSERT_TRUE(findings.contains(printFile)) << "Preflight judged the print file";
    for (const std::string& finding : findings.at(printFile))
        ADD_FAILURE() << finding;
}

} // namespace
