// The PDF documents of a sub-form's pictures stay open until the sub-form is drawn, even when
// there are more of them than the output file keeps open otherwise.
#include "xfa/render/RenderTesting.h"

#include "outdoc/BVField.h"
#include "pdfout/PDFlibAdapter.h"
#include "statements/ILocales.h"
#include "text/FieldContentAssociationListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/render/RenderKinds.h"
#include "xfa/render/SubformDrawing.h"
#include "xfa/render/VolumeLinkListC.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kPictures = 5;

// A growable sub-form (no template: its pictures are drawn directly) with five PDF pictures.
std::string picturesDesign()
{
    std::string draws;
    for (int i = 0; i < kPictures; ++i)
        draws += R"(<draw name="pic)" + std::to_string(i) + R"(" x="0pt" y=")" + std::to_string(i * 20) +
                 R"(pt" w="40pt" h="20pt"><value><image href="doc)" + std::to_string(i) +
                 R"(.pdf" aspect="none"/></value></draw>)";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="form1"><pageSet><pageArea name="Page1"/></pageSet>
<subform name="pictures" w="60pt">)" +
           draws + "</subform></subform></template></xdp:xdp>\n";
}

void writePdf(const std::string& path)
{
    PDFlibAdapter kit;
    ASSERT_EQ(kit.begin_document(StringC::fromUtf8String(path).view(), u""), 1);
    kit.begin_page(100, 50);
    kit.end_page();
    kit.end_document(u"");
}

class StaticImagePinsTest : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        for (int i = 0; i < kPictures; ++i)
            writePdf(dir_.path("doc" + std::to_string(i) + ".pdf"));
        const std::string design = picturesDesign();
        loadDesign("pictures", design.c_str());
        openRecordedFile("pictures.pdf", 300, 400);
        file_.imported_documents.limit = 2;
    }
    void place()
    {
        StringC wanted(u"pictures");
        XDesign_PageSubform& form = *GlXDesign_FormFileList[design_].getSubform(wanted, false);
        BVFieldList own;
        ListT<TP_ResourceResultC> results;
        applyBasisWithSimulation(form, file_, EmptyBVFieldList, own, OPDFNIXs, XDesign_Point(20, 300),
                                 XDesign_Point(300, 400), false, NIX_FCAL, results, true);
    }
};

TEST_F(StaticImagePinsTest, MorePdfPicturesThanTheOpenLimitAreEachDrawnFromTheirOpenDocument)
{
    place();
    EXPECT_EQ(recorder_.count("open_pdi_document"), kPictures);
    EXPECT_EQ(recorder_.count("fit_pdi_page"), kPictures);
    // Nothing was closed to make room before the last picture was drawn.
    bool drawnAll = false;
    int fitted = 0;
    for (const KitCallC& call : recorder_.calls) {
        if (call.operation == "fit_pdi_page")
            drawnAll = ++fitted == kPictures;
        if (call.operation == "close_pdi_document")
            EXPECT_TRUE(drawnAll) << "a document was closed before every picture was drawn";
    }
    // Once the sub-form is drawn its documents are no longer pinned: the limit applies again.
    for (int i = 0; i < file_.imported_documents.count(); ++i)
        EXPECT_EQ(file_.imported_documents[i].pins, 0);
}

} // namespace
