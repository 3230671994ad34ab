// The TransPromo areas of a loaded design linked to the layout areas of its contribution file, and
// the results the linked areas choose for a document.
#include "config/OutputInterfaceC.h"
#include "core/DateTimeC.h"
#include "core/ScratchDirectory.h"
#include "statements/JFStatementListReferenceList.h"
#include "transpromo/TP_ContributionFileListC.h"
#include "transpromo/TP_LayoutAreaC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceHitC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "xfa/template/XDesign_Child.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_FormFile.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_TransPromoLinks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives gtest a std::string, so that a mismatch prints readable text beside the plain literal.
std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Each test gets a scratch directory with a design, a contribution file and a resource file that
// share the base name "letter". The test asks for the design alone, so the other two have to be
// found through the search path set here.
class TransPromoLinks : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        GlOutputInterface.reset();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir_.path()));
        reset();
        // Both fields are dynamic overlays, but the contribution file below has a layout area for
        // "promo" alone. "unknown" thus covers the overlay that finds no partner.
        dir_.write("letter.xdp",
                   R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="letter"><pageSet><pageArea name="Front">
  <contentArea name="body" w="8in" h="10in"/>
  <field name="promo" w="3in" h="1in"><ui><tpDynamicOverlay/></ui></field>
  <field name="unknown" w="3in" h="1in"><ui><tpDynamicOverlay/></ui></field>
</pageArea></pageSet><subform name="rows"/></subform></template></xdp:xdp>
)");
        // The case differs on purpose: area PROMO against field "promo", and resource OFFER
        // against id "offer" in the resource file. The links must hold regardless of it.
        dir_.write("letter.xcontribution",
                   R"(<formSet><form name="letter"><pageSet><page name="Front"><layoutAreaSet>
<layoutArea name="PROMO" x="1" y="1" w="3" h="1"><resource>OFFER</resource></layoutArea>
</layoutAreaSet></page></pageSet></form></formSet>)");
        dir_.write("letter.xresource", "<resourceSet><resource><id>offer</id><content><value>Ten per cent off"
                                       "</value></content></resource></resourceSet>");
    }
    void TearDown() override
    {
        reset();
        GlOutputInterface.reset();
    }
    // These registries are global and outlive a test. They are emptied before and after each one,
    // so that indices such as resourceIndex 0 start afresh and no area of an earlier load is
    // found.
    static void reset()
    {
        GlXDesign_FormFileList.reset();
        GlTP_ContributionFileList.reset();
        GlTP_ResourceFileList.reset();
        GlTP_LayoutAreaRefList.reset();
        GlResourceRuleVars.reset();
    }

    ScratchDirectory dir_;
};

TEST_F(TransPromoLinks, AreasOfAPageAreaShowTheLayoutAreasOfTheirPage)
{
    StringC name(u"letter.xdp");
    StringC error;
    const int index = GlXDesign_FormFileList.FindAndLoadFile(name, error);
    ASSERT_GE(index, 0) << u8(error);
    XDesign_FormFile& design = GlXDesign_FormFileList[index];
    EXPECT_EQ(u8(design.transpromoRootName), "letter");
    ASSERT_GE(design.transpromoFile, 0);

    StringC pageName(u"Front");
    XDesign_PageSubform* page = design.getPage(pageName);
    ASSERT_NE(page, nullptr);
    const XDesign_DrawField* promo = nullptr;
    const XDesign_DrawField* unknown = nullptr;
    // Field names are upper case after loading, hence the comparison with "PROMO". Any other draw
    // field lands in unknown, which is enough because the page has just two.
    for (int i = 0; i < page->children.count(); ++i)
        if (const XDesign_DrawField* field = page->children[i].getAsDrawField())
            (field->name == u"PROMO" ? promo : unknown) = field;
    ASSERT_NE(promo, nullptr);
    ASSERT_NE(unknown, nullptr);
    ASSERT_NE(promo->transPromoArea, nullptr);
    EXPECT_EQ(u8(promo->transPromoArea->name), "PROMO");
    // An overlay without a layout area of its name keeps a null link and does not make the load
    // fail.
    EXPECT_EQ(unknown->transPromoArea, nullptr);

    ListT<TP_ResourceResultC> results;
    JFStatementListReferenceList scopes;
    DateTimeC date;
    TP_ResourceHitsC hits;
    addTransPromoResults(*page, results, StringC(u"letter"), scopes, date, hits);
    // Two overlays on the page give one result, since the unlinked one contributes nothing.
    ASSERT_EQ(results.count(), 1);
    EXPECT_EQ(u8(results[0].contentText), "Ten per cent off");
    EXPECT_EQ(results[0].resourceIndex, 0);
    // The result carries the reference name of the field, which ties the chosen content to its
    // place on the page.
    EXPECT_EQ(results[0].placeName, promo->refName);
    EXPECT_EQ(hits.count(), 0);
}

} // namespace
