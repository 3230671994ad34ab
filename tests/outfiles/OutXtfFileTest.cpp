// The tickets the run writes: the doc subtree of an output document, the tickets a document goes
// to, the raw ticket and its completion into the final, registered ticket.
#include "TicketTesting.h"

#include "core/ScratchDirectory.h"
#include "transpromo/TP_LayoutAreaRefListC.h"
#include "transpromo/TP_ResourceFileListC.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using OutXtfFileTest = TicketTest;

// Selection mode for tests that want a document's selections both with and without a channel;
// TheSelectionModeChoosesTheSelections shows what the two narrower modes leave out.
constexpr int kAll = OUT_XTF_FileC::kAllSelections;

// Puts a file at a full path, unlike the write() of the fixture's directory_, which takes a path
// relative to that directory. The parent directory must exist; a file already there is replaced.
void ScratchDirectoryWrite(const std::string& path, const std::string& content)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file. Callers can therefore read the file or complete a ticket over it straight away.
    std::ofstream(path, std::ios::binary) << content;
}

// Ends the run inside the test, so that the exit number is set as it is for a failed run.
void endRunWithError()
{
    // Under test the end of the run arrives as a RunEnded exception instead of a process exit.
    // Swallowing it lets the test go on in the state of a failed run, which decides what ticket
    // destructors and endFailedRunsOutputFiles() do next.
    try {
        SysLog.Exit2(-5, StringC(u"failed"), StringC(u"failed"), StringC(), StringC(), StringC(), StringC());
    } catch (const RunEnded&) {
    }
}

// ---- the doc subtree

TEST_F(OutXtfFileTest, TheOnlySelectionOfADocumentHangsItsSheetsUnderTheDoc)
{
    FileDescriptor& file = addFile("A");
    BVDocument document;
    document.DocRef = u"D1";
    // Channel -1 means no channel, so no channel element stands between doc and sheets. Two front
    // pages open two sheets, and the numbers 1 and 2 come from the file's own page counter, not
    // from the sheet.
    addSelection(document, &file, -1, {{.front = true}, {.front = true}});
    OUT_XTF_FileC ticket(u"T");
    EXPECT_EQ(docText(ticket, document, "", kAll), "<doc name=\"D1\" href=\"OUT/A.pdf\">\n"
                                                   " <sheet duplex=\"off\">\n"
                                                   "  <page no=\"1\"/>\n"
                                                   " </sheet>\n"
                                                   " <sheet duplex=\"off\">\n"
                                                   "  <page no=\"2\"/>\n"
                                                   " </sheet>\n"
                                                   "</doc>\n");
}

// With two target files no single reference fits the doc, so the href moves from the doc to one
// group per file. Both groups start at page 1 because the page counters belong to the file
// descriptors. Variable names come out in upper case: "Ref" becomes REF.
TEST_F(OutXtfFileTest, SelectionsIntoTwoFilesGetAGroupEachWithTheirReferenceAndVariables)
{
    FileDescriptor& a = addFile("A");
    FileDescriptor& b = addFile("B");
    BVDocument document;
    document.DocRef = u"D1";
    document.DocRefFields.AddVarAsFIELD(u"Ref", u"r1");
    BVOutSelection& first = addSelection(document, &a, -1);
    first.WorkItemData.AddVarAsFIELD(u"wi", u"w1");
    // Work item and volume variables end in one metaData set of the group, work item first. The
    // second selection has no volume variables, so its set holds WI alone.
    first.VolumeData.volVars.AddVarAsFIELD(u"vol", u"v1");
    BVOutSelection& second = addSelection(document, &b, -1);
    second.WorkItemData.AddVarAsFIELD(u"wi", u"w2");
    OUT_XTF_FileC ticket(u"T");
    EXPECT_EQ(docText(ticket, document, "M", kAll), "<doc name=\"D1\">\n"
                                                    " <varSet type=\"metaData\">\n"
                                                    "  <var name=\"REF\">r1</var>\n"
                                                    " </varSet>\n"
                                                    " <group href=\"OUT/A.pdf\">\n"
                                                    "  <varSet type=\"metaData\">\n"
                                                    "   <var name=\"WI\">w1</var>\n"
                                                    "   <var name=\"VOL\">v1</var>\n"
                                                    "  </varSet>\n"
                                                    "  <sheet duplex=\"off\">\n"
                                                    "   <page no=\"1\"/>\n"
                                                    "  </sheet>\n"
                                                    " </group>\n"
                                                    " <group href=\"OUT/B.pdf\">\n"
                                                    "  <varSet type=\"metaData\">\n"
                                                    "   <var name=\"WI\">w2</var>\n"
                                                    "  </varSet>\n"
                                                    "  <sheet duplex=\"off\">\n"
                                                    "   <page no=\"1\"/>\n"
                                                    "  </sheet>\n"
                                                    " </group>\n"
                                                    "</doc>\n");
}

// Two descriptors of the same name count as one file here although their references differ, so no
// groups appear. The variables of the second selection are dropped: OTHER is absent from the
// expected text.
TEST_F(OutXtfFileTest, SelectionsIntoOneFileShareTheDocWithTheFirstSelectionsVariables)
{
    FileDescriptor& a = addFile("A");
    FileDescriptor& copy = addFile("A", FileDescriptor::kDecentralPrintFile, ".pdf");
    // Its profile makes the copy an XML container, which tells its reference from the first one.
    GlPDFSettings.profile(StringC(u"CONTAINER")).outputType = 2;
    copy.SetPDFProfile(StringC(u"CONTAINER"));
    BVDocument document;
    document.DocRef = u"D1";
    BVOutSelection& first = addSelection(document, &a, -1);
    first.WorkItemData.AddVarAsFIELD(u"wi", u"w1");
    // This page is a second side, so it joins the sheet opened by the first selection. It is still
    // numbered 1, because each descriptor counts its own pages and the copy has written none yet.
    BVOutSelection& second = addSelection(document, &copy, -1, {{.front = false}});
    second.WorkItemData.AddVarAsFIELD(u"other", u"w2");
    OUT_XTF_FileC ticket(u"T");
    // The doc keeps the reference of the last selection; a second side joins the sheet before it.
    EXPECT_EQ(docText(ticket, document, "M", kAll), "<doc name=\"D1\" href=\"OUT/A.xml\">\n"
                                                    " <varSet type=\"metaData\">\n"
                                                    "  <var name=\"WI\">w1</var>\n"
                                                    " </varSet>\n"
                                                    " <sheet duplex=\"off\">\n"
                                                    "  <page no=\"1\"/>\n"
                                                    "  <page no=\"1\"/>\n"
                                                    " </sheet>\n"
                                                    "</doc>\n");
}

TEST_F(OutXtfFileTest, SheetsTakeThePageAttributesAndPagesAreNumberedPerFileAndCounter)
{
    FileDescriptor& file = addFile("A");
    // A counter holds the last number given out, not the next one. Starting at 10, the first page
    // becomes 11; the second counter, at 20, is used only when docText is asked for it.
    file.XTFDocCounters = {10, 20};
    BVDocument document;
    document.DocRef = u"D";
    // These three pages yield four numbers: one for the first page, two for the middle page with
    // its back, one for the last. Only the middle page is a front, so the last one joins its
    // sheet.
    BVOutSelection& selection =
        addSelection(document, &file, 1, {{.front = false}, {.front = true, .back = true}, {.front = false}});
    BVDocPage& page = selection[1];
    page.Duplex = 7; // no duplex mode: the sheet carries none
    page.PaperType = u"P";
    page.Intray = u"1";
    page.Outtray = u"2";
    page.Finishing = u"staple";
    // The expected text is built from toString() of this same material, so the test checks that
    // the value reaches the sheet without fixing how a material is spelled.
    page.Material.set(StringC(u"M:S80"));
    selection[0].Duplex = 2;
    OUT_XTF_FileC ticket(u"T");
    // A second side without a sheet before it opens one; a back page takes the next number.
    const std::string expected = "<doc name=\"D\" href=\"OUT/A.pdf\">\n"
                                 " <channel name=\"1\">\n"
                                 "  <sheet duplex=\"short\">\n"
                                 "   <page no=\"%1\"/>\n"
                                 "  </sheet>\n"
                                 "  <sheet trayIn=\"1\" trayOut=\"2\" paperType=\"P\" finishing=\"staple\" "
                                 "material=\"" + utf8(page.Material.toString()) + "\">\n"
                                 "   <page no=\"%2\"/>\n"
                                 "   <page no=\"%3\"/>\n"
                                 "   <page no=\"%4\"/>\n"
                                 "  </sheet>\n"
                                 " </channel>\n"
                                 "</doc>\n";
    // Fills the placeholders %1 to %4 in a copy of the template with consecutive numbers. With
    // from = 11, %1 becomes 11 and %4 becomes 14. Each placeholder is two characters long, which
    // is the length passed to replace.
    const auto numbered = [&](int from) {
        std::string text = expected;
        for (int i = 1; i <= 4; ++i)
            text.replace(text.find("%" + std::to_string(i)), 2, std::to_string(from + i - 1));
        return text;
    };
    // The order of the three calls matters, since each moves a counter by four. The first takes
    // the first counter from 10 to 14, the second the other counter from 20 to 24, and the third
    // continues the first with 15 to 18.
    EXPECT_EQ(docText(ticket, document, "", kAll), numbered(11));
    EXPECT_EQ(docText(ticket, document, "", kAll, /*useSecondCounter=*/true), numbered(21));
    EXPECT_EQ(docText(ticket, document, "", kAll), numbered(15));
    EXPECT_EQ(file.XTFDocCounters[0], 18);
    EXPECT_EQ(file.XTFDocCounters[1], 24);
}

TEST_F(OutXtfFileTest, PageVariablesFollowTheSwitches)
{
    FileDescriptor& file = addFile("A");
    struct Row
    {
        const char* letters;
        bool archiveBackPages;
        const char* expected;
        const char* why;
    } const rows[] = {
        {"", false,
         "<doc name=\"D\" href=\"OUT/A.pdf\">\n <sheet duplex=\"off\">\n  <page no=\"1\"/>\n  <page no=\"2\"/>\n"
         " </sheet>\n</doc>\n",
         "no switch: no page variables"},
        {"M", false,
         "<doc name=\"D\" href=\"OUT/A.pdf\">\n <sheet duplex=\"off\">\n  <page no=\"1\">\n"
         "   <varSet type=\"metaData\">\n    <var name=\"PAGE_LABEL\">L</var>\n   </varSet>\n  </page>\n"
         "  <page no=\"2\"/>\n </sheet>\n</doc>\n",
         "M: the label, on the front page only"},
        {"A", false,
         "<doc name=\"D\" href=\"OUT/A.pdf\">\n <sheet duplex=\"off\">\n  <page no=\"1\">\n"
         "   <varSet type=\"archive\">\n    <var name=\"DOARCHIVE\">1</var>\n    <var name=\"IDX\">7</var>\n"
         "   </varSet>\n  </page>\n  <page no=\"2\"/>\n </sheet>\n</doc>\n",
         "A: the archive variables of the front page"},
        {"A", true,
         "<doc name=\"D\" href=\"OUT/A.pdf\">\n <sheet duplex=\"off\">\n  <page no=\"1\">\n"
         "   <varSet type=\"archive\">\n    <var name=\"DOARCHIVE\">1</var>\n    <var name=\"IDX\">7</var>\n"
         "   </varSet>\n  </page>\n  <page no=\"2\">\n   <varSet type=\"archive\">\n"
         "    <var name=\"DOARCHIVE\">1</var>\n   </varSet>\n  </page>\n </sheet>\n</doc>\n",
         "A with ARCHIVEBACKPAGES: the back page is archived too, without the index"},
    };
    // The rows share one file descriptor and one ticket name, so what a row leaves behind has to
    // be undone before the next one starts.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Without this the second row would number its pages 3 and 4, while each row expects 1 and
        // 2.
        file.XTFDocCounters = {0, 0};
        // The final ticket of the row before must go, because completing a ticket whose final name
        // exists ends the run. In the first row there is nothing to remove, which is no error.
        std::filesystem::remove(outPath("T.xtf"));
        GlCommonSettings.archiveBackPages = row.archiveBackPages ? 1 : 0;
        BVDocument document;
        document.DocRef = u"D";
        // One page with front and back gives one sheet with two page elements, so a row can tell
        // which variables the front page gets and which the back.
        BVDocPage& page = addSelection(document, &file, -1, {{.front = true, .back = true}})[0];
        page.Label = u"L";
        page.DoArchive = true;
        // DoArchive gives the DOARCHIVE variable and this entry gives IDX. The index appears on
        // the front page only, even when back pages are archived.
        page.ArchivInfo.AddNew() = InfoVar(u"IDX", u"7");
        OUT_XTF_FileC ticket(u"T");
        EXPECT_EQ(docText(ticket, document, row.letters, kAll), row.expected);
        // Completion removes the raw ticket, so the next row can create a ticket named T again. A
        // second one while this is still open would be refused.
        ticket.complete();
    }
}

TEST_F(OutXtfFileTest, TheSelectionModeChoosesTheSelections)
{
    FileDescriptor& file = addFile("A");
    BVDocument document;
    document.DocRef = u"D";
    addSelection(document, &file, -1);
    addSelection(document, &file, 1);
    addSelection(document, &file, 2);
    OUT_XTF_FileC ticket(u"T");
    // Lists the direct children of the doc as type name followed by element name, so a channel 1
    // reads "channel1" and a sheet, which has no name, just "sheet". A fresh container per call
    // keeps the modes apart. Page numbers go on rising between the calls but do not show in this
    // text.
    const auto parents = [&](int mode) {
        XTF_ContainerC doc;
        ticket.getXTFDocument(document, doc, switches(""), mode, false);
        std::string types;
        for (int i = 0; i < doc.containers.count(); ++i)
            types += utf8(StringC(XTF_TypeName(doc.containers[i].type))) + utf8(doc.containers[i].name.value) + " ";
        return types;
    };
    EXPECT_EQ(parents(OUT_XTF_FileC::kWithoutChannel), "sheet ");
    EXPECT_EQ(parents(OUT_XTF_FileC::kWithChannel), "channel1 channel2 ");
    EXPECT_EQ(parents(OUT_XTF_FileC::kAllSelections), "sheet channel1 channel2 ");
}

TEST_F(OutXtfFileTest, TheLetterMaterialsGoIntoTheDocOnce)
{
    FileDescriptor& a = addFile("A");
    FileDescriptor& b = addFile("B");
    BVDocument document;
    document.DocRef = u"D";
    MaterialTypsC& materials = document.EnvelopeInfo.materials;
    materials.envelope.set(StringC(u"M:C4"));
    materials.insertions.AddNew().set(StringC(u"M:FLYER"));
    materials.insertions.AddNew().set(StringC(u"M:CARD"));
    // Two files and two channels split the document, yet the materials must not be repeated for
    // each part: the doc itself holds one envelope and two insertions, not four.
    addSelection(document, &a, 1);
    addSelection(document, &b, 2);
    OUT_XTF_FileC ticket(u"T");
    XTF_ContainerC doc;
    ticket.getXTFDocument(document, doc, switches(""), kAll, false);
    EXPECT_EQ(utf8(doc.envelope.value), utf8(materials.envelope.toString()));
    ASSERT_EQ(doc.insertions.count(), 2);
    EXPECT_EQ(utf8(doc.insertions[0]), utf8(materials.insertions[0].toString()));
    EXPECT_EQ(utf8(doc.insertions[1]), utf8(materials.insertions[1].toString()));

    // An envelope without material id is no envelope; a document without selection takes none.
    materials.envelope.init();
    // The insertions are still set in the document at this point, so their absence from the text
    // below comes from the missing selections. The variable is added so that the doc has some
    // content to show.
    document.OutSelections.Flush();
    document.DocRefFields.AddVarAsFIELD(u"Ref", u"r");
    EXPECT_EQ(docText(ticket, document, "M", kAll), "<doc name=\"D\">\n"
                                                    " <varSet type=\"metaData\">\n"
                                                    "  <var name=\"REF\">r</var>\n"
                                                    " </varSet>\n"
                                                    "</doc>\n");
}

// A variable name is made of the word for the hit's kind and the hit's position among all hits,
// counted from 1. Kind 0 has no word, so the second hit is named just "2". The value is the
// resource id in upper case.
TEST_F(OutXtfFileTest, TransPromoHitsAreNamedByKindAndPositionAmongAllHits)
{
    // Both lists are global. Hits refer to resources by index, so anything loaded earlier would
    // shift the indexes used below.
    GlTP_ResourceFileList.reset();
    GlTP_LayoutAreaRefList.reset();
    ScratchDirectory forms;
    forms.write("letter.xresource", "<resourceSet><resource><id>flyer</id></resource>"
                                    "<resource><id>coupon</id></resource></resourceSet>");
    StringC message;
    // The path is given without the .xresource ending under which the file was written; a result
    // of 0 means it was found and loaded.
    ASSERT_EQ(GlTP_ResourceFileList.findAndLoadFile(StringC::fromUtf8String(forms.path("letter")), message),
              0);
    // The indexes follow the order of the resource elements in the file: flyer stands first,
    // coupon second.
    const int flyer = 0;
    const int coupon = 1;
    BVDocument document;
    document.DocRef = u"D";
    document.TransPromoHits.Add(TP_ResourceHitC(coupon, TP_ResourceHitC::WhiteSpaceFirstPage));
    document.TransPromoHits.Add(TP_ResourceHitC(flyer, 0));
    document.TransPromoHits.Add(TP_ResourceHitC(flyer, TP_ResourceHitC::Page));
    // Only two resources are loaded, so index 7 names none and the fourth hit yields no variable
    // instead of an empty one.
    document.TransPromoHits.Add(TP_ResourceHitC(7, TP_ResourceHitC::Position)); // no such resource
    OUT_XTF_FileC ticket(u"T");
    EXPECT_EQ(docText(ticket, document, "T", kAll), "<doc name=\"D\">\n"
                                                    " <varSet type=\"transPromo\">\n"
                                                    "  <var name=\"WHITESPACEFISTPAGE1\">COUPON</var>\n"
                                                    "  <var name=\"2\">FLYER</var>\n"
                                                    "  <var name=\"PAGE3\">FLYER</var>\n"
                                                    " </varSet>\n"
                                                    "</doc>\n");
    // Without T the hits leave no trace, and M and A find nothing to write in this document, so
    // the doc closes itself as an empty element.
    EXPECT_EQ(docText(ticket, document, "MA", kAll), "<doc name=\"D\"/>\n");
    // The list outlives the test, so the two resources are taken out again for the tests that
    // follow.
    GlTP_ResourceFileList.reset();
}

// ---- which tickets a document goes to

class TicketChoiceTest : public TicketTest
{
  protected:
    // The names of the run's tickets and the channels of the documents each holds, from the raw
    // tickets as written so far.
    std::string ticketsAndChannels()
    {
        // One line per ticket: its name, then " cN" for each channel element, then " s" for each
        // sheet. Channels are collected before sheets, so "c1 s s" does not tell which sheet lies
        // inside the channel.
        std::string result;
        OUT_XTF_FilesC& tickets = FileDescriptorList.GetXTFFiles();
        for (int i = 0; i < tickets.count(); ++i) {
            // The raw tickets are still open and part of their text may sit in stdio buffers. A
            // null argument flushes all open output streams, so the read below sees what has been
            // written so far.
            std::fflush(nullptr);
            const std::string raw = ScratchDirectory::read(utf8(tickets[i].rawFileName()));
            result += utf8(tickets[i].fileName) + ":";
            // The search text is 15 characters long, so at + 15 is the first character of the
            // channel's name. Only that one character is taken, which is enough for the
            // single-digit channels used here.
            for (std::size_t at = raw.find("<channel name=\""); at != std::string::npos;
                 at = raw.find("<channel name=\"", at + 1))
                result += " c" + raw.substr(at + 15, 1);
            for (std::size_t at = raw.find("<sheet"); at != std::string::npos; at = raw.find("<sheet", at + 1))
                result += " s";
            result += "\n";
        }
        return result;
    }
};

TEST_F(TicketChoiceTest, WithJEveryDocumentGoesWholeIntoTheOutTicket)
{
    FileDescriptor& a = addFile("A");
    BVDocument document;
    addSelection(document, &a, 1);
    addSelection(document, &a, -1);
    // J sends both selections, with and without channel, to one ticket, so no ticket of file A
    // comes into being. O is what sets optimizeTicket, checked below.
    FileDescriptorList.GetXTFFiles().writeDocument(document, switches("JO"), false);
    EXPECT_EQ(ticketsAndChannels(), "job.in_out: c1 s s\n");
    const OUT_XTF_FileC& ticket = FileDescriptorList.GetXTFFiles()[0];
    EXPECT_TRUE(ticket.useNewFileName);
    EXPECT_TRUE(ticket.optimizeTicket);
    EXPECT_EQ(utf8(ticket.fileType), "XTF");

    // "_Q" and the job number replace what follows the last point of the ticket name.
    FileDescriptorList.GetXTFFiles().completeAll();
    EXPECT_EQ(outEntries(), std::vector<std::string>{"job_Q16.xtf"});
    EXPECT_EQ(registered(), "job_Q16.xtf application/xtf X\n");
}

TEST_F(TicketChoiceTest, ChannelSelectionsGoToThePrintFilesTicketTheOthersToTheInputsTicket)
{
    FileDescriptor& print = addFile("P1");
    FileDescriptor& archive = addFile("Arc", FileDescriptor::kArchiveFile);
    BVDocument withChannel;
    addSelection(withChannel, &print, 1);
    addSelection(withChannel, &archive, -1);
    BVDocument withoutChannel;
    addSelection(withoutChannel, &archive, -1);
    // This document is split: its channel 1 selection goes to the ticket of P1 and its archive
    // selection to a ticket named after the input. The second document has no channel at all, and
    // the two channel-less sheets end in separate tickets, job.in and job.in_out.
    FileDescriptorList.GetXTFFiles().writeDocument(withChannel, switches(""), false);
    FileDescriptorList.GetXTFFiles().writeDocument(withoutChannel, switches(""), false);
    EXPECT_EQ(ticketsAndChannels(), "P1: c1 s\njob.in: s\njob.in_out: s\n");

    FileDescriptorList.GetXTFFiles().completeAll();
    // Completing also empties the list. Both input tickets shorten to "job", so only the job
    // numbers 16 and 17 keep their final names apart.
    EXPECT_EQ(FileDescriptorList.GetXTFFiles().count(), 0);
    EXPECT_EQ(outEntries(), (std::vector<std::string>{"P1.xtf", "job_Q16.xtf", "job_Q17.xtf"}));
}

// Checks the choice of ticket in two less common cases: a file that is not the first of its
// series, and a document that has a channel 2 selection but no channel 1.
TEST_F(TicketChoiceTest, AChannelTwoOnlyDocumentGoesToItsFilesTicketAndSeriesShareTheFirstFilesTicket)
{
    FileDescriptor& first = addFile("S1");
    first.SeriesIndex = 0;
    FileDescriptor& second = addFile("S2");
    second.SeriesIndex = 0;
    FileDescriptor& partner = addFile("C2");
    BVDocument seriesDocument;
    // The selection points to S2, yet the ticket is named S1, because both descriptors carry
    // series index 0 and S1 was added first. C2 gets no series index and therefore its own ticket.
    addSelection(seriesDocument, &second, 1);
    BVDocument channelTwo;
    addSelection(channelTwo, &partner, 2);
    FileDescriptorList.GetXTFFiles().writeDocument(seriesDocument, switches(""), false);
    FileDescriptorList.GetXTFFiles().writeDocument(channelTwo, switches(""), false);
    EXPECT_EQ(ticketsAndChannels(), "S1: c1 s\nC2: c2 s\n");
}

TEST_F(OutXtfFileTest, ASeriesTicketBelongsToTheSeriesFirstFile)
{
    FileDescriptor& first = addFile("S1");
    first.SeriesIndex = 0;
    FileDescriptor& second = addFile("S2");
    second.SeriesIndex = 0;
    // The ticket is created on this first request and kept in the descriptor of the series' first
    // file, whichever file of the series was asked for. K leads to the name with .cs, the type
    // CSXTF and abstract materials.
    OUT_XTF_FileC& ticket = SeriesXTFFile(second, switches("KO"));
    EXPECT_EQ(&ticket, FileDescriptorList[0].XTFFile.get());
    // A later request returns the existing ticket, and its switches do not alter it: the checks
    // below still find the settings of "KO" after this call with none.
    EXPECT_EQ(&SeriesXTFFile(FileDescriptorList[0], switches("")), &ticket);
    EXPECT_EQ(utf8(ticket.fileName), "S1.cs");
    EXPECT_EQ(utf8(ticket.fileType), "CSXTF");
    EXPECT_TRUE(ticket.abstractMaterials);
    EXPECT_TRUE(ticket.optimizeTicket);
    EXPECT_FALSE(ticket.useNewFileName);
}

TEST_F(OutXtfFileTest, WritingADocumentTakesItsChannelSelectionsAndAnIndicantDocumentTheOthers)
{
    FileDescriptor& file = addFile("A");
    BVDocument noChannel;
    noChannel.DocRef = u"N";
    addSelection(noChannel, &file, -1);
    BVDocument channel;
    channel.DocRef = u"C";
    addSelection(channel, &file, -1);
    addSelection(channel, &file, 1);
    OUT_XTF_FileC ticket(u"T");
    // The document has no channel selection, so this call leaves nothing in the ticket; no doc
    // named N appears in the final text.
    ticket.writeDocument(noChannel, switches(""), false);
    ticket.writeDocument(channel, switches(""), false);
    // The same document is written a second time for its selection without channel. The file's
    // page counter goes on across the calls, so this page is number 2 after the channel's page 1.
    ticket.writeIndicantDocument(channel, switches(""), false);
    ticket.complete();
    const std::string final = relative(ScratchDirectory::read(outPath("T.xtf")));
    EXPECT_EQ(final, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<job xmlns=\"http://www.brevantis.de/xtf/2.0/\">\n"
                     " <doc name=\"C\">\n"
                     "  <channel name=\"1\" href=\"OUT/A.pdf\">\n"
                     "   <sheet duplex=\"off\">\n"
                     "    <page no=\"1\"/>\n"
                     "   </sheet>\n"
                     "  </channel>\n"
                     " </doc>\n"
                     " <doc name=\"C\" href=\"OUT/A.pdf\">\n"
                     "  <sheet duplex=\"off\">\n"
                     "   <page no=\"2\"/>\n"
                     "  </sheet>\n"
                     " </doc>\n"
                     "</job>\n");
}

// ---- the raw ticket and completion

TEST_F(OutXtfFileTest, TheRawTicketIsTheRunsOwnAndIsNeverShared)
{
    OUT_XTF_FileC ticket(u"T");
    const std::string raw = utf8(ticket.rawFileName());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // ticket name, point, process id and a hyphen. The process id keeps runs that write into the
    // same directory apart.
    EXPECT_EQ(raw.rfind(outPath("T." + std::to_string(::getpid()) + "-"), 0), 0u) << raw;
    struct stat status = {};
    ASSERT_EQ(::stat(raw.c_str(), &status), 0);
    // Read and write for the owner only; group and others get no access to the raw ticket.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(outEntries().size(), 1u) << "no final ticket before completion";

    // A second ticket of the name in this run would share the raw ticket: it is refused.
    expectRunEnds([] { OUT_XTF_FileC again(u"T"); }, -4, "error opening XTF output file '" + raw + "'");
}

TEST_F(OutXtfFileTest, CompletionWritesTheFinalTicketWithTheJobVariablesAndRegistersIt)
{
    FileDescriptor& file = addFile("A");
    OUT_XTF_FileC ticket(u"T");
    for (const char16_t* name : {u"D1", u"D2"}) {
        BVDocument document;
        document.DocRef = name;
        addSelection(document, &file, 1, {{.front = true}, {.front = true}});
        ticket.writeDocument(document, switches(""), false);
    }
    // The variable is set on the job after both documents were written, yet it must stand in the
    // job element that encloses them. This works because the final ticket is put together only at
    // completion.
    ticket.root.varSets.setVar(StringC(u"metaData"), StringC(u"total"), StringC(u"2"));
    ticket.complete();
    // A repeated call must do nothing: registered() below still shows a single line, and the final
    // name, which now exists, does not end the run.
    ticket.complete();

    EXPECT_EQ(outEntries(), std::vector<std::string>{"T.xtf"}) << "the raw ticket is gone";
    EXPECT_EQ(xmllintComplaint(outPath("T.xtf")), "");
    EXPECT_EQ(registered(), "T.xtf application/xtf X\n");
    // job refers into the object that read owns, so read has to stay alive for the rest of the
    // checks. The variable set as "total" is found under its upper-case name.
    auto read = readWhole(ScratchDirectory::read(outPath("T.xtf")));
    const XTF_ContainerC& job = read->root;
    EXPECT_EQ(job.type, XTF_ContainerC::job);
    ASSERT_EQ(job.containers.count(), 2);
    EXPECT_EQ(utf8(job.containers[1].name.value), "D2");
    ASSERT_NE(job.varSets.findVar(StringC(u"metaData"), StringC(u"TOTAL")), nullptr);
    EXPECT_EQ(utf8(job.varSets.findVar(StringC(u"metaData"), StringC(u"TOTAL"))->value), "2");
}

TEST_F(OutXtfFileTest, OptimisingMovesSharedValuesUpAndATicketWithoutDocumentsStillCompletes)
{
    FileDescriptor& file = addFile("A");
    OUT_XTF_FileC optimised(u"O");
    optimised.optimizeTicket = true;
    BVDocument document;
    document.DocRef = u"D";
    // Both sheets get the same paper type below, which is the condition for moving it up: the
    // attribute must leave the sheets and still occur somewhere above them.
    BVOutSelection& selection = addSelection(document, &file, 1, {{.front = true}, {.front = true}});
    selection[0].PaperType = u"P";
    selection[1].PaperType = u"P";
    optimised.writeDocument(document, switches(""), false);
    optimised.complete();
    const std::string text = ScratchDirectory::read(outPath("O.xtf"));
    EXPECT_EQ(text.find("<sheet paperType"), std::string::npos) << text;
    EXPECT_NE(text.find("paperType=\"P\""), std::string::npos) << text;

    OUT_XTF_FileC empty(u"E");
    // Without any document the ticket still becomes a complete XML file with an empty job element.
    empty.complete();
    EXPECT_EQ(ScratchDirectory::read(outPath("E.xtf")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<job xmlns=\"http://www.brevantis.de/xtf/2.0/\">\n"
              "</job>\n");
}

TEST_F(OutXtfFileTest, AJobNumberedNameThatIsTakenIsDrawnAgain)
{
    directory_.write("out/job_Q16.xtf", "someone else's");
    OUT_XTF_FileC ticket(u"job.in_out");
    // This flag makes the taken name harmless: 16 is skipped and 17 is drawn, and the existing
    // file keeps its content. Without the flag an existing final name ends the run, as the row
    // "the final name exists" shows.
    ticket.useNewFileName = true;
    ticket.complete();
    EXPECT_EQ(outEntries(), (std::vector<std::string>{"job_Q16.xtf", "job_Q17.xtf"}));
    EXPECT_EQ(ScratchDirectory::read(outPath("job_Q16.xtf")), "someone else's");
    EXPECT_EQ(registered(), "job_Q17.xtf application/xtf X\n");
}

TEST_F(OutXtfFileTest, WithVolumeFilesATicketIsRegisteredThroughItsLinkFile)
{
    FileDescriptorList.VolumeFiles = true;
    OUT_XTF_FileC ticket(u"T");
    // With volume files the file type travels inside the link file, as the value of JZ_FileType,
    // while the link file itself is registered as application/vol.
    ticket.fileType = u"CSXTF";
    ticket.complete();
    EXPECT_EQ(outEntries(), (std::vector<std::string>{"T.xtf", "T_xtf.vol"}));
    EXPECT_EQ(xmllintComplaint(outPath("T_xtf.vol")), "");
    // FileLink holds the canonical path of the ticket, so the expected text resolves symbolic
    // links in the scratch directory as well; the ticket must exist for that.
    EXPECT_EQ(ScratchDirectory::read(outPath("T_xtf.vol")),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
              "<vol>\n"
              " <FileLink>" + std::filesystem::canonical(outPath("T.xtf")).string() + "</FileLink>\n"
              " <variables>\n"
              "  <variable name=\"JZ_FileType\">\n"
              "   <value>CSXTF</value>\n"
              "  </variable>\n"
              " </variables>\n"
              "</vol>\n");
    EXPECT_EQ(registered(), "T_xtf.vol application/vol X\n");
}

TEST_F(OutXtfFileTest, ARawTicketCutShortEndsTheRunAndIsNotLeftBehind)
{
    FileDescriptor& file = addFile("A");
    OUT_XTF_FileC ticket(u"T");

    // A file-size limit cuts the ticket short, as a full disk would; the log, already longer than
    // the ticket's first kilobyte, keeps room for its lines.
    rlimit previous_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous_limit), 0);
    // By default SIGXFSZ kills a process that writes past the limit. When the signal is ignored,
    // the write fails with an error instead, as it would on a full disk, and the ticket can notice
    // it.
    const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous_limit;
    // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be
    // restored below without privileges.
    small.rlim_cur = log().size() + 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The documents together must outgrow the limit. writeDocument does not end the run when that
    // happens; the failure is reported at completion, before a final ticket appears.
    for (int i = 0; i < 200; ++i) {
        BVDocument document;
        document.DocRef = StringC(std::to_string(i));
        addSelection(document, &file, 1);
        ticket.writeDocument(document, switches(""), false);
    }
    expectRunEnds([&] { ticket.complete(); }, -32,
                  "the XTF ticket '" + utf8(ticket.rawFileName()) +
                      "' could not be written completely and is not completed");
    // Limit and signal handler belong to the whole process, so they are put back before later
    // tests write their files.
    setrlimit(RLIMIT_FSIZE, &previous_limit);
    std::signal(SIGXFSZ, previous_handler);

    EXPECT_FALSE(std::filesystem::exists(utf8(ticket.rawFileName())));
    EXPECT_TRUE(outEntries().empty());
    EXPECT_EQ(registered(), "");
}

TEST_F(OutXtfFileTest, ARunEndingWithAnExitNumberKeepsTheRawTicketClosed)
{
    FileDescriptor& file = addFile("A");
    // Held by pointer so that the test can choose when the destructor runs, namely after the run
    // has failed.
    auto ticket = std::make_unique<OUT_XTF_FileC>(u"T");
    BVDocument document;
    document.DocRef = u"D";
    addSelection(document, &file, 1);
    ticket->writeDocument(document, switches(""), false);
    const std::string raw = utf8(ticket->rawFileName());
    endRunWithError();
    // Once the run has an exit number, destruction no longer completes the ticket as it does in
    // DestroyingAnOpenTicketCompletesIt. It only ends the raw ticket properly, so the one file
    // left is well-formed XML, and nothing is registered.
    ticket.reset();
    EXPECT_EQ(outEntries().size(), 1u);
    const std::string content = ScratchDirectory::read(raw);
    // "</job>\n" is seven characters long, so this compares exactly the end of the file.
    EXPECT_EQ(content.substr(content.size() - 7), "</job>\n");
    EXPECT_EQ(xmllintComplaint(raw), "");
    EXPECT_EQ(registered(), "");
}

TEST_F(OutXtfFileTest, ARunEndingHereAbandonsItsOpenTicketsAndNameReservations)
{
    FileDescriptor& file = addFile("A");
    // A reservation is a file that holds a name in the output directory. The descriptor remembers
    // its path, and the failed run must both remove the file and clear the path.
    file.ReservedName = outPath("A.reserved");
    ScratchDirectoryWrite(outPath("A.reserved"), "");
    BVDocument document;
    document.DocRef = u"D";
    addSelection(document, &file, 1);
    // The tickets are placed in three ways: this one in the list of the run's tickets, the next in
    // a file descriptor, and the third held only by the test.
    FileDescriptorList.GetXTFFiles().writeDocument(document, switches("J"), false);
    file.XTFFile = makeOpaque(std::make_unique<OUT_XTF_FileC>(u"A.cs"));
    auto completed = std::make_unique<OUT_XTF_FileC>(u"Done");
    completed->complete();
    ASSERT_EQ(outEntries().size(), 4u) << "two raw tickets, a final ticket and the reservation";

    endRunWithError();
    endFailedRunsOutputFiles();
    // No list knows this ticket, so endFailedRunsOutputFiles() cannot reach it and the test
    // abandons it itself. Abandoning removes its final file too, although completion had
    // succeeded.
    completed->abandon();
    EXPECT_EQ(outEntries(), std::vector<std::string>{}) << "a ticket completed before send-out is taken back";
    EXPECT_TRUE(file.ReservedName.empty());
    EXPECT_EQ(FileDescriptorList.XTFFiles->count(), 0);
}

// The reader of a raw ticket damaged on disk ends the run from inside completion. The run ends
// through exit(), which destroys nothing on the stack: what the run's end leaves is what stays.
std::vector<std::string> entriesLeftAtRunEnd;
// Kept at namespace scope because the exit function below captures nothing and has to find the
// directory here.
std::string outPathAtRunEnd;

// Completes the ticket, which must end the run; the run's end as the program has it, then the catch
// of the test instead of exit(). The code the run ended with (0 when it did not end), and in
// entriesLeftAtRunEnd what `out` holds then.
int completeUntilTheRunEnds(OUT_XTF_FileC& ticket, const std::string& out)
{
    outPathAtRunEnd = out;
    // A marker that no expected list contains. If completion returns normally, the comparison with
    // an empty list fails instead of passing by accident.
    entriesLeftAtRunEnd = {"the run did not end"};
    // The order inside is essential: first the clean-up of the run's end, then the look at the
    // directory, then the throw. Unwinding runs destructors that exit() would not run, and files
    // removed by them must not be credited to the run's end.
    const auto previous = EventLogC::setProcessExitFunction([](int code) {
        endFailedRunsOutputFiles();
        entriesLeftAtRunEnd = ScratchDirectory::entriesOf(outPathAtRunEnd);
        throw RunEnded{code};
    });
    int code = 0;
    try {
        ticket.complete();
    } catch (const RunEnded& ended) {
        code = ended.code;
    }
    // The setter returned the function installed before; putting it back restores how the rest of
    // the test sees the end of a run.
    EventLogC::setProcessExitFunction(previous);
    return code;
}

TEST_F(OutXtfFileTest, ACompletionEndedByADamagedRawTicketLeavesNoTicketFiles)
{
    OUT_XTF_FileC ticket(u"T");
    const std::string raw = utf8(ticket.rawFileName());
    // The ticket keeps writing to the file it opened; completion reads what now bears its name.
    std::filesystem::remove(raw);
    // The text is not well formed, since doc is still open where job ends. Completion opens the
    // raw ticket by name and so reads this file, and the reader ends the run with -9103.
    ScratchDirectoryWrite(raw, "<?xml version=\"1.0\"?>\n<job>\n <doc name=\"D\">\n</job>\n");
    EXPECT_EQ(completeUntilTheRunEnds(ticket, outPath()), -9103) << "the damaged raw ticket ends the run";
    EXPECT_EQ(entriesLeftAtRunEnd, std::vector<std::string>{}) << "raw ticket, heads and bodies are removed";
    EXPECT_EQ(registered(), "");
}

// A ticket that cannot be completed ends the run; the run's end (FileDescriptorList's
// take-back and release) then leaves none of its files, and a file that was there before stays.
TEST_F(OutXtfFileTest, AFailedCompletionEndsTheRunAndLeavesNoTicketFiles)
{
    struct Row
    {
        const char* why;
        // Prepares the failure once the ticket, and with it the raw ticket, already exists. A
        // plain function pointer suffices because the rows' lambdas capture nothing.
        void (*before)(const std::string& out, OUT_XTF_FileC& ticket);
        int code;
        const char* message; // the start of the final message
        std::vector<std::string> left;
    } const rows[] = {
        {"the final name exists",
         [](const std::string& out, OUT_XTF_FileC&) { ScratchDirectoryWrite(out + "T.xtf", "kept"); },
         -32,
         "the XTF ticket '",
         {"T.xtf"}},
        {"the raw ticket is gone",
         [](const std::string&, OUT_XTF_FileC& ticket) {
             std::filesystem::remove(utf8(ticket.rawFileName()));
         },
         -32,
         "the XTF ticket '",
         {}},
        {"the link file cannot be written",
         [](const std::string& out, OUT_XTF_FileC&) {
             FileDescriptorList.VolumeFiles = true;
             // A directory under the link file's name makes it impossible to write that file. It
             // was there before the completion, so the run's end must leave it, while the final
             // ticket T.xtf has to go.
             std::filesystem::create_directory(out + "T_xtf.vol");
         },
         -8001,
         "the XTF link file '",
         {"T_xtf.vol"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        SysLog.statistic.reset();
        // The last row switches volume files on, so each row starts by switching them off.
        FileDescriptorList.VolumeFiles = false;
        // Clears what the row before left on purpose, such as the kept T.xtf. This has to happen
        // before the ticket is constructed, because its raw ticket is created in this directory.
        std::filesystem::remove_all(outPath());
        std::filesystem::create_directory(outPath());
        OUT_XTF_FileC ticket(u"T");
        row.before(outPath(), ticket);
        EXPECT_EQ(completeUntilTheRunEnds(ticket, outPath()), row.code);
        EXPECT_TRUE(catcher_.finalMessage().starts_with(row.message)) << catcher_.finalMessage();
        EXPECT_EQ(registered(), "");
        // Compares the listing recorded at the moment the run ended, not the directory as it is
        // now, after the exception has unwound completion.
        EXPECT_EQ(entriesLeftAtRunEnd, row.left);
        SysLog.reset();
        SysLog.setResponseFileTypeJetForm();
    }
}

TEST_F(OutXtfFileTest, DestroyingAnOpenTicketCompletesIt)
{
    auto ticket = std::make_unique<OUT_XTF_FileC>(u"T");
    EXPECT_TRUE(ticket->isOpen());
    // Here no exit number is set, so the destructor does the same as complete(): the final ticket
    // is written and registered and the raw one disappears.
    ticket.reset();
    EXPECT_EQ(outEntries(), std::vector<std::string>{"T.xtf"});
    EXPECT_EQ(registered(), "T.xtf application/xtf X\n");
}

} // namespace
