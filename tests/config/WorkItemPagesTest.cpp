// The line split of work-item objects and the PAGES and PAGE objects of a work item, read directly
// from a line reader as the WORKITEM reader hands them over.
#include "TCITesting.h"

#include "config/TCI_PageC.h"
#include "config/WorkItemLine.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

namespace {

// Checks the line split that work-item objects share, and the reading of PAGES and its PAGE
// objects into a TCI_PageListC. No WORKITEM is involved: readPages writes the body to a file,
// opens a line reader on it and calls Read, which starts behind the "PAGES {" line. The same line
// reader is then asked for one more line, which shows how much Read consumed. expectPagesEnd runs
// the same path for bodies that must end the run.
class WorkItemPagesTest : public TCIFixture
{
  protected:
    // Reads `body` (the lines after a "PAGES {" line) into `pages`; returns the line the reader
    // delivers next, to show where reading stopped.
    std::string readPages(const std::string& body, TCI_PageListC& pages)
    {
        LineReaderC reader;
        // Each call writes the file anew under the same name, so a test may read several bodies
        // one after the other, also into the same list.
        EXPECT_TRUE(reader.open(StringC::fromUtf8String(write(kFile, body)), /*resolveEntities=*/true));
        pages.Read(reader);
        // At the end of the file this is an empty string, which a test can expect as a sign that
        // nothing was left over.
        return narrow(reader.read_line());
    }
    // Takes the message by value because the placeholder in it is replaced by the full file name,
    // as the fixture does for main files.
    void expectPagesEnd(const std::string& body, int code, std::string message)
    {
        const std::size_t at = message.find("<file>");
        if (at != std::string::npos)
            message.replace(at, 6, directory.path(kFile));
        catcher.expectRunEnds(
            [&] {
                // A fresh list for each call, so that no page name of an earlier row can count as
                // repeated.
                TCI_PageListC pages;
                readPages(body, pages);
            },
            code, message);
    }

    // Used both to write the file and to build the name expected in messages; the two must agree.
    static constexpr const char* kFile = "pages.tci";
};

// Joins the entries with "|". An empty entry would show up as two bars in a row, so the expected
// texts also prove that empty entries are dropped.
std::string listed(const ListT<StringC>& list)
{
    std::string joined;
    for (int i = 0; i < list.count(); ++i)
        joined += (i > 0 ? "|" : "") + narrow(list[i]);
    return joined;
}

// The split works on the line alone and needs no files or lists, hence a plain TEST without the
// fixture.
TEST(WorkItemLineTest, SplitsKeywordAndValueForms)
{
    struct Row
    {
        const char16_t* line;
        const char* keyword;
        const char* value;
        const char* word;
        const char* upperWord;
        const char* text;
        const char* list;
    };
    // The keyword is upper-cased and the value is the untouched rest. The word ends at the first
    // blank, the text is the value without outer blanks, and the list is the upper-cased word cut
    // at commas, without empty entries. So ",a, ,b" has the word ",a," and the list A alone,
    // because b lies behind the blank. "DUPLEX" with two blanks has the value " " but an empty
    // word and text. The last row shows that upper-casing also covers letters outside ASCII.
    const Row rows[] = {
        {u"intray Tray 2", "INTRAY", "Tray 2", "Tray", "TRAY", "Tray 2", "TRAY"},
        // Only the one blank after the keyword belongs to it; the word and the text skip the others.
        {u"PAPERTYPE   A4 plain ", "PAPERTYPE", "  A4 plain ", "A4", "A4", "A4 plain", "A4"},
        {u"  headerFields a,,b c", "HEADERFIELDS", "a,,b c", "a,,b", "A,,B", "a,,b c", "A|B"},
        {u"HEADERFIELDS ,a, ,b", "HEADERFIELDS", ",a, ,b", ",a,", ",A,", ",a, ,b", "A"},
        {u"DUPLEX", "DUPLEX", "", "", "", "", ""},
        {u"DUPLEX ", "DUPLEX", "", "", "", "", ""},
        {u"DUPLEX  ", "DUPLEX", " ", "", "", "", ""},
        {u"   ", "", "", "", "", "", ""},
        {u"rotateto über", "ROTATETO", "über", "über", "ÜBER", "über", "ÜBER"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.line)));
        const WorkItemLine split = splitWorkItemLine(StringC(row.line));
        EXPECT_EQ(narrow(split.keyword), row.keyword);
        EXPECT_EQ(narrow(split.value), row.value);
        EXPECT_EQ(narrow(split.word), row.word);
        EXPECT_EQ(narrow(split.upperWord), row.upperWord);
        EXPECT_EQ(narrow(split.text), row.text);
        EXPECT_EQ(listed(split.list()), row.list);
    }
}

TEST_F(WorkItemPagesTest, PagesHoldTheirDefinitionsInReadingOrder)
{
    TCI_PageListC pages;
    // Inside a PAGE object the keyword PAGE is a setting, not a new object. DESIGNS lines add up,
    // while a repeated DUPLEX replaces its value. The empty line between the two objects is
    // skipped.
    const std::string next = readPages("page first {\n"
                                       "PAGE Seite1 extra\n"
                                       "designs Brief\n"
                                       "DESIGNS Anlage more\n"
                                       "ARCHIVEDESIGNS Archiv\n"
                                       "DUPLEX 1\n"
                                       "DUPLEX 2\n" // the last value wins
                                       "PAPERTYPE A4 plain\n"
                                       "INTRAY  Tray 2 \n"
                                       "OUTTRAY Stacker A\n"
                                       "BACKPAGE @BACK\n"
                                       "BACKPAGEDESIGNS Ruecken\n"
                                       "PAGEDESCRIPTOR Desc x\n"
                                       "GUTTER 2,5 cm\n"
                                       "FINISHING staple left\n"
                                       "ROTATETO landscape\n"
                                       "}\n"
                                       "\n"
                                       "PAGE NEXT {\n"
                                       "}\n"
                                       "}\n"
                                       "AFTER\n",
                                       pages);
    EXPECT_EQ(next, "AFTER");
    ASSERT_EQ(pages.count(), 2);
    const TCI_PageC& first = pages[0];
    // The name comes upper-cased from the header line, whereas the values of the body keep their
    // case.
    EXPECT_EQ(narrow(first.name), "FIRST");
    EXPECT_EQ(narrow(first.page.GetValue()), "Seite1");
    ASSERT_EQ(first.designs.count(), 2);
    EXPECT_EQ(narrow(first.designs[0].GetValue()), "Brief");
    EXPECT_EQ(narrow(first.designs[1].GetValue()), "Anlage");
    ASSERT_EQ(first.archiveDesigns.count(), 1);
    EXPECT_EQ(narrow(first.archiveDesigns[0].GetValue()), "Archiv");
    EXPECT_EQ(narrow(first.duplex.GetValue()), "2");
    EXPECT_EQ(narrow(first.paperType.GetValue()), "A4");
    // A word setting would also drop anything behind the value, as PAPERTYPE does with "plain";
    // the trays and FINISHING take the text and keep their inner blanks.
    EXPECT_EQ(narrow(first.inTray.GetValue()), "Tray 2");
    EXPECT_EQ(narrow(first.outTray.GetValue()), "Stacker A");
    // A value starting with "@" is kept as an expression to be evaluated later.
    EXPECT_TRUE(first.backPage.IsExpression());
    ASSERT_EQ(first.backPageDesigns.count(), 1);
    EXPECT_EQ(narrow(first.backPageDesigns[0].GetValue()), "Ruecken");
    EXPECT_EQ(narrow(first.pageDescriptor.GetValue()), "Desc");
    // The word ends at the blank, not at the comma, so "2,5" stays whole and "cm" is dropped.
    EXPECT_EQ(narrow(first.gutter.GetValue()), "2,5");
    EXPECT_EQ(narrow(first.finishing.GetValue()), "staple left");
    EXPECT_EQ(narrow(first.rotateTo.GetValue()), "landscape");

    // An empty body: duplex 0, everything else empty.
    const TCI_PageC& empty = pages[1];
    EXPECT_EQ(narrow(empty.name), "NEXT");
    EXPECT_EQ(narrow(empty.duplex.GetValue()), "0");
    EXPECT_FALSE(empty.page.IsSet());
    EXPECT_EQ(empty.designs.count(), 0);
    EXPECT_FALSE(empty.paperType.IsSet());
    EXPECT_FALSE(empty.gutter.IsSet());
    EXPECT_FALSE(empty.material.IsSet());
    EXPECT_FALSE(empty.materialGiven);
}

TEST_F(WorkItemPagesTest, ARepeatedPageNameIsReportedAndNotRead)
{
    // Has to come before the reads, whose messages are searched through catcher.log() below.
    catcher.logToFile();
    TCI_PageListC pages;
    // The closing line of the ignored object closes PAGES.
    EXPECT_EQ(readPages("PAGE first {\nDUPLEX 1\n}\nPAGE FIRST {\n}\nPAGE OTHER {\n}\n", pages),
              "PAGE OTHER {");
    ASSERT_EQ(pages.count(), 1);
    // The page read first keeps its settings; the repeated one changes nothing in it.
    EXPECT_EQ(narrow(pages[0].duplex.GetValue()), "1");
    EXPECT_NE(catcher.log().find("redefinition of page 'FIRST' was ignored"), std::string::npos);
    // The repetition raises the log to error priority, yet reading goes on.
    EXPECT_TRUE(SysLog.isPriorityError());

    // A later PAGES object of the same work item is checked against the pages already read.
    EXPECT_EQ(readPages("PAGE NEXT {\n}\nPAGE First {\n}\n", pages), "");
    // NEXT was added to the same list and "First" was recognised as FIRST, although the two
    // spellings differ and they stand in separate PAGES bodies.
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(narrow(pages[1].name), "NEXT");
    const std::string log = catcher.log();
    const std::string text = "redefinition of page 'FIRST' was ignored";
    // The first and the last position differ only if the text was logged more than once, so the
    // second read reported its repetition too.
    EXPECT_NE(log.find(text), log.rfind(text));
}

TEST_F(WorkItemPagesTest, Failures)
{
    struct Row
    {
        const char* body;
        int code;
        const char* message;
    };
    // A PAGE line needs a name and a separate brace; if either is missing, or the brace is joined
    // to the name, PAGE itself is reported as the unexpected keyword. At the end of the file the
    // innermost open object is named: Page 'A' if its closing line is missing, Pages if only the
    // outer one is.
    const Row rows[] = {
        // The lines of an ignored redefinition are lines of PAGES.
        {"PAGE A {\n}\nPAGE a {\nDESIGNS X\n}\n", -104,
         "unexpected key word 'DESIGNS' in Pages object at line 4 (<file>)"},
        {"PAGE {\n}\n", -104, "unexpected key word 'PAGE' in Pages object at line 1 (<file>)"},
        {"page A\n}\n", -104, "unexpected key word 'PAGE' in Pages object at line 1 (<file>)"},
        {"PAGE A{\n}\n", -104, "unexpected key word 'PAGE' in Pages object at line 1 (<file>)"},
        {"first {\n}\n", -104, "unexpected key word 'FIRST' in Pages object at line 1 (<file>)"},
        // The material of a page comes only from the old page logic.
        {"PAGE a {\nmaterial M\n}\n}\n", -104,
         "unexpected key word 'MATERIAL' in Page object 'A' at line 2 (<file>)"},
        {"PAGE A {\nDUPLEX 1\n", -105, "unexpected end of Page object 'A' at line 2 (<file>)"},
        {"PAGE A {\n}\n", -105, "unexpected end of Pages object at line 2 (<file>)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        expectPagesEnd(row.body, row.code, row.message);
    }
}

} // namespace
