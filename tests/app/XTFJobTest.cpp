// XTF ticket jobs in process: which docs of a ticket become documents, in which order, with which
// pages, print properties, variables and materials, and how tickets end the run.
#include <string>
#include <vector>

#include "AppTesting.h"
#include "InputDocuments.h"
#include "app/JobAndDataInputs.h"
#include "app/PageStreamPdf.h"
#include "app/XTFJob.h"
#include "app/xStream_Document.h"
#include "app/xStream_File.h"
#include "document/Document.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "outdoc/DocPreprintedPageListType.h"

namespace {

using pagestream::TestPage;

// The document sink is a plain function without access to the fixture, so the record lives in a
// static that both can reach. It outlasts a single test and has to be cleared by its users.
std::vector<std::string>& documents()
{
    static std::vector<std::string> recorded;
    return recorded;
}

// "name [page ...] E:envelope I:insertions" with each page as "file#no side paper tray duplex label"
// and the page's own variables.
void recordDocument(Document& document)
{
    std::string text = narrow(document.docName);
    const ListT<DocPreprintedPage>& pages = document.preprintedPages.pages;
    for (int i = 0; i < pages.count(); ++i) {
        const DocPreprintedPage& page = pages[i];
        std::string file = narrow(page.FileName);
        // Only the part after the last slash is kept, so the expected texts don't depend on the
        // scratch directory. Without a slash, rfind gives npos, adding 1 wraps it to 0, and the
        // whole name stays.
        file = file.substr(file.rfind('/') + 1);
        text += " [" + file + "#" + std::to_string(page.PageNo) + (page.isFrontPage ? " F" : " B") + " " +
                narrow(page.PaperType) + "/" + narrow(page.Intray) + "/" + std::to_string(page.Duplex) + "/" +
                narrow(page.Label);
        // The page's variables stand in the position with the same index as the page, so both
        // lists have to run in step.
        std::string variables = input_documents::describe(document.positions[i]);
        // Everything from PREPRINTEDPOS on is cut off, leaving the variables before it. The text
        // must contain that word, since erase throws when given npos. The blank left at the end is
        // removed next, unless nothing remains.
        variables.erase(variables.find("PREPRINTEDPOS"));
        if (!variables.empty())
            variables.pop_back();
        text += " {" + variables + "}]";
    }
    const MaterialTypsC& materials = document.envelopeInfo.materials;
    if (materials.envelope.MaterialID.is_used())
        text += " E:" + narrow(materials.envelope.MaterialID);
    for (int i = 0; i < materials.insertions.count(); ++i)
        text += " I:" + narrow(materials.insertions[i].MaterialID);
    const JFStatement* client = document.FindData(StringC(u"CLIENT"), 0);
    if (client != nullptr)
        text += " CLIENT=" + narrow(client->value);
    documents().push_back(text);
}

class XTFJobTest : public AppFixture
{
  protected:
    XTFJobTest()
    {
        // Open files, the record counter and the materials are shared by the whole process. They
        // are set back here and again in the destructor, so neither an earlier test nor a later
        // one sees this test's files or materials.
        CloseAllBrevantisFiles();
        DocRefRecConter = 0;
        GlMaterialsFormats.reset();
        documents().clear();
        setDocumentSink(&recordDocument);
        catcher.logToFile();
        // The page counts matter to the tests: a.pdf has three pages, so page 4 is the first that
        // doesn't exist. The pages of b.pdf are wider than high, which decides how duplex "on" is
        // understood.
        pagestream::writePdf(directory.path("a.pdf"), std::vector<TestPage>(3));
        TestPage landscape;
        landscape.width = 842;
        landscape.height = 595;
        pagestream::writePdf(directory.path("b.pdf"), {landscape, landscape});
    }
    ~XTFJobTest() override
    {
        CloseAllBrevantisFiles();
        GlMaterialsFormats.reset();
        RunSettings.reset();
        DocRefRecConter = 0;
    }

    // Wraps the body in a job element, runs it and returns the documents of this ticket alone.
    // When the ticket ends the run, RunEnded passes through here and nothing is returned.
    std::vector<std::string> runTicket(const std::string& body)
    {
        documents().clear();
        write("ticket.xtf", "<?xml version=\"1.0\"?>\n<job xmlns=\"http://www.brevantis.de/xtf/2.0/\">\n" + body +
                                "\n</job>\n");
        StringC name(u"ticket.xtf");
        ProcessBrevantisXTFFile(name);
        return documents();
    }
    int hierarchyErrors() const
    {
        const std::string log = catcher.log();
        int count = 0;
        // Stepping one past each hit keeps the search moving; otherwise it would find the same
        // place forever.
        for (std::size_t at = 0; (at = log.find("XTF hierarchy error", at)) != std::string::npos; ++at)
            ++count;
        return count;
    }
};

using Docs = std::vector<std::string>;

TEST_F(XTFJobTest, EveryDocIsOneDocumentInTicketOrder)
{
    const Docs docs = runTicket(R"(
 <page href="a.pdf" no="1"/>
 <doc name="D1" href="a.pdf"><varSet type="x"><var name="CLIENT">7</var></varSet>
  <channel name="2">
   <sheet paperType="plain" trayIn="T1" duplex="long">
    <page no="1"><varSet type="x"><var name="CLIENT">7</var><var name="PAGE_LABEL">i</var><var name="OWN">x</var></varSet></page>
    <page no="2"/>
   </sheet>
  </channel>
 </doc>
 <group><doc name="D2"><channel name="1"><sheet duplex="on"><page href="b.pdf" no="2"/></sheet></channel></doc><group/></group>
 <channel name="1"><sheet><page href="a.pdf" no="2"/></sheet></channel>
 <doc name="D3"/>
 <doc name="D4" href="a.pdf"><sheet><page no="3"/></sheet></doc>)");
    // The page's CLIENT equals the one of the doc and isn't listed again, and PAGE_LABEL becomes
    // the label 'i', so only OWN is left. The second page of the sheet is its back and carries no
    // paper, tray or duplex of its own.
    EXPECT_EQ(docs, (Docs{"D1 [a.pdf#1 F plain/T1/1/i {OWN=x}] [a.pdf#2 B //0/ {}] CLIENT=7",
                          // Duplex "on" is long edge for a page higher than wide, short edge otherwise.
                          "D2 [b.pdf#2 F //2/ {}]",
                          // A doc without pages gives no document.
                          "D4 [a.pdf#3 F //0/ {}]"}));
    // Two elements are misplaced, the page directly under the job and the channel outside a doc,
    // yet the log gets a single entry. The docs after them are still processed, including the one
    // inside the group.
    EXPECT_EQ(hierarchyErrors(), 1) << "misplaced pages are skipped with one error";
    EXPECT_TRUE(SysLog.isPriorityError());
}

TEST_F(XTFJobTest, ADocWithAnEndTagButNoChildTakesNothingOfTheNextDoc)
{
    // E and the empty group have end tags but no children. If the reader went on to the next
    // element as though it were their child, the page of F or G would turn up under the wrong name
    // or be lost.
    EXPECT_EQ(runTicket(R"(<doc name="E"></doc><doc name="F" href="a.pdf"><sheet><page no="1"/></sheet></doc>
                           <group></group><doc name="G" href="a.pdf"><sheet><page no="2"/></sheet></doc>)"),
              (Docs{"F [a.pdf#1 F //0/ {}]", "G [a.pdf#2 F //0/ {}]"}));
    EXPECT_EQ(runTicket(""), Docs{});
    write("only.xtf", "<job/>");
    StringC only(u"only.xtf");
    documents().clear();
    ProcessBrevantisXTFFile(only);
    EXPECT_EQ(documents(), Docs{});
}

TEST_F(XTFJobTest, MaterialsComeFromTheTicketsMaterialSet)
{
    // Envelope and insertions refer to a material by the name after 'M:' in the set. NOTDEFINED
    // matches none and is left out without ending the run, while an insertion that spells out a
    // whole material, as NEW does, needs no entry in the set.
    const Docs docs = runTicket(R"(
 <materialSet><material value="M:ENV1 F:C5"/><material value="M:INS1 F:A4"/></materialSet>
 <doc name="D" href="a.pdf">
  <envelope material="ENV1"/>
  <insertionSet><insertion material="INS1"/><insertion material="NOTDEFINED"/><insertion material="M:NEW F:A5"/></insertionSet>
  <sheet><page no="1"/></sheet>
 </doc>)");
    EXPECT_EQ(docs, Docs{"D [a.pdf#1 F //0/ {}] E:ENV1 I:INS1 I:NEW"});
}

TEST_F(XTFJobTest, FixDebugHRefReplacesEveryFileAndPage)
{
    // The ticket asks for pages 3 and 1 of a.pdf, but both come out as page 1 of b.pdf. The
    // destructor resets RunSettings, so the replacement ends with this test.
    RunSettings.FixDebugHRef = StringC::fromUtf8String(directory.path("b.pdf"));
    EXPECT_EQ(runTicket(R"(<doc name="D" href="a.pdf"><sheet><page no="3"/></sheet><sheet><page no="1"/></sheet></doc>)"),
              Docs{"D [b.pdf#1 F //-1/ {}] [b.pdf#1 F //0/ {}]"});
}

TEST_F(XTFJobTest, BadPagesEndTheRun)
{
    struct Case
    {
        std::string body;
        int code;
        std::string message;
    };
    // The cases fail in turn for want of a file name on both doc and page, of a page number, of
    // the page in the file, and of the file itself. A wrong page is reported with the file name as
    // the ticket has it, a file that can't be opened with its full path.
    const Case cases[] = {
        {R"(<doc name="D"><sheet><page no="1"/></sheet></doc>)", -28001, "XTF-Error: page has no file name"},
        {R"(<doc name="D" href="a.pdf"><sheet><page/></sheet></doc>)", -28002, "XTF-Error: page has no valid page name"},
        {R"(<doc name="D" href="a.pdf"><sheet><page no="4"/></sheet></doc>)", -28003,
         "referenced page '4' in file 'a.pdf' does not exist"},
        {R"(<doc name="D" href="none.pdf"><sheet><page no="1"/></sheet></doc>)", -5,
         "error opening input file '" + directory.path("none.pdf") + "': file don't exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        try {
            runTicket(c.body);
            ADD_FAILURE() << "the run did not end";
        } catch (const RunEnded& ended) {
            EXPECT_EQ(ended.code, c.code) << catcher.finalMessage();
            if (!c.message.empty())
                EXPECT_EQ(catcher.finalMessage(), c.message);
        }
    }
    StringC missing(u"missing.xtf");
    catcher.expectRunEnds([&] { ProcessBrevantisXTFFile(missing); }, -4, "error opening XML input file 'missing.xtf'");
}

TEST_F(XTFJobTest, TheDispatchHandsTheTicketToItsReader)
{
    // The inputs have to be registered before ProcessDataFile is called. Here the test doesn't
    // call the ticket reader itself, so the log line and the document show that the dispatch chose
    // it.
    registerJobAndDataInputs();
    write("t.xtf", "<?xml version=\"1.0\"?>\n<job>\n<doc name=\"D\" href=\"a.pdf\"><sheet><page no=\"2\"/></sheet></doc></job>\n");
    StringC name(u"t.xtf");
    ProcessDataFile(name, StringC(u"Brevantis 6.0.1000"));
    EXPECT_NE(catcher.log().find("processing input file 't.xtf' as XTF"), std::string::npos);
    EXPECT_EQ(documents(), Docs{"D [a.pdf#2 F //0/ {}]"});
}

} // namespace
