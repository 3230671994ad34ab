// Page definitions resolved from a work item's page objects, composed pages made from them or from
// pages of the input with their sheet materials, and the conversion into output pages.
#include <gtest/gtest.h>

#include "DocumentTesting.h"
#include "FakeDesigns.h"
#include "config/FieldOrValue.h"
#include "config/IPDFC.h"
#include "config/TCI_PageC.h"
#include "document/DocPage.h"
#include "document/Document.h"
#include "document/DocumentPageC.h"
#include "document/DocumentPart.h"
#include "document/FieldC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "outdoc/BVDocPage.h"
#include "outdoc/DocPreprintedPageListType.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// A4 and A5 in points.
constexpr float kA4Width = 595;
// Rounded to whole points: 297 mm are 841.89 points. Recognising a page as A4 or A5 therefore has
// to allow a small difference.
constexpr float kA4Height = 842;
constexpr float kA5Width = 420;
constexpr float kA5Height = 595;

// Gives each test a document with its scopes, a part named INVOICE and a design FORM with three
// template pages. The scopes are built from the document's address, so the document has to be
// declared before them.
class ComposedPagesTest : public TCIFixture
{
  protected:
    ComposedPagesTest() : scopes(&document)
    {
        // Both objects are global and some tests change them, for instance by switching off the
        // dimension check. They are reset before and after each test so that no setting reaches
        // the next one.
        GlMaterialsFormats.reset();
        GlIPDF.reset();
        // Some tests look for warnings in the log, which they read back through catcher.log().
        catcher.logToFile();
        BuildDocumentScopes(document, scopes);
        part.Name = u"INVOICE";
        // Two content areas and an occurrence of 1 to 3, which the tests find again in the pages
        // and definitions made from this template. The pointers are kept while more pages are
        // added, so the fake must not move its pages.
        a4 = &designs.addPage("FORM", "A4PAGE", kA4Width, kA4Height, {u"BODY", u"FOOT"}, 1, 3);
        a5 = &designs.addPage("FORM", "A5PAGE", kA5Width, kA5Height);
        designs.addPage("FORM", "BACK", kA4Width, kA4Height);
    }
    ~ComposedPagesTest() override
    {
        GlMaterialsFormats.reset();
        GlIPDF.reset();
    }

    // A definition of the given template page, from a page object with PAGE set to it.
    DocumentPageC definition(char16_t const* pageName)
    {
        // Only the name and the page are set, so everything else in the result is a default the
        // test may overwrite. An unknown page name is no error here: it gives a definition whose
        // DesignPage is null.
        TCI_PageC page;
        page.name = u"FIRST";
        page.page.Set(pageName);
        DocumentPageC result;
        result.set(page, StringC(u"FORM"), scopes, false);
        return result;
    }

    Document document;
    JFStatementListReferenceList scopes;
    FakeDesigns designs;
    DocumentPart part;
    XDesign_PageSubform* a4 = nullptr;
    XDesign_PageSubform* a5 = nullptr;
};

// --- page definitions ------------------------------------------------------------------------------

TEST_F(ComposedPagesTest, APageObjectResolvesInTheDocumentsScopes)
{
    // The in-tray below is given as @TRAY and must come out as this value, which shows that
    // settings are resolved through the document's scopes.
    document.AddVarAsFIELD(StringC(u"TRAY"), StringC(u"2"));
    TCI_PageC page;
    page.name = u"FIRST";
    page.page.Set(u"A4PAGE");
    page.inTray.Set(u"@TRAY");
    page.outTray.Set(u"top");
    page.paperType.Set(u"white");
    page.finishing.Set(u"staple");
    page.pageDescriptor.Set(u"PD");
    // Lengths are turned into points: 1 cm is 72 / 2.54 = 28.3465.
    page.gutter.Set(u"1cm");
    page.rotateTo.Set(u"portrait");
    // Each design is trimmed and put behind a semicolon, and empty ones are skipped, so the three
    // entries give ";A;B" with a leading separator.
    page.designs.AddNew().Set(u"  A ");
    page.designs.AddNew().Set(u"");
    page.designs.AddNew().Set(u"B");
    page.archiveDesigns.AddNew().Set(u"ARC");
    page.backPageDesigns.AddNew().Set(u"BD");
    page.materialGiven = true;

    DocumentPageC definition;
    definition.set(page, StringC(u"FORM"), scopes, false);
    EXPECT_EQ(narrow(definition.Name), "FIRST");
    EXPECT_EQ(narrow(definition.PageName), "A4PAGE");
    EXPECT_EQ(narrow(definition.Intray), "2");
    EXPECT_EQ(narrow(definition.Outtray), "top");
    EXPECT_EQ(narrow(definition.PaperType), "white");
    EXPECT_EQ(narrow(definition.Finishing), "staple");
    EXPECT_EQ(narrow(definition.PageDescriptor), "PD");
    EXPECT_NEAR(definition.Gutter, 28.3465f, 0.001f);
    EXPECT_EQ(definition.RotateTo, 1);
    EXPECT_EQ(narrow(definition.Designs), ";A;B");
    EXPECT_EQ(narrow(definition.ArchiveDesigns), ";ARC");
    EXPECT_EQ(narrow(definition.BackPageDesign), ""); // no back page: its designs are not taken
    EXPECT_EQ(definition.Duplex, 0);                   // the page object's default
    EXPECT_TRUE(definition.MaterialGiven);
    EXPECT_EQ(definition.DesignPage, a4);
    // The occurrence limits come from the template page, not from the page object.
    EXPECT_EQ(definition.OccurMin, 1);
    EXPECT_EQ(definition.OccurMax, 3);

    // A second page object adds to the lists.
    page.backPage.Set(u"BACK");
    // Called on the same definition again, so the design list doubles. The back page list does
    // not, because the first call had no back page and took nothing.
    definition.set(page, StringC(u"FORM"), scopes, false);
    EXPECT_EQ(narrow(definition.Designs), ";A;B;A;B");
    EXPECT_EQ(narrow(definition.BackPageDesign), ";BD");
}

TEST_F(ComposedPagesTest, DuplexRotationAndAnEmptyPage)
{
    // Only -1 to 2 are taken as they are; a value outside that range, such as 3 or -2, becomes 0.
    struct DuplexRow
    {
        int given;
        int expected;
    };
    for (DuplexRow const row : {DuplexRow{3, 0}, {-2, 0}, {-1, -1}, {0, 0}, {1, 1}, {2, 2}}) {
        SCOPED_TRACE(row.given);
        TCI_PageC page;
        page.page.Set(u"A4PAGE");
        page.duplex.Set(row.given);
        DocumentPageC definition;
        definition.set(page, StringC(u"FORM"), scopes, false);
        EXPECT_EQ(definition.Duplex, row.expected);
    }

    TCI_PageC page;
    page.page.Set(u"A4PAGE");
    page.rotateTo.Set(u"sideways");
    DocumentPageC definition;
    // Preset to a value that no default would give, to show that an unknown setting leaves the old
    // one in place. The message has the value in upper case, though it was given in lower case.
    definition.RotateTo = 4;
    definition.set(page, StringC(u"FORM"), scopes, false);
    EXPECT_EQ(definition.RotateTo, 4);
    EXPECT_NE(catcher.log().find("unknown RotateTo value 'SIDEWAYS'"), std::string::npos);

    // An empty PAGE touches nothing else.
    TCI_PageC empty;
    empty.designs.AddNew().Set(u"X");
    empty.material.Set(u"A5");
    empty.duplex.Set(2);
    // A marker for the next call. Duplex must likewise stay at the 0 of the call before and not
    // become the 2 given here.
    definition.Designs = u";KEEP";
    definition.set(empty, StringC(u"FORM"), scopes, false);
    EXPECT_EQ(narrow(definition.Designs), ";KEEP");
    EXPECT_EQ(definition.Duplex, 0);
    EXPECT_TRUE(definition.Material.MaterialID.is_null());

    // Without a design name the caller may keep its template page.
    TCI_PageC other;
    other.page.Set(u"A5PAGE");
    // The definition still holds the A4 template from the first call. With the last argument true
    // and no design name that pointer stays, although the page object now names A5PAGE.
    definition.set(other, StringC(), scopes, true);
    EXPECT_EQ(definition.DesignPage, a4);
}

TEST_F(ComposedPagesTest, APageNameWithFrontAndBackPartsWarnsOnce)
{
    TCI_PageC page;
    page.page.Set(u"A4PAGE#BACK");
    DocumentPageC definition;
    definition.set(page, StringC(u"FORM"), scopes, false);
    // The repeated call is the point of the test: the same page name must not be reported a second
    // time. The whole name is kept as PageName, while the template is found by the part before the
    // '#'.
    definition.set(page, StringC(u"FORM"), scopes, false);
    EXPECT_EQ(narrow(definition.PageName), "A4PAGE#BACK");
    EXPECT_EQ(definition.DesignPage, a4);
    std::string const log = catcher.log();
    std::string const warning = "page names separated by '#' on page 'A4PAGE#BACK' are deprecated";
    // This has to stop the test on failure: npos + 1 wraps to 0, so the search below would start
    // at the beginning, find nothing and pass.
    ASSERT_NE(log.find(warning), std::string::npos);
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos);
}

TEST_F(ComposedPagesTest, AMaterialSettingIsASpecificationOrAName)
{
    TCI_PageC page;
    page.page.Set(u"A4PAGE");
    // With keys such as M: and D: the text is read as a specification. A bare A5 is taken as the
    // name of a sheet, which then gives the format as well.
    page.material.Set(u"M:OWN D:100x200");
    DocumentPageC specified;
    specified.set(page, StringC(u"FORM"), scopes, false);
    EXPECT_EQ(narrow(specified.Material.MaterialID), "OWN");

    page.material.Set(u"A5");
    DocumentPageC named;
    named.set(page, StringC(u"FORM"), scopes, false);
    EXPECT_EQ(narrow(named.Material.MaterialID), "A5");
    EXPECT_EQ(narrow(named.Material.Format), "A5");
}

// --- pages from definitions ------------------------------------------------------------------------

TEST_F(ComposedPagesTest, APageTakesItsDefinitionPartAndTemplateAreas)
{
    part.CopyText = u"COPY";
    part.ContinuationTextPage = u"see page %1";
    part.DuplexFillPage = u"FILL";
    part.DoNotCountPages = true;
    part.JoinBefore = true;
    DocumentPageC from = definition(u"A4PAGE");
    from.Intray = u"3";
    from.Designs = u";D";
    from.BackPage = u"BACK";
    from.Duplex = 2;
    from.Material.MaterialID = u"A4";

    // This constructor takes the page name from the definition and builds the content areas from
    // its template. The last argument becomes IsFirstPage.
    DocPage page(part, &from, StringC(u"FORM"), 1);
    EXPECT_EQ(page.Part, &part);
    EXPECT_EQ(narrow(page.WorkItemName), "INVOICE");
    EXPECT_EQ(narrow(page.CopyText), "COPY");
    EXPECT_EQ(narrow(page.ContinuationTextPage), "see page %1");
    EXPECT_EQ(narrow(page.DuplexFillPage), "FILL");
    EXPECT_TRUE(page.NoNumbers);
    EXPECT_TRUE(page.JoinBefore);
    EXPECT_EQ(narrow(page.MDFFileName), "FORM");
    EXPECT_EQ(narrow(page.PageName), "A4PAGE");
    EXPECT_EQ(narrow(page.Design), ";D");
    EXPECT_EQ(narrow(page.BackPage), "BACK");
    EXPECT_EQ(page.Duplex, 2);
    EXPECT_EQ(page.IsFirstPage, 1);
    EXPECT_EQ(page.FrontPage, 1);
    EXPECT_TRUE(page.DoPrint);
    EXPECT_EQ(page.DesignPage, a4);
    EXPECT_EQ(narrow(page.Material.Format), "A4");
    EXPECT_EQ(narrow(page.Material.Tray), "3"); // a material without tray takes the in-tray
    ASSERT_EQ(page.ContentAreas.count(), 2);
    EXPECT_EQ(narrow(page.ContentAreas[0].Name), "BODY");
    EXPECT_EQ(page.ContentAreas[0].Height, 200);
    EXPECT_EQ(page.ContentAreas[0].LayoutHeight, 200);
    EXPECT_EQ(page.ContentAreas[0].Width, 100);
    // The page's area points into the template instead of holding a copy, so the design has to
    // live as long as the page.
    EXPECT_EQ(page.ContentAreas[0].ContentArea, &a4->contentAreas[0]);

    // With a page name of its own the page gets no content areas, even though the definition has a
    // template. The material is still worked out.
    DocPage named(part, &from, StringC(u"FORM"), StringC(u"OTHER"), 0);
    EXPECT_EQ(narrow(named.PageName), "OTHER");
    EXPECT_EQ(named.ContentAreas.count(), 0);
    EXPECT_EQ(narrow(named.Material.Format), "A4");
}

TEST_F(ComposedPagesTest, ADefinitionWithoutTemplatePageEndsTheRun)
{
    // Resolving the unknown name only leaves the template null. The run ends later, when either
    // constructor tries to make a page from it.
    DocumentPageC from = definition(u"UNKNOWN");
    EXPECT_EQ(from.DesignPage, nullptr);
    catcher.expectRunEnds([&] { DocPage page(part, &from, StringC(u"FORM"), 1); }, -3302,
                          "error page with no name in workitem 'INVOICE'");
    catcher.expectRunEnds([&] { DocPage page(part, &from, StringC(u"FORM"), StringC(u"X"), 1); }, -3302,
                          "error page with no name in workitem 'INVOICE'");
}

TEST_F(ComposedPagesTest, TheMaterialMustFitTheTemplatePage)
{
    DocumentPageC from = definition(u"A4PAGE");
    from.Material.MaterialID = u"A4";
    DocPage fits(part, &from, StringC(u"FORM"), 1);
    EXPECT_EQ(narrow(fits.Material.MaterialID), "A4");

    // Clears the material first, so that nothing from the A4 sheet can influence how A5 is judged.
    from.Material.init();
    from.Material.MaterialID = u"A5";
    catcher.expectRunEnds([&] { DocPage page(part, &from, StringC(u"FORM"), 1); }, -22000,
                          "dimension 'A5' of material doesn't fits the dimension 'A4' of page");
}

TEST_F(ComposedPagesTest, WithoutMaterialThePaperTypeOrThePageSizeChoosesTheSheet)
{
    // Page and paper type go in, material and format are expected. Without a colon the paper type
    // names the sheet; with one, the second part does, so "2:A5:x" gives A5. If that leaves no
    // name, the page size decides.
    struct Row
    {
        char16_t const* page;
        char16_t const* paperType;
        char const* material;
        char const* format;
        char const* why;
    };
    Row const rows[] = {
        {u"A5PAGE", u"2:A5", "A5", "A5", "the second part of a paper type with ':'"},
        {u"A5PAGE", u"2:A5:x", "A5", "A5", "also with three parts"},
        {u"A4PAGE", u"", "A4", "A4", "no paper type: the standard sheet of the page size"},
        {u"A5PAGE", u"", "A5", "A5", "the standard sheet of an A5 page"},
        {u"A4PAGE", u"PLAIN", "PLAIN", "A4", "an unknown sheet takes the page size"},
        {u"A4PAGE", u"X:", "A4", "A4", "an empty second part: the standard sheet"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        DocumentPageC from = definition(row.page);
        from.PaperType = row.paperType;
        DocPage page(part, &from, StringC(u"FORM"), 0);
        EXPECT_EQ(narrow(page.Material.MaterialID), row.material);
        EXPECT_EQ(narrow(page.Material.Format), row.format);
        EXPECT_EQ(page.Material.No, 1);
        EXPECT_FALSE(page.Material.Optional);
    }
}

TEST_F(ComposedPagesTest, AFoldedMaterialIsUnfolded)
{
    DocumentPageC from = definition(u"A4PAGE");
    from.Material.MaterialID = u"HALF";
    // Without a format name the sheet has to be recognised by its size once it is unfolded.
    from.Material.Format.flush();
    from.Material.Height = 148.5f;
    from.Material.Width = 210;
    from.Material.FoldType = MaterialC::ISFOLDED;
    // Two layers double the height and halve the thickness: 148.5 becomes 297 and 0.2 becomes 0.1.
    // With a width of 210 that is A4, which fits the page. The sheet is then flat, so it has one
    // layer and is merely foldable.
    from.Material.FoldLayers = 2;
    from.Material.Thickness = 0.2f;
    from.Material.No = 3;
    DocPage page(part, &from, StringC(u"FORM"), StringC(u"A4PAGE"), 0);
    EXPECT_EQ(page.Material.Height, 297);
    EXPECT_FLOAT_EQ(page.Material.Thickness, 0.1f);
    EXPECT_EQ(page.Material.FoldLayers, 1);
    EXPECT_EQ(page.Material.FoldType, MaterialC::ISFOLDABLE);
    EXPECT_EQ(narrow(page.Material.Format), "A4");
    EXPECT_EQ(page.Material.No, 1);
}

// --- pages of the input ----------------------------------------------------------------------------

TEST_F(ComposedPagesTest, AnInputPageTakesWhatTheDefinitionLeavesOpen)
{
    DocPreprintedPage input;
    input.W = kA4Width;
    input.H = kA4Height;
    input.FileName = u"in.pdf";
    input.PageNo = 7;
    input.Label = u"L";
    input.PaperType = u"input paper";
    input.Intray = u"4";
    input.Duplex = 1;
    input.isFrontPage = true;
    DocumentPageC from;
    // The definition's 0 counts as open, so the input's duplex of 1 is used. The paper type and
    // in-tray are open as well, while the out-tray, back page and designs come from the
    // definition.
    from.Duplex = 0;
    from.Outtray = u"def out";
    from.BackPage = u"BACK";
    from.Designs = u";D";

    // The first flag becomes IsFirstPage, the second suppresses the back page. An input page has
    // no template: its file name and page number stand in for the design and page names.
    DocPage page(part, &from, input, true, false);
    EXPECT_EQ(page.DimW, kA4Width);
    EXPECT_EQ(page.DimH, kA4Height);
    EXPECT_EQ(narrow(page.PaperType), "input paper");
    EXPECT_EQ(narrow(page.Outtray), "def out");
    EXPECT_EQ(page.Duplex, 1);
    EXPECT_EQ(page.StartWithNewPage, 1);
    EXPECT_EQ(narrow(page.BackPage), "BACK");
    EXPECT_EQ(narrow(page.Design), ";D");
    EXPECT_EQ(narrow(page.MDFFileName), "in.pdf");
    EXPECT_EQ(narrow(page.PageName), "7");
    EXPECT_EQ(narrow(page.Label), "L");
    EXPECT_EQ(page.IsFirstPage, 1);
    EXPECT_EQ(page.DesignPage, nullptr);
    EXPECT_EQ(narrow(page.Material.Tray), "4");

    // A back side: no new sheet, and with the back page suppressed none is taken.
    input.isFrontPage = false;
    input.MaterialText = u"A5";
    DocPage back(part, &from, input, false, true);
    EXPECT_EQ(back.StartWithNewPage, 0);
    EXPECT_EQ(narrow(back.BackPage), "");
    // Not the input's A5: a back side keeps the default material, which the paper type then names.
    EXPECT_EQ(narrow(back.Material.MaterialID), "input paper");
}

TEST_F(ComposedPagesTest, AnInputPagesMaterialComesFromItsTextOrTheGivenMaterial)
{
    DocPreprintedPage input;
    input.W = kA5Width;
    input.H = kA5Height;
    input.isFrontPage = true;
    input.MaterialText = u"A5";
    DocumentPageC from;
    DocPage named(part, &from, input, false, false);
    EXPECT_EQ(narrow(named.Material.MaterialID), "A5");

    // 148 x 210 mm is A5, the size of the input page, so the specified sheet passes the dimension
    // check.
    input.MaterialText = u"M:SPEC D:148x210";
    DocPage specified(part, &from, input, false, false);
    EXPECT_EQ(narrow(specified.Material.MaterialID), "SPEC");

    // A given material wins over the input's text; on an A5 page an A4 material does not fit ...
    from.MaterialGiven = true;
    from.Material.MaterialID = u"A4";
    catcher.expectRunEnds([&] { DocPage page(part, &from, input, false, false); }, -22000,
                          "dimension 'A4' of material doesn't fits the dimension 'A5' of page");
    // ... unless input pages are not checked.
    GlIPDF.checkMaterialBasedOnDimension = false;
    DocPage unchecked(part, &from, input, false, false);
    EXPECT_EQ(narrow(unchecked.Material.MaterialID), "A4");
}

// --- output pages ----------------------------------------------------------------------------------

TEST_F(ComposedPagesTest, TheOutputPageTakesThePageAndConsumesItsRows)
{
    DocumentPageC from = definition(u"A4PAGE");
    from.Material.MaterialID = u"A4";
    DocPage page(part, &from, StringC(u"FORM"), 1);
    page.RabbetType = u"R";
    page.ArchiveText = u"not carried";
    page.NoOfCopy = 2;
    page.SheetNo = 5;
    page.FrontPage = 0;
    page.DoArchive = true;
    page.ArchiveInfo.Name = u"ARC";
    page.ArchiveInfo.AddNew() = InfoVar(u"K", u"V");
    page.PageSubForm.fields.AddFieldAsGLOBAL(u"PAGE_NO", u"1");
    // Not exported, so only PAGE_NO may reach the output page.
    page.PageSubForm.fields.AddFieldAsGLOBAL(u"HIDDEN", u"x").Exported = 0;
    SubFormC& row = page.ContentAreas[0].Rows.AddNew();
    row.name = u"ROW";
    row.label = u"A";
    row.fields.AddField(u"F", u"f", 0);
    // A occurs a second time here, after B, and C sits on a sub page. The label list must include
    // sub pages and hold each label once, in the order first met.
    page.ContentAreas[1].Rows.AddNew().label = u"B";
    page.ContentAreas[1].Rows.AddNew().label = u"A";
    DocPage& sub = page.SubPages.AddNew();
    sub.PageName = u"SUB";
    sub.ContentAreas.AddNew().Rows.AddNew().label = u"C";
    page.TPContents.AddNew().contentText = u"tp";
    page.TPResults.AddNew().resourceIndex = 9;

    LabelListC labels;
    // The labels are collected before the conversion, because BuildBVDocPage empties the rows it
    // converts.
    page.setLabel(labels);
    EXPECT_EQ(narrow(labels.getAsCommaSeparatedList()), "A,B,C");

    BVDocPage out;
    // An entry from before. Afterwards there must be one result with index 9, so the list is
    // replaced and not added to.
    out.TPResults.AddNew();
    page.BuildBVDocPage(out);
    EXPECT_EQ(narrow(out.MDFFileName), "FORM");
    EXPECT_EQ(narrow(out.PageName), "A4PAGE");
    EXPECT_EQ(narrow(out.RabbetType), "R");
    EXPECT_EQ(narrow(out.WorkItemName), "INVOICE");
    EXPECT_EQ(out.IsFirstPage, 1);
    EXPECT_EQ(out.NoOfCopy, 2);
    EXPECT_EQ(out.SheetNo, 5);
    EXPECT_EQ(out.FrontPage, 0);
    EXPECT_TRUE(out.DoArchive);
    EXPECT_EQ(narrow(out.Material.MaterialID), "A4");
    EXPECT_EQ(narrow(out.ArchivInfo.Name), "ARC");
    ASSERT_EQ(out.ArchivInfo.count(), 1);
    ASSERT_EQ(out.Fields.count(), 1);
    EXPECT_EQ(narrow(out.Fields[0].Name), "PAGE_NO");
    ASSERT_EQ(out.ContentAreas.count(), 2);
    EXPECT_EQ(narrow(out.ContentAreas[0].Name), "BODY");
    ASSERT_EQ(out.ContentAreas[0].SubForms.count(), 1);
    EXPECT_EQ(narrow(out.ContentAreas[0].SubForms[0].Name), "ROW");
    EXPECT_EQ(out.ContentAreas[0].SubForms[0].Fields.count(), 1);
    // The fields were moved to the output rather than copied, so the page cannot be converted
    // twice with the same result.
    EXPECT_EQ(row.fields.count(), 0);
    ASSERT_EQ(out.ContentPages.count(), 1);
    EXPECT_EQ(narrow(out.ContentPages[0].PageName), "SUB");
    ASSERT_EQ(out.TPResults.count(), 1);
    EXPECT_EQ(out.TPResults[0].resourceIndex, 9);
    ASSERT_EQ(out.TPContents.count(), 1);

    // An empty content area gives an output area with its name and no subforms.
    DocContentArea empty(&a4->contentAreas[1]);
    BVContentArea area;
    empty.BuildBVContentArea(area);
    EXPECT_EQ(narrow(area.Name), "FOOT");
    EXPECT_EQ(area.SubForms.count(), 0);
}

TEST_F(ComposedPagesTest, ClippingSumsTheRowsAtTopAndBottom)
{
    CASpaceUsageC usage;
    EXPECT_EQ(usage.getClipping(), 0.0f);
    usage.TopSubForms.AddNew().height = 0.1;
    usage.BottomSubForms.AddNew().height = 0.2;
    usage.BottomSubForms.AddNew().height = 0.3;
    // Adds up in the same way as the code under test: top before bottom, rounding to float after
    // each row. The comparison below is exact, and a sum kept in double and rounded once could
    // differ in the last bit.
    float expected = 0;
    for (double height : {0.1, 0.2, 0.3})
        expected = static_cast<float>(expected + height);
    EXPECT_EQ(usage.getClipping(), expected);
}

} // namespace
