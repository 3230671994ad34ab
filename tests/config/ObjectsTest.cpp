// The small base objects: CALCBLOCK, SUBSTITUTE, PAGECLASSES, OUTPUTINTERFACE and DOCUMENTSORTER.
#include "TCITesting.h"

#include "config/DocumentSorter.h"
#include "config/FLDCalcBlockC.h"
#include "config/FieldOrValue.h"
#include "config/PageClasses.h"
#include "config/Substitute.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Adds nothing to TCIFixture; it only gives these tests a suite name of their own.
class ObjectsTest : public TCIFixture
{
};

TEST_F(ObjectsTest, CalcBlocksRunTheirStatementsInOrder)
{
    // The result depends on the order: A becomes "x", B reads A and becomes "xy", and the bare
    // SET@ call then copies B into field C. Run in another order, B or C would miss its input.
    readMain("CALCBLOCK EMPTY {\n}\nCALCBLOCK FILL {\nA = 'x'\nB = CONCATS(A, 'y')\nSET@(B, 'C')\n}\n");
    ASSERT_EQ(GlCalcBlockSet.count(), 2);
    EXPECT_EQ(GlCalcBlockSet.Find(StringC(u"EMPTY"))->statements.count(), 0);
    Document document;
    JFStatementListReferenceList scopes(&document);
    // The scopes are built from the document before Process gets them, and the assignments come
    // back as fields of that same document.
    BuildDocumentScopes(document, scopes);
    GlCalcBlockSet.Find(StringC(u"FILL"))->statements.Process(scopes);
    EXPECT_EQ(narrow(document.FindField(StringC(u"B"))), "xy");
    EXPECT_EQ(narrow(document.FindField(StringC(u"C"))), "xy"); // the bare call ran for its effect
}

TEST_F(ObjectsTest, CalcBlockFailures)
{
    // The message gives the function name in upper case although the text has it in lower case,
    // and the line of the statement, not that of the block.
    expectMainEnds("CALCBLOCK B {\nX = nosuch(1)\n}\n", -105,
                   "unknown function \"NOSUCH\" at line 2 (<file>)");
    // Both texts call their block B, so the second read must not meet what the first one left
    // behind.
    ResetTCI();
    expectMainEnds("CALCBLOCK B {\nX = 'a'\n", -105, "unexpected end of Calc object at line 2 (<file>)");
}

TEST_F(ObjectsTest, SubstituteTables)
{
    // COLORS has six lines but yields four entries, because the repeated key and the DEFAULT lines
    // do not each add one.
    readMain("SUBSTITUTE colors {\nred Rot  und  mehr\nONLYKEY\nRED second\nDEFAULT first default\n"
             "DEFAULT grau\nkey @INPUT\n}\nSUBSTITUTE BARE {\n}\n");
    const Substitute* table = GlSubstituteList.Find(StringC(u"COLORS"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Entries().count(), 4);
    // The location is the line of the SUBSTITUTE keyword, followed by the path of the file in
    // brackets.
    EXPECT_EQ(narrow(table->Location()), "1 (" + directory.path("main.tci") + ")");
    Document document;
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    struct Row
    {
        const char16_t* table;
        const char16_t* key;
        const char* value;
    };
    // The first row also shows that the table name matches in any case, that " red car" is looked
    // up by its first word without the leading blank, and that the double blanks inside a value
    // survive.
    const Row rows[] = {
        {u"colors", u" red car", "Rot  und  mehr"}, // keys are read upper-cased; the first equal key wins
        {u"COLORS", u"ONLYKEY", ""},                // a key alone maps to the empty value
        {u"COLORS", u"BLUE", "grau"},               // the last DEFAULT line
        {u"COLORS", u"key", "KEY"},                 // "@INPUT" gives the key itself
        {u"BARE", u"ANY", ""},                      // no DEFAULT line
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.key)));
        EXPECT_EQ(narrow(GlSubstituteList.Get(StringC(row.table), StringC(row.key), scopes)), row.value);
    }
    ResetTCI();
    expectMainEnds("SUBSTITUTE S {\nA B\n", -105, "unexpected end of Substitute object at line 2 (<file>)");
}

TEST_F(ObjectsTest, PageClassesKeepOnlyRisingBounds)
{
    // In the first object 5 is kept, 3 is below it, 10 is kept, "text" is no bound, the second 10
    // does not rise and 20 is kept. The second object appends its 2 to the same list, so the
    // bounds rise within an object but not across the whole list.
    readMain("PAGECLASSES {\n5\n3\n10\ntext\n10\n20\n}\nPAGECLASSES {\n2\n}\n");
    ASSERT_EQ(GlPageClasses.count(), 4);
    EXPECT_EQ(GlPageClasses[0], 5);
    EXPECT_EQ(GlPageClasses[1], 10);
    EXPECT_EQ(GlPageClasses[2], 20);
    EXPECT_EQ(GlPageClasses[3], 2); // each object starts afresh
    ResetTCI();
    expectMainEnds("PAGECLASSES {\n1\n", -105, "unexpected end of PageClasses object at line 2 (<file>)");
}

TEST_F(ObjectsTest, TheOutputInterfaceIsSkippedWithAMessage)
{
    // Logging to the file has to start before the read, or the message would not be in the text
    // fetched below.
    catcher.logToFile();
    // PAGECLASSES comes last to show that skipping stops at the closing brace and that reading
    // goes on normally after it.
    readMain("OUTPUTINTERFACE {\nANYTHING goes\n}\nOUTPUTINTERFACE {\n}\nPAGECLASSES {\n4\n}\n");
    EXPECT_EQ(GlPageClasses.count(), 1);
    const std::string log = catcher.log();
    const std::string text = "key word OUTPUTINTERFACE is obsolete and unsupported ";
    ASSERT_NE(log.find(text), std::string::npos);
    // Equal first and last places mean a single message for two objects. The assertion above is
    // needed because both searches would also agree if the text were absent.
    EXPECT_EQ(log.find(text), log.rfind(text));
    ResetTCI();
    expectMainEnds("OUTPUTINTERFACE {\nX\n", -105,
                   "unexpected end of OutputInterface object at line 2 (<file>)");
}

TEST_F(ObjectsTest, DocumentSorterVariables)
{
    readMain("DOCUMENTSORTER {\nSORTVARS {\nzip,,postcode\nAMOUNT INT 1\nNAME TEXT DESC\nNUMBER I 0\n}\n}\n");
    EXPECT_EQ(GlDocumentSorter.enabled, 0); // no ENABLED line: no sorting
    ASSERT_EQ(GlDocumentSorter.sortVars.count(), 4);
    const SortVar& zip = GlDocumentSorter.sortVars[0];
    ASSERT_EQ(zip.fieldNames.count(), 2);
    EXPECT_EQ(narrow(zip.fieldNames[1]), "POSTCODE");
    EXPECT_EQ(zip.ascending, 1);
    EXPECT_EQ(zip.numeric, 0);
    EXPECT_EQ(GlDocumentSorter.sortVars[1].numeric, 1);
    EXPECT_EQ(GlDocumentSorter.sortVars[1].ascending, 1);
    EXPECT_EQ(GlDocumentSorter.sortVars[2].numeric, 0);
    EXPECT_EQ(GlDocumentSorter.sortVars[2].ascending, 0);
    EXPECT_EQ(GlDocumentSorter.sortVars[3].numeric, 1);
    EXPECT_EQ(GlDocumentSorter.sortVars[3].ascending, 0);
}

TEST_F(ObjectsTest, DocumentSorterFailures)
{
    // SORTVARS without its opening brace counts as an unknown key word (-104), while text that
    // ends too early gives -105.
    expectMainEnds("DOCUMENTSORTER {\nSORTVARS\n}\n", -104,
                   "unexpected key word 'SORTVARS' in DocumentSorter object at line 2 (<file>)");
    ResetTCI();
    expectMainEnds("DOCUMENTSORTER {\nENABLED 1\n", -105,
                   "unexpected end of DocumentSorter object at line 2 (<file>)");
    ResetTCI();
    // With two objects open, the inner one reports the end of the file.
    expectMainEnds("DOCUMENTSORTER {\nSORTVARS {\nA\n", -105,
                   "unexpected end of DocumentSorter-SortVar object at line 3 (<file>)");
}

} // namespace
