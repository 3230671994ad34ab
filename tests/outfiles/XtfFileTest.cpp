/*
 * Feeds small tickets to XTF_FileC and compares the resulting trees and files as text. Reading
 * goes from openFile to repeated readContainer calls, which answer with a container, an end signal
 * or nothing, and build the tree below the file's root. Writing opens the same kind of object for
 * output, calls writeContainer and then closeFile. The root and the list of materials are the
 * state that reading, abstracting and writing share. Bad content ends the run with a code and a
 * message, whereas failures to open or write come back as false.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/resource.h>

#include "XtfTesting.h"

namespace {

using Container = XTF_ContainerC;
using XtfFileTest = XtfTest;

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The line breaks and indents between the tags are part of the test, since the readers have to
// pass over them. The two documents differ only in name, so the name tells which one was read.
const std::string twoDocs = "<?xml version=\"1.0\"?>\n"
                            "<job xmlns=\"http://www.brevantis.de/xtf/2.0/\" name=\"J\">\n"
                            " <doc name=\"D1\">\n"
                            "  <channel><sheet><page/><page/></sheet></channel>\n"
                            " </doc>\n"
                            " <doc name=\"D2\">\n"
                            "  <channel><sheet><page/><page/></sheet></channel>\n"
                            " </doc>\n"
                            "</job>\n";

// A subtree printed alone starts without indent; inside a whole job the same lines appear two
// levels deeper.
const std::string channelText = "<channel>\n"
                                " <sheet>\n"
                                "  <page/>\n"
                                "  <page/>\n"
                                " </sheet>\n"
                                "</channel>\n";

// ---- reading one container at a time

TEST_F(XtfFileTest, ReadsOneContainerAtATimeAndSignalsEachEndTag)
{
    XTF_FileC file;
    open(file, twoDocs);

    // The first argument chooses between the container's own tag (false) and its whole subtree
    // (true); the second is the parent that the new container joins. Without a parent the first
    // read fills the root itself.
    XTF_ReadResult job = file.readContainer(false, nullptr);
    ASSERT_EQ(job.container(), &file.root);
    EXPECT_EQ(file.root.type, Container::job);
    EXPECT_EQ(utf8(file.root.name.value), "J");
    EXPECT_EQ(file.root.containers.count(), 0); // the first doc's tag is left current

    // Reading goes on from the tag that the call before left current, so this tag is not lost
    // although the root was read without its children.
    XTF_ReadResult doc1 = file.readContainer(false, &file.root);
    ASSERT_NE(doc1.container(), nullptr);
    EXPECT_EQ(utf8(doc1.container()->name.value), "D1");
    EXPECT_EQ(doc1.container()->parent, &file.root);
    EXPECT_EQ(doc1.container()->containers.count(), 0);

    // Read as a whole, the channel brings its sheet and pages along and its end tag is used up,
    // which is why the next call meets the end of the document.
    XTF_ReadResult channel = file.readContainer(true, doc1.container());
    ASSERT_NE(channel.container(), nullptr);
    EXPECT_EQ(ticketText(*channel.container()), channelText);
    EXPECT_EQ(channel.container()->parent, doc1.container());

    XTF_ReadResult endOfDoc1 = file.readContainer(true, doc1.container());
    EXPECT_TRUE(endOfDoc1.isEndSignal());
    EXPECT_EQ(endOfDoc1.container(), nullptr);

    // The driver deletes a document before it reads the next one.
    file.root.containers.Flush();
    // The result doc1 must not be used from here on, as its container went with the flush.
    XTF_ReadResult doc2 = file.readContainer(false, &file.root);
    ASSERT_NE(doc2.container(), nullptr);
    EXPECT_EQ(utf8(doc2.container()->name.value), "D2");
    EXPECT_TRUE(file.readContainer(true, doc2.container()).container() != nullptr);
    EXPECT_TRUE(file.readContainer(true, doc2.container()).isEndSignal());

    EXPECT_TRUE(file.readContainer(false, &file.root).isEndSignal()); // the job's end tag
    // The end signal comes once for the job. After it the answer is nothing at all, which a caller
    // must be able to tell from one more end tag.
    XTF_ReadResult after = file.readContainer(false, &file.root);
    EXPECT_TRUE(after.isNone());
    EXPECT_FALSE(after.isEndSignal());
}

TEST_F(XtfFileTest, CommentsBeforeAnEndTagLeaveTheEndSignal)
{
    XTF_FileC file;
    // Comments, a processing instruction and a CDATA section stand between the last child and the
    // end tag, and another comment between the documents. None of them may swallow the end signal
    // or come back as a container.
    open(file, "<job><doc name=\"D1\"><channel/><!-- c --><?pi x?><![CDATA[x]]></doc><!-- c --><doc name=\"D2\"/>"
               "</job>");
    file.readContainer(false, nullptr);
    Container* doc1 = file.readContainer(false, &file.root).container();
    ASSERT_NE(doc1, nullptr);
    ASSERT_NE(file.readContainer(true, doc1).container(), nullptr);
    // The channel is an empty-element tag and stays current; without the release the next call
    // would deliver it again instead of the end of the document.
    file.releaseCurrentItem();
    EXPECT_TRUE(file.readContainer(true, doc1).isEndSignal());
    Container* doc2 = file.readContainer(false, &file.root).container();
    ASSERT_NE(doc2, nullptr);
    EXPECT_EQ(doc2->parent, &file.root);
    EXPECT_EQ(utf8(doc2->name.value), "D2");
}

TEST_F(XtfFileTest, WithoutParentAContainerGoesBelowTheDeepestLastOne)
{
    XTF_FileC file;
    open(file, "<job><doc><channel><sheet><page/><page/></sheet></channel></doc></job>");
    // The four reads are job, doc, channel and sheet, each placed below the one before because no
    // parent is given.
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(file.readContainer(false, nullptr).container(), nullptr);
    // The sheet's first page: an empty-element tag, left current.
    XTF_ReadResult page1 = file.readContainer(false, nullptr);
    ASSERT_NE(page1.container(), nullptr);
    EXPECT_EQ(page1.container()->type, Container::page);
    EXPECT_TRUE(file.currentIsEmptyTag());
    file.releaseCurrentItem();
    XTF_ReadResult page2 = file.readContainer(false, nullptr);
    ASSERT_NE(page2.container(), nullptr);
    // The second page ends up below the first one, not beside it, because the first page is the
    // deepest last container at that moment. A caller who wants siblings has to pass the parent.
    EXPECT_EQ(page2.container()->parent, page1.container());
}

TEST_F(XtfFileTest, AnEmptyElementTagStaysCurrentUntilReleased)
{
    XTF_FileC file;
    open(file, "<job><doc name=\"A\"/><doc name=\"B\"/></job>");
    file.readContainer(false, nullptr);
    Container* first = file.readContainer(false, &file.root).container();
    ASSERT_NE(first, nullptr);
    // A caller can see from this that no end tag will follow for the container and that it has to
    // release the tag itself.
    EXPECT_TRUE(file.currentIsEmptyTag());
    // Read again without releasing, the same element comes a second time.
    Container* again = file.readContainer(false, &file.root).container();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(utf8(again->name.value), "A");
    file.releaseCurrentItem();
    Container* second = file.readContainer(false, &file.root).container();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(utf8(second->name.value), "B");
}

TEST_F(XtfFileTest, ReadsTheWholeTreeInOneCall)
{
    // The same text as in the piecewise test, now without end signals for the caller to handle.
    // The printed tree carries no xmlns, although a written file does.
    auto file = readWhole(twoDocs);
    const std::string doc = "  <channel>\n"
                            "   <sheet>\n"
                            "    <page/>\n"
                            "    <page/>\n"
                            "   </sheet>\n"
                            "  </channel>\n";
    EXPECT_EQ(ticketText(file->root),
              "<job name=\"J\">\n <doc name=\"D1\">\n" + doc + " </doc>\n <doc name=\"D2\">\n" + doc + " </doc>\n</job>\n");
}

TEST_F(XtfFileTest, WithoutReaderOrInputThereIsNothing)
{
    XTF_FileC file;
    // Three states lead to the same answer: no file opened, a text without containers, and a file
    // closed again. None of them ends the run.
    EXPECT_TRUE(file.readContainer(true, nullptr).isNone());
    open(file, "<?xml version=\"1.0\"?><!-- nothing --><other/>");
    EXPECT_TRUE(file.readContainer(true, nullptr).isNone());
    file.closeFile();
    file.closeFile(); // harmless
    EXPECT_TRUE(file.readContainer(false, nullptr).isNone());
    // Closing also clears the name of the file.
    EXPECT_EQ(utf8(file.fileName), "");
}

// ---- what the reader accepts beyond the writer's output

TEST_F(XtfFileTest, ReadsWhatTheWriterNeverWrites)
{
    // Each body is read inside a job and the resulting child is compared with its printed form.
    // Attributes apply in the order they stand, and "no" sets both ends of the range: no=3 then
    // from=5 leaves from 5 to 3, while from=5 then no=3 leaves 3 for both, which prints as no=3.
    const struct
    {
        std::string body; // inside <job>
        std::string expected;
        const char* why;
    } cases[] = {
        {"<!-- c --><doc><sheet><page/><!-- between --><?pi x?><page/></sheet></doc>",
         "<doc>\n <sheet>\n  <page/>\n  <page/>\n </sheet>\n</doc>\n", "comments and processing instructions"},
        {"<doc><sheet no=\"4\" href=\"a.pdf\"/><page from=\"2\" to=\"3\"/></doc>",
         "<doc>\n <sheet no=\"4\" href=\"a.pdf\"/>\n <page no=\"2\"/>\n</doc>\n", "no on a sheet, from/to on a page"},
        {"<doc><sheet no=\"3\" from=\"5\"/><sheet from=\"5\" no=\"3\"/></doc>",
         "<doc>\n <sheet from=\"5\" to=\"3\"/>\n <sheet no=\"3\"/>\n</doc>\n", "attributes in document order"},
        {"<doc duplex=\"Long\" unknown=\"x\"/>", "<doc/>\n", "duplex words compare exactly; other attributes"},
        {"<doc duplex=\"off\" trayIn=\"\" name=\"\"/>", "<doc duplex=\"off\" trayIn=\"\"/>\n", "given empty"},
        {"<doc><varSet type=\"metaData\"><var name=\"a\">1</var></varSet><varSet type=\"x\"><var name=\"b\">2</var>"
         "</varSet><varSet type=\"metaData\"><var name=\"c\">3</var></varSet></doc>",
         "<doc>\n <varSet type=\"metaData\">\n  <var name=\"a\">1</var>\n  <var name=\"c\">3</var>\n </varSet>\n"
         " <varSet type=\"x\">\n  <var name=\"b\">2</var>\n </varSet>\n</doc>\n",
         "sets of one type are merged"},
        {"<doc><varSet><var name=\"v\">a<![CDATA[<b>]]>c</var><var>x</var><var name=\"\">y</var>"
         "<var name=\"e\"/><var name=\"f\"></var><var name=\"s\">  </var></varSet></doc>",
         "<doc>\n <varSet>\n  <var name=\"v\">a&lt;b&gt;c</var>\n  <var name=\"e\"/>\n  <var name=\"f\"/>\n"
         "  <var name=\"s\">  </var>\n </varSet>\n</doc>\n",
         "values joined as they stand; unnamed variables dropped; empty ones given"},
        {"<doc><varSet type=\"t\"/><varSet type=\"u\"><var>no name</var></varSet></doc>", "<doc/>\n",
         "sets without variables are dropped"},
        {"<doc><insertionSet><insertion material=\"A\"/></insertionSet><insertionSet><insertion material=\"\"/>"
         "<insertion/></insertionSet></doc>",
         "<doc>\n <insertionSet/>\n</doc>\n", "the last insertion set replaces; empty insertions dropped"},
        {"<doc><insertionSet><insertion material=\"A\"></insertion><insertion material=\"B\"/></insertionSet></doc>",
         "<doc>\n <insertionSet>\n  <insertion material=\"A\"/>\n  <insertion material=\"B\"/>\n </insertionSet>\n"
         "</doc>\n",
         "insertions in order"},
        {"<doc><envelope/></doc>", "<doc>\n <envelope material=\"\"/>\n</doc>\n", "an envelope without material"},
        {"<doc><envelope material=\"E1\"><!-- c --></envelope><envelope/></doc>",
         "<doc>\n <envelope material=\"E1\"/>\n</doc>\n", "a missing material keeps the one before"},
        {"<doc><sheet/>text<varSet><var name=\"late\">1</var></varSet></doc>",
         "<doc>\n <varSet>\n  <var name=\"late\">1</var>\n </varSet>\n <sheet/>\n</doc>\n",
         "elements after a child container, read as a whole"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto file = readWhole("<job>" + c.body + "</job>");
        // Checked before the child is indexed. A failure here leaves the whole test, so the
        // remaining cases do not run.
        ASSERT_EQ(file->root.containers.count(), 1);
        EXPECT_EQ(ticketText(file->root.containers[0]), c.expected);
    }
}

TEST_F(XtfFileTest, AFileThatStartsBelowTheJobGetsAnEmptyGroupAsRoot)
{
    // The wrapper, the unknown element and the text before the document are passed over. As the
    // first container found is not a job, the root becomes a group and the document its child.
    auto file = readWhole("<wrapper><x/>text<doc name=\"D\"><sheet/></doc></wrapper>");
    EXPECT_EQ(file->root.type, Container::group);
    EXPECT_EQ(ticketText(file->root), "<group>\n <doc name=\"D\">\n  <sheet/>\n </doc>\n</group>\n");
    EXPECT_EQ(file->root.containers[0].parent, &file->root);
}

TEST_F(XtfFileTest, OneContainerAtATimeSkipsWhatFollowsAFirstChild)
{
    XTF_FileC file;
    // The names tell how far the skip goes: stepping over the unknown element as a whole would
    // give "E", while looking inside it gives "hidden".
    open(file, "<job><doc name=\"D\"/><unknown><doc name=\"hidden\"/></unknown><doc name=\"E\"/></job>");
    file.readContainer(false, nullptr);
    ASSERT_NE(file.readContainer(false, &file.root).container(), nullptr);
    file.releaseCurrentItem();
    // An element that is no container starts a skip up to the next container tag, wherever it is.
    Container* next = file.readContainer(false, &file.root).container();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(utf8(next->name.value), "hidden");
}

TEST_F(XtfFileTest, ExternalEntitiesAreReadAsEmpty)
{
    // The file exists and has a known content, so the text would turn up in the tree if the entity
    // were resolved.
    directory_.write("secret.txt", "TOPSECRET");
    auto file = readWhole("<?xml version=\"1.0\"?>\n"
                          "<!DOCTYPE job [<!ENTITY secret SYSTEM \"" +
                          directory_.path("secret.txt") +
                          "\">]>\n"
                          "<job><doc><varSet><var name=\"X\">&secret;</var></varSet></doc></job>");
    const std::string tree = ticketText(file->root);
    EXPECT_EQ(tree.find("TOPSECRET"), std::string::npos);
    // The variable itself is kept with an empty value, and reading goes on to the end of the job.
    EXPECT_EQ(tree, "<job>\n <doc>\n  <varSet>\n   <var name=\"X\"/>\n  </varSet>\n </doc>\n</job>\n");
}

// ---- errors end the run

TEST_F(XtfFileTest, ElementsOutOfPlaceEndTheRun)
{
    // The code depends on the place. A foreign element in one of the three sets gives -9101 and is
    // named itself. Elsewhere the code is -9102, and the name is that of the misplaced element,
    // except inside a var, envelope, insertion or material, where the message names the enclosing
    // element.
    const struct
    {
        std::string xml;
        int code;
        std::string message;
        const char* why;
    } cases[] = {
        {"<job><doc><foo/></doc></job>", -9102, "XML tag 'foo' found on an not allowed position in XTF file",
         "an element outside the vocabulary inside a doc"},
        {"<job><doc><varSet><var name=\"a\">x<b/></var></varSet></doc></job>", -9102,
         "XML tag 'var' found on an not allowed position in XTF file", "an element inside a var"},
        {"<job><envelope material=\"E\"><x/></envelope></job>", -9102,
         "XML tag 'envelope' found on an not allowed position in XTF file", "an element inside an envelope"},
        {"<job><insertionSet><insertion material=\"I\"><x/></insertion></insertionSet></job>", -9102,
         "XML tag 'insertion' found on an not allowed position in XTF file", "an element inside an insertion"},
        {"<job><materialSet><material value=\"M:A\"><x/></material></materialSet></job>", -9102,
         "XML tag 'material' found on an not allowed position in XTF file", "an element inside a material"},
        {"<job><doc><job/></doc></job>", -9102, "XML tag 'job' found on an not allowed position in XTF file",
         "a job below the root"},
        {"<doc><job/></doc>", -9102, "XML tag 'job' found on an not allowed position in XTF file",
         "a job below a first container that is not a job"},
        {"<job><varSet><foo/></varSet></job>", -9101, "unexpected XML tag 'foo' found in XTF file",
         "a varSet holding another element than var"},
        {"<job><insertionSet><var/></insertionSet></job>", -9101, "unexpected XML tag 'var' found in XTF file",
         "an insertionSet holding another element than insertion"},
        {"<job><materialSet><insertion/></materialSet></job>", -9101,
         "unexpected XML tag 'insertion' found in XTF file", "a materialSet holding another element"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new file for each case, because the one before was abandoned in the middle of reading.
        XTF_FileC file;
        open(file, c.xml);
        expectRunEnds([&] { file.readContainer(true, nullptr); }, c.code, c.message);
    }
}

TEST_F(XtfFileTest, ANestedJobEndsTheRunAlsoWhenReadPiecewise)
{
    XTF_FileC file;
    open(file, "<job><doc><job name=\"inner\"/></doc></job>");
    file.readContainer(false, nullptr);
    Container* doc = file.readContainer(false, &file.root).container();
    ASSERT_NE(doc, nullptr);
    // The check also has to work below a parent given by the caller, where the reader is not
    // coming down from the root by itself.
    expectRunEnds([&] { file.readContainer(false, doc); }, -9102,
                  "XML tag 'job' found on an not allowed position in XTF file");
    EXPECT_EQ(file.root.containers.count(), 1); // the root was not re-initialised
}

TEST_F(XtfFileTest, TextThatIsNotWellFormedEndsTheRun)
{
    // In turn: an end tag of another name, an attribute given twice, a value without quotes, and
    // an element left open.
    const std::string cases[] = {
        "<job><doc></sheet></job>",
        "<job><doc name=\"a\" name=\"b\"/></job>",
        "<job><doc name=unquoted/></job>",
        "<job><doc></job>",
    };
    for (const std::string& xml : cases) {
        SCOPED_TRACE(xml);
        XTF_FileC file;
        open(file, xml);
        // Caught by hand because the middle of the message differs with the kind of error; the
        // code and the start of the message are compared and the rest is left open.
        try {
            file.readContainer(true, nullptr);
            // Reached only when the read returns normally, which would mean that the bad text was
            // accepted.
            ADD_FAILURE() << "the run did not end";
        } catch (const RunEnded& ended) {
            EXPECT_EQ(ended.code, -9103);
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(catcher_.finalMessage().rfind("XML error '", 0), 0u) << catcher_.finalMessage();
        }
    }
}

TEST_F(XtfFileTest, ContainersNestedTooDeeplyEndTheRun)
{
    std::string xml = "<job>";
    // The text is well-formed and group is a known container, so the depth alone is what ends the
    // run. The message is fixed, unlike the other messages with this code.
    for (int i = 0; i < 1200; ++i)
        xml += "<group>";
    for (int i = 0; i < 1200; ++i)
        xml += "</group>";
    xml += "</job>";
    XTF_FileC file;
    open(file, xml);
    expectRunEnds([&] { file.readContainer(true, nullptr); }, -9103,
                  "XML error 'Elements nested too deeply' found in XTF file");
}

// ---- opening and writing

TEST_F(XtfFileTest, OpenFailuresAreReturned)
{
    XTF_FileC file;
    StringC error;
    const std::string missing = directory_.path("missing.xtf");
    // A failed open fills the error text and leaves the file name empty, so the object does not
    // claim a file it has not opened.
    EXPECT_FALSE(file.openFile(text(missing), error, true));
    EXPECT_EQ(utf8(error), "error opening XML file " + missing);
    EXPECT_EQ(utf8(file.fileName), "");

    // The directories on the way are missing. The message for an output file is worded differently
    // from the one for an input file.
    const std::string nowhere = directory_.path("no/such/dir/t.xtf");
    EXPECT_FALSE(file.openFile(text(nowhere), error, false));
    EXPECT_EQ(utf8(error), "error open XTF file '" + nowhere + "'");
    // Without an open output, writing answers false and does not end the run; closing first makes
    // no difference.
    EXPECT_FALSE(file.writeContainer());
    file.closeFile();
    EXPECT_FALSE(file.writeContainer());
}

TEST_F(XtfFileTest, WritesTheFinalFormAndReadsItBackUnchanged)
{
    // The input mixes what the writer has to handle: line breaks and quotes in values, an
    // ampersand, an empty insertion set, an empty page name, and attributes in another order than
    // the writer's.
    auto source = readWhole("<job name=\"J&#10;&#34;x&#34;\"><varSet type=\"metaData\"><var name=\"Kunde\">a&#10;b"
                            "</var></varSet><envelope material=\"M:E\"/><insertionSet/>"
                            "<doc name=\"D\" href=\"in &amp; out.pdf\" from=\"1\" to=\"2\"><channel name=\"C\">"
                            "<sheet paperType=\"A4\" duplex=\"short\"><page no=\"1\" pageName=\"\"/>"
                            "<page no=\"2\"/></sheet></channel></doc><doc name=\"E\"/></job>");
    const std::string path = directory_.path("final.xtf");
    StringC error;
    // The object that was used for reading is opened again for writing and keeps its tree, which
    // is what gets written.
    ASSERT_TRUE(source->openFile(text(path), error, false)) << utf8(error);
    EXPECT_TRUE(source->writeContainer());
    source->closeFile();
    // Attributes come out in the writer's order: href follows from and to, and duplex precedes
    // paperType, whatever the input had. The line break in the name is written as a character
    // reference because an XML reader turns a plain one inside an attribute into a space.
    EXPECT_EQ(ScratchDirectory::read(path),
              declaration + "<job xmlns=\"http://www.brevantis.de/xtf/2.0/\" name=\"J&#x0A;&#x22;x&#x22;\">\n"
                            " <varSet type=\"metaData\">\n"
                            "  <var name=\"Kunde\">a&#x0A;b</var>\n"
                            " </varSet>\n"
                            " <envelope material=\"M:E\"/>\n"
                            " <insertionSet/>\n"
                            " <doc name=\"D\" from=\"1\" to=\"2\" href=\"in &amp; out.pdf\">\n"
                            "  <channel name=\"C\">\n"
                            "   <sheet duplex=\"short\" paperType=\"A4\">\n"
                            "    <page no=\"1\" pageName=\"\"/>\n"
                            "    <page no=\"2\"/>\n"
                            "   </sheet>\n"
                            "  </channel>\n"
                            " </doc>\n"
                            " <doc name=\"E\"/>\n"
                            "</job>\n");
    // The input, the log and the ticket are the only entries, so the write leaves no temporary
    // file behind.
    EXPECT_EQ(directory_.entries(), (std::vector<std::string>{"final.xtf", "run.log", "ticket.xtf"}));

    XTF_FileC reread;
    open(reread, ScratchDirectory::read(path), "reread.xtf");
    reread.readContainer(true, nullptr);
    EXPECT_EQ(ticketText(reread.root), ticketText(source->root));
    // The comparison above sets one printed form against another; this one checks the characters
    // themselves after decoding.
    EXPECT_EQ(utf8(reread.root.name.value), "J\n\"x\"");
}

TEST_F(XtfFileTest, AnOpenedOutputIsOnlyNamedByAFinishedWrite)
{
    XTF_FileC file;
    StringC error;
    ASSERT_TRUE(file.openFile(text(directory_.path("never.xtf")), error, false));
    // Closed without a write: neither the wanted name nor a temporary file may remain.
    file.closeFile();
    EXPECT_FALSE(std::filesystem::exists(directory_.path("never.xtf")));
    EXPECT_EQ(directory_.entries(), (std::vector<std::string>{"run.log"}));
}

TEST_F(XtfFileTest, AFailedWriteAnswersFalseAndLeavesNoTicket)
{
    XTF_FileC file;
    file.root.type = Container::job;
    // A hundred names of at least 17 characters make more than 1700 bytes, well above the limit of
    // 1024 set below, so the write cannot fit.
    for (int i = 0; i < 100; ++i)
        file.root.addContainer(text("document number " + std::to_string(i)), Container::doc);
    const std::string path = directory_.path("full.xtf");
    StringC error;
    ASSERT_TRUE(file.openFile(text(path), error, false));

    // A file size limit makes the writes fail part way, as a full disk would.
    rlimit previous_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
    // Going over the size limit raises SIGXFSZ, which by default kills the process. With the
    // signal ignored the write fails with an error instead, and that is the path to test.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous_limit;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = file.writeContainer();
    // The limit holds for every file the process writes, so it is lifted before any check can
    // print or log something.
    setrlimit(RLIMIT_FSIZE, &previous_limit);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_FALSE(written);
    file.closeFile();
    // The partly written text is gone as well; just the log is left.
    EXPECT_EQ(directory_.entries(), (std::vector<std::string>{"run.log"}));
}

// ---- materials

TEST_F(XtfFileTest, MaterialSetsJoinTheFilesMaterialsOnce)
{
    // E1 is given by the job and again by the document, and one value is empty. What remains is
    // E1, S1 and I1, in the order they were first met.
    auto file = readWhole("<job><materialSet><material value=\"M:E1 F:DL\"/><material value=\"\"/>"
                          "<material value=\"M:S1\"></material></materialSet>"
                          "<doc><materialSet><material value=\"M:E1 F:DL\"/><material value=\"M:I1\"/>"
                          "</materialSet></doc></job>");
    ASSERT_EQ(file->materials.count(), 3);
    EXPECT_EQ(utf8(file->materials[0].MaterialID), "E1");
    EXPECT_EQ(utf8(file->materials[1].MaterialID), "S1");
    EXPECT_EQ(utf8(file->materials[2].MaterialID), "I1");
    // Material sets are taken into the file's list and do not appear in the printed tree.
    EXPECT_EQ(ticketText(file->root), "<job>\n <doc/>\n</job>\n");
}

TEST_F(XtfFileTest, AbstractionReplacesDescriptionsByReferences)
{
    // One file serves all cases, so its list of materials grows from case to case and can be
    // checked at the end.
    XTF_FileC file;
    const struct
    {
        const char16_t* description;
        MaterialTypeE kind;
        const char* expected;
        const char* why;
    } cases[] = {
        {u"M:I1 N:3", INSERTION, "M:I1 N:3", "an insertion keeps its count"},
        {u"M:I2", INSERTION, "M:I2", "a single insertion"},
        {u"M:E1 N:3", ENVELOPE, "M:E1", "an envelope never has a count"},
        {u"M:S1 N:2", SHEET, "M:S1", "a sheet never has a count"},
        {u"T:3 F:A4", INSERTION, "T:3 F:A4", "no material id: unchanged"},
        {u"", ENVELOPE, "", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(utf8(file.abstractMaterial(StringC(c.description), c.kind)), c.expected);
    }
    // I1, I2, E1 and S1 are recorded. The description without a material id and the empty one are
    // handed back unchanged and add nothing to the list.
    ASSERT_EQ(file.materials.count(), 4);
    // The count of three belongs to the use and stays in the reference "M:I1 N:3"; the list
    // describes a single piece.
    EXPECT_EQ(file.materials[0].No, 1); // recorded as one piece
    EXPECT_EQ(utf8(file.materials[2].MaterialID), "E1");
}

TEST_F(XtfFileTest, AbstractedTicketsCarryTheirMaterialSet)
{
    // Covers an envelope on the job, an insertion with a count, a sheet with a material and a
    // sheet whose material is given but empty.
    auto file = readWhole("<job><envelope material=\"M:E1 F:C5\"/>"
                          "<doc><insertionSet><insertion material=\"M:I1 N:2\"/></insertionSet>"
                          "<sheet material=\"M:S1\"><page/></sheet><sheet material=\"\"><page/></sheet></doc></job>");
    file->abstractMaterial(file->root);
    EXPECT_EQ(ticketText(file->root), "<job>\n"
                                      " <envelope material=\"M:E1\"/>\n"
                                      " <doc>\n"
                                      "  <insertionSet>\n"
                                      "   <insertion material=\"M:I1 N:2\"/>\n"
                                      "  </insertionSet>\n"
                                      "  <sheet material=\"M:S1\">\n"
                                      "   <page/>\n"
                                      "  </sheet>\n"
                                      "  <sheet material=\"\">\n"
                                      "   <page/>\n"
                                      "  </sheet>\n"
                                      " </doc>\n"
                                      "</job>\n");
    // The sheet with the empty material keeps it and adds no entry, hence three.
    ASSERT_EQ(file->materials.count(), 3);
    // The set holds the materials completed for their kinds: the envelope's size from its format,
    // the sheet's from the default A4.
    EXPECT_EQ(file->materials[0].Width, 162.0F);
    EXPECT_EQ(file->materials[0].Height, 229.0F);
    EXPECT_EQ(utf8(file->materials[2].Format), "A4");
    const std::string path = directory_.path("abstracted.xtf");
    StringC error;
    ASSERT_TRUE(file->openFile(text(path), error, false));
    ASSERT_TRUE(file->writeContainer());
    file->closeFile();
    const std::string written = ScratchDirectory::read(path);
    // The expected values come from toString, so the test fixes the place and the order of the set
    // but not the notation of a material.
    const std::string materialSet = " <materialSet>\n"
                                    "  <material value=\"" +
                                    utf8(file->materials[0].toString()) +
                                    "\"/>\n"
                                    "  <material value=\"" +
                                    utf8(file->materials[1].toString()) +
                                    "\"/>\n"
                                    "  <material value=\"" +
                                    utf8(file->materials[2].toString()) + "\"/>\n </materialSet>\n";
    // The set stands after the job's envelope and before the first document, so a reader going one
    // container at a time has the materials before it meets a document.
    EXPECT_NE(written.find("<envelope material=\"M:E1\"/>\n" + materialSet + " <doc>\n"), std::string::npos)
        << written;

    // Read back, the set gives the same materials.
    XTF_FileC reread;
    open(reread, written, "reread.xtf");
    reread.readContainer(true, nullptr);
    // Checked first because the loop below indexes three entries.
    ASSERT_EQ(reread.materials.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(utf8(reread.materials[i].toString()), utf8(file->materials[i].toString()));
}

TEST_F(XtfFileTest, WithoutMaterialsNoMaterialSetIsWritten)
{
    XTF_FileC file;
    // The tree is built by hand here: a job with nothing in it. It is still written with separate
    // start and end tags, whereas an empty document elsewhere becomes an empty-element tag.
    file.root.type = Container::job;
    const std::string path = directory_.path("plain.xtf");
    StringC error;
    ASSERT_TRUE(file.openFile(text(path), error, false));
    ASSERT_TRUE(file.writeContainer());
    file.closeFile();
    EXPECT_EQ(ScratchDirectory::read(path), declaration + "<job xmlns=\"http://www.brevantis.de/xtf/2.0/\">\n</job>\n");
}

} // namespace
