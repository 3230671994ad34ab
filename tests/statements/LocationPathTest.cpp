// Location paths: parsing (accepted forms and the paths that end the run), walking for every
// operation, and assigning through paths.
#include "StatementTesting.h"
#include "core/EventLogC.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/JFStatementLocation.h"

namespace {

using namespace statement_test;

// Writes steps as "POS#1|ART#0". The index becomes a single character, so expected steps must stay
// within 0 to 9.
std::u16string stepsOf(JFStatementLocationList const& steps)
{
    std::u16string out;
    for (int i = 0; i < steps.Size(); ++i) {
        out += (i ? u"|" : u"") + units(steps[i].name) + u"#";
        out += static_cast<char16_t>(u'0' + steps[i].index);
    }
    return out;
}

TEST(LocationPathTest, ParsesStepsWithIndexes)
{
    struct Row
    {
        char16_t const* path;
        char16_t const* steps;
        char const* why;
    } const rows[] = {
        {u"art", u"ART#0", "a name alone is upper-cased"},
        {u"POS[1].ART", u"POS#1|ART#0", "an index counts from 0"},
        {u" pos [2] . art ", u"POS#2|ART#0", "blanks around names and brackets go"},
        {u"POS[].X", u"POS#0|X#0", "empty brackets mean 0"},
        {u"POS[3", u"POS#3", "a missing closing bracket is tolerated"},
        {u"POS[1][2]", u"POS#1", "only the first bracket counts"},
        {u"*.ART", u"*#0|ART#0", "a wildcard step"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(stepsOf(JFStatementLocationList(StringC(row.path))), row.steps);
    }
    EXPECT_EQ(units(JFStatementLocationList(StringC(u"a.b[1].c")).GetLastName()), u"C");
    // A list without steps has no last name and gives a null string.
    EXPECT_TRUE(JFStatementLocationList().GetLastName().is_null());
}

// Most references are one plain name and skip building a step list: what they give must be what
// the full parse gives, and everything else must be left to the parse.
TEST(LocationPathTest, APlainStepIsTheStepTheParseGives)
{
    // A closing bracket without an opening one does not make a path complex, and a lone wildcard
    // counts as a name.
    for (char16_t const* path : {u"art", u" Pos\t", u"A]", u"*", u"\u00e4x"}) {
        JFStatementLocation step;
        ASSERT_TRUE(JFStatementLocationList::isPlainStep(StringC(path), step));
        // The braces are needed: with parentheses this line would declare a function taking a
        // parameter called path.
        const JFStatementLocationList parsed{StringC(path)};
        ASSERT_EQ(parsed.Size(), 1);
        EXPECT_EQ(units(step.name), units(parsed[0].name));
        EXPECT_EQ(step.index, parsed[0].index);
    }
    // Blank and malformed paths are refused here too, so that the full parse decides about them:
    // it ends the run for "  " and ".A".
    for (char16_t const* path : {u"POS[1]", u"a.b", u"POS[]", u"  ", u"", u".A"}) {
        JFStatementLocation step;
        EXPECT_FALSE(JFStatementLocationList::isPlainStep(StringC(path), step));
    }
}

TEST(LocationPathTest, MalformedPathsEndTheRun)
{
    struct Row
    {
        char16_t const* path;
        int code;
        char const* message;
    } const rows[] = {
        {u"A..B", -161, "incorrect location 'A..B'"},
        {u".A", -161, "incorrect location '.A'"},
        {u"A.", -161, "incorrect location 'A.'"},
        {u"  ", -161, "incorrect location '  '"},
        {u"A[x]", -161, "incorrect location 'A[x]'"},   // a name needs the scoped form
        {u"A[1 ]", -161, "incorrect location 'A[1 ]'"}, // a blank before the closing bracket
        {u"A[1.5]", -161, "incorrect location 'A[1.5]'"},
        {u"A[-1]", -161, "incorrect location 'A[-1]'"},
        {u"[1]", -161, "incorrect location"},            // an index without a name
        {u"A[99999999999]", -161, "incorrect location"}, // beyond any index
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.message);
        // expectRunEnd calls the lambda and hands back the code and message with which the run
        // ended. The last two rows expect the message without the path, the text that a step with
        // an empty name gives as well.
        RunEnd end = expectRunEnd([&] { JFStatementLocationList steps{StringC(row.path)}; });
        EXPECT_EQ(end.code, row.code);
        EXPECT_EQ(end.message, row.message);
    }
}

TEST(LocationPathTest, TheRunEndsInTheRunsLanguage)
{
    RunEnd end = expectRunEnd([] {
        SysLog.setLanguageGER();
        JFStatementList().FindField(StringC(u"A..B"));
    });
    EXPECT_EQ(end.code, -161);
    EXPECT_EQ(end.message, "fehlerhafte Ortsangabe 'A..B'");
    // This path parses, since a wildcard is a valid step, but it cannot be written to. Hence the
    // code is -162 and not the -161 of a parse error.
    end = expectRunEnd([] {
        SysLog.setLanguageGER();
        JFStatementList().SetField(StringC(u"*.X"), StringC(u"v"), 0, false);
    });
    EXPECT_EQ(end.code, -162);
    EXPECT_EQ(end.message, "fehlerhafte Ortsangabe fuers Schreiben '*.X'");
}

TEST(LocationPathTest, ScopedIndexesComeFromVariables)
{
    // Declared before the scopes that receive its address, so it is destroyed after them.
    JFStatementList local;
    addField(local, u"IDX", u"2");
    addField(local, u"EMPTY", u"");
    addField(local, u"WORD", u"2a");
    JFStatementListReferenceList scopes;
    scopes.AddAsRefernce(StringC(u"LOCAL"), &local, false);

    // The name in the brackets is looked up in any letter case: idx finds IDX with the value "2",
    // which becomes the index of POS.
    EXPECT_EQ(stepsOf(JFStatementLocationList(StringC(u"pos[idx].x"), scopes)), u"POS#2|X#0");
    // An empty value, a value that is not wholly a number and a missing variable all end the run;
    // none of them falls back to index 0.
    for (char16_t const* path : {u"POS[EMPTY]", u"POS[WORD]", u"POS[MISSING]"}) {
        SCOPED_TRACE(narrow(StringC(path)));
        RunEnd end = expectRunEnd([&] { JFStatementLocationList steps(StringC(path), scopes); });
        EXPECT_EQ(end.code, -161);
        EXPECT_EQ(end.message, "incorrect location '" + narrow(StringC(path)) + "'");
    }
}

TEST(LocationPathTest, StepsRejectEmptyNamesAndNegativeIndexes)
{
    EXPECT_EQ(expectRunEnd([] { JFStatementLocation step(StringC(), 0); }).message, "incorrect location");
    EXPECT_EQ(expectRunEnd([] { JFStatementLocation step(StringC(u"A"), -1); }).code, -161);
    JFStatementLocation step(StringC(u"A"), 3);
    // Without arguments, set() puts the index back to 0 and keeps the name.
    step.set();
    EXPECT_EQ(step.index, 0);
    EXPECT_EQ(units(step.name), u"A");
}

// L: A="a", ART="" (empty), POS[0]{ART="p0"}, POS[1]{ART="p1", SUB{ART="s"}},
//    OTHER{SUB[0]{}, SUB[1]{}, SUB[2]{ART="deep"}}
class PathWalkTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        addField(doc, u"A", u"a");
        // A value that is there but empty, to be told apart from a missing one. The document has
        // no ART of its own here, so "*.ART" has to go into the entries.
        addField(doc, u"EMPTY", u"");
        JFStatementList& pos0 = addEntry(doc, u"POS");
        addField(pos0, u"ART", u"p0");
        JFStatementList& pos1 = addEntry(doc, u"POS");
        addField(pos1, u"ART", u"p1");
        addField(addEntry(pos1, u"SUB"), u"ART", u"s");
        JFStatementList& other = addEntry(doc, u"OTHER");
        addEntry(other, u"SUB");
        addEntry(other, u"SUB");
        // The third SUB below OTHER, so SUB[2]. It is counted within OTHER, whatever SUB entries
        // stand below POS.
        addField(addEntry(other, u"SUB"), u"ART", u"deep");
        scopes.AddAsRefernce(StringC(u"LOCAL"), &doc, false);
    }

    JFStatementList doc;
    JFStatementListReferenceList scopes;
};

TEST_F(PathWalkTest, FindFieldReadsWhatThePathAddresses)
{
    struct Row
    {
        char16_t const* path;
        char16_t const* value;
        char const* why;
    } const rows[] = {
        {u"A", u"a", "a statement of the list"},
        {u"a", u"a", "paths are upper-cased"},
        {u" a\t", u"a", "blanks around a plain name go"},
        {u"*", u"", "a lone wildcard is a name like any other"},
        {u"POS.ART", u"p0", "the first entry of a name"},
        {u"POS[1].ART", u"p1", "the second entry of a name"},
        {u"POS[2].ART", u"", "beyond the entries of a name"},
        {u"OTHER.SUB[2].ART", u"deep", "entries of one name counted apart"},
        {u"*.ART", u"p0", "the list itself first, then depth first"},
        {u"*.A", u"a", "found in the list itself"},
        {u"*.ART[1]", u"p0", "the document-wide search ignores the index"},
        {u"POS[1].*.ART", u"s", "one level below POS[1]"},
        {u"*.SUB.ART", u"s", "a wildcard with two more steps stands for one level"},
        {u"*.*.ART", u"s", "two wildcards, two levels down"},
        {u"*.*.A", u"", "... and nowhere else"},
        {u"MISSING", u"", "a missing statement"},
        {u"", u"", "an empty path"},
    };
    // Both forms of FindField must agree. For "*.SUB.ART" the wildcard stands for one entry:
    // POS[0] has no SUB, so POS[1] gives "s" before OTHER is reached. For "*.*.A" nothing is
    // found, because A stands in the document itself and not two levels down.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(units(doc.FindField(StringC(row.path))), row.value);
        EXPECT_EQ(units(doc.FindField(StringC(row.path), scopes)), row.value);
    }
}

TEST_F(PathWalkTest, TheDocumentWideSearchStopsAtAnEmptyValueOfTheListItself)
{
    // Without this statement the same path gives "p0" from POS[0]. The empty ART of the document
    // now counts as found and ends the search.
    addField(doc, u"ART", u"");
    EXPECT_EQ(units(doc.FindField(StringC(u"*.ART"))), u"");
    EXPECT_TRUE(doc.FieldEntryExists(StringC(u"*.ART"), scopes));
}

TEST_F(PathWalkTest, ExistenceTestsTellEmptyFromMissing)
{
    // FindField gives an empty text for both names; this test tells them apart.
    EXPECT_TRUE(doc.FieldEntryExists(StringC(u"EMPTY"), scopes));
    EXPECT_FALSE(doc.FieldEntryExists(StringC(u"MISSING"), scopes));
    EXPECT_TRUE(doc.FieldEntryExists(StringC(u"*.ART"), scopes));
    EXPECT_TRUE(doc.PositionEntryExists(StringC(u"POS[1].SUB"), scopes));
    EXPECT_FALSE(doc.PositionEntryExists(StringC(u"POS[2]"), scopes));
    EXPECT_TRUE(doc.PositionEntryExists(StringC(u"*.SUB"), scopes));
    // An empty path addresses no entry here, although GetPositionEntry answers it with the list
    // itself.
    EXPECT_FALSE(doc.PositionEntryExists(StringC(u""), scopes));
}

TEST_F(PathWalkTest, CountsEntriesAtConsecutiveIndexes)
{
    EXPECT_EQ(doc.GetPositionEntryCounter(StringC(u"POS"), scopes), 2);
    EXPECT_EQ(doc.GetPositionEntryCounter(StringC(u"OTHER.SUB"), scopes), 3);
    // Counting starts at the index in the path and goes up until an entry is missing: POS[1] is
    // there and POS[2] is not, so the result is 1. Starting at POS[5] gives 0.
    EXPECT_EQ(doc.GetPositionEntryCounter(StringC(u"POS[1]"), scopes), 1);
    EXPECT_EQ(doc.GetPositionEntryCounter(StringC(u"POS[5]"), scopes), 0);
    EXPECT_EQ(doc.GetPositionEntryCounter(StringC(u"NONE"), scopes), 0);
    EXPECT_EQ(doc.GetPositionEntryCounter(StringC(u""), scopes), 0);
}

TEST_F(PathWalkTest, SelectsEntries)
{
    EXPECT_EQ(doc.GetPositionEntry(StringC(), scopes, 0), &doc);
    EXPECT_EQ(doc.GetPositionEntry(StringC(u"POS"), scopes, 0), &doc.positions[0]);
    // The last argument serves as the index of the last step when the path does not end in a
    // bracket, so this selects POS[1].
    EXPECT_EQ(doc.GetPositionEntry(StringC(u"POS"), scopes, 1), &doc.positions[1]);
    EXPECT_EQ(doc.GetPositionEntry(StringC(u"POS[0]"), scopes, 1), &doc.positions[0])
        << "a path ending in a bracket is taken as it is";
    EXPECT_EQ(doc.GetPositionEntry(StringC(u"POS"), scopes, 2), nullptr);
    // SUB is found below POS[1], but the result is POS[1], not the SUB entry.
    EXPECT_EQ(doc.GetPositionEntry(StringC(u"*.SUB"), scopes, 0), &doc.positions[1])
        << "a search into entries answers the entry of the list it started from";
    // The entries of OTHER are SUB entries without entries of their own, so there is nothing for
    // the last step to find.
    EXPECT_EQ(doc.GetPositionEntry(StringC(u"OTHER.*.SUB"), scopes, 0), nullptr);
}

TEST_F(PathWalkTest, DeletesEntries)
{
    EXPECT_TRUE(doc.PositionEntryDelete(StringC(u"POS[1].SUB"), scopes));
    EXPECT_EQ(doc.positions[1].positions.Size(), 0);
    // The entry was removed two lines above, so the same path finds nothing and false is returned.
    EXPECT_FALSE(doc.PositionEntryDelete(StringC(u"POS[1].SUB"), scopes));
    EXPECT_TRUE(doc.PositionEntryDelete(StringC(u"POS"), scopes));
    // Deleting POS removed POS[0]. The former POS[1] moved up, and the same path now reads "p1".
    EXPECT_EQ(units(doc.FindField(StringC(u"POS.ART"))), u"p1");
}

TEST_F(PathWalkTest, SearchesPositionsForAFieldValue)
{
    // The search goes into nested entries and on past those whose value differs: the SUB below
    // POS[1] holds "s", and the third one below OTHER matches.
    EXPECT_EQ(doc.PositionExists(StringC(u"SUB"), StringC(u"ART"), StringC(u"deep")), 1);
    EXPECT_EQ(doc.PositionExists(StringC(u"SUB"), StringC(u"ART"), StringC(u"p1")), 0);
    // Without a field name, an entry of that name is enough.
    EXPECT_EQ(doc.PositionExists(StringC(u"POS"), StringC(), StringC()), 1);
    EXPECT_EQ(doc.PositionExists(StringC(u"NONE"), StringC(), StringC()), 0);
}

TEST_F(PathWalkTest, FieldOrValue)
{
    // A leading @ marks a path, which is then read like any other; a text without it comes back
    // unchanged.
    EXPECT_EQ(units(doc.GetFieldOrValue(StringC(u"@pos[1].art"))), u"p1");
    EXPECT_EQ(units(doc.GetFieldOrValue(StringC(u"literal"))), u"literal");
    EXPECT_EQ(units(doc.GetFieldOrValue(StringC())), u"");
}

TEST(SetFieldTest, WritingPastTheEndCreatesTheNextOccurrence)
{
    JFStatementList list;
    addField(list, u"NAME", u"first");
    // One NAME exists, so the write adds a second one and does not fill up to index 3. The new
    // value is read back as NAME[1], and NAME[3] is still missing.
    list.SetField(StringC(u"NAME[3]"), StringC(u"fourth"), 0, false);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(units(list.FindField(StringC(u"NAME[1]"))), u"fourth");
    EXPECT_EQ(units(list.FindField(StringC(u"NAME[3]"))), u"");
}

TEST(SetFieldTest, WritingIntoAMissingEntryAppendsOneEntry)
{
    JFStatementList list;
    addField(addEntry(list, u"POS"), u"ART", u"a");
    // With one POS there, a single entry is appended for index 2 and becomes POS[1]; the existing
    // POS[0] is left alone.
    list.SetField(StringC(u"pos[2].art"), StringC(u"c"), 0, false);
    ASSERT_EQ(list.positions.Size(), 2);
    EXPECT_EQ(units(list.FindField(StringC(u"POS[1].ART"))), u"c");
    EXPECT_EQ(units(list.FindField(StringC(u"POS[0].ART"))), u"a");
}

TEST(SetFieldTest, KindFollowsTheGlobalFlag)
{
    JFStatementList list;
    addGlobal(list, u"G", u"old")->qualifier = StringC(u"q");
    // The statement is changed in place: its value and kind are replaced, while the qualifier
    // stays.
    list.SetField(StringC(u"G"), StringC(u"new"), 0, false);
    EXPECT_EQ(list[0].type, jfField) << "a plain assignment turns a global into a field";
    EXPECT_EQ(units(list[0].qualifier), u"q");
    list.SetField(StringC(u"G"), StringC(u"newer"), 1, false);
    EXPECT_EQ(list[0].type, jfGlobal);
    EXPECT_EQ(units(list[0].value), u"newer");
    // A name not yet in the list is created with the kind the flag asks for.
    list.SetField(StringC(u"H"), StringC(u"h"), 1, false);
    EXPECT_EQ(list[1].type, jfGlobal);
}

TEST(SetFieldTest, AtFrontPutsNewStatementsFirstWhileEveryIndexIsZero)
{
    JFStatementList list;
    list.SetField(StringC(u"A"), StringC(u"a"), 0, true); // an empty list: appended
    list.SetField(StringC(u"B"), StringC(u"b"), 0, true);
    // B went in front of A. C is missing as well, but its index 1 sends it to the end, giving B,
    // A, C.
    list.SetField(StringC(u"C[1]"), StringC(u"c"), 0, true); // an index drops atFront
    ASSERT_EQ(list.Size(), 3);
    EXPECT_EQ(units(list[0].name), u"B");
    EXPECT_EQ(units(list[1].name), u"A");
    EXPECT_EQ(units(list[2].name), u"C");
}

TEST(SetFieldTest, AWildcardStepCannotBeWrittenAndChangesNothing)
{
    JFStatementList list;
    RunEnd end = expectRunEnd([&] { list.SetField(StringC(u"POS.*.X"), StringC(u"v"), 0, false); });
    EXPECT_EQ(end.code, -162);
    EXPECT_EQ(end.message, "incorrect location for writing 'POS.*.X'");
    // The path must be refused before its first step is carried out; otherwise an empty POS entry
    // would be left behind.
    EXPECT_EQ(list.positions.Size(), 0);
    // Reading takes a lone wildcard as an ordinary name, writing refuses it. The message quotes
    // the path with its blanks.
    end = expectRunEnd([&] { list.SetField(StringC(u" * "), StringC(u"v"), 0, false); });
    EXPECT_EQ(end.code, -162);
    EXPECT_EQ(end.message, "incorrect location for writing ' * '");
    EXPECT_EQ(list.Size(), 0);
    // An empty path neither ends the run nor writes anything.
    list.SetField(StringC(), StringC(u"v"), 0, false);
    EXPECT_EQ(list.Size(), 0);
}

// Long lists are searched through their by-name index: entries and statements written and read back
// by path in a document of 20,000 positions and 5,000 fields.
TEST(SetFieldTest, LongPositionListsAreWrittenAndReadThroughPaths)
{
    JFStatementList doc;
    constexpr int kEntries = 20000;
    for (int k = 0; k < kEntries; ++k) {
        StringC path = StringC(u"POS[") + StringC(std::to_string(k)) + StringC(u"].ART");
        // When POS[k] is written, exactly k entries exist, so each write appends one and the entry
        // ends up at the index in its path.
        doc.SetField(path, StringC(std::to_string(k)), 0, false);
        // The first 5000 rounds create F0 to F4999; the 15000 after them find these names and
        // overwrite them, so the list does not grow further.
        doc.SetField(StringC(u"F") + StringC(std::to_string(k % 5000)), StringC(u"x"), 0, false);
    }
    ASSERT_EQ(doc.positions.Size(), kEntries);
    ASSERT_EQ(doc.Size(), 5000);
    // Reads 21 entries spread over the list, from index 0 to 19940.
    for (int k = 0; k < kEntries; k += 997) {
        StringC path = StringC(u"POS[") + StringC(std::to_string(k)) + StringC(u"].ART");
        EXPECT_EQ(units(doc.FindField(path)), units(StringC(std::to_string(k))));
    }
}

} // namespace
