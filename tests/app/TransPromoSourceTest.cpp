// The TransPromo source the page breaking asks: the white-space blocks of a loaded design for a
// work item, from the design's contribution and resource files, the results of its areas, and the
// supplements of a contribution file with the resources they name.
#include "document/TransPromoSource.h"
#include "app/TransPromoSourceAdapter.h"
#include "config/OutputInterfaceC.h"
#include "core/DateTimeC.h"
#include "core/ScratchDirectory.h"
#include "statements/JFStatementListReferenceList.h"
#include "transpromo/TP_ContributionFileListC.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceC.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceHitC.h"
#include "transpromo/TP_ResourceResultC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "xfa/template/XDesign_FormFile.h"
#include "xfa/template/XDesign_FormFileList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Loads small XFA designs with their contribution and resource files from a scratch directory and
// asks XTransPromoSource which white-space blocks or supplements apply. SetUp makes the directory
// a search path, writes the files and loads the first design; choose() then loads the wanted
// design and returns its contribution for a work item. The files of a design share its base name
// and differ in the extension. Everything loaded ends up in process-wide lists, which are emptied
// before and after each test.
std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

// The name is spliced in between two raw strings as the root sub-form's name. That name, not the
// file name, is what has to match a form in the contribution file.
std::string design(const std::string& root)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name=")" +
           root + R"("><pageSet><pageArea name="Front">
  <field name="promo" w="3in" h="1in"><ui><tpDynamicOverlay/></ui></field>
</pageArea></pageSet><subform name="rows"/></subform></template></xdp:xdp>
)";
}

class TransPromoSource : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        GlOutputInterface.reset();
        // The files are later asked for by bare names such as letter.xdp, so the directory has to
        // be searchable before the first load.
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir_.path()));
        reset();
        dir_.write("letter.xdp", design("letter"));
        dir_.write("other.xdp", design("other"));
        dir_.write(
            "letter.xcontribution",
            R"(<formSet><form name="letter"><whiteSpaceSet overflow="ALLOWTOCREATEBACKPAGE" maxSpace="40%">
<whiteSpace partName="INVOICE"><pageLocation>LAST</pageLocation><location>TOP</location>
  <resourceSet><resource>BOX</resource></resourceSet></whiteSpace>
</whiteSpaceSet></form></formSet>)");
        // This file describes a form called letter, but the root sub-form of other.xdp is called
        // other. The design therefore has a contribution file and still no contribution.
        dir_.write("other.xcontribution",
                   R"(<formSet><form name="letter"><whiteSpaceSet/></form></formSet>)");
        // The chain has two steps: the contribution names BOX, a white-space resource whose layout
        // area gives the size and names IMAGE, and that binary resource gives the picture's href.
        // The ids are written in lower case here and in upper case where they are referred to, and
        // still match.
        dir_.write("letter.xresource",
                   R"(<resourceSet>
<resource><id>image</id><resType>binary</resType><content href="/img/a.png"/></resource>
<resource><id>box</id><resType>whitespace</resType><content>
  <layoutArea name="box" w="200pt" h="50pt"><resource>IMAGE</resource></layoutArea></content></resource>
</resourceSet>)");
        StringC name(u"letter.xdp");
        StringC error;
        // FindAndLoadFile returns a negative number on failure. A fatal failure in SetUp keeps the
        // test body from running on a design that was not loaded.
        ASSERT_GE(GlXDesign_FormFileList.FindAndLoadFile(name, error), 0) << u8(error);
    }
    void TearDown() override
    {
        reset();
        GlOutputInterface.reset();
    }
    // These lists live as long as the process. If one were left out, a test could be answered from
    // files that an earlier test had loaded.
    static void reset()
    {
        GlXDesign_FormFileList.reset();
        GlTP_ContributionFileList.reset();
        GlTP_ResourceFileList.reset();
        GlTP_LayoutAreaRefList.reset();
        GlResourceRuleVars.reset();
    }
    // Loads the design first, since chooseWhiteSpace is given only its name. The resource file is
    // that of letter.xdp for every design. EXPECT is used because a function that returns a value
    // cannot contain a fatal ASSERT.
    TPWhiteSpaceContributionC choose(const char16_t* designName, const char16_t* workItem)
    {
        TPWhiteSpaceContributionC contribution;
        StringC name(designName);
        StringC error;
        EXPECT_GE(GlXDesign_FormFileList.FindAndLoadFile(name, error), 0) << u8(error);
        XTransPromoSource().chooseWhiteSpace(StringC(designName), StringC(workItem), StringC(u"letter.xdp"),
                                             scopes_, date_, hits_, contribution);
        return contribution;
    }

    ScratchDirectory dir_;
    JFStatementListReferenceList scopes_;
    DateTimeC date_;
    TP_ResourceHitsC hits_;
};

TEST_F(TransPromoSource, WhiteSpaceBlocksOfTheDesignsFormForTheWorkItem)
{
    TPWhiteSpaceContributionC invoice = choose(u"letter.xdp", u"INVOICE");
    EXPECT_TRUE(invoice.hasForm);
    EXPECT_EQ(invoice.overflow, TPOverflowAllowToCreateBackPage);
    ASSERT_EQ(invoice.blocks.count(), 1);
    const TPWhiteSpaceBlockC& block = invoice.blocks[0];
    EXPECT_EQ(block.pageLocation, TPWhiteSpaceBlockC::Last);
    EXPECT_FALSE(block.isBottom());
    EXPECT_EQ(u8(block.row.name), "_TPSF");
    // The row takes its size from the layout area of BOX, w="200pt" and h="50pt", so the numbers
    // are points.
    EXPECT_DOUBLE_EQ(block.row.height, 50);
    EXPECT_DOUBLE_EQ(block.row.width, 200);
    EXPECT_EQ(block.row.resourceIndex, 0);
    EXPECT_EQ(u8(block.row.tpResourceName), "/img/a.png");
    // the composed page shows the row as this picture
    EXPECT_EQ(u8(block.row.transPromoContent), "/img/a.png");
    // The source leaves the hits to the page breaking, which places the blocks.
    EXPECT_EQ(hits_.count(), 0);

    // The form is found, but its only white space is for the part INVOICE. A form without blocks
    // is thus told apart from no form at all.
    TPWhiteSpaceContributionC reminder = choose(u"letter.xdp", u"REMINDER");
    EXPECT_TRUE(reminder.hasForm);
    EXPECT_EQ(reminder.blocks.count(), 0);

    // A design whose root sub-form names no form of its contribution file has no contribution.
    TPWhiteSpaceContributionC other = choose(u"other.xdp", u"INVOICE");
    EXPECT_FALSE(other.hasForm);
    EXPECT_EQ(other.blocks.count(), 0);
}

TEST_F(TransPromoSource, SupplementsOfTheFirstFormWithTheirResources)
{
    // No mailing.xdp is written: supplements need the contribution and resource files only, and
    // the design name serves to find them. The second form names a physical resource as well, so a
    // count of 1 below shows that only the first form is used.
    dir_.write("mailing.xcontribution",
               R"(<formSet><form name="first"><supplementSet optionalSupplementsCanIncreasePostage="true">
<supplement><resourceSet><resource>sample</resource></resourceSet></supplement>
<supplement type="logical" transactionFormPaperOnly="false"><resourceSet><resource>flyer</resource></resourceSet>
</supplement></supplementSet></form>
<form name="second"><supplementSet><supplement><resourceSet><resource>other</resource></resourceSet></supplement>
</supplementSet></form></formSet>)");
    dir_.write("mailing.xresource",
               R"(<resourceSet>
<resource><id>sample</id><resType>physical</resType><content><medium name="TEA" weight="12g"/></content></resource>
<resource><id>flyer</id><resType>logical</resType><content/></resource>
<resource><id>other</id><resType>physical</resType><content/></resource>
</resourceSet>)");
    const StringC contribution(u"mailing.xdp");
    TPSupplementChoiceC physical;
    // With true the physical supplements are chosen, with false in the later call the logical
    // ones. The first supplement carries no type and is found among the physical ones.
    ASSERT_TRUE(XTransPromoSource().chooseSupplements(contribution, contribution, scopes_, date_, hits_, true,
                                                      false, physical));
    EXPECT_TRUE(physical.optionalSupplementsCanIncreasePostage);
    ASSERT_EQ(physical.supplements.count(), 1);
    // The choice holds an index and not the resource itself. Another XTransPromoSource object
    // resolves it, so the index does not depend on the object that made the choice.
    const TP_ResourceC& sample = XTransPromoSource().resource(physical.supplements[0].resourceIndex);
    EXPECT_EQ(u8(sample.id), "SAMPLE");
    EXPECT_EQ(u8(sample.supplementContent.medium.name), "TEA");
    // The sample does not set transactionFormPaperOnly, and a missing attribute counts as true;
    // the flyer sets it to false.
    EXPECT_TRUE(physical.supplements[0].transactionPaperOnly);

    TPSupplementChoiceC logical;
    ASSERT_TRUE(XTransPromoSource().chooseSupplements(contribution, contribution, scopes_, date_, hits_,
                                                      false, false, logical));
    ASSERT_EQ(logical.supplements.count(), 1);
    EXPECT_EQ(u8(XTransPromoSource().resource(logical.supplements[0].resourceIndex).id), "FLYER");
    EXPECT_FALSE(logical.supplements[0].transactionPaperOnly);

    // Without a contribution file nothing is chosen.
    TPSupplementChoiceC none;
    // The resource file of mailing is still named here, so the missing contribution file alone
    // makes the call return false.
    EXPECT_FALSE(XTransPromoSource().chooseSupplements(StringC(u"absent.xdp"), contribution, scopes_, date_,
                                                       hits_, true, false, none));
    EXPECT_EQ(none.supplements.count(), 0);
}

} // namespace
