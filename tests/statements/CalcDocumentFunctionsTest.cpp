// The Calc functions on the document's data: fields and position entries tested, searched, copied
// and moved; groups; pages and sheets of the composed output; CALCBLOCK objects; manual sets; OMR
// mark texts; the XML dump.
#include "statements/CalcDocumentFunctions.h"
#include "CalcDocumentTesting.h"
#include "app/RunServiceRegistry.h"
#include "config/FLDCalcBlockC.h"
#include "statements/FileOccurrenceListC.h"
#include "statements/ScopeDocument.h"

using calc_test::CalcDocumentFixture;
using calc_test::RunEnd;
using calc_test::units;

namespace {

// Evaluates Calc expressions against a document that each test fills by hand, then checks the
// returned text, the changed fields, the log or the way the run ended. The base fixture supplies
// the document, its scopes and a scratch directory as working directory; this class adds helpers
// for CALCBLOCK objects and composed pages. CALC blocks and the answers about existing files are
// kept outside the document, so they are cleared before and after each test. Cases without a
// document compile and process their expression themselves, because eval uses the fixture's
// scopes.
class CalcDocumentFunctionsTest : public CalcDocumentFixture
{
  protected:
    CalcDocumentFunctionsTest()
    {
        // CALCBLOCK reaches the blocks through the run's services.
        registerRunServices();
        // Both stores are global, so blocks or file answers left by another test would otherwise
        // change this one's results.
        GlCalcBlockSet.reset();
        resetCheckedFiles();
    }
    ~CalcDocumentFunctionsTest() override
    {
        GlCalcBlockSet.reset();
        resetCheckedFiles();
    }

    void addBlock(char16_t const* name, std::initializer_list<char16_t const*> lines)
    {
        // The global set takes ownership of the block. Its lines are compiled here with an empty
        // location, so a syntax error would show up in this call and not when the block runs.
        auto block = std::make_unique<FLDCalcBlockC>();
        block->name = StringC(name);
        for (char16_t const* line : lines)
            block->statements.Read(StringC(line), StringC());
        GlCalcBlockSet.AddAsPointer(std::move(block));
    }

    // A part of the document with pages of the given duplex values; 'B' in backs marks a page with
    // a back page, 'F' one that must begin a new sheet.
    DocumentPart& addPart(std::initializer_list<int> duplex, std::string const& marks = "")
    {
        // The part belongs to the document; the returned reference lets a test set its printer or
        // alias name afterwards.
        DocumentPart& part = doc.parts.AddNew();
        int i = 0;
        for (int value : duplex) {
            DocPage& page = part.Pages.AddNew();
            page.Duplex = value;
            // Marks may be shorter than the page list, and pages past its end are unmarked: " F"
            // flags just the second page.
            char mark = i < static_cast<int>(marks.size()) ? marks[i] : ' ';
            if (mark == 'B')
                page.BackPage = u"BACK";
            if (mark == 'F')
                page.StartWithNewPage = 1;
            ++i;
        }
        return part;
    }
};

// --- fields, positions and groups ----------------------------------------------------------------------

TEST_F(CalcDocumentFunctionsTest, EntriesAreTestedAndDeletedByTrimmedPaths)
{
    set(u"A", u"1");
    set(u"ITEM[0].NO", u"1");
    // Blanks around the path are ignored, while an empty or missing path counts as no entry and
    // gives 0.
    EXPECT_EQ(eval(u"FIELDENTRYEXISTS(' A ')"), u"1");
    EXPECT_EQ(eval(u"FIELDENTRYEXISTS('B')"), u"0");
    EXPECT_EQ(eval(u"FIELDENTRYEXISTS('')"), u"0");
    EXPECT_EQ(eval(u"FIELDENTRYEXISTS()"), u"0");
    EXPECT_EQ(eval(u"POSITIONENTRYEXISTS('ITEM[0]')"), u"1");
    EXPECT_EQ(eval(u"POSITIONENTRYDELETE('ITEM[0]')"), u"1");
    EXPECT_EQ(eval(u"POSITIONENTRYEXISTS('ITEM[0]')"), u"0");
    // Deleting reports whether there was something to delete, so the second call on the same entry
    // gives 0.
    EXPECT_EQ(eval(u"POSITIONENTRYDELETE('ITEM[0]')"), u"0");
}

TEST_F(CalcDocumentFunctionsTest, PositionExistsSearchesEntriesAtAnyDepthOfTheGlobalScope)
{
    set(u"ORDER[0].ITEM[1].NO", u"7");
    // The entry lies below ORDER[0] and is found without naming that parent. Entry and field names
    // match in any case.
    EXPECT_EQ(eval(u"POSITIONEXISTS(' item ', 'no', '7')"), u"1");
    EXPECT_EQ(eval(u"POSITIONEXISTS('ITEM', 'NO', '8')"), u"0");
    // Without a key field and value, an entry of that name is enough.
    EXPECT_EQ(eval(u"POSITIONEXISTS('ITEM')"), u"1");
    EXPECT_EQ(eval(u"POSITIONEXISTS('')"), u"0");
}

TEST_F(CalcDocumentFunctionsTest, PositionEntryValueFindsTheFirstEntryWithTheKey)
{
    set(u"ITEM[0].NO", u"5");
    set(u"ITEM[0].PRICE", u"1,00");
    set(u"ITEM[1].NO", u"7");
    set(u"ITEM[1].PRICE", u"2,00");
    set(u"ITEM[2].NO", u"7");
    set(u"ITEM[2].PRICE", u"3,00");
    // ITEM[1] and ITEM[2] both have NO 7; the lower index wins, so the price is 2,00 and not 3,00.
    // The key is compared without its blanks.
    EXPECT_EQ(eval(u"POSITIONENTRYVALUE('ITEM', 'NO', ' 7 ', 'PRICE')"), u"2,00");
    EXPECT_EQ(eval(u"POSITIONENTRYVALUE('ITEM', 'NO', '9', 'PRICE')"), u"");
    EXPECT_EQ(eval(u"POSITIONENTRYVALUE('ITEM', 'NO', '', 'MISSING')"), u"");
    // An empty key matches an entry without the key field.
    set(u"ITEM[0].OTHER", u"x");
    // No ITEM has a field NONE, so the first entry already matches the empty key and its price is
    // returned.
    EXPECT_EQ(eval(u"POSITIONENTRYVALUE('ITEM', 'NONE', '', 'PRICE')"), u"1,00");
    // A path ending in a bracket or a dot, and fewer than four arguments, give empty.
    EXPECT_EQ(eval(u"POSITIONENTRYVALUE('ITEM[2]', 'NO', '7', 'PRICE')"), u"");
    EXPECT_EQ(eval(u"POSITIONENTRYVALUE('ITEM.', 'NO', '7', 'PRICE')"), u"");
    EXPECT_EQ(eval(u"POSITIONENTRYVALUE('ITEM', 'NO', '7')"), u"");
}

TEST_F(CalcDocumentFunctionsTest, CopyAndMoveFieldsMergeEntriesNamedBareOrByValue)
{
    set(u"ITEM[0].A", u"a0");
    set(u"ITEM[0].SUB[0].S", u"s");
    set(u"ITEM[1].A", u"a1");
    set(u"ITEM[1].B", u"b1");
    // Bare names are the entries' names, not field values.
    EXPECT_EQ(eval(u"COPYFIELDS(ITEM[1], ITEM[0])"), u"");
    // Merging overwrites A, which both entries have, and adds B, which the target lacked; the
    // source keeps its fields.
    EXPECT_EQ(get(u"ITEM[0].A"), u"a1");
    EXPECT_EQ(get(u"ITEM[0].B"), u"b1");
    EXPECT_EQ(get(u"ITEM[1].B"), u"b1");

    set(u"T", u"ITEM[1]");
    set(u"ITEM[0].C", u"c0");
    EXPECT_EQ(eval(u"MOVEFIELDS(ITEM[0], T)"), u""); // T is a bare name: the target is an entry "T"
    // No entry T exists, so the move is dropped and the source keeps its field.
    EXPECT_EQ(get(u"ITEM[0].C"), u"c0");
    EXPECT_EQ(eval(u"MOVEFIELDS('ITEM[0]', CONCATS(' ', T, ' '))"), u"");
    // Wrapping T in CONCATS makes the argument an expression, so its value ITEM[1] is used, after
    // the added blanks are trimmed.
    EXPECT_EQ(get(u"ITEM[1].C"), u"c0");
    EXPECT_EQ(get(u"ITEM[0].C"), u"");
    EXPECT_EQ(get(u"ITEM[0].SUB[0].S"), u"s"); // positions of the source stay
    // Moving takes the fields out of the source but leaves the entry itself in place.
    EXPECT_EQ(eval(u"POSITIONENTRYEXISTS('ITEM[0]')"), u"1");

    // The same entry twice, or a missing one, changes nothing.
    set(u"ITEM[1].D", u"d");
    eval(u"MOVEFIELDS('ITEM[1]', 'ITEM[1]')");
    eval(u"MOVEFIELDS('ITEM[1]', 'ITEM[5]')");
    // An entry moved onto itself must be left alone: copying and then clearing the source would
    // lose D.
    EXPECT_EQ(get(u"ITEM[1].D"), u"d");
}

TEST_F(CalcDocumentFunctionsTest, GroupExistsComparesTheUpperCasedNameExactly)
{
    doc.groups.AddNew().name = u"DETAILS";
    EXPECT_EQ(eval(u"GROUPEXISTS('details')"), u"1");
    // The name is upper-cased but not trimmed, unlike the paths of the entry functions, so a
    // leading blank prevents the match.
    EXPECT_EQ(eval(u"GROUPEXISTS(' details')"), u"0");
    EXPECT_EQ(eval(u"GROUPEXISTS()"), u"");

    // This list has scopes but no document behind it. The answer is then 0, while a missing
    // argument gives the empty text.
    JFStatementListReferenceList noDocument;
    PNC root;
    root.BuildPNStructur(StringC(u"X = GROUPEXISTS('DETAILS')"), StringC());
    EXPECT_EQ(units(root.ProcessDirect(noDocument)), u"0");
}

// --- pages and sheets ----------------------------------------------------------------------------------

TEST_F(CalcDocumentFunctionsTest, SheetsPairUpDuplexPagesAndSeparateTheRest)
{
    struct Row
    {
        std::initializer_list<int> duplex;
        std::string marks;
        int sheets;
        int pages;
        char const* why;
    };
    // For {2, 0, 0} the second page inherits 2 and fills the back of the first sheet, and the
    // third opens another. With " F" on four duplex pages, page 1 stays alone, pages 2 and 3 pair
    // up and page 4 is left over: three sheets. With "B", page 1 and its back page are one sheet
    // and the other two pages share the next, giving two sheets and, as the back page counts, four
    // pages.
    Row const rows[] = {
        {{0, 0, 0}, "", 3, 3, "pages without a duplex setting count one sheet each"},
        {{1, 1, 1, 1}, "", 2, 4, "duplex pages pair up"},
        {{1, 1, 1, 1, 1}, "", 3, 5, "an odd duplex page has a sheet of its own"},
        {{2, 0, 0}, "", 2, 3, "a page without a setting keeps the current duplex value"},
        {{1, 1, 1, 1}, " F", 3, 4, "a front-page flag starts a new sheet"},
        {{1, 1, 1}, "B", 2, 4, "a page with a back page is a sheet, and the next page starts another"},
        {{-1, -1}, "", 2, 2, "simplex pages"},
        {{1, 2, 2}, "", 2, 3, "a change of duplex value starts a new sheet"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        // The rows share one document, so the part of the row before must go or its pages would be
        // counted again.
        doc.parts.Flush();
        addPart(row.duplex, row.marks);
        EXPECT_EQ(eval(u"GETSHEETSINDOCUMENT()"), units(StringC(row.sheets, 10)));
        EXPECT_EQ(eval(u"GETPAGESINDOCUMENT()"), units(StringC(row.pages, 10)));
    }
}

TEST_F(CalcDocumentFunctionsTest, PartsCountByPrinterAndNeverWithAnAliasName)
{
    doc.printer = u"MAIN";
    addPart({1, 1});
    addPart({0}).Printer = u"SIDE";
    addPart({0, 0}).AliasName = u"ALIAS";
    // The alias part's two pages are left out: two of the first part and one for SIDE make 3. A
    // part without a printer of its own counts for the document's printer, so MAIN gets the first
    // part.
    EXPECT_EQ(eval(u"GETPAGESINDOCUMENT()"), u"3");
    EXPECT_EQ(eval(u"GETPAGESINDOCUMENT(' MAIN ')"), u"2");
    EXPECT_EQ(eval(u"GETSHEETSINDOCUMENT('MAIN')"), u"1");
    EXPECT_EQ(eval(u"GETSHEETSINDOCUMENT('SIDE')"), u"1");
    EXPECT_EQ(eval(u"GETPAGESINDOCUMENT('NONE')"), u"0");

    JFStatementListReferenceList noDocument;
    PNC root;
    root.BuildPNStructur(StringC(u"X = GETSHEETSINDOCUMENT()"), StringC());
    EXPECT_EQ(units(root.ProcessDirect(noDocument)), u"0");
}

// Settings read before any document evaluate against a bare ScopeDocument, which must answer as an
// empty document holding the same statements.
TEST(BareScopeDocumentTest, AnswersAsAnEmptyDocument)
{
    ScopeDocument bare;
    Document empty;
    // Both objects get the same field and the same LOCAL scope, so a difference in the answers can
    // come just from the kind of document.
    bare.AddVarAsFIELD(StringC(u"F"), StringC(u"v"));
    empty.AddVarAsFIELD(StringC(u"F"), StringC(u"v"));
    JFStatementListReferenceList bareScopes(&bare);
    JFStatementListReferenceList emptyScopes(&empty);
    bareScopes.AddAsRefernce(StringC(u"LOCAL"), &bare, false);
    emptyScopes.AddAsRefernce(StringC(u"LOCAL"), &empty, false);
    for (char16_t const* text : {u"X = GETPAGESINDOCUMENT()", u"X = GETSHEETSINDOCUMENT('P')",
                                 u"X = GROUPEXISTS('G')", u"X = *.F"}) {
        SCOPED_TRACE(calc_test::narrow(StringC(text)));
        PNC root;
        root.BuildPNStructur(StringC(text), StringC());
        // The two results are compared with each other and not with fixed texts, so the bare scope
        // has to follow whatever an empty document answers.
        EXPECT_EQ(units(root.ProcessDirect(bareScopes)), units(root.ProcessDirect(emptyScopes)));
    }
    EXPECT_EQ(units(bareScopes.SerializeDocumentToJetForm()),
              units(emptyScopes.SerializeDocumentToJetForm()));
    EXPECT_FALSE(bareScopes.GetDocumentPrinter().is_used());
    EXPECT_EQ(bareScopes.GetDocumentPartCount(), 0);
    EXPECT_FALSE(bareScopes.HasTransPromoResourceFileName());
    EXPECT_EQ(bareScopes.GetPreprintedPages(), nullptr) << "no input pages, as an empty list";
}

// --- CALCBLOCK -----------------------------------------------------------------------------------------

TEST_F(CalcDocumentFunctionsTest, CalcBlocksRunInArgumentOrderAndMayCallOthers)
{
    // The nested call is assigned to DUMMY merely to give the line a target; the block is found
    // although its name is written in lower case.
    addBlock(u"FIRST", {u"A = CONCATS(A, '1')", u"DUMMY = CALCBLOCK('second')"});
    addBlock(u"SECOND", {u"A = CONCATS(A, '2')"});
    EXPECT_EQ(eval(u"CALCBLOCK('', ' first ', 'SECOND')"), u"1");
    // FIRST appends 1 and its nested call appends 2; then SECOND runs again as the third argument
    // and appends another 2. The empty name is skipped.
    EXPECT_EQ(get(u"A"), u"122");
    // With no block named nothing runs, and the result is 0 instead of an error.
    EXPECT_EQ(eval(u"CALCBLOCK('')"), u"0");
    EXPECT_EQ(eval(u"CALCBLOCK()"), u"0");
}

TEST_F(CalcDocumentFunctionsTest, AnUnknownCalcBlockEndsTheRun)
{
    RunEnd end = evalEnd(u"CALCBLOCK('x')");
    EXPECT_EQ(end.code, -84);
    // The message shows the name upper-cased, which is the form used for the lookup.
    EXPECT_EQ(end.message, "calling of an undefined CalcBlock 'X'");
}

TEST_F(CalcDocumentFunctionsTest, ACalcBlockCallingItselfEndsTheRunInsteadOfRecursingWithoutEnd)
{
    addBlock(u"SELF", {u"CALCBLOCK('SELF')"});
    RunEnd end = evalEnd(u"CALCBLOCK('SELF')");
    EXPECT_EQ(end.code, -85);
    // The message lists the chain of running blocks, closed by the name that was about to start
    // again.
    EXPECT_EQ(end.message, "CalcBlock 'SELF' calls itself through 'SELF -> SELF'");

    addBlock(u"A", {u"CALCBLOCK('B')"});
    addBlock(u"B", {u"CALCBLOCK('C')"});
    addBlock(u"C", {u"CALCBLOCK('A')"});
    end = evalEnd(u"CALCBLOCK('A')");
    EXPECT_EQ(end.code, -85);
    // The loop is noticed through blocks in between as well, not just when a block names itself
    // directly.
    EXPECT_EQ(end.message, "CalcBlock 'A' calls itself through 'A -> B -> C -> A'");

    // A block may run again once it has ended.
    addBlock(u"ONCE", {u"N = CONCATS(N, 'x')"});
    // The check concerns blocks still running, so naming a finished one twice is allowed and
    // appends x twice.
    eval(u"CALCBLOCK('ONCE', 'ONCE')");
    EXPECT_EQ(get(u"N"), u"xx");
}

// --- manual sets -----------------------------------------------------------------------------------------

TEST_F(CalcDocumentFunctionsTest, ComposeManualSetAddsTheFirstExistingFileOfTheOrder)
{
    scratch.write("a.pdf", "x");
    std::filesystem::create_directory(scratch.path("forms"));
    scratch.write("forms/f.pdf", "x");
    // The search path ends in a slash because the expected result joins it directly with the file
    // name.
    runSettings().searchPaths.push_back(StringC::fromUtf8String(scratch.path("forms/")));
    StringC forms = StringC::fromUtf8String(scratch.path("forms/"));

    // x.pdf does not exist, so the order falls to a.pdf with 3. That file is in the set already,
    // and the larger count is kept: 1 and 3 give 3, while 5 and 3 below stay 5.
    EXPECT_EQ(eval(u"COMPOSEMANUALSET('a.pdf,1', 'x.pdf;a.pdf,3')"), u"a.pdf,3");
    EXPECT_EQ(eval(u"COMPOSEMANUALSET('a.pdf,5', 'a.pdf,3')"), u"a.pdf,5");
    // f.pdf is found through the search path and added with its directory. Adding writes a count
    // for b.pdf too, 1 by default, though that file does not exist.
    EXPECT_EQ(eval(u"COMPOSEMANUALSET(' b.pdf ', 'f.pdf,2')"), u"b.pdf,1;" + units(forms) + u"f.pdf,2");
    EXPECT_EQ(eval(u"COMPOSEMANUALSET(' b.pdf ')"), u"b.pdf");
    EXPECT_EQ(eval(u"COMPOSEMANUALSET()"), u"");

    std::string log;
    // When no alternative exists the set comes back trimmed but otherwise unchanged, without the
    // count 1 that a successful addition writes.
    EXPECT_EQ(evalLogged(u"COMPOSEMANUALSET('b.pdf ', ' x.pdf;y.pdf ')", log), u"b.pdf");
    EXPECT_NE(log.find("ComposeManaulSet: there is no existing file for the manual order 'x.pdf;y.pdf'"),
              std::string::npos)
        << log;
}

TEST_F(CalcDocumentFunctionsTest, ManualSetAnswersAreKeptForTheWholeRun)
{
    scratch.write("b.pdf", "x");
    EXPECT_EQ(eval(u"COMPOSEMANUALSET('b.pdf', 'late.pdf;b.pdf')"), u"b.pdf,1");
    scratch.write("late.pdf", "x");
    // late.pdf now exists and stands first in the order, but it was looked up before and the
    // remembered answer still holds. That is why the fixture resets the checked files.
    EXPECT_EQ(eval(u"COMPOSEMANUALSET('b.pdf', 'late.pdf;b.pdf')"), u"b.pdf,1");
}

TEST_F(CalcDocumentFunctionsTest, CountManualSetCountsUsableEntries)
{
    // The empty entry and the one with count 0 are skipped, leaving a.pdf and c.pdf. Entries are
    // counted and not copies, so the 7 adds one.
    EXPECT_EQ(eval(u"COUNTMANUALSET('a.pdf;;b.pdf,0;c.pdf,7')"), u"2");
    EXPECT_EQ(eval(u"COUNTMANUALSET('')"), u"0");
    EXPECT_EQ(eval(u"COUNTMANUALSET()"), u"0");
}

// --- OMR and the XML dump ----------------------------------------------------------------------------------

TEST_F(CalcDocumentFunctionsTest, OmrBuildsTheMarkText)
{
    set(u"AMOUNT", u"12");
    struct Row
    {
        char16_t const* call;
        char16_t const* marks;
    };
    Row const rows[] = {
        {u"OMR('1', '', 'EVEN', '8>AMOUNT')", u"II0EI8>12"},
        {u"OMR('i', '0', ' odd ', 'o', 'e')", u"II0OOE"},
        {u"OMR('4<amount')", u"I4<12"},
        {u"OMR('0:AMOUNT')", u"I1>12"},
        {u"OMR('x')", u""},
        {u"OMR()", u""},
    };
    for (Row const& row : rows)
        EXPECT_EQ(eval(row.call), row.marks) << calc_test::narrow(StringC(row.call));
}

TEST_F(CalcDocumentFunctionsTest, WriteDocAsXmlWritesTheDocumentOrEndsTheRun)
{
    set(u"A", u"1");
    EXPECT_EQ(eval(u"WRITEDOCASXML(' doc.xml ')"), u"");
    std::string xml = content(scratch.path("doc.xml"));
    EXPECT_NE(xml.find("<A>1</A>"), std::string::npos) << xml;

    eval(u"WRITEDOCASXML('')");
    // The only file is still doc.xml: an empty name writes nothing and is no error.
    EXPECT_EQ(scratch.entries().size(), 1u);

    // Missing directories are not created, so opening the file fails and ends the run.
    RunEnd end = evalEnd(u"WRITEDOCASXML('no/such/dir/doc.xml')");
    EXPECT_EQ(end.code, -24);
    EXPECT_EQ(end.message, "error opening WRITEDOCASXML file 'no/such/dir/doc.xml'");
    EXPECT_EQ(eval(u"JFPREVIEW()"), u"");
}

} // namespace
