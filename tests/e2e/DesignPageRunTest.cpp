// A letter composed on a design page through the built program: a page stream whose one document
// is a LETTER, printed on the page of letter.xdp with a PDF design page as its background and the
// document's variables in the page's fields.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "LetterJobs.h"
#include "app/PageStreamPdf.h"
#include "kits/pdfkit/Kit.h"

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

const std::string kTCI = letter_jobs::kRecognition + "DOCDEF LETTER {\n"
                                                     "  FORMFILENAME letter.xdp\n"
                                                     "  WORKLIST FRONT\n"
                                                     "}\n"
                                                     "WORKITEM FRONT {\n"
                                                     "  FORMFILENAME letter.xdp\n"
                                                     "  HEADERFIELDS DOCSTART,CUSTOMER\n"
                                                     "  PDFIMPORTDOCUMENTS letterhead.pdf\n"
                                                     "  CENTRAL 1\n"
                                                     "  PRINT 1\n"
                                                     "}\n";

// The background: a letterhead whose text pdftotext finds beside the fields'.
void writeLetterhead(const std::string& path)
{
    pdfkit::Kit kit;
    kit.begin_document(pagestream::wide(path), u"");
    const int font = kit.load_font(u"Helvetica", u"winansi", u"");
    kit.begin_page_ext(595, 842, u"");
    kit.setfont(font, 14);
    kit.set_text_pos(72, 800);
    kit.show(u"Letterhead of Example Print Works");
    kit.end_page_ext(u"");
    kit.end_document(u"");
}

class DesignPageJob : public E2EJob
{
  public:
    DesignPageJob()
    {
        write("brevantis.ini", letter_jobs::kIni);
        write("brevantis.tci", kTCI);
        write("letter.xdp", kDesign);
        writeLetterhead(path("letterhead.pdf"));
        pagestream::writePdf(path("in.pdf"),
                             {pagestream::TestPage({{"DOCSTART", "L-4711"}, {"KIND", "LETTER"}, {"CUSTOMER", "Smith & Sons"}})});
    }
    ProgramEnd compose() const { return run({"-ALL", "run.log", "-RSP", "JETFORM", "in.pdf"}); }
};

using letter_jobs::command;

} // namespace

// The run cannot print yet: the document pipeline ends before any output page is made, at the
// import pages of the work item (then table building and document completion are still missing).
// When that step is built this test fails, and the next one is to be enabled.
TEST(DesignPageRun, EndsAtTheFirstStepTheDocumentPipelineLacks)
{
    DesignPageJob job;
    const ProgramEnd end = job.compose();
    EXPECT_EQ(end.code, -110) << end.output;
    EXPECT_EQ(job.read("jetform.rsp"), "-110\nPDFIMPORTDOCUMENTS of work item 'FRONT' is not supported yet")
        << job.read("run.log");
}

// Enabled once the run prints: the letter's one page holds the letterhead and the two fields.
TEST(DesignPageRun, DISABLED_ComposesTheDesignPageWithBackgroundAndFields)
{
    DesignPageJob job;
    const ProgramEnd end = job.compose();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::vector<std::string> printed = letter_jobs::printedFiles(job, {"in.pdf", "letterhead.pdf"});
    ASSERT_EQ(printed.size(), 1u) << "one central print file";
    EXPECT_NE(command("qpdf --check '" + printed[0] + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    const std::string text = command("pdftotext -layout '" + printed[0] + "' -");
    EXPECT_NE(text.find("Letterhead of Example Print Works"), std::string::npos) << text;
    EXPECT_NE(text.find("L-4711"), std::string::npos) << text;
    EXPECT_NE(text.find("Smith & Sons"), std::string::npos) << text;
}
