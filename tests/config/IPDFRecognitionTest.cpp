// The PDF input recognition: IPDFRECOGNITION, IPDFDOC and IPDFPAGE objects, their names, settings and
// nesting, the run ends while they are read, and how the input stream chooses a document and a page.
#include "TCITesting.h"

#include <vector>

#include "config/FieldOrValue.h"
#include "config/IPDFRecognitionC.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// The returned text is the raw content of a fixture below the tci directory of the test data.
// Callers write it to the scratch directory again, because Read_TCI takes a file name and not a
// text.
std::string fixture(const std::string& name)
{
    return ScratchDirectory::read(std::string(BREVANTIS_TEST_DATA) + "/tci/" + name);
}

// A plain vector lets EXPECT_EQ compare number, order and spelling of the names in one step and
// print both lists on a mismatch.
std::vector<std::string> namesOf(const StringListEntryC& names)
{
    std::vector<std::string> result;
    for (int i = 0; i < names.count(); ++i)
        result.push_back(narrow(names[i]));
    return result;
}

// Tests read a definition text first, which fills GlIPDFRecognition, GlIPDFDocs and GlIPDFPages,
// then call setFields, and then ask for a document or a page. The recognition conditions are
// evaluated against scopes, so a choice reflects the fields of the latest setFields call.
class IPDFRecognitionTest : public TCIFixture
{
  protected:
    // The page fields the input stream would have set, as document fields.
    void setFields(std::initializer_list<std::pair<const char16_t*, const char16_t*>> fields)
    {
        // Flushing first makes a call replace the fields of the previous one instead of adding to
        // them. A test can therefore switch KIND from A to B without the old value remaining, and
        // setFields({}) gives a document without fields.
        document.Flush();
        for (const auto& [name, value] : fields)
            document.AddVarAsFIELD(StringC(name), StringC(value));
        // The scope list is assigned anew and built after the fields are in the document, so
        // entries from an earlier call do not stay in it.
        scopes = JFStatementListReferenceList(&document);
        BuildDocumentScopes(document, scopes);
    }
    // The text 7 identifies the input page and returns in the message when no document matches, as
    // in "for Input Page '7'". A failed choice ends the run instead of returning an empty name, so
    // failure tests wrap this call in expectRunEnds.
    std::string recognizedDocument()
    {
        return narrow(GlIPDFRecognition.recognizeDocument(scopes, StringC(u"7")).name);
    }
    // The result is a reference to the stored page, not a copy. Several containers may hold pages
    // of the same name, and comparing addresses is how the tests tell which of them was chosen.
    const IPDFPageC& recognizedPage(const char16_t* documentName)
    {
        const IPDFDocC* owner = GlIPDFRecognition.findDocument(StringC(documentName));
        EXPECT_NE(owner, nullptr);
        return GlIPDFRecognition.recognizePage(*owner, scopes, StringC(u"7"));
    }
    std::string field(const char16_t* name) { return narrow(document.FindField(StringC(name))); }

    Document document;
    JFStatementListReferenceList scopes;
};

TEST_F(IPDFRecognitionTest, AJobReadsIntoNestedAndTopLevelDefinitions)
{
    StringC name = StringC::fromUtf8String(write("ipdf.tci", fixture("ipdf.tci")));
    Read_TCI(name);

    const IPDFRecognitionC& recognition = GlIPDFRecognition;
    // This list holds names, not objects. INVOICE is defined inside the recognition and LETTER at
    // top level, yet both are listed in the same way, since a name is looked up when the choice is
    // made.
    EXPECT_EQ(namesOf(recognition.documents), (std::vector<std::string>{"INVOICE", "LETTER"}));
    EXPECT_EQ(narrow(recognition.defaultDocument), "OTHER");
    // The fatal assertion stops the test before nestedDocuments[0] is used on an empty container.
    ASSERT_EQ(recognition.nestedDocuments.count(), 1);
    ASSERT_EQ(recognition.nestedPages.count(), 2);
    // Nested objects do not count here. The two top-level documents are LETTER and OTHER, while
    // INVOICE is found in nestedDocuments alone.
    EXPECT_EQ(GlIPDFDocs.count(), 2);
    EXPECT_EQ(GlIPDFPages.count(), 2);

    const IPDFDocC& invoice = recognition.nestedDocuments[0];
    EXPECT_EQ(narrow(invoice.name), "INVOICE");
    EXPECT_EQ(invoice.recognition.memberCount(), 1);
    EXPECT_EQ(invoice.beforeCalc.count(), 1);
    EXPECT_EQ(invoice.afterCalc.count(), 2);
    // Two pages are listed but one is nested below. FIRST is INVOICE's own page, whereas NEXT has
    // to come from a container further out.
    EXPECT_EQ(namesOf(invoice.pages), (std::vector<std::string>{"FIRST", "NEXT"}));
    EXPECT_EQ(narrow(invoice.defaultPage), "NEXT");
    ASSERT_EQ(invoice.nestedPages.count(), 1);
    const IPDFPageC& first = invoice.nestedPages[0];
    EXPECT_EQ(first.endOfForm, IPDFPageC::kEndOfFormBefore);
    EXPECT_FALSE(first.trash);
    EXPECT_EQ(first.calc.count(), 1);
    EXPECT_EQ(first.recognition.memberCount(), 1);

    // Both spellings of the document header reach the same list.
    ASSERT_NE(GlIPDFDocs.Find(StringC(u"LETTER")), nullptr);
    EXPECT_EQ(namesOf(GlIPDFDocs.Find(StringC(u"LETTER"))->pages), (std::vector<std::string>{"BODY"}));
    EXPECT_EQ(narrow(GlIPDFDocs.Find(StringC(u"OTHER"))->defaultPage), "BODY");
    EXPECT_EQ(GlIPDFPages.Find(StringC(u"BODY"))->endOfForm, IPDFPageC::kEndOfFormAfter);
}

TEST_F(IPDFRecognitionTest, NameListsAsWordsOrAsBlock)
{
    // A body serves twice: as it stands inside IPDFREC, and with its keywords rewritten to PAGES
    // inside IPDFDOC. Both readers must give the same names, including the case rule: words on the
    // line keep their spelling, lines of a block become upper case.
    struct Row
    {
        const char* body;
        std::vector<std::string> names;
        const char* why;
    };
    const Row rows[] = {
        {"FORMS INVOICE LETTER\n", {"INVOICE", "LETTER"}, "words on the line"},
        {"DOCS   INVOICE    LETTER \n", {"INVOICE", "LETTER"}, "runs of blanks separate like one"},
        {"FORMS invoice Letter\n", {"invoice", "Letter"}, "words are kept as written"},
        {"FORMS {\ninvoice\n\nLetter\n}\n", {"INVOICE", "LETTER"}, "a block is upper-cased line by line"},
        {"FORMS {\nbig invoice\n}\n", {"BIG INVOICE"}, "a block line is one name, blanks and all"},
        {"FORMS A B C\nFORMS D\n", {"D"}, "a second line replaces the list"},
        {"FORMS {\nA\nB\n}\nDOCS C\n", {"C"}, "words replace a block"},
        {"FORMS A\nFORMS {\n}\n", {}, "an empty block empties the list"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The rows define document D again and again, and a second D in the top-level container
        // would end the run with -312, so the containers are emptied before reading.
        ResetTCI();
        readMain(std::string("IPDFREC {\n") + row.body + "}\n");
        EXPECT_EQ(namesOf(GlIPDFRecognition.documents), row.names);
        // PAGES of a document reads the same way.
        ResetTCI();
        std::string pages = row.body;
        // The position of the first blank or line end equals the length of the first keyword, so
        // FORMS and DOCS are both replaced by PAGES while the blanks behind them stay. "DOCS
        // INVOICE" becomes "PAGES   INVOICE".
        pages.replace(0, pages.find_first_of(" \n"), "PAGES");
        // Later keywords are found by the line end before them, which keeps a name that merely
        // contains FORMS untouched. For "PAGES A B C\nFORMS D\n" the match is at 11, and the five
        // letters from 12 on are replaced. The search may restart at the beginning, because a
        // replaced keyword no longer matches.
        for (std::size_t at = pages.find("\nFORMS"); at != std::string::npos; at = pages.find("\nFORMS"))
            pages.replace(at + 1, 5, "PAGES");
        // The same for DOCS, with a length of 4. This turns the mixed row, a FORMS block followed
        // by a DOCS line, into two PAGES definitions of one document.
        for (std::size_t at = pages.find("\nDOCS"); at != std::string::npos; at = pages.find("\nDOCS"))
            pages.replace(at + 1, 4, "PAGES");
        readMain("IPDFDOC D {\n" + pages + "}\n");
        EXPECT_EQ(namesOf(GlIPDFDocs[0].pages), row.names);
    }
}

TEST_F(IPDFRecognitionTest, DefaultNamesAreTheWholeRestUpperCased)
{
    // Blanks around the value are dropped and those inside it are kept, so "  my form " gives the
    // single name MY FORM. A default is one name, unlike the words of a FORMS line.
    readMain("IPDFREC {\nDEFAULTFORM  my form \n}\nIPDFDOC D {\nDEFAULTPAGE last page\n}\n");
    EXPECT_EQ(narrow(GlIPDFRecognition.defaultDocument), "MY FORM");
    EXPECT_EQ(narrow(GlIPDFDocs[0].defaultPage), "LAST PAGE");
    // No reset is needed before this second main file: it holds no IPDFDOC that could clash with
    // D, and a new recognition replaces the old one. DEFAULTDOC fills the same member as
    // DEFAULTFORM.
    readMain("IPDFREC {\nDEFAULTDOC other\n}\n", "second.tci");
    EXPECT_EQ(narrow(GlIPDFRecognition.defaultDocument), "OTHER");
}

TEST_F(IPDFRecognitionTest, EndOfFormAndTrashValues)
{
    // The lines are the body of one page P. Repeated keywords in a row show whether a later line
    // overrides the earlier one: "after" followed by "none" ends at none, but "after" followed by
    // the unknown "later" stays at after.
    struct Row
    {
        const char* lines;
        int endOfForm;
        bool trash;
    };
    const Row rows[] = {
        {"", IPDFPageC::kEndOfFormNone, false},
        {"ENDOFFORM before\n", IPDFPageC::kEndOfFormBefore, false},
        {"ENDOFFORM -1\n", IPDFPageC::kEndOfFormBefore, false},
        {"ENDOFFORM after\n", IPDFPageC::kEndOfFormAfter, false},
        {"endofform 1\n", IPDFPageC::kEndOfFormAfter, false},
        {"ENDOFFORM BeforeAfter\n", IPDFPageC::kEndOfFormBeforeAndAfter, false},
        {"ENDOFFORM 2\n", IPDFPageC::kEndOfFormBeforeAndAfter, false},
        {"ENDOFFORM after\nENDOFFORM none\n", IPDFPageC::kEndOfFormNone, false},
        {"ENDOFFORM after\nENDOFFORM 0\n", IPDFPageC::kEndOfFormNone, false},
        // An unknown value leaves what was there, without a message.
        {"ENDOFFORM after\nENDOFFORM later\n", IPDFPageC::kEndOfFormAfter, false},
        {"ENDOFFORM 3\n", IPDFPageC::kEndOfFormNone, false},
        {"TRASH 1\n", IPDFPageC::kEndOfFormNone, true},
        {"TRASH yes\n", IPDFPageC::kEndOfFormNone, false},
        {"TRASH 1\nTRASH 0\n", IPDFPageC::kEndOfFormNone, false},
        {"TRASH\n", IPDFPageC::kEndOfFormNone, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lines);
        // Without the reset the second row would define P twice in the top-level container and end
        // the run.
        ResetTCI();
        readMain(std::string("IPDFPAGE P {\n") + row.lines + "}\n");
        ASSERT_EQ(GlIPDFPages.count(), 1);
        EXPECT_EQ(GlIPDFPages[0].endOfForm, row.endOfForm);
        EXPECT_EQ(GlIPDFPages[0].trash, row.trash);
    }
}

TEST_F(IPDFRecognitionTest, ASecondRecognitionReplacesTheFirstWholly)
{
    // Both objects stand in one file, so the replacement happens within a single read. The second
    // one names no default and no document, which shows that members it leaves out are emptied too
    // and not inherited from the first.
    readMain("IPDFRECOGNITION {\nFORMS A B\nDEFAULTFORM A\nIPDFDOC A {\n}\nIPDFPAGE P {\n}\n}\n"
             "IPDFREC {\nFORMS C\nIPDFPAGE Q {\n}\n}\n");
    EXPECT_EQ(namesOf(GlIPDFRecognition.documents), (std::vector<std::string>{"C"}));
    // The default is a null string again, as it is when no DEFAULTFORM line was read.
    EXPECT_TRUE(GlIPDFRecognition.defaultDocument.is_null());
    EXPECT_EQ(GlIPDFRecognition.nestedDocuments.count(), 0);
    ASSERT_EQ(GlIPDFRecognition.nestedPages.count(), 1);
    EXPECT_EQ(narrow(GlIPDFRecognition.nestedPages[0].name), "Q");
    EXPECT_EQ(GlIPDFRecognition.nestedPages.Find(StringC(u"P")), nullptr);
}

TEST_F(IPDFRecognitionTest, ANameIsUniqueInItsContainerOnly)
{
    // P at top level, in the recognition, in A and in B; A at top level and in the recognition.
    readMain("IPDFPAGE P {\n}\n"
             "IPDFREC {\nIPDFPAGE P {\n}\nIPDFDOC A {\nIPDFPAGE P {\n}\n}\n}\n"
             "IPDFDOC A {\nIPDFPAGE P {\n}\n}\n"
             "IPDFDOC B {\nipdfpage p {\n}\n}\n");
    // Five definitions of P are read without a clash, because a duplicate is looked for in the
    // container the page is added to. The two counts of one are the top-level P and the
    // recognition's P.
    EXPECT_EQ(GlIPDFPages.count(), 1);
    EXPECT_EQ(GlIPDFRecognition.nestedPages.count(), 1);
    // This A is the one nested in the recognition. The top-level A is a separate object with its
    // own P, and is counted with B in the next line.
    EXPECT_EQ(GlIPDFRecognition.nestedDocuments[0].nestedPages.count(), 1);
    EXPECT_EQ(GlIPDFDocs.count(), 2);
    // The lower-case header "ipdfpage p" is found as P, so keywords are read in any case and
    // object names are stored in upper case.
    EXPECT_NE(GlIPDFDocs.Find(StringC(u"B"))->nestedPages.Find(StringC(u"P")), nullptr);
}

TEST_F(IPDFRecognitionTest, ConditionsOnTheLineOrInABlock)
{
    // LINE uses the short form, where = asks for equality and ! for inequality. BLOCK and PAGE use
    // the block form with functions, and OR groups two of them so that one match is enough.
    readMain("IPDFDOC LINE {\nREC KIND=INVOICE COUNTRY!DE\n}\n"
             "IPDFDOC BLOCK {\nRECOGNITION {\nISEQUALS(KIND, 'invoice')\n}\n}\n"
             "IPDFPAGE PAGE {\nREC {\nOR {\nISEQUALS(SIDE, 'front')\nISEQUALS(SIDE, 'back')\n}\n}\n}\n");
    const RecognitionC& line = GlIPDFDocs.Find(StringC(u"LINE"))->recognition;
    const RecognitionC& block = GlIPDFDocs.Find(StringC(u"BLOCK"))->recognition;
    const RecognitionC& page = GlIPDFPages[0].recognition;
    // The two words on the REC line become two members, and both must hold for the document to
    // match.
    EXPECT_EQ(line.memberCount(), 2);

    // LINE holds because KIND equals INVOICE and COUNTRY is not DE. BLOCK fails on the same KIND,
    // since its text 'invoice' is compared with regard to case. PAGE holds through the second
    // branch of its OR.
    setFields({{u"KIND", u"INVOICE"}, {u"COUNTRY", u"FR"}, {u"SIDE", u"back"}});
    EXPECT_TRUE(line.process(scopes));
    EXPECT_FALSE(block.process(scopes));
    EXPECT_TRUE(page.process(scopes));
    // The values are turned round: LINE now fails on both members, BLOCK gets the lower-case text
    // it asks for, and "inside" matches neither branch of PAGE.
    setFields({{u"KIND", u"invoice"}, {u"COUNTRY", u"DE"}, {u"SIDE", u"inside"}});
    EXPECT_FALSE(line.process(scopes));
    EXPECT_TRUE(block.process(scopes));
    EXPECT_FALSE(page.process(scopes));
}

TEST_F(IPDFRecognitionTest, CalcBlocksRunTheirAssignments)
{
    StringC name = StringC::fromUtf8String(write("ipdf.tci", fixture("ipdf.tci")));
    Read_TCI(name);
    const IPDFDocC& invoice = *GlIPDFRecognition.findDocument(StringC(u"INVOICE"));
    // Starting without fields proves that the values read below were put into the document by the
    // calc blocks themselves.
    setFields({});
    invoice.beforeCalc.Process(scopes);
    EXPECT_EQ(field(u"STARTED"), "yes");
    // The closing block has not run yet, so its field is absent and reads as an empty text. This
    // keeps the two lists apart: processing beforeCalc must not run an assignment of afterCalc.
    EXPECT_EQ(field(u"ENDED"), "");
    invoice.afterCalc.Process(scopes);
    EXPECT_EQ(field(u"ENDED"), "yes");
    EXPECT_EQ(field(u"CLOSED"), "yes");
    invoice.nestedPages[0].calc.Process(scopes);
    EXPECT_EQ(field(u"PAGETYPE"), "first");
}

TEST_F(IPDFRecognitionTest, ReadingFailures)
{
    struct Row
    {
        const char* content;
        int code;
        const char* message;
        bool german = false;
    };
    const Row rows[] = {
        // Keywords an object does not know, also a nested header without its brace.
        {"IPDFREC {\nPAGES A\n}\n", -104,
         "unexpected key word 'PAGES' in IPDFRecognition object at line 2 (<file>)"},
        {"IPDFREC {\nIPDFDOC INVOICE\n}\n", -104,
         "unexpected key word 'IPDFDOC' in IPDFRecognition object at line 2 (<file>)"},
        {"IPDFREC {\nipdfform invoice{\n}\n", -104,
         "unexpected key word 'IPDFFORM' in IPDFRecognition object at line 2 (<file>)"},
        {"IPDFREC {\nIPDFPAGE {\n}\n", -104,
         "unexpected key word 'IPDFPAGE' in IPDFRecognition object at line 2 (<file>)"},
        {"IPDFDOC D {\nFORMS A\n}\n", -104,
         "unexpected key word 'FORMS' in IPDFDoc object 'D' at line 2 (<file>)"},
        {"IPDFDOC D {\nIPDFDOC E {\n}\n}\n", -104,
         "unexpected key word 'IPDFDOC' in IPDFDoc object 'D' at line 2 (<file>)"},
        {"IPDFDOC D {\nIPDFPAGE P\n}\n", -104,
         "unexpected key word 'IPDFPAGE' in IPDFDoc object 'D' at line 2 (<file>)"},
        {"IPDFPAGE P {\nbeforecalc {\n}\n}\n", -104,
         "unexpected key word 'BEFORECALC' in IPDFPage object 'P' at line 2 (<file>)"},
        {"IPDFDOC D {\nIPDFPAGE P {\nPAGES A\n}\n}\n", -104,
         "unexpected key word 'PAGES' in IPDFPage object 'P' at line 3 (<file>)"},
        {"IPDFREC {\nX 1\n}\n", -104,
         "Unerwartetes Schluesselwort 'X' im IPDFRecognition-Objekt auf Zeile 2 (<file>)", true},
        {"IPDFDOC D {\nX 1\n}\n", -104,
         "Unerwartetes Schluesselwort 'X' im IPDFDoc-Objekt 'D' auf Zeile 2 (<file>)", true},
        {"IPDFPAGE P {\nX 1\n}\n", -104,
         "Unerwartetes Schluesselwort 'X' im IPDFPage-Objekt 'P' auf Zeile 2 (<file>)", true},
        // The file ends inside an object or a block of names.
        {"IPDFREC {\nFORMS A\n", -105, "unexpected end of IPDFRecognition object at line 2 (<file>)"},
        {"IPDFDOC D {\nPAGES A\n", -105, "unexpected end of IPDFDoc object 'D' at line 2 (<file>)"},
        {"IPDFREC {\nIPDFDOC D {\nIPDFPAGE P {\nTRASH 1\n", -105,
         "unexpected end of IPDFPage object 'P' at line 4 (<file>)"},
        {"IPDFREC {\nFORMS {\nA\n", -105, "unexpected end of RecognitionList object at line 3 (<file>)"},
        {"IPDFDOC D {\nPAGES {\n", -105, "unexpected end of RecognitionList object at line 2 (<file>)"},
        {"IPDFREC {\n", -105, "Unerwartetes Ende des IPDFRecognition-Objektes auf Zeile 1 (<file>)", true},
        {"IPDFDOC D {\n", -105, "Unerwartetes Ende des IPDFDoc-Objektes 'D' auf Zeile 1 (<file>)", true},
        {"IPDFPAGE P {\n", -105, "Unerwartetes Ende des IPDFPage-Objektes 'P' auf Zeile 1 (<file>)", true},
        {"IPDFREC {\nDOCS {\n", -105, "Unerwartetes Ende des RecognitionList-Objektes auf Zeile 2 (<file>)",
         true},
        // A name defined twice in one container ends the run at the second definition.
        {"IPDFDOC A {\nIPDFPAGE P {\n}\nIPDFPAGE P {\n}\n}\n", -312,
         "TCI file: tryed to redefine IPDFPage 'P'"},
        {"IPDFPAGE P {\n}\nipdfpage p {\n}\n", -312, "TCI file: tryed to redefine IPDFPage 'P'"},
        {"IPDFREC {\nIPDFPAGE P {\n}\nIPDFPAGE P {\n}\n}\n", -312,
         "TCI file: tryed to redefine IPDFPage 'P'"},
        {"IPDFDOC A {\n}\nIPDFFORM A {\n}\n", -312, "TCI file: tryed to redefine IPDFDoc 'A'"},
        {"IPDFREC {\nIPDFDOC A {\n}\nIPDFFORM A {\n}\n}\n", -312, "TCI file: tryed to redefine IPDFDoc 'A'"},
        {"IPDFDOC A {\n}\nIPDFDOC A {\n}\n", -312, "Doppelte Definition der IPDFDoc 'A' beim Laden der TCI",
         true},
        {"IPDFPAGE P {\n}\nIPDFPAGE P {\n}\n", -312,
         "Doppelte Definition der IPDFPage 'P' beim Laden der TCI", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ResetTCI();
        if (row.german)
            SysLog.setLanguageGER();
        expectMainEnds(row.content, row.code, row.message);
        // SysLog is shared by the whole program, so the language is set back after the row.
        // Otherwise the English rows that follow would get German messages.
        SysLog.setLanguageENG();
    }
}

TEST_F(IPDFRecognitionTest, SupplementaryFilesMayNotHoldThem)
{
    // A recognition from the main file comes first, so that the end of the test can show that the
    // refused files left it as it was.
    readMain("IPDFREC {\nFORMS A\n}\n");
    const char* const headers[] = {"IPDFRECOGNITION {", "IPDFREC {", "IPDFDOC A {", "IPDFFORM A {",
                                   "IPDFPAGE P {"};
    int n = 0;
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        const std::string name = "plus" + std::to_string(++n) + ".tci";
        // The message quotes just the keyword, which is the header up to its first blank: "IPDFDOC
        // A {" gives IPDFDOC.
        const std::string keyword = std::string(header).substr(0, std::string(header).find(' '));
        catcher.expectRunEnds([&] { readSupplementary(std::string(header) + "\n}\n", name); }, -104,
                              "unexpected base object '" + keyword + "' in TCI file at line 1 (" +
                                  directory.path(name) + ")");
    }
    // The main file defines no document or page of its own, so zero means that nothing from the
    // refused files was added.
    EXPECT_EQ(GlIPDFDocs.count(), 0);
    EXPECT_EQ(GlIPDFPages.count(), 0);
    EXPECT_EQ(namesOf(GlIPDFRecognition.documents), (std::vector<std::string>{"A"}));
}

// --- choosing a document and a page for a page of the input ----------------------------------------

TEST_F(IPDFRecognitionTest, DocumentsAreTriedInOrderThenTheDefault)
{
    StringC name = StringC::fromUtf8String(write("ipdf.tci", fixture("ipdf.tci")));
    Read_TCI(name);
    struct Row
    {
        const char16_t* kind;
        const char* document;
    };
    const Row rows[] = {
        {u"INVOICE", "INVOICE"}, // nested in the recognition
        {u"letter", "LETTER"},   // at top level
        {u"memo", "OTHER"},      // the default, at top level
    };
    // INVOICE and LETTER are tried in list order. "memo" satisfies neither, so the choice falls to
    // OTHER, which is not in the list and is reached as the default.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.document);
        setFields({{u"KIND", row.kind}});
        EXPECT_EQ(recognizedDocument(), row.document);
    }
}

TEST_F(IPDFRecognitionTest, PagesResolveInTheDocumentThenTheRecognitionThenTopLevel)
{
    StringC name = StringC::fromUtf8String(write("ipdf.tci", fixture("ipdf.tci")));
    Read_TCI(name);

    // FIRST of INVOICE itself, not the recognition's FIRST, which is trash.
    setFields({{u"PAGEKIND", u"first"}});
    const IPDFPageC& first = recognizedPage(u"INVOICE");
    // The name FIRST would not tell the two candidates apart, so the address is compared with
    // INVOICE's nested page.
    EXPECT_EQ(&first, &GlIPDFRecognition.findDocument(StringC(u"INVOICE"))->nestedPages[0]);
    EXPECT_EQ(first.endOfForm, IPDFPageC::kEndOfFormBefore);
    EXPECT_FALSE(first.trash);
    // NEXT of the recognition, not the top-level NEXT, which is trash.
    setFields({{u"PAGEKIND", u"other"}});
    // FIRST does not hold for "other", so the choice moves on to NEXT. INVOICE has no such page
    // itself, and the recognition is asked before the top level.
    const IPDFPageC& next = recognizedPage(u"INVOICE");
    EXPECT_EQ(&next, GlIPDFRecognition.nestedPages.Find(StringC(u"NEXT")));
    EXPECT_FALSE(next.trash);
    // Listed and default pages at top level.
    EXPECT_EQ(&recognizedPage(u"LETTER"), GlIPDFPages.Find(StringC(u"BODY")));
    // LETTER reaches BODY through its PAGES list and OTHER through its DEFAULTPAGE. Both end at
    // the same top-level object.
    EXPECT_EQ(&recognizedPage(u"OTHER"), GlIPDFPages.Find(StringC(u"BODY")));
}

TEST_F(IPDFRecognitionTest, TheDefaultPageWhenNoListedPageHolds)
{
    // A carries a condition and B has none, but B is not listed and so is not tried before the
    // default is needed. With SIDE=front A holds; with SIDE=back the list is exhausted and B is
    // taken.
    readMain("IPDFDOC D {\nPAGES A\nDEFAULTPAGE B\nIPDFPAGE A {\nREC SIDE=front\n}\nIPDFPAGE B {\n}\n}\n");
    const IPDFDocC& owner = GlIPDFDocs[0];
    setFields({{u"SIDE", u"front"}});
    EXPECT_EQ(narrow(recognizedPage(u"D").name), "A");
    setFields({{u"SIDE", u"back"}});
    EXPECT_EQ(&recognizedPage(u"D"), owner.nestedPages.Find(StringC(u"B")));
}

TEST_F(IPDFRecognitionTest, AListedNameIsResolvedOnlyWhenItIsReached)
{
    // Reading accepts the list although MISSING is defined nowhere. With KIND=A the choice stops
    // at the first name, and with KIND=B it goes on to MISSING, where the look-up ends the run.
    readMain("IPDFREC {\nFORMS A MISSING\n}\nIPDFDOC A {\nREC KIND=A\n}\n");
    setFields({{u"KIND", u"A"}});
    EXPECT_EQ(recognizedDocument(), "A");
    setFields({{u"KIND", u"B"}});
    catcher.expectRunEnds([&] { recognizedDocument(); }, -27001,
                          "unable to find IPDFDoc 'MISSING' called from IPDFRecognition");
}

TEST_F(IPDFRecognitionTest, ChoiceFailures)
{
    struct Row
    {
        const char* content;
        const char16_t* document; // the document whose pages are chosen; null: choose a document
        const char* message;
        bool german = false;
    };
    // Names on a FORMS or PAGES line keep their spelling while definitions are stored in upper
    // case, hence 'invoice' is not found. Default names are converted when read, so "gone" and "x"
    // appear in the messages as GONE and X.
    const Row rows[] = {
        {"IPDFREC {\nFORMS A\n}\n", nullptr, "unable to find IPDFDoc 'A' called from IPDFRecognition"},
        // Names compare exactly: a listed name must be written in upper case.
        {"IPDFREC {\nFORMS invoice\n}\nIPDFDOC INVOICE {\n}\n", nullptr,
         "unable to find IPDFDoc 'invoice' called from IPDFRecognition"},
        {"IPDFREC {\nFORMS A\n}\nIPDFDOC A {\nREC KIND=A\n}\n", nullptr,
         "there is no IPDFDoc in IPDFRecognition for Input Page '7'"},
        {"IPDFREC {\nDEFAULTFORM gone\n}\n", nullptr,
         "unable to find IPDFDoc 'GONE' called from IPDFRecognition"},
        // Without an IPDFRECOGNITION object there is nothing to try.
        {"IPDFDOC A {\n}\n", nullptr, "there is no IPDFDoc in IPDFRecognition for Input Page '7'"},
        {"IPDFREC {\nFORMS A\n}\n", nullptr, "Das IPDFDoc 'A' der IPDFRecognition kann nicht gefunden werden",
         true},
        {"IPDFREC {\n}\n", nullptr,
         "Fuer den Datenstrom-Seite '7' wurde in der IPDFRecognition kein IPDFDoc erkannt", true},

        {"IPDFDOC D {\nPAGES X\n}\n", u"D", "unable to find IPDFPage 'X' called from IPDFForm 'D'"},
        // A document does not see the pages nested in another document.
        {"IPDFDOC D {\nPAGES P\n}\nIPDFDOC E {\nIPDFPAGE P {\n}\n}\n", u"D",
         "unable to find IPDFPage 'P' called from IPDFForm 'D'"},
        {"IPDFDOC D {\nDEFAULTPAGE x\n}\n", u"D", "unable to find IPDFPage 'X' called from IPDFForm 'D'"},
        {"IPDFDOC D {\nPAGES P\n}\nIPDFPAGE P {\nREC KIND=P\n}\n", u"D",
         "there is no IPDFPage in IPDFForm 'D' for Input Page '7'"},
        {"IPDFDOC D {\n}\n", u"D", "there is no IPDFPage in IPDFForm 'D' for Input Page '7'"},
        {"IPDFDOC D {\nPAGES X\n}\n", u"D", "Die IPDFPage 'X' der IPDFForm 'D' kann nicht gefunden werden",
         true},
        {"IPDFDOC D {\n}\n", u"D",
         "Fuer den Datenstrom-Seite '7' wurde in der IPDFForm 'D' keine IPDFPage erkannt", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ResetTCI();
        readMain(row.content);
        // The value "none" makes the conditions KIND=A and KIND=P fail, which leads to the
        // messages about nothing being recognized rather than nothing being found.
        setFields({{u"KIND", u"none"}});
        if (row.german)
            SysLog.setLanguageGER();
        // A null document runs the choice of a document through the recognition. Otherwise the
        // named document is looked up directly and the choice starts at its pages, so no
        // recognition object is needed in those rows.
        if (row.document == nullptr)
            catcher.expectRunEnds([&] { recognizedDocument(); }, -27001, row.message);
        else
            catcher.expectRunEnds([&] { recognizedPage(row.document); }, -27001, row.message);
        SysLog.setLanguageENG();
    }
}

} // namespace
