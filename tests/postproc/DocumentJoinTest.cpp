// One output document absorbing another: page-global lists renumbered, pages merged per channel in
// front of a JoinBefore page, selections without partner moved over, envelope names, materials,
// counts, names and reference fields of the joined letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/CommonSettings.h"
#include "outdoc/BVDocument.h"

namespace {

std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

// A selection of `pages` pages of channel `channel`, each page naming its document and number.
BVOutSelection& addSelection(BVDocument& doc, int channel, int pages, const std::string& tag)
{
    BVOutSelection& selection = doc.OutSelections.AddNew();
    selection.Channel = channel;
    for (int i = 0; i < pages; ++i) {
        BVDocPage& page = selection.AddNew();
        // Numbers start at 1, so tag "A" with three pages gives A1, A2 and A3, and a merged list
        // shows which document each page came from.
        page.PageName = StringC::fromUtf8String(tag + std::to_string(i + 1));
    }
    // The counters are set by hand, one sheet and one generated page for each page, so that a join
    // has real sums to form: 3 and 2 pages must come out as 5.
    selection.PageNo = pages;
    selection.SheetNo = pages;
    selection.GenPageNo = pages;
    return selection;
}

// Returns the names in list order, which makes the position of merged pages comparable in one go.
std::vector<std::string> pageNames(const BVOutSelection& selection)
{
    std::vector<std::string> names;
    for (int i = 0; i < selection.count(); ++i)
        names.push_back(u8(selection[i].PageName));
    return names;
}

// The tests share the global settings, and the last one leaves useJoinKeyAsDocRef at 1; resetting
// them after each test keeps that from changing how a later join names its document.
class DocumentJoin : public ::testing::Test
{
  protected:
    void TearDown() override { GlCommonSettings = CommonSettings(); }
};

// The GDDP entries of a page are indexes into its document's PageGlobals. A join appends the other
// document's lists behind the own ones, so the entries of the incoming pages must be shifted by
// the number of lists already there, while the own pages keep theirs.
TEST_F(DocumentJoin, PagesKeepNamingThePageGlobalsOfTheirOwnDocument)
{
    BVDocument a;
    addSelection(a, 1, 2, "A");
    a.PageGlobals.AddNew().Add(BVField(StringC(u"G"), StringC(u"a0")));
    a.PageGlobals.AddNew().Add(BVField(StringC(u"G"), StringC(u"a1")));
    a.OutSelections[0][0].GDDP = {0, 1};
    a.OutSelections[0][1].GDDP = {-1, 1};

    BVDocument b;
    addSelection(b, 1, 1, "B");
    // B holds its field in Globals, and its page has no index for it. The join turns Globals into
    // a page-global list and adds its index to the page: {-1} becomes {-1, 0}, and with A's two
    // lists in front {-1, 2}.
    b.Globals.Add(BVField(StringC(u"G"), StringC(u"b")));
    b.OutSelections[0][0].GDDP = {-1};

    a.JoinDocument(b);
    ASSERT_EQ(a.PageGlobals.count(), 3);
    EXPECT_EQ(u8(a.PageGlobals[2][0].Value), "b") << "B's globals became its list 0, now list 2";
    // The fields are moved, not copied: both containers of B are empty afterwards.
    EXPECT_EQ(b.Globals.count(), 0);
    EXPECT_EQ(b.PageGlobals.count(), 0);
    const BVOutSelection& joined = a.OutSelections[0];
    ASSERT_EQ(joined.count(), 3);
    EXPECT_EQ(joined[0].GDDP, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(joined[1].GDDP, (std::vector<int32_t>{-1, 1}));
    EXPECT_EQ(joined[2].GDDP, (std::vector<int32_t>{-1, 2})) << "-1 names nothing and is not shifted";

    // Nothing to renumber: no globals, no lists.
    BVDocument c;
    // Index 0 names no list here, since C has no page globals. D's page must still come out with
    // an empty GDDP, because empty Globals produce neither a list nor an entry.
    addSelection(c, 1, 1, "C");
    c.OutSelections[0][0].GDDP = {0};
    BVDocument d;
    addSelection(d, 1, 1, "D");
    c.JoinDocument(d);
    EXPECT_EQ(c.PageGlobals.count(), 0);
    EXPECT_EQ(c.OutSelections[0][1].GDDP.size(), 0u);
}

// Selections are matched by channel. Channel 1 exists in both documents, so B's pages and data go
// into A's selection; channel 2 exists only in B, so that selection changes its owner as a whole.
TEST_F(DocumentJoin, PagesOfOneChannelMergeInFrontOfAJoinBeforePageOthersMoveWhole)
{
    BVDocument a;
    BVOutSelection& mine = addSelection(a, 1, 3, "A");
    mine[2].JoinBefore = true; // a trailer page stays last
    // Both sides set this item and A's value must win; the trailer item and the PDF profile are
    // set in B alone and must be filled in.
    mine.HeaderWorkItem = u"HEAD";
    mine.HeaderData.AddVarAsGLOBAL(StringC(u"H"), StringC(u"a"));
    mine.PaperTypes.AddNew().Paper = u"WHITE";
    // The index of the channel's selection within OutSelections; B names 0 and 1 for its two
    // channels below.
    a.EnvelopeInfo.Channel1Sel = 0;

    BVDocument b;
    BVOutSelection& theirs = addSelection(b, 1, 2, "B");
    theirs.HeaderWorkItem = u"OTHERHEAD";
    theirs.TrailerWorkItem = u"TRAIL";
    theirs.PDFProfile = u"PROFILE";
    theirs.HeaderData.AddVarAsGLOBAL(StringC(u"H2"), StringC(u"b"));
    theirs.VolumeData.arcVolVars.AddVarAsGLOBAL(StringC(u"ARCINDEX"), StringC(u"b-arc"));
    theirs.WorkItemData.AddVarAsGLOBAL(StringC(u"WI"), StringC(u"b-wi"));
    theirs.EnvelopeSortData.AddVarAsGLOBAL(StringC(u"ESS"), StringC(u"b-ess"));
    BVFile& invoice = theirs.Files.AddNew();
    invoice.Filename = u"invoice.xml";
    addSelection(b, 2, 1, "C2-"); // a channel A lacks
    b.EnvelopeInfo.Channel1Sel = 0;
    b.EnvelopeInfo.Channel2Sel = 1;

    a.JoinDocument(b);
    ASSERT_EQ(a.OutSelections.count(), 2);
    const BVOutSelection& joined = a.OutSelections[0];
    // B's pages land ahead of the page marked JoinBefore, in their own order, instead of at the
    // end.
    EXPECT_EQ(pageNames(joined), (std::vector<std::string>{"A1", "A2", "B1", "B2", "A3"}));
    EXPECT_EQ(joined.PageNo, 5);
    EXPECT_EQ(joined.SheetNo, 5);
    EXPECT_EQ(joined.GenPageNo, 5);
    EXPECT_EQ(u8(joined.HeaderWorkItem), "HEAD") << "a value of its own is kept";
    EXPECT_EQ(u8(joined.TrailerWorkItem), "TRAIL");
    EXPECT_EQ(u8(joined.PDFProfile), "PROFILE");
    EXPECT_EQ(u8(joined.HeaderData.FindField(StringC(u"H2"))), "b");
    // Attachments and archive, work-item and envelope-sort variables stay with the joined letter.
    EXPECT_EQ(u8(joined.VolumeData.arcVolVars.FindField(StringC(u"ARCINDEX"))), "b-arc");
    EXPECT_EQ(u8(joined.WorkItemData.FindField(StringC(u"WI"))), "b-wi");
    EXPECT_EQ(u8(joined.EnvelopeSortData.FindField(StringC(u"ESS"))), "b-ess");
    ASSERT_EQ(joined.Files.count(), 1);
    EXPECT_EQ(u8(joined.Files[0].Filename), "invoice.xml");

    // The moved selection takes the next free place in A, index 1, which is also what Channel2Sel
    // has to name below.
    EXPECT_EQ(pageNames(a.OutSelections[1]), (std::vector<std::string>{"C2-1"}));
    ASSERT_EQ(b.OutSelections.count(), 1) << "the merged selection stays behind, emptied";
    EXPECT_EQ(b.OutSelections[0].count(), 0);

    // The test never set page or sheet counts on the envelope, so these come from the join: 3 + 2
    // for channel 1, and the single page of the moved selection for channel 2.
    const EnvelopeInfo& envelope = a.EnvelopeInfo;
    EXPECT_EQ(envelope.Channel1Sel, 0);
    EXPECT_EQ(envelope.Channel2Sel, 1);
    EXPECT_EQ(envelope.Channel1Pages, 5);
    EXPECT_EQ(envelope.Channel1Sheets, 5);
    EXPECT_EQ(envelope.Channel2Pages, 1);
    EXPECT_EQ(envelope.Channel2Sheets, 1);
}

TEST_F(DocumentJoin, NamesEnvelopesMaterialsAndReferenceFieldsOfTheJoinedLetter)
{
    // Builds a letter whose sheet material and reference field carry its own name, while join key
    // and flyer are the same in all letters. That lets the checks tell what is collected from what
    // is combined.
    const auto letter = [](const char16_t* ref, const char16_t* descriptor,
                           std::initializer_list<const char16_t*> envelopes) {
        auto doc = std::make_unique<BVDocument>();
        doc->DocRef = ref;
        doc->JoinKey = u"KEY";
        doc->EnvelopeInfo.Descriptor = descriptor;
        for (const char16_t* name : envelopes)
            doc->EnvelopeInfo.PossibleEnvelope.Add(StringC(name));
        addSelection(*doc, 1, 1, "P");
        MaterialC& sheet = doc->EnvelopeInfo.materials.sheets.AddNew();
        sheet.MaterialID = ref;
        MaterialC& insertion = doc->EnvelopeInfo.materials.insertions.AddNew();
        insertion.MaterialID = u"FLYER";
        insertion.No = 1;
        insertion.Tray = u"1";
        doc->DocRefFields.AddVarAsGLOBAL(StringC(u"REF") + StringC(ref), StringC(ref));
        return doc;
    };
    // With 0 the document names are strung together with "+", with 1 the common join key replaces
    // them; everything else must not depend on the setting.
    for (int useJoinKey : {0, 1}) {
        SCOPED_TRACE(useJoinKey);
        GlCommonSettings.useJoinKeyAsDocRef = useJoinKey;
        auto x = letter(u"X", u"dx", {u"C5", u"DL"});
        auto y = letter(u"Y", u"dy", {u"DL", u"C4"});
        auto z = letter(u"Z", u"dz", {u"C4", u"C5"});
        // The second join works on an already joined letter, so names and lists have to grow from
        // "X+Y" to "X+Y+Z" without repeating what the first join added.
        x->JoinDocument(*y);
        x->JoinDocument(*z);
        EXPECT_EQ(u8(x->DocRef), useJoinKey ? "KEY" : "X+Y+Z");
        EXPECT_EQ(u8(x->EnvelopeInfo.Descriptor), "dx+dy+dz");
        const ListT<StringC>& envelopes = x->EnvelopeInfo.PossibleEnvelope;
        ASSERT_EQ(envelopes.count(), 3) << "each name once, in first-seen order";
        EXPECT_EQ(u8(envelopes[0]) + u8(envelopes[1]) + u8(envelopes[2]), "C5DLC4");
        const MaterialTypsC& materials = x->EnvelopeInfo.materials;
        // Sheets add up, one from each letter in join order, so index 2 is Z's. The equal flyers
        // fall together into one entry whose number stays 1 instead of rising to 3.
        ASSERT_EQ(materials.sheets.count(), 3);
        EXPECT_EQ(u8(materials.sheets[2].MaterialID), "Z");
        ASSERT_EQ(materials.insertions.count(), 1) << "one flyer a letter, not one per document";
        EXPECT_EQ(materials.insertions[0].No, 1);
        EXPECT_EQ(u8(x->DocRefFields.FindField(StringC(u"REFZ"))), "Z");
    }
}

} // namespace
