// Output pages composed through PrintPage and the registered page drawing: the design page's
// fields filled from the page's data over its background page, also when the background's file
// name holds the separators of the design-element text. The file is read back with pdftotext.
#include "xfa/render/RenderTesting.h"

#include "kits/pdfkit/Kit.h"
#include "outdoc/BVDocPage.h"
#include "outdoc/BVFile.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/RDFElementC.h"
#include "xfa/render/DesignPages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const char* kDesign = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="letter">
  <pageSet><pageArea name="Front"><medium stock="a4" short="595pt" long="842pt"/>
    <field name="CUSTOMER" x="72pt" y="150pt" w="300pt" h="14pt"><ui><textEdit/></ui>
      <font typeface="Liberation Sans" size="11pt"/></field>
  </pageArea></pageSet>
  <subform name="body"/>
</subform></template></xdp:xdp>
)";

void writeLetterhead(const std::string& path)
{
    pdfkit::Kit kit;
    kit.begin_document(StringC::fromUtf8String(path).toStdUtf16String(), u"");
    const int font = kit.load_font(u"Helvetica", u"winansi", u"");
    kit.begin_page_ext(595, 842, u"");
    kit.setfont(font, 14);
    kit.set_text_pos(72, 800);
    kit.show(u"Letterhead of Example Print Works");
    kit.end_page_ext(u"");
    kit.end_document(u"");
}

class ComposedPages : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        PDFDesignPages::Register(&XDesignPages());
        dir_.write("letter.xdp", kDesign);
        profile_.metadata = false;
        profile_.analyseVersion();
    }
    void TearDown() override
    {
        PDFDesignPages::Register(nullptr);
        RenderTest::TearDown();
    }

    // One page of the letter with the background entry and the customer's name; the page's text.
    std::string compose(const std::string& background, const std::string& customer)
    {
        const std::string path = dir_.path("composed.pdf");
        // An output PDF never replaces a file: each page is composed anew.
        std::filesystem::remove(path);
        {
            PDFFileC file;
            file.OpenPDFFile(StringC::fromUtf8String(path), profile_, statements_, false);
            BVDocPage page;
            page.MDFFileName = u"letter";
            page.BackroundPDFPage = StringC::fromUtf8String(background);
            page.Fields.Add(BVField(StringC(u"CUSTOMER"), StringC::fromUtf8String(customer)));
            StringC name(u"Front");
            StringC design;
            RDFFieldList ticket;
            BVFiles files;
            file.PrintPage(ticket, page, name, design, false, files, false, false, -1, false, 0);
            BytestringC none;
            file.ClosePDFFile(none, statements_);
        }
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
        return pdfcheck::run({"pdftotext", path, "-"}).output;
    }
};

} // namespace

TEST_F(ComposedPages, FieldsAreDrawnOverTheBackgroundPage)
{
    for (const char* file : {"letterhead.pdf", "head, copy;2.pdf"}) {
        SCOPED_TRACE(file);
        GlXDesign_FormFileList.reset();
        writeLetterhead(dir_.path(file));
        const std::string text = compose(std::string(file) + "|1", "Smith & Sons");
        EXPECT_NE(text.find("Letterhead of Example Print Works"), std::string::npos) << text;
        EXPECT_NE(text.find("Smith & Sons"), std::string::npos) << text;
    }
}
