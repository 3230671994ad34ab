// XML page-selection jobs in process: which pages become which documents with which variables, in
// job order, and how a job file ends the run.
#include <string>
#include <vector>

#include "AppTesting.h"
#include "app/JobAndDataInputs.h"
#include "app/PageSelectionJob.h"
#include "app/PageStreamPdf.h"
#include "app/xStream_Document.h"
#include "app/xStream_File.h"
#include "core/SystemServices.h"
#include "document/Document.h"

namespace {

using pagestream::TestPage;

std::vector<std::string>& documents()
{
    static std::vector<std::string> recorded;
    return recorded;
}

// "name file:from-to" and the variables CLIENT, X and NOTE where the document has them.
void recordDocument(Document& document)
{
    auto field = [&](const char16_t* name) { return narrow(document.FindField(StringC(name))); };
    std::string file = field(u"INPUT_FILE");
    file = file.substr(file.rfind('/') + 1);
    std::string text = narrow(document.docName) + " " + file + ":" + field(u"INPUT_FROMPAGE") + "-" +
                       field(u"INPUT_TOPAGE");
    for (const char16_t* name : {u"CLIENT", u"X", u"NOTE"})
        if (document.FindData(StringC(name), 0) != nullptr)
            text += " " + narrow(StringC(name)) + "=" + field(name);
    documents().push_back(text);
}

class PageSelectionJobTest : public AppFixture
{
  protected:
    PageSelectionJobTest()
    {
        CloseAllBrevantisFiles();
        DocRefRecConter = 0;
        documents().clear();
        registerPageStreamInput();
        setDocumentSink(&recordDocument);
        std::vector<TestPage> three(3);
        // Pages without DOCSTART go to the IPDF recognition unless their reading is suppressed; the
        // collections read them without it.
        three[1].annotations.push_back({"NOTE", "on page 2"});
        pagestream::writePdf(directory.path("a.pdf"), three);
        pagestream::writePdf(directory.path("b.pdf"), std::vector<TestPage>(2));
    }
    ~PageSelectionJobTest() override
    {
        CloseAllBrevantisFiles();
        DocRefRecConter = 0;
    }

    std::vector<std::string> runJob(const std::string& body, const std::string& root = "<pageSelections>")
    {
        documents().clear();
        write("job.xml", "<?xml version=\"1.0\"?>\n" + root + "\n" + body + "\n</pageSelections>\n");
        StringC name(u"job.xml");
        ProcessBrevantisXMLFile(name);
        return documents();
    }
};

using Docs = std::vector<std::string>;

TEST_F(PageSelectionJobTest, ElementsActInJobOrder)
{
    const Docs docs = runJob(R"(
  <pageSelection from="1" to="1" suppressPDFReading="true"/>
  <variables><variable name="client">1</variable><variable>no name</variable><other name="y">2</other></variables>
  <pageSelection from="2" to="2" suppressPDFReading="true"><variables><variable name="x">own</variable></variables></pageSelection>
  <variables><variable name="CLIENT">2</variable></variables>
  <pageSelection href="b.pdf" docID="S" suppressPDFReading="true"><variables><variable name="client">mine</variable></variables></pageSelection>
  <pageCollection docID="C">
    <pageSelection href="b.pdf" from="2"/>
    <pageSelection from="2" to="3" suppressPDFReading="TRUE"/>
    <variables><variable name="X">late</variable></variables>
  </pageCollection>
  <PageSelection from="3" to="3"/>)",
                             R"(<pageSelections href="a.pdf" other="ignored">)");
    EXPECT_EQ(docs, (Docs{"1 a.pdf:1-1",
                          // Variables after a selection do not reach back to it; the page's note is
                          // not read when reading is suppressed.
                          "2 a.pdf:2-2 CLIENT=1 X=own",
                          "S b.pdf:1-2 CLIENT=mine",
                          // The collection is one document of its ranges, with the job's and its own
                          // variables wherever they stand, and only exact "true" suppresses reading.
                          "C b.pdf:2-3 CLIENT=2 X=late NOTE=on page 2"}));
}

TEST_F(PageSelectionJobTest, SelectionsWithoutAFileAreSkipped)
{
    EXPECT_EQ(runJob(R"(<pageSelection from="1"/><pageCollection docID="C"><pageSelection/></pageCollection>)"),
              Docs{});
    EXPECT_EQ(runJob(""), Docs{});
    write("empty.xml", "<pageSelections href=\"a.pdf\"/>");
    StringC empty(u"empty.xml");
    ProcessBrevantisXMLFile(empty);
    EXPECT_EQ(documents(), Docs{});
}

TEST_F(PageSelectionJobTest, FailuresEndTheRun)
{
    const std::string a = directory.path("a.pdf");
    catcher.expectRunEnds([&] { runJob("<pageSelection href=\"" + a + "\" from=\"x\"/>"); }, -27101,
                          "page number '0' in '" + a + "' doesn't exist");
    CloseAllBrevantisFiles();
    catcher.expectRunEnds([&] { runJob("<pageSelection href=\"none.pdf\"/>"); }, -5,
                          "error opening input file '" + directory.path("none.pdf") + "': file don't exists");
    // A parser error keeps what was done before it.
    documents().clear();
    write("broken.xml", "<pageSelections href=\"a.pdf\"><pageSelection to=\"1\" suppressPDFReading=\"true\"/><pageSelection></x>");
    StringC broken(u"broken.xml");
    try {
        ProcessBrevantisXMLFile(broken);
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -3000);
        EXPECT_EQ(catcher.finalMessage().rfind("XML '", 0), 0u);
    }
    EXPECT_EQ(documents(), Docs{"1 a.pdf:1-1"});
    StringC missing(u"missing.xml");
    catcher.expectRunEnds([&] { ProcessBrevantisXMLFile(missing); }, -4,
                          "error opening XML input file 'missing.xml'");
}

// A variable name that addresses nothing ends the run, named as written; a namespace prefix in front
// of it must not let its value vanish quietly.
TEST_F(PageSelectionJobTest, VariableNamesThatAreNoNamesEndTheRun)
{
    for (const std::string name : {".x", "a:.x", "x.", "a:x..y", "a:[1]"}) {
        SCOPED_TRACE(name);
        catcher.expectRunEnds(
            [&] { runJob("<variables><variable name=\"" + name + "\">v</variable></variables>"); }, -161,
            "incorrect location '" + name + "'");
    }
    EXPECT_EQ(
        runJob(R"(<variables><variable name="a:b">1</variable><variable name="x">2</variable></variables>
  <pageSelection from="1" to="1" suppressPDFReading="true"/>)",
               R"(<pageSelections href="a.pdf">)"),
        Docs{"1 a.pdf:1-1 X=2"});
}

TEST_F(PageSelectionJobTest, TheDispatchHandsTheJobToItsReader)
{
    catcher.logToFile();
    registerJobAndDataInputs();
    write("job.xml", "<?xml version=\"1.0\"?>\n<pageSelections href=\"a.pdf\">\n<pageSelection from=\"1\" "
                     "to=\"2\" suppressPDFReading=\"true\"/></pageSelections>\n");
    StringC name(u"job.xml");
    ProcessDataFile(name, StringC(u"Brevantis 6.0.1000"));
    EXPECT_NE(catcher.log().find("processing input file 'job.xml' as Brevantis XML"), std::string::npos);
    EXPECT_EQ(documents(), Docs{"1 a.pdf:1-2"});
}

TEST(NormalizeFileName, NamesAsTheXMLReaderTakesThem)
{
    const std::string cwd = narrow(GetCurrentWorkingPath());
    struct Case
    {
        const char16_t* name;
        std::string normal;
    };
    const Case cases[] = {
        {u"a", "a"},
        {u"C:", "C:"},
        {u"//host/share/job.xml", "//host/share/job.xml"},
        {u"\\\\host\\job.xml", "\\\\host\\job.xml"},
        {u"/tmp/job.xml", "file:////tmp/job.xml"},
        {u"C:\\jobs\\job.xml", "file:///C:/jobs/job.xml"},
        {u"job.xml", cwd + "job.xml"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(narrow(NormalizeFileName(StringC(c.name))), c.normal);
}

} // namespace
