// Variable scopes: which scope takes a name, what an assignment through it makes, the document-wide
// search and the document accessors.
#include "StatementTesting.h"
#include "config/JobData.h"
#include "core/EventLogC.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

using namespace statement_test;

// The scope set of a document evaluation.
class DocumentScopesTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // JobData is global to the program, so values from an earlier test would still be in it.
        JobData.FlushAll();
        // Four of the five prefixes lead to the same document. They differ in the last argument:
        // true makes an assignment through the prefix create a global, false a field.
        scopes.AddAsRefernce(StringC(u"GLOBAL"), &doc, true);
        scopes.AddAsRefernce(StringC(u"LOCAL"), &doc, false);
        scopes.AddAsRefernce(StringC(u"$global"), &doc, true);
        scopes.AddAsRefernce(StringC(u"$record"), &doc, false);
        scopes.AddAsRefernce(StringC(u"$job"), &JobData, false);
    }
    void TearDown() override { JobData.FlushAll(); }

    // Empties the document first, so the statement found afterwards can only come from this
    // assignment. The document stays filled, and the caller can look at the name as well.
    JFStatementTypeE kindAfterAssigning(char16_t const* name)
    {
        doc.FlushAll();
        scopes.SetField(StringC(name), StringC(u"v"), false);
        EXPECT_EQ(doc.Size(), 1);
        // EXPECT_EQ does not leave the function, so the size is tested again before the index is
        // used; jfNone matches none of the expected kinds.
        return doc.Size() == 1 ? doc[0].type : jfNone;
    }

    Document doc;
    // Declared after doc, whose address it takes, so it is also destroyed before it.
    JFStatementListReferenceList scopes{&doc};
};

TEST_F(DocumentScopesTest, ThePrefixDecidesBetweenGlobalsAndFields)
{
    struct Row
    {
        char16_t const* name;
        JFStatementTypeE kind;
    } const rows[] = {
        {u"GLOBAL.TOTAL", jfGlobal}, {u"global.total", jfGlobal}, {u"$GLOBAL.total", jfGlobal},
        {u"TOTAL", jfField},         {u"LOCAL.TOTAL", jfField},   {u"$record.TOTAL", jfField},
    };
    // The rows mix upper and lower case because a prefix is recognised in either.
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.name)));
        EXPECT_EQ(kindAfterAssigning(row.name), row.kind);
        EXPECT_EQ(units(doc[0].name), u"TOTAL") << "the path after the prefix is upper-cased";
    }
}

TEST_F(DocumentScopesTest, APrefixWithoutADotIsPartOfTheName)
{
    // The name starts with the letters of a prefix, but only a dot makes them one.
    scopes.SetField(StringC(u"GLOBALX"), StringC(u"v"), false);
    ASSERT_EQ(doc.Size(), 1);
    EXPECT_EQ(units(doc[0].name), u"GLOBALX");
    EXPECT_EQ(doc[0].type, jfField);
}

TEST_F(DocumentScopesTest, APlainAssignmentTurnsAGlobalIntoAField)
{
    scopes.SetField(StringC(u"GLOBAL.SUM"), StringC(u"1"), false);
    // Both names mean the one statement SUM, since LOCAL and GLOBAL share the document. The second
    // assignment replaces value and kind, and reading through $global still finds the statement:
    // the prefix decides what an assignment makes, not what a lookup sees.
    scopes.SetField(StringC(u"SUM"), StringC(u"2"), false);
    ASSERT_EQ(doc.Size(), 1);
    EXPECT_EQ(doc[0].type, jfField);
    EXPECT_EQ(units(scopes.FindField(StringC(u"$global.sum"))), u"2");
}

TEST_F(DocumentScopesTest, JobValuesLiveInTheJobList)
{
    scopes.SetField(StringC(u"$job.COUNTER"), StringC(u"7"), false);
    EXPECT_EQ(doc.Size(), 0);
    EXPECT_EQ(units(JobData.FindField(StringC(u"COUNTER"))), u"7");
    // Job values are read back with prefix and name in any case, just as document fields are.
    EXPECT_EQ(units(scopes.FindField(StringC(u"$JOB.counter"))), u"7");
}

TEST_F(DocumentScopesTest, AnUnknownDollarPrefixIsResolvedLocallyAsAPath)
{
    scopes.SetField(StringC(u"$foo.BAR"), StringC(u"v"), false);
    // With no scope called "$foo", the whole path goes to the local scope, where "$foo" becomes a
    // position entry with the field BAR.
    ASSERT_EQ(doc.positions.Size(), 1);
    EXPECT_EQ(units(doc.positions[0].name), u"$FOO");
    EXPECT_EQ(units(scopes.FindField(StringC(u"$foo.bar"))), u"v");
}

TEST_F(DocumentScopesTest, AnUnknownDollarPrefixIsLoggedAsInformation)
{
    SysLog.reset();
    // Sends the log to standard output, where the capture started next can collect it.
    SysLog.setOutputChannel(StringC(u"OUT"));
    testing::internal::CaptureStdout();
    scopes.SetField(StringC(u"$foo.BAR"), StringC(u"v"), false);
    scopes.GetPositionEntry(StringC(u"$foo"), 0); // looks entries up without a message
    scopes.FindField(StringC(u"$record.BAR"));    // a known prefix
    std::fflush(stdout);
    std::string log = testing::internal::GetCapturedStdout();
    // Has to be asked before the reset below, which would clear the priority.
    EXPECT_TRUE(SysLog.isPriorityInfo());
    SysLog.reset();
    EXPECT_NE(log.find(" unknown variable prefix '$foo.BAR'\n"), std::string::npos) << log;
    // Searches for "prefix" again behind its first occurrence; finding none proves that the two
    // lookups above logged nothing.
    EXPECT_EQ(log.find("prefix", log.find("prefix") + 1), std::string::npos) << "one message only: " << log;
}

TEST_F(DocumentScopesTest, TheDocumentWideSearchFallsBackToTheGroups)
{
    GroupsType& groups = doc.groups;
    // A group is a list of entries and each entry a list of fields, so the search has to go down
    // two levels.
    PositionsType& group = groups.AddNew();
    group.name = StringC(u"G");
    addField(group.AddNew(StringC(u"ITEM")), u"ONLYINGROUP", u""); // an empty value does not end the search
    addField(group.AddNew(StringC(u"ITEM")), u"ONLYINGROUP", u"g");
    addField(group.AddNew(StringC(u"ITEM")), u"BOTH", u"group");
    addField(addEntry(doc, u"POS"), u"BOTH", u"doc");

    EXPECT_EQ(units(scopes.FindField(StringC(u"*.ONLYINGROUP"))), u"g");
    // The document's own entries are searched before the groups.
    EXPECT_EQ(units(scopes.FindField(StringC(u"*.BOTH"))), u"doc");
    EXPECT_EQ(units(scopes.FindField(StringC(u"ONLYINGROUP"))), u"") << "only \"*.\" names reach the groups";
    EXPECT_TRUE(scopes.HasGroup(StringC(u"G")));
    // Group names are compared exactly, unlike prefixes and field names.
    EXPECT_FALSE(scopes.HasGroup(StringC(u"g")));
}

TEST_F(DocumentScopesTest, ScopedOperationsResolveTheirNamesTheSameWay)
{
    // Written through one prefix, then tested, fetched and deleted through others. This works
    // because they share the document, and it shows that each operation strips its prefix in the
    // same way.
    scopes.SetField(StringC(u"GLOBAL.POS[1].X"), StringC(u"x"), false);
    EXPECT_TRUE(scopes.PositionEntryExists(StringC(u"$record.POS")));
    EXPECT_TRUE(scopes.FieldEntryExists(StringC(u"POS.X")));
    EXPECT_EQ(scopes.GetPositionEntry(StringC(u"LOCAL.POS"), 0), &doc.positions[0]);
    EXPECT_TRUE(scopes.PositionEntryDelete(StringC(u"POS")));
    EXPECT_FALSE(scopes.PositionEntryExists(StringC(u"POS")));
}

TEST(ScopesTest, AddingAPrefixAgainMovesItToTheEnd)
{
    JFStatementList first;
    JFStatementList second;
    // Both lists hold X with different values, so the value read tells which scope answered.
    addField(first, u"X", u"first");
    addField(second, u"X", u"second");
    JFStatementListReferenceList scopes;
    scopes.AddAsRefernce(StringC(u"LOCAL"), &first, false);
    scopes.AddAsRefernce(StringC(u"OTHER"), &first, false);
    // The prefix is already present, so its old scope is dropped and the new one goes to the end:
    // two scopes remain, with LOCAL at index 1 and leading to the second list.
    scopes.AddAsRefernce(StringC(u"LOCAL"), &second, true);
    ASSERT_EQ(scopes.Size(), 2);
    EXPECT_EQ(units(scopes[1].prefix), u"LOCAL");
    EXPECT_EQ(units(scopes.FindField(StringC(u"X"))), u"second");

    JFStatementListReference assigned;
    // Declared first and assigned on its own line, because an initialisation would run the copy
    // constructor instead of the assignment being tested.
    assigned = scopes[1];
    EXPECT_FALSE(assigned.isGlobal) << "an assigned scope is not global";
    JFStatementListReferenceList copied(scopes);
    EXPECT_TRUE(copied[1].isGlobal) << "a copied scope list resolves names as the original does";
    // Adding a scope loses the global flag just as assignment does; only copying the whole list
    // keeps it.
    scopes.Add(scopes[1]);
    EXPECT_FALSE(scopes[2].isGlobal);
}

TEST(ScopesTest, AnEmptyPrefixTakesUnprefixedNamesAndNoScopeTakesNothing)
{
    JFStatementList temporary;
    JFStatementListReferenceList scopes;
    // With no scopes at all, reads give an empty text, assignments have no effect and entry
    // lookups give null; none of them fails.
    EXPECT_EQ(units(scopes.FindField(StringC(u"X"))), u"");
    scopes.SetField(StringC(u"X"), StringC(u"v"), false);
    EXPECT_FALSE(scopes.FieldEntryExists(StringC(u"X")));
    EXPECT_EQ(scopes.GetPositionEntry(StringC(u"X"), 0), nullptr);

    // The empty prefix plays the part LOCAL plays elsewhere.
    scopes.AddAsRefernce(StringC(), &temporary, false);
    scopes.SetField(StringC(u"X"), StringC(u"v"), false);
    EXPECT_EQ(units(temporary.FindField(StringC(u"X"))), u"v");
}

TEST(ScopesTest, BracketVariablesAreReadThroughTheScopes)
{
    JFStatementList doc;
    JFStatementList row;
    addField(row, u"I", u"1");
    addField(addEntry(doc, u"POS"), u"ART", u"a0");
    addField(addEntry(doc, u"POS"), u"ART", u"a1");
    JFStatementListReferenceList scopes;
    scopes.AddAsRefernce(StringC(u"GLOBAL"), &doc, true);
    scopes.AddAsRefernce(StringC(u"WIDATABIND"), &row, false);
    scopes.AddAsRefernce(StringC(u"LOCAL"), &row, false);
    EXPECT_EQ(units(scopes.FindField(StringC(u"GLOBAL.POS[I].ART"))), u"a1");
    // A variable in brackets may carry a prefix of its own.
    EXPECT_EQ(units(scopes.FindField(StringC(u"global.pos[widatabind.i].art"))), u"a1");
}

TEST(ScopesTest, DocumentAccessors)
{
    Document doc;
    doc.printer = StringC(u"P1");
    doc.parts.AddNew().AliasName = StringC(u"COPY");
    // No prefixes are added: the accessors work on the document passed to the constructor.
    JFStatementListReferenceList scopes(&doc);
    EXPECT_TRUE(scopes.HasDocument());
    EXPECT_EQ(scopes.GetDocumentData(), &doc);
    EXPECT_EQ(units(scopes.GetDocumentPrinter()), u"P1");
    EXPECT_EQ(scopes.GetDocumentPartCount(), 1);
    EXPECT_EQ(units(scopes.GetDocumentPart(0)->AliasName), u"COPY");
    EXPECT_FALSE(scopes.HasTransPromoResourceFileName());
    doc.resourceDesign = StringC(u"tp.xresource");
    // The document is changed after the scopes were built, and the new value is seen, so they
    // refer to the document and hold no copy.
    EXPECT_EQ(units(scopes.GetTransPromoResourceFileName()), u"tp.xresource");
    // Compares addresses: callers get the document's own object, and changes made through it reach
    // the document.
    EXPECT_EQ(scopes.GetPreprintedPages(), &doc.preprintedPages);
    EXPECT_FALSE(JFStatementListReferenceList().HasDocument());
}

} // namespace
