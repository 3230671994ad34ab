// Caret-statement data streams in process: jobs, fields and globals, items, sub-positions and
// groups, the job line's options and the code page they switch.
#include <string>
#include <vector>

#include "AppTesting.h"
#include "InputDocuments.h"
#include "app/BrevantisRun.h"
#include "app/JFDataStream.h"
#include "config/CommonSettings.h"

namespace {

using input_documents::recorded;
using Docs = std::vector<std::string>;

// Feeds small caret-statement files to ProcessJFDataFile and compares the documents caught by the
// recording sink. The settings and JFInput are shared by the whole process, so they are reset
// before and after each test; otherwise a switched code page or the group mode would leak into the
// next one.
class JFDataStreamTest : public AppFixture
{
  protected:
    JFDataStreamTest()
    {
        GlCommonSettings = CommonSettings();
        JFInput.reset();
        input_documents::startRecording();
    }
    ~JFDataStreamTest() override
    {
        GlCommonSettings = CommonSettings();
        JFInput.reset();
    }

    // Writes the content over the previous in.jf and returns a copy of the documents of this file
    // alone. JFInput is not reset here, so a code page chosen by one call still holds for the next
    // call in the same test.
    Docs read(const std::string& content)
    {
        recorded().clear();
        write("in.jf", content);
        StringC name(u"in.jf");
        ProcessJFDataFile(name);
        return recorded();
    }
};

TEST_F(JFDataStreamTest, JobsFieldsAndItems)
{
    struct Case
    {
        std::string content;
        Docs documents;
        const char* why;
    };
    // In the row of nested sub-positions the first ^endsubposition closes T, so W goes to S; the
    // second closes S, so V goes to A. The last one, after ^enditem, finds nothing open and
    // changes nothing.
    const Case cases[] = {
        {"^field A\nbefore\n^job one\n^field A\n1\n^job two\n^global B\n2\n",
         {"JF_JOBNAME=one A=1", "JF_JOBNAME=two B=2"}, "commands before the first job are skipped"},
        {"^job \"the name\" -zPR01 -c2 x\n", {"JF_JOBNAME=the JF_JOBPRINTER=PR01 JF_JOBTOKEN=name\" -c2 x"},
         "the name is the second token; quotes do not join tokens"},
        {"^job \"name\" -zPR01 -c2 -d ^x\n", {"JF_JOBNAME=name JF_JOBPRINTER=PR01 JF_JOBTOKEN=-c2 -d"},
         "quotes removed from the name; the options up to the next caret"},
        {"^job\n^field A\n1\n", {"A=1"}, "a job without name has no job texts"},
        {"^job j\n^field A\nl1\n\nl3\n^field EMPTY\n^field B\n  \n", {"JF_JOBNAME=j A=l1\n\nl3"},
         "value lines joined with line feeds; fields without value dropped"},
        {"^job j\n^item A\n^field X\n1\n^item B\n^field Y\n2\n^enditem\n^field Z\n3\n",
         {"JF_JOBNAME=j Z=3 A{X=1} B{Y=2}"}, "items end at the next item or their end; fields after go to the job"},
        {"^job j\n^item A\n^global G\n1\n^subposition S\n^field X\n2\n^subposition T\n^field Y\n3\n"
         "^endsubposition\n^field W\n4\n^endsubposition\n^field V\n5\n^enditem\n^endsubposition\n",
         {"JF_JOBNAME=j G=1 A{V=5 S{X=2 W=4 T{Y=3}}}"}, "sub-positions nest; a global in an item goes to the job"},
        {"^job j\n^group G1\n^item P\n^field X\n1\n^item P\n^field X\n2\n^endgroup\n^group G2\n^field Z\n9\n"
         "^item Q\n^job k\n^field A\n1\n",
         {"JF_JOBNAME=j | G1[P{X=1} P{X=2}] | G2[Q{}]", "JF_JOBNAME=k A=1"},
         "groups gather items; a field outside an item of a group is dropped"},
        {"no job at all\n^field A\n1\n", {}, "a file without a job hands on no document"},
        {"^job\n", {}, "nor does a job that holds nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(read(c.content), c.documents);
    }
}

// The group becomes the item G{X=1}, and its field X is kept. Without the setting it would be
// listed as a group, and a field directly in it would be dropped.
TEST_F(JFDataStreamTest, GroupsReadAsItemsInTheCompatibleMode)
{
    GlCommonSettings.jetFormGroupCompatible = 1;
    EXPECT_EQ(read("^job j\n^group G\n^field X\n1\n^endgroup\n^field Y\n2\n"), Docs{"JF_JOBNAME=j Y=2 G{X=1}"});
}

TEST_F(JFDataStreamTest, TheJobLineSwitchesTheCodePageForTheRestOfTheRun)
{
    // 0x81 is u-umlaut in code page 850 (table number 2).
    EXPECT_EQ(read("^job j -ass2\n^field A\n\x81\n"), Docs{"JF_JOBNAME=j A=\xC3\xBC"});
    // The choice stays in JFInput after the file has ended, which is why the next file needs no
    // option of its own.
    EXPECT_EQ(narrow(JFInput.CharConverterIJFLastJFCodePage), "2");
    EXPECT_EQ(read("^job k\n^field A\n\x81\n"), Docs{"JF_JOBNAME=k A=\xC3\xBC"}) << "the next file keeps it";
    // Unlike a field, ^symbolset takes effect even before the first job: C3 A4 is read as one
    // UTF-8 character, not as two of code page 850.
    EXPECT_EQ(read("^symbolset utf8\n^job k\n^field A\n\xC3\xA4\n"), Docs{"JF_JOBNAME=k A=\xC3\xA4"});
    // The counter runs on across files. The three files have 3, 3 and 4 lines, so a count
    // restarted for each file could not exceed 8.
    EXPECT_GT(JFInput.JFLineCounter, 8);
}

TEST_F(JFDataStreamTest, TheRunStartsInTheLocalCodePage)
{
    // Another code page is set first, so that "local" can only come from initApplication.
    setJFCodePage(StringC(u"2"));
    initApplication();
    EXPECT_EQ(narrow(JFInput.CharConverterIJFLastJFCodePage), "local");
}

TEST_F(JFDataStreamTest, FailuresEndTheRun)
{
    std::string deep = "^job j\n^item A\n";
    // One item with 1001 sub-positions inside it, none of them closed, goes beyond the limit of
    // 1000 levels.
    for (int i = 0; i < 1001; ++i)
        deep += "^subposition S\n";
    catcher.expectRunEnds([&] { read(deep); }, -4,
                          "positions nested deeper than 1000 levels in input file 'in.jf'");
    // This file is never written, so opening it fails.
    StringC name(u"none.jf");
    catcher.expectRunEnds([&] { ProcessJFDataFile(name); }, -4, "error opening input file 'none.jf'");
}

} // namespace
