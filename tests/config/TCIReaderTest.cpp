// Reading TCI files: finding them, reading each once, dispatching base objects to their readers,
// and the run ends for unknown objects, unreadable files and names defined twice.
#include "TCITesting.h"

#include "config/CommonSettings.h"
#include "config/DocumentRec.h"
#include "config/DocumentSorter.h"
#include "config/FLDCalcBlockC.h"
#include "config/OutputInterfaceC.h"
#include "config/PageClasses.h"
#include "config/Substitute.h"
#include "core/SystemServices.h"

namespace {

class TCIReaderTest : public TCIFixture
{
};

std::string fixture(const std::string& name)
{
    return ScratchDirectory::read(std::string(BREVANTIS_TEST_DATA) + "/tci/" + name);
}

TEST_F(TCIReaderTest, EachBaseObjectReachesItsReader)
{
    StringC name = StringC::fromUtf8String(write("objects.tci", fixture("objects.tci")));
    Read_TCI(name);

    EXPECT_EQ(narrow(name), directory.path("objects.tci"));
    EXPECT_EQ(narrow(TCIDirectory), directory.path());
    ASSERT_EQ(LoadedTCIFiles.count(), 1);
    EXPECT_EQ(GlPageClasses.count(), 2);
    ASSERT_EQ(GlDocumentRecList.count(), 2);
    EXPECT_EQ(narrow(GlDocumentRecList[0].name), "INVOICE");
    EXPECT_EQ(narrow(GlDocumentRecList[1].name), "LETTER");
    EXPECT_EQ(narrow(GlDocumentRecList[1].tciFileName), "letter.tci");
    ASSERT_NE(GlCalcBlockSet.Find(StringC(u"TOTALS")), nullptr);
    EXPECT_EQ(GlCalcBlockSet.Find(StringC(u"TOTALS"))->statements.count(), 2);
    ASSERT_NE(GlSubstituteList.Find(StringC(u"COUNTRIES")), nullptr);
    EXPECT_EQ(GlCommonSettings.separateCentralSimplex, 1);
    EXPECT_EQ(GlDocumentSorter.enabled, 1);
    EXPECT_EQ(GlDocumentSorter.sortVars.count(), 1);
}

TEST_F(TCIReaderTest, HeaderLinesAreUpperCasedAndTolerateBlanks)
{
    readMain("calcblock   totals   {   extra words\n}\n");
    EXPECT_NE(GlCalcBlockSet.Find(StringC(u"TOTALS")), nullptr);
}

TEST_F(TCIReaderTest, UnexpectedHeaderLinesEndTheRun)
{
    struct Row
    {
        const char* content;
        const char* message;
    };
    const Row rows[] = {
        {"DOCDEF INVOICE\n", "unexpected base object 'DOCDEF' in TCI file at line 1 (<file>)"},
        {"\n* comment\ndocdef invoice{\n}\n",
         "unexpected base object 'DOCDEF' in TCI file at line 3 (<file>)"},
        {"}\n", "unexpected base object '}' in TCI file at line 1 (<file>)"},
        {"PAGECLASSES\n", "unexpected base object 'PAGECLASSES' in TCI file at line 1 (<file>)"},
        {"CALCBLOCK {\n}\n", "unexpected base object 'CALCBLOCK' in TCI file at line 1 (<file>)"},
        {"UNKNOWN {\n}\n", "unexpected base object 'UNKNOWN' in TCI file at line 1 (<file>)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ResetTCI();
        expectMainEnds(row.content, -104, row.message);
    }
}

TEST_F(TCIReaderTest, ObjectsWithoutReaderEndTheRunNamingThem)
{
    struct Row
    {
        const char* content;
        const char* message;
    };
    const Row rows[] = {
        {"PAGECLASSES {\n1\n}\nPAPERFORMATS {\n}\n",
         "TCI object 'PAPERFORMATS' at line 4 (<file>) is not supported yet"},
        {"PAPERFORMATS {\n}\n", "TCI object 'PAPERFORMATS' at line 1 (<file>) is not supported yet"},
        {"MATERIALS {\n}\n", "TCI object 'MATERIALS' at line 1 (<file>) is not supported yet"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ResetTCI();
        expectMainEnds(row.content, kTciObjectNotSupportedExitCode, row.message);
    }
}

TEST_F(TCIReaderTest, AFileThatCannotBeOpenedEndsTheRun)
{
    StringC name(u"nowhere/missing.tci");
    catcher.expectRunEnds([&] { Read_TCI(name); }, -4, "error opening TCI file 'nowhere/missing.tci'");
}

TEST_F(TCIReaderTest, AFileIsReadOncePerRun)
{
    readMain("PAGECLASSES {\n5\n}\n");
    StringC again = StringC::fromUtf8String(directory.path("main.tci"));
    Read_TCI_Plus(again);
    StringC by_name(u"main.tci"); // found in the main file's directory
    Read_TCI_Plus(by_name);
    EXPECT_EQ(LoadedTCIFiles.count(), 1);
    EXPECT_EQ(GlPageClasses.count(), 1);
    EXPECT_EQ(narrow(by_name), directory.path("main.tci"));
}

TEST_F(TCIReaderTest, NamesAreFoundInTheMainDirectoryThenInTheSearchPaths)
{
    ScratchDirectory elsewhere;
    elsewhere.write("extra.tci", "CALCBLOCK EXTRA {\n}\n");
    write("near.tci", "CALCBLOCK NEAR {\n}\n");
    GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(elsewhere.path()));
    readMain("PAGECLASSES {\n}\n");

    StringC near(u"near.tci");
    EXPECT_EQ(narrow(FindRightFile(near)), directory.path("near.tci"));
    StringC extra(u"extra.tci");
    Read_TCI_Plus(extra);
    EXPECT_EQ(narrow(extra), elsewhere.path("extra.tci"));
    EXPECT_NE(GlCalcBlockSet.Find(StringC(u"EXTRA")), nullptr);
    // Not found anywhere: the name as given.
    EXPECT_EQ(narrow(FindRightFile(StringC(u"none.tci"))), "none.tci");
}

TEST_F(TCIReaderTest, SupplementaryFilesAcceptOnlyTheirObjects)
{
    readMain("PAGECLASSES {\n}\n");
    const char* const refused[] = {"COMMONSETTINGS", "DOCREC",          "DOCUMENTSORTER",
                                   "PAGECLASSES",    "OUTPUTINTERFACE", "IPDFRECOGNITION"};
    int n = 0;
    for (const char* keyword : refused) {
        SCOPED_TRACE(keyword);
        const std::string name = "plus" + std::to_string(++n) + ".tci";
        catcher.expectRunEnds([&] { readSupplementary(std::string(keyword) + " {\n}\n", name); }, -104,
                              "unexpected base object '" + std::string(keyword) +
                                  "' in TCI file at line 1 (" + directory.path(name) + ")");
    }
    readSupplementary("CALCBLOCK PLUS {\n}\nSUBSTITUTE S {\n}\n", "accepted.tci");
    EXPECT_NE(GlCalcBlockSet.Find(StringC(u"PLUS")), nullptr);
}

TEST_F(TCIReaderTest, ARedefinitionEndsTheRunAfterTheWholeFile)
{
    catcher.expectRunEnds(
        [&] { readMain("CALCBLOCK TWICE {\n}\nCALCBLOCK TWICE {\n}\nPAGECLASSES {\n7\n}\n"); }, -312,
        "TCI file '" + directory.path("main.tci") + "' tryed to redefine CalcBlock 'TWICE'");
    // The object after the second definition was still read.
    EXPECT_EQ(GlPageClasses.count(), 1);
}

TEST_F(TCIReaderTest, ASupplementaryFileMayNotRedefineAnObjectOfTheMainFile)
{
    readMain("SUBSTITUTE COLORS {\n}\n");
    catcher.expectRunEnds([&] { readSupplementary("SUBSTITUTE COLORS {\n}\n", "plus.tci"); }, -312,
                          "TCI file '" + directory.path("plus.tci") +
                              "' tryed to redefine Substitute 'COLORS'");
}

} // namespace
