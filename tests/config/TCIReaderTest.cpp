// Reading TCI files: finding them, reading each once, dispatching base objects to their readers,
// and the run ends for unknown objects, unreadable files and names defined twice.
#include "TCITesting.h"

#include <string>
#include <vector>

#include "config/ApplicationIni.h"
#include "config/CommonSettings.h"
#include "config/DocumentRec.h"
#include "config/DocumentSorter.h"
#include "config/FLDCalcBlockC.h"
#include "config/OutputInterfaceC.h"
#include "config/PageClasses.h"
#include "config/Substitute.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"

namespace {

// Feeds small control files to the TCI reader and checks what reaches the global lists. Most tests
// write a main file into the scratch directory and read it with Read_TCI, which also sets
// TCIDirectory. Supplementary files go through Read_TCI_Plus after that, since a bare name is
// first looked up in the main file's directory. Failures are caught as run ends inside the test,
// so the lists can still be examined afterwards. The fixture empties the lists only before and
// after a whole test, so a loop that reads the same file name repeatedly calls ResetTCI itself.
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
    // ASSERT rather than EXPECT: the indexes 0 and 1 below need both entries to exist.
    ASSERT_EQ(GlDocumentRecList.count(), 2);
    EXPECT_EQ(narrow(GlDocumentRecList[0].name), "INVOICE");
    EXPECT_EQ(narrow(GlDocumentRecList[1].name), "LETTER");
    // The record only keeps the name of its own TCI file. The single entry in LoadedTCIFiles shows
    // that reading the record does not read letter.tci as well.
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
    // Runs of blanks separate keyword, name and brace, and words after the brace are ignored.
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
        // Every row writes the same main.tci, so what the row before left in the lists and in the
        // record of loaded files has to go first.
        ResetTCI();
        expectMainEnds(row.content, -104, row.message);
    }
}

// Only while no reader is registered for them, as in a program without the materials registry.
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

// The MATERIALS and PAPERFORMATS objects go to the readers registered for them, in file order.
TEST_F(TCIReaderTest, RegisteredReadersReadTheirObjects)
{
    // Static because the two lambdas below capture nothing and can reach only a variable of static
    // storage. It outlives the test, hence the clear before use.
    static std::vector<std::string> seen;
    seen.clear();
    // Put back whatever happens: later tests read these objects without a reader.
    struct Restore
    {
        // The initializers copy the readers registered at the moment `restore` is created, so it
        // must be declared before the assignments below.
        IniObjectBodyReader materials = MaterialsObjectReader;
        IniObjectBodyReader formats = PaperFormatsObjectReader;
        ~Restore()
        {
            MaterialsObjectReader = materials;
            PaperFormatsObjectReader = formats;
        }
    } const restore;
    MaterialsObjectReader = [](LineReaderC& reader) {
        // The header line is already consumed when a registered reader is called. The reader has
        // to take the closing line too, otherwise the dispatcher would meet "}" as a base object.
        for (StringC line = reader.read_line(); !line.startsWith(u"}"); line = reader.read_line())
            seen.push_back("M " + line.toStdUtf8String());
    };
    PaperFormatsObjectReader = [](LineReaderC& reader) {
        for (StringC line = reader.read_line(); !line.startsWith(u"}"); line = reader.read_line())
            seen.push_back("P " + line.toStdUtf8String());
    };
    // PAPERFORMATS stands before MATERIALS, so the order in `seen` can only come from the file.
    // PAGECLASSES behind them shows that dispatching goes on after a registered reader returns.
    readMain("PAPERFORMATS {\nCard 85 54\n}\nMATERIALS {\nsheet\n}\nPAGECLASSES {\n5\n}\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"P Card 85 54", "M sheet"}));
    EXPECT_EQ(GlPageClasses.count(), 1);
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
    // The full name matches the entry of the main file, so nothing is read; a second reading would
    // have added another page class.
    Read_TCI_Plus(again);
    StringC by_name(u"main.tci"); // found in the main file's directory
    Read_TCI_Plus(by_name);
    EXPECT_EQ(LoadedTCIFiles.count(), 1);
    EXPECT_EQ(GlPageClasses.count(), 1);
    // The argument is replaced by the name found, even though the file itself is skipped.
    EXPECT_EQ(narrow(by_name), directory.path("main.tci"));
}

TEST_F(TCIReaderTest, NamesAreFoundInTheMainDirectoryThenInTheSearchPaths)
{
    ScratchDirectory elsewhere;
    elsewhere.write("extra.tci", "CALCBLOCK EXTRA {\n}\n");
    write("near.tci", "CALCBLOCK NEAR {\n}\n");
    GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(elsewhere.path()));
    // Read for its effect on the main directory, where near.tci is then found.
    readMain("PAGECLASSES {\n}\n");

    StringC near(u"near.tci");
    EXPECT_EQ(narrow(FindRightFile(near)), directory.path("near.tci"));
    StringC extra(u"extra.tci");
    Read_TCI_Plus(extra);
    // Read_TCI_Plus writes the full name from the search path back into its argument.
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
    // Numbers the files, since this loop does not reset the lists: under a repeated name the next
    // file could be taken for one already read and skipped.
    int n = 0;
    for (const char* keyword : refused) {
        SCOPED_TRACE(keyword);
        const std::string name = "plus" + std::to_string(++n) + ".tci";
        catcher.expectRunEnds([&] { readSupplementary(std::string(keyword) + " {\n}\n", name); }, -104,
                              "unexpected base object '" + std::string(keyword) +
                                  "' in TCI file at line 1 (" + directory.path(name) + ")");
    }
    // Reading can go on after the refusals because each run end was caught. The two objects
    // accepted here share one file.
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
    // The entry stays in the list while the supplementary file is read, so the check covers both
    // files. The message names the file with the second definition.
    readMain("SUBSTITUTE COLORS {\n}\n");
    catcher.expectRunEnds([&] { readSupplementary("SUBSTITUTE COLORS {\n}\n", "plus.tci"); }, -312,
                          "TCI file '" + directory.path("plus.tci") +
                              "' tryed to redefine Substitute 'COLORS'");
}

} // namespace
