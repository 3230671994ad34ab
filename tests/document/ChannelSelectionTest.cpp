// Which output selection goes to inserter channel 1 and 2, and what the work items behind them give
// the letter's envelope and postage records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentTesting.h"
#include "config/CommonSettings.h"
#include "config/WorkItem.h"
#include "document/Document.h"
#include "document/DocumentPart.h"

namespace {

using ::testing::ElementsAre;

std::vector<std::string> names(ListT<StringC> const& list)
{
    std::vector<std::string> result;
    for (int i = 0; i < list.count(); ++i)
        result.push_back(narrow(list[i]));
    return result;
}

// Gives the value of the page's first CHANNEL field, or "none" when it has no such field, so a
// test can tell a missing variable from one that is present but empty.
std::string channelVariable(DocPage const& page)
{
    for (int i = 0; i < page.PageSubForm.fields.count(); ++i)
        if (page.PageSubForm.fields[i].Name == u"CHANNEL")
            return narrow(page.PageSubForm.fields[i].Value);
    return "none";
}

class ChannelSelectionTest : public TCIFixture
{
  protected:
    // Only the sort systems get their channel here. The channel of a selection is passed to
    // selection() separately, so a test can pair any channel with either work item. The type is
    // lower case on purpose: the envelope record is expected to hold GENERIC.
    ChannelSelectionTest()
    {
        first.envelopeSortSystem.type.Set(u"generic");
        first.envelopeSortSystem.channel = 1;
        second.envelopeSortSystem.channel = 2;
    }

    // A selection of `channel` with `pages` pages of a part of `item`; every other page begins a sheet.
    OutSelection& selection(int channel, int pages, WorkItem& item, int central = 1)
    {
        // The pages keep the address of this part, and tests hold the returned selection while
        // they add another one. Both lists must therefore leave existing elements where they are
        // when they grow.
        DocumentPart& part = document.parts.AddNew();
        part.Doc = &document;
        part.Item = &item;
        OutSelection& added = document.outSelections.AddNew();
        added.Channel = channel;
        added.Central = central;
        for (int i = 0; i < pages; ++i) {
            DocPage& page = added.AddNew();
            page.Part = &part;
            // Even indexes are front sides: three pages give 1, 0, 1.
            page.FrontPage = i % 2 == 0 ? 1 : 0;
            // A marker value, so a test can see which pages the analysis gave a fold type and
            // which it left alone.
            page.RabbetType = StringC(u"kept");
        }
        // PageNo and SheetNo hold totals here. The sheets are rounded up, as a last front side
        // without a back still needs one: 3 pages give 2 sheets, 2 give 1, and 0 give 0.
        added.PageNo = pages;
        added.SheetNo = (pages + 1) / 2;
        return added;
    }

    // The channel selection runs first, so that the indexes of the channels are set before the
    // records are filled from the work items behind them.
    void analyse()
    {
        Document::CalulateChannelSelection(document);
        document.AnalyseDocForBrevantis(document);
    }

    WorkItem first;
    WorkItem second;
    // Declared after the work items, so it is destroyed before them: its parts hold pointers to
    // both.
    Document document;
};

TEST_F(ChannelSelectionTest, ChannelsAreTheSelectionsWithPages)
{
    // This selection belongs to neither channel but still takes index 0, so channel 1 is found at
    // index 1. The results are positions in outSelections, and -1 stands for no selection.
    selection(-1, 1, second);
    selection(1, 2, first);
    selection(2, 0, second); // a channel-2 selection without pages counts as absent
    Document::CalulateChannelSelection(document);
    EXPECT_EQ(document.envelopeInfo.Channel1Sel, 1);
    EXPECT_EQ(document.envelopeInfo.Channel2Sel, -1);
}

TEST_F(ChannelSelectionTest, InconsistentChannelsEndTheRun)
{
    // Each row describes two selections, added in this order, and the message they must end with.
    // In the last row channel 1 has no pages and so counts as absent, which leaves channel 2 on
    // its own.
    struct Case
    {
        int channels[2];
        int pages[2];
        std::string message;
    };
    std::vector<Case> const cases = {
        {{1, 1}, {1, 1}, "there is a document call for more then one printer in channel 1"},
        {{2, 2}, {1, 1}, "there is a document call for more then one printer in channel 2"},
        {{1, 2}, {0, 1}, "in a document there is a workitem for channel 2 but no channel 1 workitem has been defined"},
    };
    for (Case const& c : cases) {
        // Without this the selections of the row before would still be there and would add
        // duplicates of their own.
        document.outSelections.Flush();
        selection(c.channels[0], c.pages[0], first);
        selection(c.channels[1], c.pages[1], second);
        catcher.expectRunEnds([&] { Document::CalulateChannelSelection(document); }, -372, c.message);
        // Neither index may be left half set: in the first row selection 0 alone would have been a
        // valid channel 1.
        EXPECT_EQ(document.envelopeInfo.Channel1Sel, -1) << c.message;
        EXPECT_EQ(document.envelopeInfo.Channel2Sel, -1) << c.message;
    }
}

TEST_F(ChannelSelectionTest, StrictCentralCheckLeavesADecentralLetterAlone)
{
    GlCommonSettings.strictlyCentralCheck = 1;
    // Set only to show that it does not arrive: without a channel 1 selection the postage record
    // stays empty.
    first.envelopeSortSystem.postalServiceProvider.Set(u"PSP1");
    selection(1, 2, first, 0);
    analyse();
    EXPECT_EQ(document.envelopeInfo.Channel1Sel, -1);
    EXPECT_EQ(document.envelopeInfo.Channel2Sel, -1);
    EXPECT_EQ(narrow(document.dpdvInfo.PSP), "");
    // Without a channel 1 only the type and the features are taken, from the first selection's part.
    EXPECT_EQ(narrow(document.envelopeInfo.EnvelopeSortSystemType), "GENERIC");
    EXPECT_EQ(document.envelopeInfo.Channel1Pages, 0);
}

TEST_F(ChannelSelectionTest, TwoChannelsFillTheEnvelopeRecord)
{
    EnvelopeSortSystemC& sorting = first.envelopeSortSystem;
    sorting.worldLetter.Set(1);
    // The settings count from 0 and the record's names from 1, so divertBin[2] is read back as
    // AussteuernFach3 and feature[3] as Feature4.
    sorting.divertBin[2].Set(3);
    sorting.feature[3].Set(7);
    sorting.productionType.Set(u"P1");
    // One setting fills two fields: the text in DocRef and its number in RefFieldValue.
    sorting.docRef.Set(u"42");
    sorting.foldType.Set(u"Z");
    sorting.omrDesign.Set(u"OMR-A");
    second.envelopeSortSystem.omrDesign.Set(u"OMR-B");
    second.envelopeSortSystem.foldType.Set(u"C");
    // The entries are split at semicolons, trimmed and merged without duplicates, so "C4;C5" and "
    // C5 " give C4 and C5. The consolidator ids are split at commas, and the empty piece between
    // the two commas is dropped.
    sorting.possibleEnvelopes.AddNew().Set(u"C4;C5");
    sorting.possibleEnvelopes.AddNew().Set(u" C5 ");
    sorting.bzeConsolidatorIds.AddNew().Set(u"B1,,B2");
    OutSelection& one = selection(1, 3, first);
    OutSelection& two = selection(2, 2, second);
    analyse();

    EnvelopeInfo const& envelope = document.envelopeInfo;
    EXPECT_EQ(envelope.Channel1Sel, 0);
    EXPECT_EQ(envelope.Channel2Sel, 1);
    EXPECT_EQ(narrow(envelope.EnvelopeSortSystemType), "GENERIC");
    EXPECT_EQ(envelope.Weltbrief, 1);
    EXPECT_EQ(envelope.AussteuernFach3, 3);
    EXPECT_EQ(envelope.Feature4, 7);
    EXPECT_EQ(narrow(envelope.ProductionType), "P1");
    EXPECT_EQ(envelope.RefFieldValue, 42);
    EXPECT_EQ(narrow(envelope.DocRef), "42");
    EXPECT_EQ(envelope.Channel1Sheets, 2);
    EXPECT_EQ(envelope.Channel1Pages, 3);
    EXPECT_EQ(envelope.Channel2Sheets, 1);
    EXPECT_EQ(envelope.Channel2Pages, 2);
    EXPECT_EQ(narrow(envelope.OMRDesign1), "OMR-A");
    EXPECT_EQ(narrow(envelope.OMRDesign2), "OMR-B");
    EXPECT_THAT(names(envelope.PossibleEnvelope), ElementsAre("C4", "C5"));
    EXPECT_THAT(names(envelope.BZEKonsolidierer), ElementsAre("B1", "B2"));

    // Channel 1: only pages that begin a sheet take the fold type; channel 2: every page, and the
    // channel variable.
    EXPECT_EQ(narrow(one[0].RabbetType), "Z");
    EXPECT_EQ(narrow(one[1].RabbetType), "kept");
    EXPECT_EQ(channelVariable(one[0]), "none");
    EXPECT_EQ(narrow(two[1].RabbetType), "C");
    EXPECT_EQ(channelVariable(two[0]), "2");
    EXPECT_EQ(channelVariable(two[1]), "2");
}

TEST_F(ChannelSelectionTest, InsertionsAndEnclosuresBecomeTheLettersInsertionMaterials)
{
    EnvelopeSortSystemC& sorting = first.envelopeSortSystem;
    // In the group without a name each value is a material of its own. In a named group the values
    // together describe one: "M:CARD W:4g" and "T:9" become CARD in tray 9.
    InsertionsTypeC& plain = sorting.insertionsTypes.findOrCreate(StringC());
    plain.values.AddNew().Set(u"M:FLY1 W:2g T:7");
    plain.values.AddNew().Set(u"M:FLY2 W:3g T:8");
    InsertionsTypeC& joined = sorting.insertionsTypes.findOrCreate(StringC(u"A"));
    joined.values.AddNew().Set(u"M:CARD W:4g");
    joined.values.AddNew().Set(u"T:9");
    // The number is how many sheets of the enclosure go in, and its index gives the tray: index 2
    // becomes tray 3. Enclosure 4 has a material but the number 0, so it must not appear.
    sorting.enclosure[2].Set(2);
    sorting.enclosureMaterialId[2].Set(u"ENC3");
    // A decimal comma is accepted, so this is 1.5. Below, 21cm becomes 210 millimetres, while 99
    // without a unit is taken as it is.
    sorting.enclosureWeight[2].Set(u"1,5");
    sorting.enclosureWidth[2].Set(u"21cm");
    sorting.enclosureHeight[2].Set(u"99");
    sorting.enclosure[4].Set(0);
    sorting.enclosureMaterialId[4].Set(u"ENC5");
    selection(1, 1, first);
    analyse();

    std::vector<std::string> found;
    MaterialsC const& insertions = document.envelopeInfo.materials.insertions;
    for (int i = 0; i < insertions.count(); ++i)
        found.push_back(narrow(insertions[i].MaterialID) + " tray " + narrow(insertions[i].Tray) + " x" +
                        std::to_string(insertions[i].No));
    EXPECT_THAT(found, ::testing::UnorderedElementsAre("FLY1 tray 7 x1", "FLY2 tray 8 x1", "CARD tray 9 x1",
                                                       "ENC3 tray 3 x2"));
    for (int i = 0; i < insertions.count(); ++i)
        if (insertions[i].MaterialID == u"ENC3") {
            // The test sets no fold, so folded with three layers is what an enclosure gets by
            // default.
            EXPECT_EQ(insertions[i].FoldType, MaterialC::ISFOLDED);
            EXPECT_EQ(insertions[i].FoldLayers, 3);
            EXPECT_DOUBLE_EQ(insertions[i].Weight, 1.5);
            EXPECT_FLOAT_EQ(insertions[i].Width, 210.0f);
            EXPECT_FLOAT_EQ(insertions[i].Height, 99.0f);
        }
}

TEST_F(ChannelSelectionTest, PostageRecordComesFromTheChannelOneWorkItem)
{
    EnvelopeSortSystemC& sorting = first.envelopeSortSystem;
    sorting.dpdvFrei.Set(1);
    sorting.zipCode.Set(u"12345");
    // The outer blanks go and the line break ends up as a single blank. Each folding turns pairs
    // of blanks into one, so ten become five, then three, then two.
    sorting.orderLabel.Set(u" first\r\nsecond          third ");
    selection(1, 1, first);
    analyse();
    EXPECT_EQ(narrow(document.dpdvInfo.PSP), "DPAG");
    EXPECT_FALSE(document.dpdvInfo.Enabled);
    EXPECT_EQ(narrow(document.dpdvInfo.PLZ), "12345");
    // Ten blanks become two: the blanks are folded three times.
    EXPECT_EQ(narrow(document.dpdvInfo.Buchungstext), "first second  third");

    // The work item's own settings are unchanged; this global switch alone decides Enabled when
    // the same document is analysed again.
    GlCommonSettings.postalService = 1;
    analyse();
    EXPECT_TRUE(document.dpdvInfo.Enabled);
}

TEST_F(ChannelSelectionTest, SheetsTakeTheirMaterialAsPaperTypeAndTray)
{
    GlCommonSettings.alignPaperTypeWithMaterial = 1;
    OutSelection& one = selection(1, 2, first);
    one[0].Material.MaterialID = StringC(u"A4-80");
    one[1].Material.MaterialID = StringC(u"A4-80");
    analyse();
    EXPECT_EQ(narrow(one[0].PaperType), "A4-80");
    EXPECT_EQ(narrow(one[1].PaperType), ""); // a back side
    // The material names no tray, so there is nothing to take over.
    EXPECT_EQ(narrow(one[0].Intray), "");
}

} // namespace
