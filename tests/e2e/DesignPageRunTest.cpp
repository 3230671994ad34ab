// A letter whose work item imports the pages of a PDF (PDFIMPORTDOCUMENTS) under the design page of
// letter.xdp, run through the built program.
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "E2EJob.h"
#include "LetterJobs.h"
#include "app/PageStreamPdf.h"
#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

const char* const kDesign = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="letter">
  <pageSet><pageArea name="Front"><medium stock="a4" short="595pt" long="842pt"/>
    <field name="DOCSTART" x="72pt" y="150pt" w="300pt" h="14pt"><ui><textEdit/></ui>
      <font typeface="Liberation Sans" size="11pt"/></field>
    <field name="CUSTOMER" x="72pt" y="170pt" w="300pt" h="14pt"><ui><textEdit/></ui>
      <font typeface="Liberation Sans" size="11pt"/></field>
  </pageArea></pageSet>
  <subform name="body"/>
</subform></template></xdp:xdp>
)";

// The names here must agree with the rest of the job: FIRSTPAGE with the page area in the design,
// which differs in case from the work item FRONT, and letter.xdp and letterhead.pdf with the files
// the constructor writes.
const std::string kTCI = letter_jobs::kRecognition + "DOCDEF LETTER {\n"
                                                     "  FORMFILENAME letter.xdp\n"
                                                     "  WORKLIST FRONT\n"
                                                     "}\n"
                                                     "WORKITEM FRONT {\n"
                                                     "  FORMFILENAME letter.xdp\n"
                                                     "  FIRSTPAGE Front\n"
                                                     "  HEADERFIELDS DOCSTART,CUSTOMER\n"
                                                     "  PDFIMPORTDOCUMENTS letterhead.pdf\n"
                                                     "  ENVELOPESORTSYSTEM {\n"
                                                     "    CHANNEL 1\n"
                                                     "  }\n"
                                                     "  CENTRAL 1\n"
                                                     "  PRINT 1\n"
                                                     "}\n";

// The background: a letterhead whose text pdftotext finds beside the fields'.
void writeLetterhead(const std::string& path)
{
    pdfkit::Kit kit;
    kit.begin_document(pagestream::wide(path), u"");
    const int font = kit.load_font(u"Helvetica", u"winansi", u"");
    // The same size as the medium of the design page, 595 by 842 points, so the background covers
    // the page exactly.
    kit.begin_page_ext(595, 842, u"");
    kit.setfont(font, 14);
    // Counted from the bottom edge, as PDF does, 800 of 842 is 42 points below the top, clear of
    // the fields at 150 and 170 points from the top.
    kit.set_text_pos(72, 800);
    kit.show(u"Letterhead of Example Print Works");
    kit.end_page_ext(u"");
    kit.end_document(u"");
}

// Writes every input of the run into the scratch folder, so that compose() needs no other
// preparation.
class DesignPageJob : public E2EJob
{
  public:
    DesignPageJob()
    {
        write("brevantis.ini", letter_jobs::kIni);
        write("brevantis.tci", kTCI);
        write("letter.xdp", kDesign);
        writeLetterhead(path("letterhead.pdf"));
        // Two pages, each with its own DOCSTART, make two letters. The ampersand in the first
        // customer's name has to reach the printed page as a plain character.
        pagestream::writePdf(
            path("in.pdf"),
            {pagestream::TestPage({{"DOCSTART", "L-4711"}, {"KIND", "LETTER"}, {"CUSTOMER", "Smith & Sons"}}),
             pagestream::TestPage({{"DOCSTART", "L-4712"}, {"KIND", "LETTER"}, {"CUSTOMER", "Miller Ltd"}})});
    }
    // The log name given here is the one the test reads back when a check fails.
    ProgramEnd compose() const { return run({"-ALL", "run.log", "-RSP", "JETFORM", "in.pdf"}); }
};

} // namespace

// Every letter is printed over the imported letterhead: the letterhead's text and the letter's own
// fields stand on the same page of the print file.
TEST(DesignPageRun, LettersArePrintedOverTheImportedLetterhead)
{
    DesignPageJob job;
    const ProgramEnd end = job.compose();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    // Both PDFs named here are inputs written by the constructor; the single file expected back is
    // the print file.
    const std::vector<std::string> printed = letter_jobs::printedFiles(job, {"in.pdf", "letterhead.pdf"});
    ASSERT_EQ(printed.size(), 1u) << job.read("run.log");
    const std::string info = pdfcheck::run({"pdfinfo", printed[0]}).output;
    // Two letters must give two pages: a letterhead printed as a page of its own would raise the
    // count. The line feed in the pattern keeps 20 or more from matching.
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\\n"))) << info;
    for (const auto& [page, customer] : {std::pair{"1", "Smith & Sons"}, std::pair{"2", "Miller Ltd"}}) {
        SCOPED_TRACE(page);
        // Equal first and last page limit the text to one page, so letterhead and customer are
        // proven to share it. The final dash sends the text to standard output, where run()
        // collects it.
        const std::string text = pdfcheck::run({"pdftotext", "-f", page, "-l", page, printed[0], "-"}).output;
        EXPECT_NE(text.find("Letterhead of Example Print Works"), std::string::npos) << text;
        EXPECT_NE(text.find(customer), std::string::npos) << text;
    }
}
