// Output selections of a document and their conversion into the output document's selections: the
// settings, variable blocks, counters, pages and files carried over, and the pages consumed.
#include <gtest/gtest.h>

#include "DocumentTesting.h"
#include "document/OutSelection.h"
#include "outdoc/BVOutSelection.h"
#include "outdoc/BVOutSelectionListType.h"

namespace {

// Builds selections whose fields hold telling values, converts them to the output document's type
// and looks the values up again there, so a dropped or swapped block shows up as a wrong number.
// The two helpers supply the filled selection; the tests add what its constructor does not take,
// such as pages, files and paper types. A conversion empties its source of pages, and a list
// conversion empties the list, so the source has to be filled completely before the call. The list
// tests check order, replacement of old entries and the emptied source.
JFStatementList listOf(char16_t const* listName, char16_t const* field, char16_t const* value)
{
    JFStatementList list;
    list.name = StringC(listName);
    list.AddVarAsFIELD(StringC(field), StringC(value));
    return list;
}

// A selection as a work item makes it, with one entry in every list.
std::unique_ptr<OutSelection> madeSelection()
{
    // Each block has its own field name and its own value, 1 to 6 here and 7 to 10 in the volume
    // blocks. If the constructor mixed up two blocks, the lookup would miss the name instead of
    // finding a plausible value.
    JFStatementList header = listOf(u"H", u"HF", u"1");
    JFStatementList trailer = listOf(u"T", u"TF", u"2");
    JFStatementList indicant = listOf(u"I", u"IF", u"3");
    JFStatementList dpdf = listOf(u"D", u"DF", u"4");
    JFStatementList widf = listOf(u"W", u"WF", u"5");
    JFStatementList essdf = listOf(u"E", u"EF", u"6");
    VolumeFilesExtraData volume;
    volume.volVars.AddVarAsGLOBAL(StringC(u"VOL"), StringC(u"7"));
    volume.arcVolVars.AddVarAsGLOBAL(StringC(u"AVOL"), StringC(u"8"));
    volume.docRefVolVars.AddVarAsGLOBAL(StringC(u"DREF"), StringC(u"9"));
    volume.sapRefVolVars.AddVarAsGLOBAL(StringC(u"SREF"), StringC(u"10"));
    // The arguments are positional and many neighbours share a type: exchanging cjob with djob, or
    // HWI with TWI, would still compile and only fail in the checks of the tests.
    return std::make_unique<OutSelection>(
        StringC(u"PRN"), 2, StringC(u"cjob"), StringC(u"djob"), StringC(u" -a"), 1, StringC(u"FILL"), 1, 1, 1,
        StringC(u"HWI"), StringC(u"TWI"), StringC(u"IWI"), header, trailer, indicant, volume, dpdf,
        StringC(u"ALIAS"), widf, essdf);
}

TEST(OutSelection, TheDefaultsAndTheWorkItemConstructor)
{
    OutSelection empty;
    EXPECT_EQ(empty.Channel, -1);
    EXPECT_EQ(empty.CopyNo, 1);
    EXPECT_EQ(empty.Central, 0);
    EXPECT_FALSE(empty.containsArchiveDocuments);

    std::unique_ptr<OutSelection> made = madeSelection();
    EXPECT_EQ(narrow(made->Printer), "PRN");
    EXPECT_EQ(made->Channel, 2);
    EXPECT_EQ(made->Central, 1);
    EXPECT_EQ(made->CopyNo, 1);
    EXPECT_EQ(made->CompelledDuplexFill, 1);
    EXPECT_EQ(made->PageReverser, 1);
    EXPECT_EQ(made->SuppressEnvelopeMarks, 1);
    EXPECT_EQ(narrow(made->AliasName), "ALIAS");
    EXPECT_EQ(narrow(made->IndicantWorkItem), "IWI");
    // The lists are merged in: the statements, not the names.
    EXPECT_EQ(narrow(made->HeaderData.FindField(StringC(u"HF"))), "1");
    EXPECT_TRUE(made->HeaderData.name.is_null());
    EXPECT_EQ(narrow(made->ESSDFData.FindField(StringC(u"EF"))), "6");
    EXPECT_EQ(narrow(made->VolumeData.sapRefVolVars.FindField(StringC(u"SREF"))), "10");
    // Pages are no constructor input; count() stays 0 until AddNew is called.
    EXPECT_EQ(made->count(), 0);
}

TEST(OutSelection, ConversionCarriesEverythingAndConsumesThePages)
{
    std::unique_ptr<OutSelection> selection = madeSelection();
    // A new selection has copy number 1 and no archive documents, so both are moved off their
    // defaults here; otherwise the checks could not tell a carried value from an untouched one.
    selection->CopyNo = 3;
    selection->containsArchiveDocuments = true;
    selection->SetPDFProfile(StringC(u"print"));
    selection->ArcPDFProfile = StringC(u"archive");
    StringC tray(u"1"), paper(u"A4");
    selection->PaperTypes.integrateType(PaperType(tray, paper, 2));
    for (char16_t const* name : {u"P1", u"P2"})
        selection->AddNew().PageName = StringC(name);
    selection->PageNo = 5;
    selection->SheetNo = 3;
    selection->Files.AddNew() = DocFile(BytestringC("<xml/>"), StringC(u"inv.xml"), StringC(u"invoice"));

    BVOutSelection out;
    selection->BuildBVOutSelection(out);
    // The conversion takes the pages out of the source, so a selection can hand them over only
    // once: a second call would find none.
    EXPECT_EQ(selection->count(), 0);
    EXPECT_EQ(narrow(out.Printer), "PRN");
    EXPECT_EQ(out.Channel, 2);
    EXPECT_EQ(out.Central, 1);
    EXPECT_EQ(out.CopyNo, 3);
    EXPECT_EQ(narrow(out.CentralJobName), "cjob");
    EXPECT_EQ(narrow(out.DecentralJobName), "djob");
    EXPECT_EQ(narrow(out.JobParameters), " -a");
    EXPECT_EQ(narrow(out.DuplexFillPage), "FILL");
    EXPECT_EQ(narrow(out.HeaderWorkItem), "HWI");
    EXPECT_EQ(narrow(out.TrailerWorkItem), "TWI");
    EXPECT_TRUE(out.containsArchiveDocuments);
    EXPECT_EQ(narrow(out.GetPDFProfile()), "print");
    EXPECT_EQ(narrow(out.ArcPDFProfile), "archive");
    EXPECT_EQ(narrow(out.TrailerData.FindField(StringC(u"TF"))), "2");
    EXPECT_EQ(narrow(out.IndicantData.FindField(StringC(u"IF"))), "3");
    EXPECT_EQ(narrow(out.DocPDFData.FindField(StringC(u"DF"))), "4");
    EXPECT_EQ(narrow(out.WorkItemData.FindField(StringC(u"WF"))), "5");
    // The value 6 sits in ESSDFData on the source side and in EnvelopeSortData on this side. The
    // blocks are matched by their values because the two classes name them differently.
    EXPECT_EQ(narrow(out.EnvelopeSortData.FindField(StringC(u"EF"))), "6");
    EXPECT_EQ(narrow(out.VolumeData.volVars.FindField(StringC(u"VOL"))), "7");
    EXPECT_EQ(narrow(out.VolumeData.arcVolVars.FindField(StringC(u"AVOL"))), "8");
    EXPECT_EQ(narrow(out.VolumeData.docRefVolVars.FindField(StringC(u"DREF"))), "9");
    // ASSERT ends the test on a wrong count; with EXPECT the next line would go on to index an
    // entry that may not exist.
    ASSERT_EQ(out.PaperTypes.count(), 1);
    EXPECT_EQ(out.PaperTypes[0].Count, 2);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(narrow(out[0].PageName), "P1");
    EXPECT_EQ(narrow(out[1].PageName), "P2");
    ASSERT_EQ(out.Files.count(), 1);
    EXPECT_EQ(narrow(out.Files[0].Filename), "inv.xml");
    EXPECT_EQ(narrow(out.Files[0].Comment), "invoice");
    EXPECT_EQ(std::string(out.Files[0].Content.c_str()), "<xml/>");
}

TEST(OutSelection, FillCountersFallBackToTheCounts)
{
    struct Row
    {
        int pageNo, sheetNo, pageNoFill, sheetNoFill;
        int outPageNoFill, outSheetNoFill;
    };
    // A fill counter of 0 counts as not set and takes the plain counter. In the first row
    // PageNoFill 0 becomes 5, while SheetNoFill 3 stays although SheetNo is 4; in the second, 6
    // stays and 0 becomes 4. With everything 0 the fallback gives 0 as well.
    const Row rows[] = {
        {5, 4, 0, 3, 5, 3},
        {5, 4, 6, 0, 6, 4},
        {0, 0, 0, 0, 0, 0},
    };
    for (Row const& row : rows) {
        OutSelection selection;
        // The counters are plain fields, independent of the pages held: PageNo 5 passes through
        // unchanged although this selection has no page.
        selection.PageNo = row.pageNo;
        selection.SheetNo = row.sheetNo;
        selection.PageNoFill = row.pageNoFill;
        selection.SheetNoFill = row.sheetNoFill;
        BVOutSelection out;
        selection.BuildBVOutSelection(out);
        EXPECT_EQ(out.PageNo, row.pageNo);
        EXPECT_EQ(out.SheetNo, row.sheetNo);
        EXPECT_EQ(out.PageNoFill, row.outPageNoFill);
        EXPECT_EQ(out.SheetNoFill, row.outSheetNoFill);
        EXPECT_EQ(out.count(), 0) << "a selection without pages gives one without pages";
    }
}

TEST(OutSelectionList, ConversionReplacesTheOutputListAndEmptiesThisOne)
{
    OutSelectionListType list;
    for (char16_t const* printer : {u"A", u"B"}) {
        OutSelection& selection = list.AddNew();
        selection.Printer = StringC(printer);
        selection.AddNew();
    }
    BVOutSelectionListType out;
    // This entry has to vanish. If the conversion appended, the list would have three entries and
    // OLD would be the first.
    out.AddNew().Printer = StringC(u"OLD");
    // The return value is the number of selections handed over, two here.
    EXPECT_EQ(list.BuildBVOutSelectionListType(out), 2);
    EXPECT_EQ(list.count(), 0);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(narrow(out[0].Printer), "A");
    EXPECT_EQ(narrow(out[1].Printer), "B");
    // The page added to each source selection travels along with it, so a converted list entry is
    // complete and needs no second step.
    EXPECT_EQ(out[1].count(), 1);
}

TEST(OutSelectionList, AppendingAListMovesItsSelectionsInOrder)
{
    OutSelectionListType list, other;
    list.AddNew().Printer = StringC(u"A");
    other.AddNew().Printer = StringC(u"B");
    other.AddNew().Printer = StringC(u"C");
    list.AppendList(other);
    EXPECT_EQ(other.count(), 0);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(narrow(list[1].Printer), "B");
    EXPECT_EQ(narrow(list[2].Printer), "C");
    // Appending a list to itself must leave it alone. Without that special case, moving entries
    // from the front to the end of the same list would never empty the source, and emptying it
    // afterwards would lose all three.
    list.AppendList(list);
    EXPECT_EQ(list.count(), 3);
}

} // namespace
