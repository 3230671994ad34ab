// The letter's make-up from its pages and the exchanges of a MATERIALEXCHANGESET.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentTesting.h"
#include "config/MaterialExchangeSetC.h"
#include "document/Document.h"
#include "document/DocumentPart.h"

namespace {

// Checks how the exchange set S changes the materials of a letter. The constructor reads S and
// assigns it to the document; the tests then search the set directly, or fill envelope, insertions
// and page selections and let buildEnvelopeMaterials or AnalyseDocForBrevantis work on them.
// Searches return an entry's index, so the expected numbers depend on the order of the entries in
// the text below.
class EnvelopeMaterialsTest : public TCIFixture
{
  protected:
    EnvelopeMaterialsTest()
    {
        // By index: 0 takes P1 as a sheet, 1 has the unknown type BOX, 2 takes E1 of no stated
        // kind, 3 takes INS1 as an insertion, and 4 has no conditions and catches the rest. The
        // catch-all must stay last, as the first fitting entry wins.
        readMain("MATERIALEXCHANGESET S {\n"
                 "MATERIALEXCHANGE {\n"
                 "IN {\n"
                 "MATERIALID p1\n"
                 "TYPE SHEET\n"
                 "}\n"
                 "OUT {\n"
                 "PAPERTYPE GREEN\n"
                 "INTRAY 4\n"
                 "DESIGNS logo\n"
                 "DESIGNS foot\n"
                 "}\n"
                 "}\n"
                 "MATERIALEXCHANGE {\n"
                 "IN {\n"
                 "TYPE BOX\n"
                 "}\n"
                 "}\n"
                 "MATERIALEXCHANGE {\n"
                 "IN {\n"
                 "MATERIALID E1\n"
                 "}\n"
                 "OUT {\n"
                 "MATERIAL M:E2 W:5\n"
                 "}\n"
                 "}\n"
                 "MATERIALEXCHANGE {\n"
                 "IN {\n"
                 "MATERIALID INS1\n"
                 "TYPE INSERTION\n"
                 "}\n"
                 "OUT {\n"
                 "MATERIAL M:INS2 T:9\n"
                 "}\n"
                 "}\n"
                 "MATERIALEXCHANGE {\n"
                 "}\n"
                 "}\n");
        document.materialExchangeSet = StringC(u"S");
    }

    // A selection of `channel` with `pages` pages; every other page begins a sheet.
    OutSelection& selection(int channel, int pages, StringC const& material)
    {
        OutSelection& added = document.outSelections.AddNew();
        added.Channel = channel;
        // Even indexes are front pages: three pages make two sheets, with fronts at 0 and 2.
        for (int i = 0; i < pages; ++i) {
            DocPage& page = added.AddNew();
            page.FrontPage = i % 2 == 0 ? 1 : 0;
            page.Material.MaterialID = material;
        }
        return added;
    }

    int find(char16_t const* id, char16_t const* paperType, bool envelope, bool sheet, bool insertion)
    {
        // The tests set exactly one of the three flags, the kind of material searched for.
        return findInMaterialExchangeSet(GlMaterialExchangeSets[0], document, StringC(id), StringC(paperType),
                                         StringC(), envelope, sheet, insertion);
    }

    Document document;
};

TEST_F(EnvelopeMaterialsTest, TheFirstEntryOfAFittingKindMatches)
{
    // Logging has to be on before the searches, because the message about BOX checked at the end
    // is expected from them.
    catcher.logToFile();
    // P1 as a sheet hits the sheet entry; as an envelope or insertion only the catch-all entry.
    EXPECT_EQ(find(u"P1", u"any", false, true, false), 0);
    // The result is 4 and not 1: an entry of unknown type is passed over, although it names no
    // material id.
    EXPECT_EQ(find(u"P1", u"", true, false, false), 4);
    EXPECT_EQ(find(u"P1", u"", false, false, true), 4);
    EXPECT_EQ(find(u"E1", u"", true, false, false), 2);
    EXPECT_EQ(find(u"INS1", u"", false, false, true), 3);
    // Ids compare exactly: the set's value is upper-cased, the material's is not.
    EXPECT_EQ(find(u"p1", u"", false, true, false), 4);
    EXPECT_THAT(catcher.log(), ::testing::HasSubstr("unknown MaterialType 'BOX' in MaterialExchangeSet 'S'"));
}

TEST_F(EnvelopeMaterialsTest, EnvelopeInsertionsAndPagesAreExchanged)
{
    MaterialsC& insertions = document.envelopeInfo.materials.insertions;
    MaterialC& insertion = insertions.AddNew();
    insertion.MaterialID = StringC(u"INS1");
    insertion.Tray = StringC(u"3");
    document.envelopeInfo.materials.envelope.MaterialID = StringC(u"E1");
    // One piece is the condition for the exchange; the next test shows an envelope of two left
    // alone.
    document.envelopeInfo.materials.envelope.No = 1;
    OutSelection& printed = selection(1, 3, StringC(u"P1"));
    printed[0].Design = StringC(u"base");
    // The unprinted page is a back page, so the sheet count is unaffected. It still receives the
    // exchange's designs, as checked below.
    printed[1].DoPrint = false;
    selection(-1, 2, StringC(u"P1")); // an archive-only selection has no sheets in the letter

    document.buildEnvelopeMaterials(document.envelopeInfo);

    EXPECT_EQ(narrow(document.envelopeInfo.materials.envelope.MaterialID), "E2");
    EXPECT_EQ(document.envelopeInfo.materials.envelope.No, 1);
    ASSERT_EQ(insertions.count(), 1);
    EXPECT_EQ(narrow(insertions[0].MaterialID), "INS2");
    EXPECT_EQ(narrow(insertions[0].Tray), "3"); // the tray stays where the insertion lies
    EXPECT_EQ(narrow(printed[0].PaperType), "GREEN");
    EXPECT_EQ(narrow(printed[0].Intray), "4");
    // The designs are appended to the page's own with semicolons. The next page had none and gets
    // no leading semicolon.
    EXPECT_EQ(narrow(printed[0].Design), "base;logo;foot");
    EXPECT_EQ(narrow(printed[1].Design), "logo;foot");
    // Two printed front pages of one material make one sheet entry of two pieces.
    MaterialsC const& sheets = document.envelopeInfo.materials.sheets;
    ASSERT_EQ(sheets.count(), 1);
    // Entry 0 gives a paper type, a tray and designs but no new material, so the sheet keeps its
    // id P1.
    EXPECT_EQ(narrow(sheets[0].MaterialID), "P1");
    // Fronts 0 and 2 of the printed selection count. The archive-only selection has a front page
    // of P1 too, which would have made it 3.
    EXPECT_EQ(sheets[0].No, 2);
}

TEST_F(EnvelopeMaterialsTest, AnEnvelopeOfSeveralPiecesIsNotExchanged)
{
    document.envelopeInfo.materials.envelope.MaterialID = StringC(u"E1");
    document.envelopeInfo.materials.envelope.No = 2;
    document.buildEnvelopeMaterials(document.envelopeInfo);
    EXPECT_EQ(narrow(document.envelopeInfo.materials.envelope.MaterialID), "E1");
}

TEST_F(EnvelopeMaterialsTest, AMissingSetEndsTheRunUnlessItIsTheDefault)
{
    // This drops the set the constructor read, so neither name used below exists.
    ResetTCI();
    document.materialExchangeSet = StringC(u"DEFAULT");
    selection(1, 1, StringC(u"P1"));
    document.buildEnvelopeMaterials(document.envelopeInfo);
    // The missing DEFAULT set is accepted and the sheets are still collected from the pages.
    EXPECT_EQ(document.envelopeInfo.materials.sheets.count(), 1);

    document.materialExchangeSet = StringC(u"NOPE");
    catcher.expectRunEnds([&] { document.buildEnvelopeMaterials(document.envelopeInfo); }, -312,
                          "MaterialExchangeSet 'NOPE' not found");
}

TEST_F(EnvelopeMaterialsTest, TheOutputAnalysisBuildsTheMaterials)
{
    // Even an archive-only selection has its pages exchanged, hence tray 4 below; it merely adds
    // no sheets to the letter.
    selection(-1, 3, StringC(u"P1"));
    document.AnalyseDocForBrevantis(document);
    EXPECT_EQ(narrow(document.outSelections[0][0].Intray), "4");
    // The test sets no envelope, so the count of one comes from the analysis.
    EXPECT_EQ(document.envelopeInfo.materials.envelope.No, 1);

    // The missing set ends the run with the same code through this caller too, so the analysis
    // does not swallow the error.
    document.materialExchangeSet = StringC(u"NOPE");
    catcher.expectRunEnds([&] { document.AnalyseDocForBrevantis(document); }, -312,
                          "MaterialExchangeSet 'NOPE' not found");
}

} // namespace
