// The JetForm-style text and the joined value text of statement lists and documents.
#include "StatementTesting.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

using namespace statement_test;

TEST(JetFormTextTest, StatementsListsAndGroups)
{
    // The list's name opens and closes the text as a ^subposition pair, inside which the
    // statements stand in the order they were added.
    JFStatementList list;
    list.name = StringC(u"SUB");
    addField(list, u"F", u"a\nb");
    addGlobal(list, u"G", u"g");
    // Neither this inactive global nor the job statement J appears in the expected text, so both
    // kinds must stay out of the JetForm form.
    addGlobal(list, u"OFF", u"x")->active = 0;
    list.AddAsPointer(std::make_unique<JFStatement>(StringC(u"J"), StringC(u"x"), jfJob));
    addField(addEntry(list, u"INNER"), u"I", u"i");
    EXPECT_EQ(units(list.ToJetForm()),
              u"^subposition SUB\n^field F\na\nb\n^global G\ng\n"
              u"^subposition INNER\n^field I\ni\n^endsubposition\n^endsubposition\n");

    GroupsType groups;
    PositionsType& group = groups.AddNew();
    group.name = StringC(u"GRP");
    // An entry without name and statements adds nothing, so only the ^group and ^endgroup lines
    // are left.
    group.AddNew();
    EXPECT_EQ(units(groups.ToJetForm()), u"^group GRP\n^endgroup\n");
}

// The document has no name here, so its own statements stand without a surrounding ^subposition.
// Its entry POS is written once with the document and once more after it, while the group G comes
// a single time at the end; a change that drops the repeated POS block alters this output.
TEST(JetFormTextTest, ADocumentWritesItsEntriesTwiceThenItsGroups)
{
    Document doc;
    addField(doc, u"NO", u"1");
    addField(addEntry(doc, u"POS"), u"ART", u"a");
    PositionsType& group = doc.groups.AddNew();
    group.name = StringC(u"G");
    addField(group.AddNew(StringC(u"ITEM")), u"X", u"x");
    JFStatementListReferenceList scopes(&doc);
    EXPECT_EQ(units(scopes.SerializeDocumentToJetForm()),
              u"^field NO\n1\n^subposition POS\n^field ART\na\n^endsubposition\n"
              u"^subposition POS\n^field ART\na\n^endsubposition\n"
              u"^group G\n^subposition ITEM\n^field X\nx\n^endsubposition\n^endgroup\n");
}

TEST(NettoFieldsTest, JoinedValueText)
{
    // Each row fills a fresh list. An empty value vanishes together with its separator, but a
    // value that only becomes empty by trimming, such as " ~ ~", keeps its place: with "b" after
    // it the result is "~b".
    struct Row
    {
        std::vector<char16_t const*> values;
        char16_t const* joined;
        char const* why;
    } const rows[] = {
        {{u"a", u"b"}, u"a~b", "values joined with ~"},
        {{u"a", u"", u"b"}, u"a~b", "empty values are left out"},
        {{u"  a  ", u"x\ny  \n"}, u"a~x~y", "ends trimmed, line feeds become ~"},
        {{u"  a\nb"}, u"  a~b", "leading blanks stay in a multi-line value"},
        {{u"^cmd", u"X", u"x"}, u"x", "caret values and X are left out"},
        {{u" ~ ~", u"b"}, u"~b", "blanks and ~ alone give an empty item"},
        {{u"a\r\nb"}, u"a~~b", "carriage returns become ~ too"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        JFStatementList list;
        for (char16_t const* value : row.values)
            addField(list, u"F", value);
        EXPECT_EQ(units(list.GetAllNettoFields()), row.joined);
    }
}

TEST(NettoFieldsTest, EntriesFollowAndInactiveGlobalsAreLeftOut)
{
    JFStatementList list;
    addGlobal(list, u"OFF", u"off")->active = 0;
    addEntry(list, u"POS");
    addField(addEntry(list, u"POS"), u"A", u"a");
    // The list's own text is empty, since its only global is inactive. Each of the two entries
    // then adds a ~ and its text, even when that text is empty: "" + "~" + "" + "~" + "a".
    EXPECT_EQ(units(list.GetAllNettoFields()), u"~~a");

    Document doc;
    addField(doc, u"D", u"d");
    PositionsType& group = doc.groups.AddNew();
    addField(group.AddNew(StringC(u"ITEM")), u"X", u"x");
    // Entries inside a group are joined the same way, and the group itself adds no extra ~.
    EXPECT_EQ(units(doc.GetAllNettoFields()), u"d~x");
}

TEST(PrintOutTest, ListsEachStatementOnOneLine)
{
    JFStatementList list;
    addField(list, u"A", u"1\n2");
    testing::internal::CaptureStdout();
    list.PrintOut(2);
    std::fflush(stdout);
    // The argument 2 shows as two leading blanks, and the line feed in the value as ~, which keeps
    // a statement on one line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "  A \"1~2\"\n");
}

} // namespace
