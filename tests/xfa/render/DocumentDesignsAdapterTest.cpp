// The document model's access to the loaded designs: template pages found quietly (a missing
// design or page answers null), their occurrence limits, and measuring through the composer's
// simulation.
#include "app/DocumentDesignsAdapter.h"
#include "app/RunServiceRegistry.h"
#include "document/DocumentDesigns.h"
#include "outdoc/BVField.h"
#include "text/FieldContentAssociationListC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "xfa/render/RenderTesting.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

namespace {

// The body is declared 2cm high but holds only a 50 by 10 line placed 4 points down, so a measured
// height of 14 shows that the content was measured and not the declared height. Front sets both
// occurrence limits and Back sets none.
const char* const kDesign = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/">
<template xmlns="http://www.xfa.org/schema/xfa-template/2.8/"><subform name="form1">
  <pageSet><pageArea name="Front"><occur min="1" max="3"/></pageArea><pageArea name="Back"/></pageSet>
  <subform name="body" h="2cm"><subform name="line" y="4pt" w="50pt" h="10pt"/></subform>
</subform></template></xdp:xdp>
)";

class DocumentDesignsAdapter : public render_test::RenderTest
{
  protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        catcher_.logToFile();
        // The designs are later asked for as "invoice", without the extension given here.
        dir_.write("invoice.xdp", kDesign);
    }
    void TearDown() override
    {
        // The registered designs are global, so the pointer is cleared before the base class
        // cleans up and no later test starts with it.
        SetDocumentDesigns(nullptr);
        RenderTest::TearDown();
    }
};

} // namespace

TEST_F(DocumentDesignsAdapter, IsRegisteredAtStartUp)
{
    // Clearing first makes sure that the pointer found below was set by registerRunServices and
    // not by something that ran earlier.
    SetDocumentDesigns(nullptr);
    registerRunServices();
    EXPECT_EQ(GetDocumentDesigns(), &AppDocumentDesigns());
}

TEST_F(DocumentDesignsAdapter, FindsPagesAndAnswersNullForMissingOnes)
{
    DocumentDesignsI& designs = AppDocumentDesigns();
    // The lookups below compare addresses: each spelling has to lead to the same page object, not
    // to an equal copy.
    XDesign_PageSubform* front = designs.getPage(StringC(u"invoice"), StringC(u"Front"));
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(designs.getPage(StringC(u"invoice"), StringC(u"front")), front) << "names are upper-cased";
    EXPECT_EQ(designs.getPage(StringC(u""), StringC(u"invoice|Front")), front) << "a page naming its design";
    XDesign_PageSubform* back = designs.getPage(StringC(u"invoice"), StringC(u"Back"));
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, front);
    EXPECT_EQ(designs.getPage(StringC(u"invoice"), StringC(u"Nowhere")), nullptr);
    EXPECT_EQ(designs.getPage(StringC(u"missing"), StringC(u"Front")), nullptr);

    // Neither limit can be -7 in the design, so an output that was left unwritten fails the
    // checks.
    int occurMin = -7;
    int occurMax = -7;
    designs.getOccurrences(*front, occurMin, occurMax);
    EXPECT_EQ(occurMin, 1);
    EXPECT_EQ(occurMax, 3);
    // A page built without any XML hands out the limits it was constructed with.
    XDesign_PageSubform plain;
    designs.getOccurrences(plain, occurMin, occurMax);
    EXPECT_EQ(occurMin, plain.occur.min);
    EXPECT_EQ(occurMax, plain.occur.max);
}

TEST_F(DocumentDesignsAdapter, MeasuresSubformsBySimulatedDrawing)
{
    StringC design(u"invoice");
    StringC name(u"body");
    XDesign_PageSubform* body = GlXDesign_FormFileList.getSubform(design, name, false);
    ASSERT_NE(body, nullptr);
    BVFieldList pageFields;
    BVFieldList rowFields;
    ListT<TP_ResourceResultC> results;
    // The line ends at 4 + 10 = 14 points down and is 50 wide, well within the 100 by 100 offered.
    const XDesign_Point extent =
        AppDocumentDesigns().getDimension(*body, pageFields, rowFields, XDesign_Point(100, 100), results);
    EXPECT_FLOAT_EQ(extent.x, 50);
    EXPECT_FLOAT_EQ(extent.y, 14);
    // The list is handed over without setting its record flag, and the call has to leave it
    // switched on.
    FieldContentAssociationListC content;
    EXPECT_EQ(AppDocumentDesigns().getWrapedContent(*body, pageFields, rowFields, XDesign_Point(100, 0), results,
                                                    content),
              0);
    EXPECT_TRUE(content.record);
}
