// The page-stream input in process: page commands, control variables, sides and sheets of a
// document's pages, the open-file list, page ranges and the assembly of a document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTesting.h"
#include "app/PageStreamPdf.h"
#include "app/xStream_Document.h"
#include "app/xStream_File.h"
#include "app/xStream_Page.h"
#include "config/IPDFC.h"
#include "config/OutputInterfaceC.h"
#include "core/SystemServices.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "outdoc/DocPreprintedPageListType.h"

namespace {

StringC S(const std::string& text)
{
    return StringC::fromUtf8String(text);
}

// Gives a marker text for a missing variable, so that a check can tell it from one that is present
// but empty.
std::string value(const JFStatementList& list, const std::string& name)
{
    const JFStatement* found = list.FindData(S(name), 0);
    return found == nullptr ? std::string("<none>") : narrow(found->value);
}

// --- page commands ------------------------------------------------------------------------------

TEST(PageCommands, OneCommandPerPrefix)
{
    // The rows rely on the default prefix, postfix and separator, and these settings are global,
    // so leftovers of another test must go first.
    GlIPDF.reset();
    struct Case
    {
        const char* text;
        bool found;
        const char* name;
        const char* value;
        // The position expected after the call. It moves past refused commands too, so a search
        // can go on behind them: the row with two separators is 10 characters long and ends at 10.
        int next;
        const char* why;
    } cases[] = {
        {">>>Customer:4711<<< rest", true, "CUSTOMER", "4711", 19, "the default syntax"},
        {">>> a : b : c<<<", true, "A", "b", 16, "blanks dropped, further pieces ignored"},
        {">>>NAME:VALUEx", true, "NAME", "VALUE", 14, "without POSTFIX the last character is dropped"},
        {">>>A::B<<<", false, "", "", 10, "two separators leave an empty value"},
        {">>>:B<<<", false, "", "", 8, "no name"},
        {">>>AB<<<", false, "", "", 8, "no separator"},
        {">>>", false, "", "", 3, "nothing after the prefix"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        // The position goes in as the start of the search and comes out as its end.
        int position = 0;
        StringC name, text;
        EXPECT_EQ(getCommandFromLine(S(row.text), position, name, text), row.found);
        EXPECT_EQ(position, row.next);
        // Name and value are compared only for accepted commands; what they hold after a refusal
        // is not laid down here.
        if (row.found) {
            EXPECT_EQ(narrow(name), row.name);
            EXPECT_EQ(narrow(text), row.value);
        }
    }
}

TEST(PageCommands, SettingsOfTheIniFile)
{
    GlIPDF.reset();
    // Prefix and postfix are texts of any length, while the separator is a single character.
    GlIPDF.pageVariables.prefix = S("[[");
    GlIPDF.pageVariables.postfix = S("]]");
    GlIPDF.pageVariables.separator = u'=';
    // The search starts at index 4, exactly where the prefix stands, so a command at the start
    // position itself must be found.
    int position = 4;
    StringC name, text;
    EXPECT_TRUE(getCommandFromLine(S("xyz [[id=7]]"), position, name, text));
    EXPECT_EQ(narrow(name), "ID");
    EXPECT_EQ(narrow(text), "7");
    // Puts the global settings back, since later tests count on the default syntax.
    GlIPDF.reset();
}

// --- control variables ----------------------------------------------------------------------------

xStream_Page pageWith(const std::vector<std::pair<std::string, std::string>>& vars, float w = 595, float h = 842)
{
    // The variables are only stored here. Fields such as Side or Duplex change when a test calls
    // setFromVars.
    xStream_Page page(S("in.pdf"), 1);
    page.W = w;
    page.H = h;
    // Pairs are added in the given order and names may repeat, which the tests use to check
    // whether a later value replaces an earlier one.
    for (const auto& [n, v] : vars)
        page.Variables.AddVarAsGLOBAL(S(n), S(v));
    return page;
}

TEST(PageControlVariables, EachNameSetsItsField)
{
    // Receives the variables that are not control variables, which belong to the document and not
    // to the page.
    JFStatementList doc;
    xStream_Page page = pageWith({{"DOCSTART", " 42 "},
                                  {"FRONTPAGE", "0"},
                                  {"PAPERTYPE", "blue"},
                                  {"INTRAY", "T1"},
                                  {"TRAYOUT", "O2"},
                                  {"CHANNEL", "2"},
                                  {"CHANNEL", ""},
                                  {"INSERTION_B", "flyer"},
                                  {"INSERTIONA", "card"},
                                  {"ENVELOPE1", "C4"},
                                  {"ENVELOPE_X", "C5"},
                                  {"PAGENAME", "cover"},
                                  {"CUSTOMER", "Smith"}},
                                 842, 595);
    // Reads the stored variables in one pass: control names set fields of the page, other names
    // are passed to doc.
    page.setFromVars(doc);
    EXPECT_TRUE(page.DocStart);
    // The blanks around the value of DOCSTART are trimmed before it becomes the document's id.
    EXPECT_EQ(narrow(page.DocID), "42");
    // FRONTPAGE 0 means a back side, which is side 2; a front is side 1.
    EXPECT_EQ(page.Side, 2);
    EXPECT_EQ(narrow(page.PaperType), "blue");
    EXPECT_EQ(narrow(page.Intray), "T1");
    EXPECT_EQ(narrow(page.Outtray), "O2");
    EXPECT_EQ(page.Channel, 2) << "an empty CHANNEL keeps the channel";
    // Names that begin with INSERTION are collected whatever follows, in the order given. The
    // count is asserted because the next lines index the list.
    ASSERT_EQ(page.Insertions.size(), 2u);
    EXPECT_EQ(narrow(page.Insertions[0]), "flyer");
    EXPECT_EQ(narrow(page.Insertions[1]), "card");
    // An envelope, unlike insertions, is a single value, so the later ENVELOPE_X replaces
    // ENVELOPE1.
    EXPECT_EQ(narrow(page.Envelope), "C5");
    EXPECT_EQ(value(doc, "CUSTOMER"), "Smith");
    EXPECT_EQ(value(doc, "PAGENAME"), "<none>");
    EXPECT_EQ(value(doc, "PAPERTYPE"), "<none>");
    EXPECT_EQ(value(page.Variables, "PAPERTYPE"), "blue") << "control variables stay on the page";
    EXPECT_EQ(value(page.Variables, "PAGE_ORIENTATION"), "LANDSCAPE");
    // The width is in millimetres: 842 points * 25.4 / 72 is about 297.04. Only the first five
    // characters are compared, so the further decimals do not matter.
    EXPECT_EQ(value(page.Variables, "PAGE_WIDTH").substr(0, 5), "297.0");
}

TEST(PageControlVariables, ValuesThatNeedReading)
{
    // Duplex is -1 for off, 0 for not given, 1 for long edge and 2 for short edge; Channel is -1
    // for none, otherwise 0 to 2. The page size belongs to the row because ON is resolved by
    // orientation.
    struct Case
    {
        const char* name;
        const char* value;
        float w, h;
        int duplex, channel;
        bool trash;
        const char* why;
    } cases[] = {
        {"DUPLEX", "3", 595, 842, -1, -1, false, "a number out of range is off"},
        {"DUPLEX", "2", 595, 842, 2, -1, false, "a number in range"},
        {"DUPLEX", "on", 842, 595, 2, -1, false, "ON on a landscape page is short edge"},
        {"DUPLEX", "ON", 595, 842, 1, -1, false, "ON on a portrait page is long edge"},
        {"DUPLEX", "long", 595, 842, 1, -1, false, "LONG"},
        {"DUPLEX", "maybe", 595, 842, 0, -1, false, "unknown text is not given"},
        {"CHANNEL", "5", 595, 842, 0, -1, false, "a channel above 2 is none"},
        {"CHANNEL", "0", 595, 842, 0, 0, false, "channel 0"},
        {"TRASH", "", 595, 842, 0, -1, true, "an empty TRASH drops the page"},
        {"TRASH", "0", 595, 842, 0, -1, false, "TRASH 0 keeps it"},
        {"TRASH", "no", 595, 842, 0, -1, true, "any other value drops it"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.why);
        // Each row gets a new page and list, so a field left unset shows its default and not the
        // value of the row before.
        JFStatementList doc;
        xStream_Page page = pageWith({{row.name, row.value}}, row.w, row.h);
        page.setFromVars(doc);
        EXPECT_EQ(page.Duplex, row.duplex);
        EXPECT_EQ(page.Channel, row.channel);
        EXPECT_EQ(page.Trash, row.trash);
    }
}

// --- sides and sheets -----------------------------------------------------------------------------------

struct SidesCase
{
    // One entry per page; an empty entry is a page without variables, whose side and duplex follow
    // from its neighbours.
    std::vector<std::vector<std::pair<std::string, std::string>>> pages;
    std::vector<int> sides;
    std::vector<int> duplex;
    int sheets;
    const char* why;
};

TEST(PageListCorrection, SidesSheetsAndDuplex)
{
    // Backs are expected with duplex 0, because the value stands on the front of the sheet. In the
    // second row nobody asks for duplex, yet the backs make pages 1 and 3 long edge. In the
    // fourth, pages 1 and 2 share a sheet and pages 3 and 4 take one each, which gives 3 sheets.
    const std::vector<SidesCase> cases = {
        {{{{"DUPLEX", "LONG"}}, {}, {}, {}}, {1, 2, 1, 2}, {1, 0, 1, 0}, 2, "DUPLEX carries over"},
        {{{}, {{"FRONTPAGE", "0"}}, {}, {{"FRONTPAGE", "0"}}}, {1, 2, 1, 2}, {1, 0, 1, 0}, 2,
         "FRONTPAGE 0 makes backs"},
        {{{}, {}, {}, {}}, {1, 1, 1, 1}, {0, 0, 0, 0}, 4, "every page a sheet"},
        {{{{"DUPLEX", "LONG"}}, {}, {{"DUPLEX", "OFF"}}, {}}, {1, 2, 1, 1}, {1, 0, -1, 0}, 3,
         "DUPLEX OFF ends the carrying"},
        {{{{"DUPLEX", "SHORT"}}, {{"FRONTPAGE", "1"}}}, {1, 1}, {-1, 0}, 2, "a given front makes the page before simplex"},
    };
    for (const SidesCase& row : cases) {
        SCOPED_TRACE(row.why);
        xStream_PageList list;
        JFStatementList doc;
        for (const auto& vars : row.pages) {
            auto page = std::make_unique<xStream_Page>(pageWith(vars));
            // The variables must be turned into fields before the list is corrected, since the
            // correction works on Side and Duplex.
            page->setFromVars(doc);
            list.add(std::move(page));
        }
        // Runs once over the complete list, because a page can depend on the one after it: in the
        // last row the front on page 2 turns page 1 from short edge to simplex. The argument true
        // also marks the last page as the document's end.
        list.correctDefinitions(true);
        std::vector<int> sides, duplex;
        for (int i = 0; i < list.count(); ++i) {
            sides.push_back(list[i].Side);
            duplex.push_back(list[i].Duplex);
        }
        EXPECT_EQ(sides, row.sides);
        EXPECT_EQ(duplex, row.duplex);
        EXPECT_EQ(list.SheetCount, row.sheets);
        EXPECT_EQ(list.PageCount, list.count());
        // No page carries DOCSTART, so the start mark comes from the correction as well.
        EXPECT_TRUE(list[0].DocStart);
        EXPECT_TRUE(list[list.count() - 1].DocStop);
    }
}

TEST(PageListCorrection, BackSidesFollowTheirFront)
{
    xStream_PageList list;
    JFStatementList doc;
    // The second page becomes a back through the first page's DUPLEX, although it brings settings
    // of its own.
    for (auto vars : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"DUPLEX", "LONG"}, {"CHANNEL", "1"}},
             {{"CHANNEL", "2"}, {"PAPERTYPE", "red"}, {"INTRAY", "3"}, {"FINISHING", "staple"}}}) {
        auto page = std::make_unique<xStream_Page>(pageWith(vars));
        page->setFromVars(doc);
        list.add(std::move(page));
    }
    list.correctDefinitions(false);
    EXPECT_EQ(list[1].Side, 2);
    // Both sides are on one sheet of paper, so the front's channel replaces the back's own, and
    // the back's paper, tray and finishing are emptied.
    EXPECT_EQ(list[1].Channel, 1);
    EXPECT_EQ(narrow(list[1].PaperType), "");
    EXPECT_EQ(narrow(list[1].Intray), "");
    EXPECT_EQ(narrow(list[1].Finishing), "");
    EXPECT_FALSE(list[1].DocStop) << "without marking the last page does not end the document";
}

TEST(PageSelectionVariables, DuplexGoesToTheFirstPageOnly)
{
    JFStatementList selection;
    selection.AddVarAsFIELD(S("DUPLEX"), S("LONG"));
    selection.AddVarAsFIELD(S("CUSTOMER"), S("7"));
    xStream_Page first = pageWith({{"DUPLEX", "OFF"}, {"FRONTPAGE", "1"}});
    xStream_Page second = pageWith({{"DUPLEX", "OFF"}});
    // The flag tells whether the page is the first of its selection. A selection with DUPLEX
    // removes the page's own DUPLEX and FRONTPAGE, which could contradict it, and puts its value
    // on the first page.
    first.setOwnControlVars(selection, true);
    second.setOwnControlVars(selection, false);
    EXPECT_EQ(value(first.Variables, "DUPLEX"), "LONG");
    EXPECT_EQ(value(first.Variables, "FRONTPAGE"), "<none>");
    // The second page loses its OFF and gets nothing instead. Left there, OFF would end the
    // carrying over of LONG from the first page.
    EXPECT_EQ(value(second.Variables, "DUPLEX"), "<none>");
    EXPECT_EQ(value(second.Variables, "CUSTOMER"), "7");

    // Without DUPLEX in the selection the page keeps its own, and the other variables are still
    // added.
    JFStatementList plain;
    plain.AddVarAsFIELD(S("CUSTOMER"), S("8"));
    xStream_Page third = pageWith({{"DUPLEX", "OFF"}});
    third.setOwnControlVars(plain, false);
    EXPECT_EQ(value(third.Variables, "DUPLEX"), "OFF");
    EXPECT_EQ(value(third.Variables, "CUSTOMER"), "8");
}

// --- input files ------------------------------------------------------------------------------------------

class PageStreamFiles : public AppFixture
{
  protected:
    // The list of open files is global, so files left open by another test would upset the counts
    // and positions checked here.
    PageStreamFiles() { CloseAllBrevantisFiles(); }
    ~PageStreamFiles() override
    {
        // The derived destructor runs before the base class is destroyed, so the files are closed
        // while the fixture's directory object still exists.
        CloseAllBrevantisFiles();
        // One of the tests allows page commands in the global settings and relies on this to turn
        // them off again.
        GlIPDF.reset();
    }

    std::string pdf(const std::string& name, const std::vector<pagestream::TestPage>& pages)
    {
        const std::string path = directory.path(name);
        pagestream::writePdf(path, pages);
        return path;
    }
};

TEST_F(PageStreamFiles, NamesAreCompletedWithTheWorkingDirectory)
{
    pdf("a.pdf", {{}, {}});
    xStream_File& first = xStream_FileList.open(S("a.pdf"));
    EXPECT_EQ(narrow(first.getDocFileName()), narrow(GetCurrentWorkingPath()) + "a.pdf");
    EXPECT_EQ(first.PageCount, 2);
    EXPECT_EQ(first.Kind, xStream_File::kPDF);
    // Comparing addresses shows that the full name finds the file already open instead of opening
    // it a second time.
    EXPECT_EQ(&xStream_FileList.open(GetCurrentWorkingPath() + S("a.pdf")), &first);
    EXPECT_EQ(xStream_FileList.count(), 1);
}

TEST_F(PageStreamFiles, TheCapClosesTheOldestFileNotInUse)
{
    pdf("0.pdf", {{}});
    for (int i = 1; i <= 52; ++i)
        std::filesystem::copy_file(directory.path("0.pdf"), directory.path(std::to_string(i) + ".pdf"));
    xStream_File& pinned = xStream_FileList.open(S("0.pdf"));
    // Marks the file as in use for as long as the pin is in scope, here until the end of the test.
    const xStream_FilePin pin(pinned);
    // With the pinned file this makes 52 opened files, one more than may stay open, so exactly one
    // has to be closed.
    for (int i = 1; i <= 51; ++i)
        xStream_FileList.open(S(std::to_string(i) + ".pdf"));
    EXPECT_EQ(xStream_FileList.count(), 51);
    EXPECT_EQ(&xStream_FileList[0], &pinned) << "a file in use stays open";
    EXPECT_TRUE(narrow(xStream_FileList[1].getDocFileName()).ends_with("/2.pdf")) << "1.pdf was closed";
    // The reference is still good after the list has changed, because the pinned entry was not
    // closed.
    EXPECT_EQ(pinned.PageCount, 1);
}

TEST_F(PageStreamFiles, OpeningFailures)
{
    write("hello", "hello\n");
    const std::string cwd = narrow(GetCurrentWorkingPath());
    // The message names the file with the completed path, not as it was passed in.
    catcher.expectRunEnds([] { xStream_FileList.open(S("missing.pdf")); }, -5,
                          "error opening input file '" + cwd + "missing.pdf': file don't exists");
}

TEST_F(PageStreamFiles, PageRangesOutsideTheFile)
{
    pdf("two.pdf", {{}, {}});
    // A start behind the last page is no error as long as no end is given: the end is completed to
    // 2, the range 3 to 2 is empty and no document is made.
    PageSelectionC beyond;
    beyond.fileName = S("two.pdf");
    beyond.fromPage = 3;
    ProcessBrevantisFileAsSelection(beyond);
    EXPECT_EQ(beyond.toPage, 2) << "nothing processed, the last page completed";
    EXPECT_EQ(DocumentRun.DocNumber, 0);

    // Pages count from 1, so an explicit 0 is refused and not taken as the first page.
    PageSelectionC zero;
    zero.fileName = S("two.pdf");
    zero.fromPage = 0;
    catcher.expectRunEnds([&] { ProcessBrevantisFileAsSelection(zero); }, -27101,
                          "page number '0' in 'two.pdf' doesn't exist");
    // An end given beyond the file is refused, unlike a start beyond it.
    PageSelectionC past;
    past.fileName = S("two.pdf");
    past.toPage = 3;
    catcher.expectRunEnds([&] { ProcessBrevantisFileAsSelection(past); }, -27101,
                          "page number '3' in 'two.pdf' doesn't exist");
}

TEST_F(PageStreamFiles, WindowTextOfAnInputPage)
{
    pagestream::TestPage page;
    page.lines = {"Invoice 4711"};
    pdf("w.pdf", {page});
    StringC text;
    getWindowFromPDFReder(S("w.pdf"), 1, 0, 0, 210, 60, text, true);
    EXPECT_EQ(narrow(text), "Invoice 4711");
    // The name suffix marks an input without readable text. The variable still holds the invoice
    // line from the call before, so the empty result also shows that it is overwritten.
    getWindowFromPDFReder(S("w.pdf (TIFF)"), 1, 0, 0, 210, 60, text, true);
    EXPECT_EQ(narrow(text), "");
    // The cast selects the overload that takes a reader; a null reader gives empty text.
    getWindowFromPDFReder(static_cast<PDFReaderC*>(nullptr), 1, 0, 0, 210, 60, text, true);
    EXPECT_EQ(narrow(text), "");
}

TEST_F(PageStreamFiles, PageCommandsInTheText)
{
    pagestream::TestPage page;
    // The first line holds two commands, so the search must go on behind the first. The second
    // line has a prefix and postfix but no separator and must add nothing.
    page.lines = {">>>Customer:4711<<< and >>>Kind:LETTER<<<", "no >>>command<<< here"};
    pdf("c.pdf", {page});
    xStream_File& file = xStream_FileList.open(S("c.pdf"));
    // The page has to be opened first, because setVarsFromText gets only the file and no page
    // number.
    ASSERT_TRUE(file.openDocPage(1));
    xStream_Page off;
    off.setVarsFromText(file);
    EXPECT_EQ(off.Variables.Size(), 0) << "commands are read only when the ini file allows them";
    GlIPDF.pageVariables.allow = true;
    xStream_Page on;
    on.setVarsFromText(file);
    EXPECT_EQ(value(on.Variables, "CUSTOMER"), "4711");
    EXPECT_EQ(value(on.Variables, "KIND"), "LETTER");
    EXPECT_EQ(on.Variables.Size(), 2);
}

// --- document assembly ----------------------------------------------------------------------------

TEST_F(PageStreamFiles, APageWithoutSizeEndsTheRun)
{
    xStream_Page page(S("in.tif (TIFF)"), 1);
    // Only the height is set, so a single missing dimension is enough to refuse the page.
    page.H = 100;
    DocPreprintedPage preprinted;
    catcher.expectRunEnds([&] { BuildDocPreprintedPage(page, preprinted); }, -27102,
                          "try to open a page with no dimension");
}

TEST_F(PageStreamFiles, PreprintedPagesTakeThePagesSettings)
{
    xStream_Page page = pageWith({{"FRONTPAGE", "0"}, {"PAPERTYPE", "blue"}, {"MATERIAL", "M:A"}, {"DUPLEX", "2"}});
    JFStatementList doc;
    // BuildDocPreprintedPage copies the page's fields, so these must be set from the variables
    // before it is called.
    page.setFromVars(doc);
    DocPreprintedPage preprinted;
    BuildDocPreprintedPage(page, preprinted);
    EXPECT_FALSE(preprinted.isFrontPage);
    EXPECT_EQ(narrow(preprinted.PaperType), "blue");
    EXPECT_EQ(narrow(preprinted.MaterialText), "M:A");
    EXPECT_EQ(preprinted.Duplex, 2);
    EXPECT_EQ(preprinted.W, 595.0f);
    // The variables go along too, control variables included.
    EXPECT_EQ(value(preprinted.Variables, "PAPERTYPE"), "blue");
}

TEST_F(PageStreamFiles, EnvelopeAndInsertionsOfTheFirstPage)
{
    xStream_Page page = pageWith({{"ENVELOPE", "C5"},
                                  {"INSERTION1", "M:FLYER T:2 F:A5 N:3"},
                                  {"INSERTION2", ""},
                                  {"INSERTION3", "FLYER"}});
    JFStatementList doc;
    page.setFromVars(doc);
    MaterialTypsC materials;
    TakeFirstPageMaterials(page, materials);
    EXPECT_EQ(materials.envelope, *GlMaterialsFormats.envelopes.Find(S("C5"))) << "a plain name is a configured envelope";
    EXPECT_EQ(materials.envelope.SheetsLayers, 66);
    ASSERT_EQ(materials.insertions.count(), 2) << "an empty insertion text adds nothing";
    MaterialC const& flyer = materials.insertions[0];
    // The format A5 supplies the measures that the text leaves out, and the number of pieces is
    // kept as written.
    EXPECT_EQ(narrow(flyer.toString()), "M:FLYER T:2 N:3 F:A5 D:148.0mmx210.0mmx0.1mm W:2.49gram O:isFoldable");
    EXPECT_NE(GlMaterialsFormats.insertions.Find(S("FLYER")), nullptr) << "a new id is registered";
    // The plain name finds the entry that the first insertion has just registered, so the order of
    // the variables matters. The three pieces belonged to that one use and are not stored.
    EXPECT_EQ(narrow(materials.insertions[1].toString()), "M:FLYER T:2 F:A5 D:148.0mmx210.0mmx0.1mm W:2.49gram O:isFoldable")
        << "the registered insertion, one piece";

    // A described envelope is completed, counts one piece and is never folded.
    xStream_Page described = pageWith({{"ENVELOPE", "M:WINDOW N:4 D:220x110 O:isFoldable L:2 W:5g"}});
    described.setFromVars(doc);
    MaterialTypsC other;
    TakeFirstPageMaterials(described, other);
    // The measures 220 by 110 are recognised as the format DINLANG, the four pieces are dropped,
    // and the request to be foldable is overruled.
    EXPECT_EQ(narrow(other.envelope.toString()), "M:WINDOW F:DINLANG D:220.0mmx110.0mmx0.1mm W:5.0gram O:doNotFold S:27");
    EXPECT_EQ(other.insertions.count(), 0);

    // Without envelope text the letter's envelope stays uncounted.
    MaterialTypsC none;
    TakeFirstPageMaterials(pageWith({}), none);
    EXPECT_EQ(none.envelope.No, 0);
    EXPECT_TRUE(none.envelope.MaterialID.is_null());
}

TEST_F(PageStreamFiles, UnknownMaterialIdsEndTheRun)
{
    struct Case
    {
        const char* variable;
        const char* text;
    } const cases[] = {{"ENVELOPE", "WINDOW9"}, {"INSERTION", "A4"} /* a sheet is no insertion */};
    // A plain text is only looked up, never registered; it takes a description beginning with M:
    // to add a new material.
    for (const Case& c : cases) {
        xStream_Page page = pageWith({{c.variable, c.text}});
        JFStatementList doc;
        page.setFromVars(doc);
        MaterialTypsC materials;
        catcher.expectRunEnds([&] { TakeFirstPageMaterials(page, materials); }, -22004,
                              std::string("material whith MaterialID '") + c.text + "' couldn't be found");
    }
}

// An unrecognised document is dumped with its variables and positions before the run ends, which
// shows what the assembly gave the document.
TEST_F(PageStreamFiles, TheAssembledDocument)
{
    // The dump is written to this path, which is where the test reads it back.
    GlOutputInterface.sourceCopyPath = GetCurrentWorkingPath();
    xStream_Document document;
    JFStatementList globals, docVars;
    globals.AddVarAsFIELD(S("TITLE"), S("Bills"));
    docVars.AddVarAsFIELD(S("CUSTOMER"), S("Smith"));
    // The second page becomes the back of the first through DUPLEX, and the third starts a new
    // sheet, so three pages make two sheets.
    for (auto vars : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"CHANNEL", "2"}, {"PAPERTYPE", "blue"}, {"DUPLEX", "LONG"}, {"ENVELOPE", "DINLANG"}, {"INSERTION", "M:CARD"}},
             {},
             {{"FRONTPAGE", "1"}}}) {
        auto page = std::make_unique<xStream_Page>(pageWith(vars));
        page->FileName = S("in.tif (TIFF)");
        // The count is taken before the page is added, so the pages are numbered 3, 4 and 5 and
        // differ from their places in the document.
        page->PageNo = document.Pages.count() + 3;
        JFStatementList passed;
        page->setFromVars(passed);
        document.Pages.add(std::move(page));
    }
    catcher.expectRunEnds([&] { document.process(globals, docVars); }, -24,
                          "document recognition for document '1' failed in docrec");
    // The document takes over its variables and leaves the list empty, so they cannot reach a
    // following document.
    EXPECT_EQ(docVars.Size(), 0);
    // The kind in brackets is not part of the file name given to the document.
    EXPECT_EQ(value(document.Variables, "INPUT_FILE"), "in.tif");
    EXPECT_EQ(value(document.Variables, "INPUT_FROMPAGE"), "3");
    EXPECT_EQ(value(document.Variables, "INPUT_TOPAGE"), "5");
    EXPECT_EQ(value(document.Variables, "INPUT_DOC_PAGENO"), "3");
    EXPECT_EQ(value(document.Variables, "INPUT_DOC_SHEETNO"), "2");
    EXPECT_EQ(value(document.Variables, "CUSTOMER"), "Smith");
    EXPECT_EQ(value(document.Variables, "TITLE"), "Bills");
    const std::string dump = ScratchDirectory::read(directory.path("document_dump.ext"));
    EXPECT_NE(dump.find("CHANNEL2_BLUE"), std::string::npos) << dump;
    EXPECT_NE(dump.find("<CHANNEL2>"), std::string::npos) << "the back side takes its front's channel: " << dump;
    EXPECT_NE(dump.find("<NOCHANNEL>"), std::string::npos) << "a front side without CHANNEL";
    EXPECT_NE(dump.find("PREPRINTEDPOS"), std::string::npos);
    EXPECT_EQ(DocRefRecConter, 1);
    // This counter is global and would otherwise carry the failed document into later tests.
    DocRefRecConter = 0;
    EXPECT_NE(GlMaterialsFormats.insertions.Find(S("CARD")), nullptr) << "the first page's insertion was taken";
}

} // namespace
