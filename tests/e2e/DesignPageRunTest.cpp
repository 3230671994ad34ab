// A letter whose work item imports the pages of a PDF (PDFIMPORTDOCUMENTS) under the design page of
// letter.xdp, run through the built program.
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

} // namespace

// Imported PDF pages are not part of the program yet: the work item that names them ends the run
// with "not supported yet" before any output page is made, so no document is printed without them.
// Letters composed over a PDF design page are run by the job suite.
TEST(DesignPageRun, ImportedPdfPagesEndTheRunAsNotSupported)
{
    DesignPageJob job;
    const ProgramEnd end = job.compose();
    EXPECT_EQ(end.code, -110) << end.output;
    EXPECT_EQ(job.read("jetform.rsp"), "-110\nPDFIMPORTDOCUMENTS of work item 'FRONT' is not supported yet")
        << job.read("run.log");
    EXPECT_TRUE(letter_jobs::printedFiles(job, {"in.pdf", "letterhead.pdf"}).empty());
}
