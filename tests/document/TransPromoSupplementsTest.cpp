// TransPromo supplements of a letter: physical supplements as insertions, logical supplements as the
// pages of a supplement work item, optional ones weighed against the letter's postage.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "FakeTransPromoSource.h"
#include "PartTesting.h"
#include "document/DocPage.h"
#include "document/DocumentOutput.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr int32_t kFlyer = 7;  // logical: two pages of 5 g paper
constexpr int32_t kSample = 8; // physical: a 12 g sample
constexpr int32_t kSecondSample = 9;

// The fake postage: 0.85 up to 20 g of insertions and sheets, 1.60 above; `postageOn` off gives none.
bool postageOn = true;
// Stands in for the postage calculation through the hook set in the constructor. The limit is
// inclusive: 12 g or exactly 20 g costs 0.85, 24 g costs 1.60. Insertions and sheets are added up,
// so physical and logical supplements count against the same limit.
double fakePostage(StringC const&, EnvelopeInfo& envelope, DPDVInfo&)
{
    // Zero means that there is no postage to compare with. Optional supplements are then kept
    // whatever they weigh.
    if (!postageOn)
        return 0;
    double const weight =
        envelope.materials.insertions.GetTotalWeight() + envelope.materials.sheets.GetTotalWeight();
    return weight <= 20 ? 0.85 : 1.60;
}

// Builds a letter that is ready for supplements: two supplement work items, one selection with one
// sheet, and three resources in the fake source. Nothing is offered yet. A test calls offer() for
// the supplements it wants, runs allPasses() and then checks the letter's pages, the insertions,
// the envelope counts and the log. Tests that run several cases must clear the offers and results
// themselves, because the document lives as long as the fixture.
class TransPromoSupplements : public PartFixture
{
  protected:
    TransPromoSupplements()
    {
        designs.addPage("supp.xdp", "S1", 595, 842);
        designs.addPage("supp.xdp", "S2", 595, 842);
        // SUPP and HIDDEN name the same printer, central flag and channel as the letter's
        // selection below, so their pages join that selection. HIDDEN differs by PRINT 0.
        readMain("WORKITEM SUPP {\nFIRSTPAGE S1\nNEXTPAGE S2\nPRINTER PR1\nCENTRAL 1\n"
                 "ENVELOPESORTSYSTEM {\nCHANNEL 1\n}\n}\n"
                 "WORKITEM HIDDEN {\nFIRSTPAGE S1\nPRINTER PR1\nCENTRAL 1\nPRINT 0\n"
                 "ENVELOPESORTSYSTEM {\nCHANNEL 1\n}\n}\n");
        document.formFileName = u"supp.xdp";
        document.supplementWorkItem = u"SUPP";
        document.docName = u"D1";

        // The letter: one sheet in channel 1, made by a part whose design has a contribution file.
        part.TPContributionFileName = u"letter.xdp";
        part.TPResourceFileName = u"letter.res";
        OutSelection& letter = document.outSelections.AddNew();
        letter.Printer = u"PR1";
        letter.Channel = 1;
        letter.Central = 1;
        DocPage& page = letter.AddNew();
        // The contribution and resource file names are asked for through the page's part, so the
        // page has to point to it.
        page.Part = &part;
        page.SheetNo = 1;
        page.Material.MaterialID = u"A4PAPER";
        page.Material.Weight = 5;
        // Channel1Sel is an index into outSelections, with -1 for none. The counts are set by hand
        // to match the one page above, and supplements are added on top of them.
        document.envelopeInfo.Channel1Sel = 0;
        document.envelopeInfo.Channel1Sheets = 1;
        document.envelopeInfo.Channel1Pages = 1;

        TP_ResourceC& flyer = source.resources[kFlyer];
        flyer.id = u"FLYER";
        flyer.resType = TP_ResourceC::LOGICAL_SUPPLEMENT;
        // Duplex puts both flyer pages on one sheet, so the whole flyer weighs 5 g and not 10 g.
        flyer.supplementContent.pageSet.printMode = TP_PageSetC::Duplex;
        flyer.supplementContent.pageSet.pages.AddNew().orientation = TP_PageC::Landscape;
        flyer.supplementContent.pageSet.pages.AddNew().finishing = u"STAPLE";
        TP_MaterialC& paper = flyer.supplementContent.medium;
        paper.name = u"FLYERPAPER";
        paper.width = 210;
        paper.height = 297;
        paper.weight = 5;

        TP_ResourceC& sample = source.resources[kSample];
        sample.id = u"SAMPLE";
        sample.resType = TP_ResourceC::PHYSICAL_SUPPLEMENT;
        TP_MaterialC& medium = sample.supplementContent.medium;
        medium.name = u"SAMPLE1";
        // The blanks and the colon are there on purpose: the insertion's description must come out
        // with them replaced.
        medium.description = u"Free sample: tea";
        medium.width = 100;
        medium.height = 200;
        medium.weight = 12;
        medium.foldLayers = 1;
        TP_ResourceC& second = source.resources[kSecondSample];
        second.id = u"SAMPLE2";
        // Copies the whole medium and then changes the name, so the second sample also weighs 12 g
        // and can be told apart only by its name.
        second.supplementContent.medium = medium;
        second.supplementContent.medium.name = u"SAMPLE2";

        // The flag is a global and the postage test leaves it off after its last case, so each
        // test has to switch it on again.
        postageOn = true;
        DocumentOutput.evaluateLetterPostage = &fakePostage;
    }
    // The postage hook is set on an object that outlives the fixture, so it is reset here to keep
    // it from reaching other tests.
    ~TransPromoSupplements() override { DocumentOutput.reset(); }

    // Adds one supplement to the contribution of the letter's design; repeated calls add up.
    // canIncrease belongs to the whole contribution, so the last call decides for all its
    // supplements.
    void offer(int32_t resource, bool physical, bool optional, bool canIncrease = false)
    {
        FakeTransPromoSource::Contribution& contribution = source.contributions["letter.xdp"];
        contribution.supplements.push_back({resource, physical, optional, false});
        contribution.canIncreasePostage = canIncrease;
    }
    // Runs mandatory logical, mandatory physical, optional logical and optional physical, in that
    // order. The mandatory supplements are thus in place before an optional one is weighed. All
    // passes share the document's hit list.
    void allPasses()
    {
        for (bool const optional : {false, true})
            for (bool const physical : {false, true})
                document.BuildTransPromoInsertions(document.transPromoHits, physical, optional);
    }
    OutSelection& letter() { return document.outSelections[0]; }
    MaterialsC& insertions() { return document.envelopeInfo.materials.insertions; }

    FakeTransPromoSource source;
};

TEST_F(TransPromoSupplements, ALogicalSupplementsPagesFollowTheLetterInItsSelection)
{
    offer(kFlyer, false, false);
    allPasses();

    // From the second pass on, the supplement's own pages name their design's contribution file too.
    EXPECT_THAT(source.asked,
                ElementsAre("letter.xdp letter.res logical mandatory",
                            "letter.xdp letter.res physical mandatory",
                            "supp.xdp supp.xdp physical mandatory", "letter.xdp letter.res logical optional",
                            "supp.xdp supp.xdp logical optional", "letter.xdp letter.res physical optional",
                            "supp.xdp supp.xdp physical optional"));
    ASSERT_EQ(document.parts.count(), 1);
    // The letter's own page stays at index 0, and the two flyer pages follow at 1 and 2.
    ASSERT_EQ(letter().count(), 3);
    DocPage const& front = letter()[1];
    DocPage const& back = letter()[2];
    EXPECT_EQ(front.Part, &document.parts[0]);
    EXPECT_EQ(front.StartWithNewPage, 1);
    EXPECT_EQ(front.CopyIndex, 1);
    // The maximum marks the ends of the supplement: PartEnd carries it on the last page only,
    // while the first page keeps 0.
    EXPECT_EQ(front.PartIndex, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(back.PartEnd, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(front.PartEnd, 0);
    // Printed on both sides (the page set's print mode): one sheet, renumbered after the letter's.
    EXPECT_EQ(front.Duplex, 1);
    EXPECT_EQ(front.FrontPage, 1);
    EXPECT_EQ(back.FrontPage, 0);
    EXPECT_EQ(front.SheetNo, 2);
    EXPECT_EQ(back.SheetNo, 2);
    // The sheet is the resource's paper; the back side carries none.
    EXPECT_EQ(narrow(front.Material.MaterialID), "FLYERPAPER");
    EXPECT_EQ(back.Material.No, 0);
    EXPECT_TRUE(back.Material.MaterialID.is_null());
    // A landscape supplement page lies on its long side.
    EXPECT_GT(front.DimW, front.DimH);
    // Both designs are 595 wide and 842 high, so only the orientation set in the resource can make
    // the front page wider than high.
    EXPECT_LT(back.DimW, back.DimH);
    EXPECT_EQ(narrow(back.Finishing), "STAPLE");
    EXPECT_TRUE(front.MDFFileName.is_null());
    // The letter's make-up and counts hold the supplement's sheet.
    EXPECT_EQ(document.envelopeInfo.Channel1Sheets, 2);
    // One letter page and two flyer pages make 3, while the sheets grow only from 1 to 2 because
    // the flyer is duplex.
    EXPECT_EQ(document.envelopeInfo.Channel1Pages, 3);
    MaterialsC const& sheets = document.envelopeInfo.materials.sheets;
    ASSERT_EQ(sheets.count(), 2);
    EXPECT_EQ(narrow(sheets[1].MaterialID), "FLYERPAPER");
    EXPECT_EQ(insertions().count(), 0);
}

TEST_F(TransPromoSupplements, AnUnprintedSupplementWorkItemMarksItsSelection)
{
    document.supplementWorkItem = u"HIDDEN";
    document.printer = u"PR2"; // the work item's own printer wins
    offer(kFlyer, false, false);
    allPasses();
    ASSERT_EQ(letter().count(), 3);
    EXPECT_TRUE(letter().containsUnprintedPages);
    EXPECT_FALSE(letter()[1].DoPrint);
    // Unprinted pages sit in the selection but add no sheet and no material; the one sheet counted
    // is the letter's.
    EXPECT_EQ(document.envelopeInfo.Channel1Sheets, 1);
    EXPECT_EQ(document.envelopeInfo.materials.sheets.count(), 1);
}

TEST_F(TransPromoSupplements, ASupplementForAnotherPrinterGetsASelectionOfItsOwn)
{
    // The printer, central flag and channel all differ from the letter's selection, so the pages
    // cannot join it.
    readSupplementary("WORKITEM OTHER {\nFIRSTPAGE S1\nPRINTER PR9\nCENTRAL 0\nCOPY 2\n"
                      "PDFPROFILE SUPPPROFILE\nENVELOPESORTSYSTEM {\nCHANNEL 2\n}\n}\n",
                      "other.tci");
    document.supplementWorkItem = u"OTHER";
    offer(kFlyer, false, false);
    allPasses();
    ASSERT_EQ(document.outSelections.count(), 2);
    OutSelection const& made = document.outSelections[1];
    EXPECT_EQ(narrow(made.Printer), "PR9");
    EXPECT_EQ(made.Channel, 2); // kept although the selection is decentral
    EXPECT_EQ(made.Central, 0);
    EXPECT_EQ(made.count(), 2);
    // COPIES other than 1: the part keeps its pages, the selection gets copies.
    EXPECT_EQ(document.parts[0].Pages.count(), 2);
    // The supplement went to channel 2, so the channel 1 count still holds the letter's sheet
    // alone.
    EXPECT_EQ(document.envelopeInfo.Channel1Sheets, 1);
}

TEST_F(TransPromoSupplements, SupplementsThatCannotBePlacedAreDropped)
{
    struct Case
    {
        char const* name;
        int32_t resource;
        bool physical;
        // Goes into Channel1Sel, where -1 means that no selection belongs to channel 1.
        int channel1;
        char16_t const* workItem;
        char const* message;
    };
    Case const cases[] = {
        {"physical without channel 1", kSample, true, -1, u"SUPP",
         "physical transpromo insertion 'SAMPLE1' don't find a channel 1 in an envelope sort system and will "
         "be "
         "omitted"},
        {"logical without supplement work item", kFlyer, false, 0, u"",
         "logical transpromo insertion 'FLYER' don't find SupplementWorkItem in DocDef and will be omitted"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // offer() appends, so without this the second case would still offer the sample of the
        // first.
        source.contributions.clear();
        offer(c.resource, c.physical, false);
        document.envelopeInfo.Channel1Sel = c.channel1;
        document.supplementWorkItem = StringC(c.workItem);
        allPasses();
        allPasses(); // the message is written once per run
        EXPECT_EQ(letter().count(), 1);
        EXPECT_EQ(document.parts.count(), 0);
        EXPECT_EQ(insertions().count(), 0);
        std::string const log = catcher.log();
        // This has to stop the test on failure. With no match, npos + 1 wraps round to 0, and the
        // search for a second copy below would pass for the wrong reason.
        ASSERT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_EQ(log.find(c.message, log.find(c.message) + 1), std::string::npos) << log;
    }
}

TEST_F(TransPromoSupplements, APhysicalSupplementJoinsTheInsertions)
{
    offer(kSample, true, false);
    allPasses();
    // Four passes run, but only the mandatory physical one takes the sample, so it is listed once.
    ASSERT_EQ(insertions().count(), 1);
    MaterialC const& sample = insertions()[0];
    EXPECT_EQ(narrow(sample.MaterialID), "SAMPLE1");
    // Blanks and ':' would break the envelope's material text.
    EXPECT_EQ(narrow(sample.Description), "Free\u00A0sample#\u00A0tea");
    EXPECT_DOUBLE_EQ(sample.Weight, 12);
    EXPECT_FALSE(sample.Optional);
    EXPECT_EQ(letter().count(), 1);
}

TEST_F(TransPromoSupplements, OptionalSupplementsMayNotRaiseThePostage)
{
    // Without insertions the letter costs 0.85; the 12 g sample keeps it there, a second one (24 g
    // together) would not.
    struct Case
    {
        char const* name;
        bool postage;
        bool canIncrease;
        int kept;
    };
    Case const cases[] = {
        {"held to the postage", true, false, 1},
        {"the set allows a higher postage", true, true, 2},
        {"no postage to hold to", false, false, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Insertions stay in the envelope between cases, and their weight would count against the
        // next case's postage.
        insertions().Flush();
        source.contributions.clear();
        postageOn = c.postage;
        offer(kSample, true, true, c.canIncrease);
        // The order of the offers matters. The first sample brings the insertions to 12 g and the
        // price stays at 0.85; the second would bring them to 24 g and 1.60, so it is the one
        // refused.
        offer(kSecondSample, true, true, c.canIncrease);
        allPasses();
        EXPECT_EQ(insertions().count(), c.kept);
        // The count check above does not stop the test, so this keeps a failed case from indexing
        // an empty list.
        if (insertions().count() > 0) {
            EXPECT_TRUE(insertions()[0].Optional);
        }
    }
}

TEST_F(TransPromoSupplements, ARejectedLogicalSupplementStaysWithoutPages)
{
    // The supplement's one sheet of 25 g paper raises the postage to 1.60; of 5 g paper it does not.
    source.resources[kFlyer].supplementContent.medium.weight = 25;
    offer(kFlyer, false, true);
    allPasses();
    // The part made for the trial stays in the document; a refusal shows only in its pages not
    // reaching the letter.
    ASSERT_EQ(document.parts.count(), 1);
    EXPECT_EQ(letter().count(), 1);
    EXPECT_EQ(document.envelopeInfo.Channel1Sheets, 1);
    // The fixture sets the sheet count but never fills this list, so 0 means that the trial left
    // nothing behind.
    EXPECT_EQ(document.envelopeInfo.materials.sheets.count(), 0);

    // Removes the refused part before the second run. No page points to it, since the letter still
    // has only its own page.
    document.parts.Flush();
    source.resources[kFlyer].supplementContent.medium.weight = 5;
    allPasses();
    EXPECT_EQ(letter().count(), 3);
}

TEST_F(TransPromoSupplements, NothingIsAskedWithoutAContributionFileOrSource)
{
    offer(kFlyer, false, false);
    // Without a file name the source must not even be asked, although a supplement is on offer.
    part.TPContributionFileName = StringC();
    allPasses();
    EXPECT_TRUE(source.asked.empty());

    part.TPContributionFileName = u"letter.xdp";
    // Now the file name is there but no source is registered, so the passes must leave the letter
    // as it is.
    SetTransPromoSource(nullptr);
    allPasses();
    EXPECT_EQ(letter().count(), 1);
    // The registration is global, so the fixture's source is put back.
    SetTransPromoSource(&source);
}

TEST_F(TransPromoSupplements, TheSupplementsFilesAreEmbeddedButADataNameLeavesNoSearchPath)
{
    // The first entry gives the file name, its comment and the NOTES variable. The second takes
    // its file name from the ATTACH variable, which is why the log shows that variable's value.
    readSupplementary("WORKITEM FILES {\nFIRSTPAGE S1\nPRINTER PR1\nCENTRAL 1\n"
                      "EMBEDDEDFILES notes.txt,the notes,NOTES\nEMBEDDEDFILES @ATTACH\n"
                      "ENVELOPESORTSYSTEM {\nCHANNEL 1\n}\n}\n",
                      "files.tci");
    document.AddVarAsFIELD(StringC(u"NOTES"), StringC(u"hello"));
    document.AddVarAsFIELD(StringC(u"ATTACH"), StringC(u"../secret.txt"));
    directory.write("secret.txt", "secret");
    document.supplementWorkItem = u"FILES";
    offer(kFlyer, false, false);
    allPasses();
    // The refused file is only logged; the run goes on and the other file is still embedded.
    ASSERT_EQ(letter().Files.count(), 1);
    EXPECT_EQ(narrow(letter().Files[0].Filename), "notes.txt");
    EXPECT_EQ(narrow(letter().Files[0].Comment), "the notes");
    EXPECT_THAT(catcher.log(), HasSubstr("unable to embed file '../secret.txt'"));
}

TEST_F(TransPromoSupplements, AMissingSupplementWorkItemEndsTheRun)
{
    // A name that matches no work item ends the run, unlike an empty name, which only drops the
    // supplement with a message.
    document.supplementWorkItem = u"NOPE";
    offer(kFlyer, false, false);
    catcher.expectRunEnds([&] { allPasses(); }, -311, "workitem 'NOPE' not found");
}

TEST_F(TransPromoSupplements, AWorkItemWithoutPrinterBecomesCentral)
{
    readSupplementary("WORKITEM LOOSE {\nFIRSTPAGE S1\nENVELOPESORTSYSTEM {\nCHANNEL 1\n}\n}\n", "loose.tci");
    DocumentPart made;
    MaterialsC sheets;
    // Called directly and not through the passes, so that the part, the sheet list and the
    // returned weight can be checked on their own. One duplex sheet of 5 g paper gives a weight of
    // 5.
    double const weight =
        document.CalculateLogicalInsertion(u"LOOSE", source.resources[kFlyer].supplementContent.pageSet,
                                           source.resources[kFlyer].supplementContent.medium, made,
                                           u"letter.res", sheets, false, document.transPromoHits);
    EXPECT_EQ(made.Central, 1);
    EXPECT_THAT(catcher.log(), HasSubstr("WorkItem with no printer was converted to central"));
    ASSERT_EQ(sheets.count(), 1);
    EXPECT_DOUBLE_EQ(weight, 5);
}

} // namespace
