// The document sort file: parking documents, the order of their links, the replay in sort order and
// the per-run file itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "DocumentTesting.h"
#include "FakeLayout.h"
#include "app/CompleteProcessing.h"
#include "config/DocumentSorter.h"
#include "config/OutputInterfaceC.h"
#include "document/Document.h"
#include "document/DocumentRun.h"
#include "document/DocumentSortFile.h"

namespace {

using ::testing::ElementsAre;

// Tests how documents are held back for sorting. With the sorter enabled, Process() writes a
// document to the sort file and adds a link to DSL instead of completing it;
// ProcessDocumentSortList() later reads the documents back in the order of the sort variables and
// completes them. A completion entry starts with the document's name, by default its number on
// arrival, so "2:0" before "1:0" means the second arrival came out first. The file, its name, DSL
// and the run counters are globals, hence the resets around each test.
class DocumentSortFileTest : public TCIFixture
{
  protected:
    DocumentSortFileTest()
    {
        DocumentRun.reset();
        ResetDocumentSortFile();
        catcher.logToFile();
    }
    ~DocumentSortFileTest() override
    {
        // The file is removed while the globals describing it are still set, and they are reset
        // afterwards. A test whose run ended early would otherwise leave its file behind.
        RemoveDocumentSortFile();
        ResetDocumentSortFile();
        DocumentRun.reset();
    }

    // A TCI file whose documents all go to the DOCDEF D without work items, sorted by `sortVars`.
    void readSorter(std::string const& sortVars, int enabled = 1)
    {
        // The closing brace follows `sortVars` directly, so a non-empty text must end with a line
        // break. An empty one gives an empty SORTVARS block.
        readMain("DOCREC {\nD\n}\nDOCDEF D {\n}\nDOCUMENTSORTER {\nENABLED " + std::to_string(enabled) +
                 "\nSORTVARS {\n" + sortVars + "}\n}\n");
    }
    // Parks (or processes) one document with the fields given as name, value, name, value ...
    void arrive(std::initializer_list<char16_t const*> fields, char16_t const* name = nullptr)
    {
        Document document;
        // Two entries are consumed per step, so the list must have an even length.
        for (auto it = fields.begin(); it != fields.end(); it += 2)
            document.AddVarAsFIELD(StringC(*it), StringC(*(it + 1)));
        if (name != nullptr)
            document.docName = StringC(name);
        // The document is destroyed on return, so a later replay can draw only on what was stored
        // for it.
        document.Process();
    }
    std::vector<std::string> replayed()
    {
        // The returned list also holds documents completed before the replay, not just the
        // replayed ones.
        ProcessDocumentSortList();
        return FakeCompletion::completed();
    }

    FakeCompletion completion;
};

TEST_F(DocumentSortFileTest, NumericDescendingKeepsArrivalOrderAmongEquals)
{
    // INT compares as numbers and 0 means descending: 12, 12, 7, 5 are arrivals 2, 3, 4, 1.
    // Compared as text, 7 and 5 would come before 12.
    readSorter("AMOUNT INT 0\n");
    for (char16_t const* amount : {u"5", u"12", u"12", u"7"})
        arrive({u"AMOUNT", amount});
    EXPECT_TRUE(FakeCompletion::completed().empty());
    EXPECT_EQ(DSL.count(), 4);
    EXPECT_THAT(replayed(), ElementsAre("2:0", "3:0", "4:0", "1:0"));
    EXPECT_EQ(DSL.count(), 0);
    // Replaying does not count the documents again: four arrived and the number stays 4.
    EXPECT_EQ(DocumentRun.DocNumber, 4);
    std::string const log = catcher.log();
    EXPECT_NE(log.find("document sorting starts with '4' documents"), std::string::npos);
    EXPECT_NE(log.find("end of document sorting"), std::string::npos);
}

TEST_F(DocumentSortFileTest, TextOrderWithAlternativeNames)
{
    // The names are alternatives for one sort key, the earlier taking precedence. Arrival 2 has
    // both fields and sorts as "Bonn", not "zzz".
    readSorter("CUSTOMER,NAME\n");
    arrive({u"NAME", u"berlin"});
    arrive({u"CUSTOMER", u"Bonn", u"NAME", u"zzz"});
    arrive({u"NAME", u"Bonner"});
    arrive({u"NAME", u"Bonn"});
    // As text, digits come before letters and capitals before small letters, so this one leads and
    // "berlin" ends the list.
    arrive({u"NAME", u"12"});
    // Case-sensitive, a prefix before its longer values, equal values in arrival order.
    EXPECT_THAT(replayed(), ElementsAre("5:0", "2:0", "4:0", "3:0", "1:0"));
}

TEST_F(DocumentSortFileTest, SecondVariableDecidesAndNonNumbersSortAsZero)
{
    // GROUP has no type and sorts as ascending text; I 1 makes RANK numeric and ascending. Within
    // A, "x" counts as 0 and precedes 2; within B, -1 precedes 3.
    readSorter("GROUP\nRANK I 1\n");
    arrive({u"GROUP", u"B", u"RANK", u"3"});
    arrive({u"GROUP", u"A", u"RANK", u"x"});
    arrive({u"GROUP", u"B", u"RANK", u"-1"});
    arrive({u"GROUP", u"A", u"RANK", u"2"});
    EXPECT_THAT(replayed(), ElementsAre("2:0", "4:0", "3:0", "1:0"));
}

TEST_F(DocumentSortFileTest, NothingIsParkedWhenSortingIsOff)
{
    struct Row
    {
        char const* sortVars;
        int enabled;
        int noDocumentSort;
        int enabledAfter;
    };
    Row const rows[] = {
        {"A\n", 0, 0, 0},
        {"A\n", 1, 1, 0}, // -NDS switches the sorter off for the rest of the run
        {"", 1, 0, 0},    // no sort variables
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.sortVars + std::to_string(row.enabled) + std::to_string(row.noDocumentSort));
        ResetTCI();
        // The completion list outlives a row, so entries of the row before would spoil the
        // comparison.
        FakeCompletion::completed().clear();
        DocumentRun.reset();
        // This must follow the reset, which would otherwise clear the switch again.
        DocumentRun.NoDocumentSort = row.noDocumentSort;
        readSorter(row.sortVars, row.enabled);
        // The values arrive in descending order, so sorting would swap the two. Completion as 1, 2
        // shows they went straight through.
        arrive({u"A", u"2"});
        arrive({u"A", u"1"});
        EXPECT_THAT(FakeCompletion::completed(), ElementsAre("1:0", "2:0"));
        EXPECT_EQ(GlDocumentSorter.enabled, row.enabledAfter);
        EXPECT_EQ(DSL.count(), 0);
        EXPECT_TRUE(SortFileName.is_null());
        // With nothing parked, the replay must also stay silent in the log, which is checked once
        // after the loop.
        ProcessDocumentSortList();
    }
    EXPECT_EQ(catcher.log().find("document sorting"), std::string::npos);
}

TEST_F(DocumentSortFileTest, TheSortFileBelongsToTheRun)
{
    std::filesystem::create_directory(directory.path("tmp"));
    GlOutputInterface.temporaryPath = StringC::fromUtf8String(directory.path("tmp/"));
    readSorter("A\n");
    arrive({u"A", u"x"}, u"named");
    std::string const name = narrow(SortFileName);
    // A search that may match only at position 0 is a test for the prefix: path, program name and
    // process id. What follows the id is left open.
    EXPECT_EQ(name.rfind(directory.path("tmp/fovra." + std::to_string(getpid()) + "."), 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 5), ".sort");
    struct stat status
    {
    };
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    // The mask drops the file type bits. Only the owner may read and write the file, as it holds
    // document contents.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A single parked document: no sorting lines; it keeps the name it was parked with.
    EXPECT_THAT(replayed(), ElementsAre("named:0"));
    EXPECT_EQ(catcher.log().find("document sorting"), std::string::npos);
    // The replay leaves the file in place; deleting it is a separate step.
    EXPECT_TRUE(std::filesystem::exists(name));
    RemoveDocumentSortFile();
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(DocumentSortFileTest, AReplayedDocumentKeepsWhatTheReaderGaveIt)
{
    readSorter("A\n");
    Document document;
    // A leading caret, a blank line and several lines in one value check that the text passes
    // through the file unchanged.
    document.AddVarAsFIELD(StringC(u"A"), StringC(u"^EUR 12\n\nend"));
    document.groups.AddNew().name = u"G";
    DocPreprintedPage& page = document.preprintedPages.pages.AddNew();
    page.Label = u"label";
    page.MaterialText = u"material";
    page.EnvelopeText = u"envelope";
    document.envelopeInfo.Channel1Pages = 3;
    document.Process();

    // The step below is a lambda without captures, so it reaches its results through statics. The
    // text is gathered inside the step because the replayed document need not outlive it; `seen`
    // is only compared with null.
    static Document* seen = nullptr;
    static std::string captured;
    DocumentSteps.finshDocument = [](Document& replayed, DocumentVal&) {
        DocPreprintedPage const& p = replayed.preprintedPages.pages[0];
        captured = narrow(replayed.FindField(StringC(u"A"))) + "|" + std::to_string(replayed.groups.count()) +
                   "|" + narrow(p.Label) + "|" + narrow(p.MaterialText) + "|" + narrow(p.EnvelopeText) + "|" +
                   std::to_string(replayed.envelopeInfo.Channel1Pages) + "|" + narrow(replayed.docName);
        seen = &replayed;
    };
    ProcessDocumentSortList();
    ASSERT_NE(seen, nullptr);
    // The final 1 is the name: the document was parked without one and carries its number.
    EXPECT_EQ(captured, "^EUR 12\n\nend|1|label|material|envelope|3|1");
}

TEST_F(DocumentSortFileTest, AFailedStreamEndsTheRun)
{
    readSorter("A\n");
    arrive({u"A", u"1"});
    // Setting the fail bit by hand makes the next write fail without needing a full disk. The
    // state persists, so the replay further down fails on reading as well, with the same code.
    SortFile.setstate(std::ios::failbit);
    catcher.expectRunEnds(
        [&] {
            arrive({u"A", u"2"});
        },
        -4, "error writing sort file '" + narrow(SortFileName) + "'");
    catcher.expectRunEnds([&] { ProcessDocumentSortList(); }, -4,
                          "error reading sort file '" + narrow(SortFileName) + "'");
}

TEST_F(DocumentSortFileTest, ASortFileThatCannotBeCreatedEndsTheRun)
{
    // This directory is not created, so opening the sort file in it has to fail.
    GlOutputInterface.temporaryPath = StringC::fromUtf8String(directory.path("missing/"));
    readSorter("A\n");
    // The full message holds a file name that is chosen during the attempt, so it cannot be passed
    // to expectRunEnds beforehand as in the test above.
    try {
        arrive({u"A", u"1"});
        ADD_FAILURE() << "the run did not end";
    } catch (RunEnded const& ended) {
        EXPECT_EQ(ended.code, -4);
        EXPECT_EQ(catcher.finalMessage(), "error opening sort file '" + narrow(SortFileName) + "'");
        EXPECT_EQ(
            catcher.finalMessage().rfind("error opening sort file '" + directory.path("missing/fovra."), 0),
            0u);
    }
}

TEST_F(DocumentSortFileTest, CompletionReplaysAndRemovesTheFileWhichAFailureLeaves)
{
    readSorter("A\n");
    arrive({u"A", u"b"});
    arrive({u"A", u"a"});
    // The name is copied before completion, so the check does not depend on what happens to the
    // global.
    std::string const name = narrow(SortFileName);
    CompleteProcessing();
    EXPECT_THAT(FakeCompletion::completed(), ElementsAre("2:0", "1:0"));
    EXPECT_FALSE(std::filesystem::exists(name));
    EXPECT_NE(catcher.log().find("2 documents completed"), std::string::npos);

    ResetTCI();
    // D now requires KIND=X, which the document lacks. Parking it still succeeds; recognition
    // fails during the replay inside CompleteProcessing().
    readMain("DOCREC {\nD KIND=X\n}\nDOCDEF D {\n}\nDOCUMENTSORTER {\nENABLED 1\nSORTVARS {\nA\n}\n}\n");
    arrive({u"A", u"c"});
    std::string const kept = narrow(SortFileName);
    catcher.expectRunEnds([] { CompleteProcessing(); }, -24,
                          "document recognition for document '1' failed in docrec");
    // A run that ends this way does not get as far as removing the file, so the parked documents
    // stay on disk.
    EXPECT_TRUE(std::filesystem::exists(kept));
}

} // namespace
