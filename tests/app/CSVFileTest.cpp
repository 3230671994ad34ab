// CSV data streams in process: separators, column names, values, the two document modes and the
// column globals.
#include <string>
#include <vector>

#include "AppTesting.h"
#include "InputDocuments.h"
#include "app/CSVFile.h"
#include "config/CSVC.h"

namespace {

using input_documents::recorded;
using Docs = std::vector<std::string>;

// Feeds text through the CSV reader and compares the documents that input_documents records. GlCSV
// is program-wide, so it is reset on both sides of each test.
class CSVFileTest : public AppFixture
{
  protected:
    CSVFileTest()
    {
        GlCSV.reset();
        CSVInput.reset();
        input_documents::startRecording();
    }
    ~CSVFileTest() override { GlCSV.reset(); }

    Docs read(const std::string& content)
    {
        // Empties the list first, so the result holds the documents of this content alone, even
        // when one test reads several times.
        recorded().clear();
        write("in.csv", content);
        StringC name(u"in.csv");
        ProcessCSVDataFile(name);
        return recorded();
    }
};

TEST_F(CSVFileTest, LinesBecomeDocumentsOfTheirColumns)
{
    struct Case
    {
        std::string content;
        Docs documents;
        const char* why;
    };
    // In the quotes row the line splits into "x and y" and z: the first piece loses its opening
    // mark, the second keeps its closing one, and z falls to VAR3. In the 'a;b',c;d row one comma
    // and one semicolon stand outside quotes, and the comma is chosen.
    const Case cases[] = {
        {"Name;Street;1st\nAnna;Main St 1;x\n", {"NAME=Anna STREET=Main St 1 _1ST=x"},
         "the separator and the names from the first line"},
        {"a,b\n1,2,3,4\n5\n\n6,7,8\n", {"A=1 B=2 VAR3=3 VAR4=4", "A=5", "A=6 B=7 VAR3=8"},
         "more values than names add VAR names that stay; empty lines give nothing"},
        {"a;b\nx\\;y;z\n", {"A=x\\;y B=z"}, "an escaped separator does not split; the backslash stays"},
        {"a;b\n\"x;y\";z\n", {"A=x B=y\" VAR3=z"}, "quotes do not protect a separator when splitting"},
        {"a;b;c\n1;;3;\n", {"A=1 B= C=3"}, "empty values count; one after the last separator does not"},
        {"x;y\n  'a b'  ;  c\n", {"X=a b Y=  c"}, "quoted values lose their quotes, unquoted keep their blanks"},
        {"'a;b',c;d\nv1,v2\n", {"A;B=v1 C;D=v2"}, "separators in quotes do not count when choosing one"},
        {"name\nall of it, here\n", {"NAME=all of it, here"}, "no candidate: every line is one value"},
        {"A B,\"c\",d&amp;e\n1,2,3\n", {"AB=1 C=2 D&E=3"}, "names lose blanks and quotes; entities resolved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(read(c.content), c.documents);
    }
}

TEST_F(CSVFileTest, TheSettingsOfTheIniFileApply)
{
    // All lines now share one document with a POS for each line; the empty line adds none.
    GlCSV.isLineAPosition = true;
    EXPECT_EQ(read("a;b\n1;2\n\n3;4\n5;6\n"), Docs{"POS{A=1 B=2} POS{A=3 B=4} POS{A=5 B=6}"});
    GlCSV.reset();
    GlCSV.insertColumnNames = true;
    // A line without values gives no document of column names alone.
    EXPECT_EQ(read("a;b\n1;2\n\n"), Docs{"COLUMN1=A COLUMN2=B A=1 B=2"});
    GlCSV.reset();
    // The names come from the settings, so the first line is already data. "2nd" gets an
    // underscore because it starts with a digit, and the third value has no name.
    GlCSV.readVarNamesFromFirstLine = false;
    GlCSV.delimiter = u'|';
    GlCSV.varNames.Add(StringC(u"first"));
    GlCSV.varNames.Add(StringC(u"2nd"));
    EXPECT_EQ(read("1|2|3\n"), Docs{"FIRST=1 _2ND=2 VAR3=3"});
    GlCSV.reset();
    GlCSV.resolveEntities = false;
    GlCSV.resolveJetFormInlineEntities = false;
    EXPECT_EQ(read("a\nx&amp;y\n"), Docs{"A=x&amp;y"});
}

TEST_F(CSVFileTest, AMissingFileEndsTheRun)
{
    StringC name(u"none.csv");
    catcher.expectRunEnds([&] { ProcessCSVDataFile(name); }, -4, "error opening input file 'none.csv'");
}

TEST(CSVValues, UnquotingAndCounting)
{
    struct Case
    {
        const char16_t* value;
        const char16_t* unquoted;
    };
    // Marks go only when the first character after the blanks is one, and a closing mark only when
    // it equals the opening one: 'a" keeps its ", and a' stays whole.
    const Case values[] = {{u"\"a\"", u"a"}, {u"  \"a b\"  ", u"a b"}, {u"'x", u"x"}, {u"\"", u""},
                           {u"  a ", u"  a "}, {u"'a\"", u"a\""}, {u"a'", u"a'"}};
    for (const Case& c : values) {
        StringC value(c.value);
        CorrectCSVValue(value);
        EXPECT_EQ(value, StringC(c.unquoted)) << narrow(StringC(c.value));
    }
    // Separators count after a, b, 'c;d' and "e;f"; the two inside quotes do not.
    EXPECT_EQ(findNoCharInLine(StringC(u"a;b;'c;d';\"e;f\";g"), u';'), 4);
    EXPECT_EQ(findNoCharInLine(StringC(u"a\\;b;c"), u';'), 1);
    // The ' opens, the " closes, so the second semicolon counts and the first does not.
    EXPECT_EQ(findNoCharInLine(StringC(u"'a;b\"c;d'"), u';'), 1) << "both marks toggle one flag";
}

} // namespace
