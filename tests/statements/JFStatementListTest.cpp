// Statement lists, position lists and groups: merging, ownership moves, by-name tests, copies, and
// the by-name index kept in step with every kind of change.
#include <random>
#include <string>
#include <vector>

#include "StatementTesting.h"
#include "statements/GroupsType.h"

namespace {

using namespace statement_test;

std::u16string valueOf(JFStatementList const& list, int i)
{
    return units(list[i].value);
}

TEST(JFStatementListTest, MergeUpdatesTheFirstOfANameAndAppendsNewNames)
{
    JFStatementList target;
    addField(target, u"A", u"a1");
    addField(target, u"A", u"a2");
    addGlobal(target, u"B", u"b");
    addEntry(target, u"POS");

    JFStatementList incoming;
    addField(incoming, u"A", u"new"); // changes only the first A
    addField(incoming, u"B", u"");    // an empty value changes nothing
    addField(incoming, u"C", u"");    // a new name is appended even when empty
    addEntry(incoming, u"POS");       // entries are appended, never merged

    target.AddList(incoming);

    // A, A and B were there and C is appended, which makes four. The first A takes "new", while B
    // keeps "b" because the incoming value is empty.
    ASSERT_EQ(target.Size(), 4);
    EXPECT_EQ(valueOf(target, 0), u"new");
    EXPECT_EQ(valueOf(target, 1), u"a2");
    EXPECT_EQ(valueOf(target, 2), u"b");
    EXPECT_EQ(target[2].type, jfGlobal) << "a merge keeps the kind of the statement it updates";
    EXPECT_EQ(units(target[3].name), u"C");
    EXPECT_EQ(target.positions.Size(), 2);
    EXPECT_EQ(incoming.Size(), 3) << "the merged list is left as it was";
}

TEST(JFStatementListTest, FieldExistsCountsFieldsAndActiveGlobalsByExactName)
{
    JFStatementList list;
    addField(list, u"F", u"1");
    addGlobal(list, u"G", u"1");
    // addGlobal returns the stored statement, so it can be made inactive after it was added.
    addGlobal(list, u"IDLE", u"1")->active = 0;
    list.AddAsPointer(std::make_unique<JFStatement>(StringC(u"NONE"), StringC(u"1"), jfNone));
    list.AddAsPointer(std::make_unique<JFStatement>(StringC(u"JOB"), StringC(u"1"), jfJob));

    struct Row
    {
        char16_t const* name;
        bool globalsOnly;
        bool exists;
    } const rows[] = {
        {u"F", false, true},     {u"F", true, false},    // a field is no global
        {u"G", true, true},      {u"IDLE", false, true}, // an inactive global still exists ...
        {u"IDLE", true, false},                          // ... but not among the globals
        {u"f", false, false},                            // names compare exactly
        {u"NONE", false, false}, {u"JOB", false, false}, // only fields and globals are data
        {u"", false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.name)));
        EXPECT_EQ(list.FieldExists(StringC(row.name), row.globalsOnly), row.exists);
    }
}

TEST(JFStatementListTest, NamesAreUpperCasedOnlyWhereTheyEnterFromInput)
{
    JFStatementList list;
    list.PushBackNewField(StringC(u"total"));
    list.AddVarAsFIELD(StringC(u"net"), StringC(u"5"));
    list.AddVarAsGLOBAL(StringC(u"cur"), StringC(u"EUR"));
    // Inserted last but placed first, which gives FIRST, TOTAL, net, cur. The two Push methods
    // upper-case the name; the two AddVar methods store it as given.
    list.PushFrontNewField(StringC(u"first"), StringC(u"1"));

    ASSERT_EQ(list.Size(), 4);
    EXPECT_EQ(units(list[0].name), u"FIRST");
    EXPECT_EQ(units(list[1].name), u"TOTAL");
    EXPECT_EQ(units(list[2].name), u"net");
    EXPECT_EQ(list[3].type, jfGlobal);
    EXPECT_EQ(units(list[3].name), u"cur");
}

TEST(JFStatementListTest, MovingAllStatementsLeavesTheOtherListEmptyButUsable)
{
    JFStatementList target;
    addField(target, u"A", u"1");
    JFStatementList other;
    other.name = StringC(u"OTHER");
    JFStatement* moved = addField(other, u"B", u"2");
    addEntry(other, u"POS");

    // The result is the new size of the target. Only the statements move: the other list keeps its
    // name and its position entry.
    EXPECT_EQ(target.AddListAsPointer(other), 2);
    EXPECT_EQ(&target[1], moved) << "the statement itself moves, no copy";
    EXPECT_EQ(other.Size(), 0);
    EXPECT_EQ(units(other.name), u"OTHER");
    EXPECT_EQ(other.positions.Size(), 1);
    addField(other, u"C", u"3");
    // Searching after the move shows that the emptied list does not answer from what it held
    // before.
    EXPECT_EQ(units(other.FindField(StringC(u"C"))), u"3");
}

TEST(JFStatementListTest, IndexesOutOfRangeAppendOrChangeNothing)
{
    JFStatementList list;
    addField(list, u"A", u"1");
    addField(list, u"B", u"2");
    list.RemoveEntry(-1);
    // Size() is one past the last index, so it removes nothing, just like -1.
    list.RemoveEntry(list.Size());
    EXPECT_EQ(list.Size(), 2);

    // Starting from A, B: index 7 appends C, -1 appends D and 0 puts E in front, giving E, A, B,
    // C, D.
    list.AddAt(JFStatement(StringC(u"C"), StringC(u"3"), jfField), 7);
    list.AddAt(JFStatement(StringC(u"D"), StringC(u"4"), jfField), -1);
    list.AddAt(JFStatement(StringC(u"E"), StringC(u"5"), jfField), 0);
    ASSERT_EQ(list.Size(), 5);
    EXPECT_EQ(units(list[0].name), u"E");
    EXPECT_EQ(units(list[3].name), u"C");
    EXPECT_EQ(units(list[4].name), u"D");

    JFStatementList other;
    addField(other, u"X", u"9");
    // Takes statement 0 out of the other list; the target index 99 is past the end, so X is
    // appended at index 5.
    list.MoveTo(other, 0, 99);
    EXPECT_EQ(other.Size(), 0);
    EXPECT_EQ(units(list[5].name), u"X");
}

TEST(JFStatementListTest, KillControlDataKeepsEverythingButTheControlTexts)
{
    JFStatementList list;
    JFStatement* s = addGlobal(list, u"G", u"v");
    s->qualifier = StringC(u"q");
    s->parameters = StringC(u"p");
    s->active = 0;
    JFStatement* nested = addField(addEntry(list, u"POS"), u"F", u"w");
    nested->parameters = StringC(u"p");

    // Must clear the texts in place and go down into nested entries, because s and nested point at
    // the stored statements and are read again below.
    list.KillControlData();

    EXPECT_TRUE(s->qualifier.is_null());
    EXPECT_TRUE(s->parameters.is_null());
    EXPECT_TRUE(nested->parameters.is_null());
    EXPECT_EQ(units(s->name), u"G");
    EXPECT_EQ(units(s->value), u"v");
    EXPECT_EQ(s->type, jfGlobal);
    EXPECT_EQ(s->active, 0);
}

TEST(JFStatementListTest, CopiesAreDeepDownToNestedEntries)
{
    JFStatementList original;
    original.name = StringC(u"DOC");
    addField(original, u"A", u"1");
    JFStatementList& pos = addEntry(original, u"POS");
    original.positions.name = StringC(u"LIST");
    addField(addEntry(pos, u"SUB"), u"X", u"x");

    JFStatementList copy(original);
    // Changes the copy two levels down, at POS.SUB.X. A copy that shared nested entries would
    // change the original here as well.
    copy.positions[0].positions[0][0].value = StringC(u"changed");
    copy[0].value = StringC(u"changed");

    EXPECT_EQ(units(original.positions[0].positions[0][0].value), u"x");
    EXPECT_EQ(units(original[0].value), u"1");
    EXPECT_EQ(units(copy.positions.name), u"LIST");

    JFStatementList assigned;
    addField(assigned, u"OLD", u"gone");
    addEntry(assigned, u"OLDPOS");
    // Assignment replaces and does not merge: OLD and OLDPOS are gone, so one statement is left
    // and POS is the first entry.
    assigned = original;
    EXPECT_EQ(assigned.Size(), 1);
    EXPECT_EQ(units(assigned.positions[0].name), u"POS");
    EXPECT_EQ(units(assigned.FindField(StringC(u"POS.SUB.X"))), u"x");
}

TEST(PositionsTypeTest, MovingAllEntriesTakesTheOtherNameEvenWhenEmpty)
{
    PositionsType target;
    target.AddNew(StringC(u"A"));
    PositionsType empty;
    empty.name = StringC(u"GROUP");
    // The result is the size after the move: one entry plus none. The target's name is replaced
    // all the same.
    EXPECT_EQ(target.AddListAsPointer(empty), 1);
    EXPECT_EQ(units(target.name), u"GROUP");

    PositionsType other;
    other.name = StringC(u"G2");
    other.AddNew(StringC(u"B"));
    other.AddNew(StringC(u"C"));
    // One entry plus two makes three, and the moved entries keep their order, so C ends up at
    // index 2.
    EXPECT_EQ(target.AddListAsPointer(other), 3);
    EXPECT_EQ(units(target.name), u"G2");
    EXPECT_EQ(units(target[2].name), u"C");
    EXPECT_EQ(other.Size(), 0);
}

TEST(PositionsTypeTest, EditingEntries)
{
    PositionsType positions;
    positions.name = StringC(u"P");
    // The entry is in the list before it has a name; a search must not rely on the name it had
    // when it was added.
    positions.AddNew().name = StringC(u"A");
    // Unlike PushFrontNewField, this keeps the name in lower case. The list is now first, A, COPY.
    positions.PushFrontNewStatementList(StringC(u"first"));
    JFStatementList source;
    source.name = StringC(u"COPY");
    positions.Add(source);
    EXPECT_EQ(units(positions[0].name), u"first");
    EXPECT_EQ(units(positions.Last().name), u"COPY");
    EXPECT_EQ(positions.FindEntryIndex(StringC(u"A"), 0), 1) << "an entry named after AddNew is found";

    positions.RemoveEntry(-1);
    // With three entries, 3 is one past the last index and changes nothing. The next call removes
    // "first" and leaves A, COPY.
    positions.RemoveEntry(3);
    positions.RemoveEntry(0);
    EXPECT_EQ(positions.Size(), 2);

    PositionsType other;
    other.AddNew(StringC(u"M"));
    positions.MoveTo(other, 0, 0);
    EXPECT_EQ(units(positions[0].name), u"M");
    EXPECT_EQ(other.Size(), 0);

    // Flush drops the name of the list together with its entries.
    positions.Flush();
    EXPECT_EQ(positions.Size(), 0);
    EXPECT_TRUE(positions.name.is_null());
}

TEST(GroupsTypeTest, FindsGroupsByExactName)
{
    GroupsType groups;
    groups.AddNew().name = StringC(u"A");
    groups.AddNew().name = StringC(u"B");
    groups.AddNew().name = StringC(u"B");
    // B is at indexes 1 and 2, and the first one is answered.
    EXPECT_EQ(groups.FindGroupByName(StringC(u"B")), 1);
    EXPECT_EQ(groups.FindGroupByName(StringC(u"b")), -1);
    EXPECT_EQ(groups.FindGroupByName(StringC(u"C")), -1);
}

// The by-name index must answer exactly what a scan of the list answers, through every kind of change
// the list offers: appends, inserts, removals, moves, kind changes and renames announced through
// NamesChanged. Names are few, so they repeat a lot.
TEST(JFStatementListTest, ByNameSearchesAgreeWithAScanThroughRandomEdits)
{
    // The fixed seed gives the same random numbers in each run, so a failure can be repeated.
    std::mt19937 random(4711);
    // Gives 0 to n - 1, so n must not be 0. Callers therefore pass a constant or Size() + 1, or
    // test the size first.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    char16_t const* names[] = {u"A", u"B", u"C", u"D", u"E"};
    JFStatementList list;
    JFStatementList spare;

    // Compares the searches with plain loops over the list. A failing ASSERT leaves just this
    // lambda, which is why the edit loop asks for fatal failures itself.
    auto expectAgreement = [&] {
        for (char16_t const* name : names) {
            int occurrence = 0;
            for (int i = 0; i < list.Size(); ++i) {
                // Statements that are not data are skipped without being counted, since FindData
                // numbers data statements alone.
                if (!list[i].isData() || list[i].name != StringC(name))
                    continue;
                ASSERT_EQ(list.FindData(StringC(name), occurrence), &list[i]);
                ++occurrence;
            }
            // After the scan, occurrence is the number of matches. With three matches numbered 0
            // to 2, asking for 3 must give nothing; a stale index entry would show up here.
            ASSERT_EQ(list.FindData(StringC(name), occurrence), nullptr);
            // A name can occur at most Size() times, numbered up to Size() - 1, so this number is
            // never found.
            ASSERT_EQ(list.positions.FindEntry(StringC(name), list.positions.Size()), nullptr);
        }
        for (int e = 0; e < list.positions.Size(); ++e) {
            StringC const& entryName = list.positions[e].name;
            // The number of earlier entries with the same name is the occurrence number of entry
            // e, so asking for it must lead back to e.
            int occurrence = 0;
            for (int k = 0; k < e; ++k)
                occurrence += list.positions[k].name == entryName ? 1 : 0;
            ASSERT_EQ(list.positions.FindEntryIndex(entryName, occurrence), e);
        }
    };

    for (int step = 0; step < 3000; ++step) {
        StringC name(names[pick(5)]);
        switch (pick(9)) {
        case 0:
        case 1:
            list.AddVarAsFIELD(name, StringC(u"v"));
            break;
        case 2:
            // A jfNone statement shifts the indexes of those behind it but is no match itself. The
            // position may equal Size(), which appends.
            list.AddAt(JFStatement(name, StringC(u"v"), pick(2) ? jfGlobal : jfNone), pick(list.Size() + 1));
            break;
        case 3:
            // The index may equal Size(); then nothing is removed.
            list.RemoveEntry(pick(list.Size() + 1));
            break;
        case 4:
            // spare gets one statement and loses it again in the next line, so index 0 is valid
            // there and spare is empty between steps.
            spare.AddVarAsFIELD(name, StringC(u"s"));
            list.MoveTo(spare, 0, pick(list.Size() + 1));
            break;
        case 5:
            // The kind is written straight into the statement and not announced. With jfJob it
            // stops being data and with jfField it becomes data again, so the searches must notice
            // this by themselves.
            if (list.Size() > 0)
                list[pick(list.Size())].type = pick(2) ? jfField : jfJob;
            break;
        case 6:
            if (list.Size() > 0) {
                list[pick(list.Size())].name = name;
                // The new name was written directly, so the list has to be told. A statement may
                // now come under a name that has already been searched, ahead of the matches known
                // so far.
                list.NamesChanged();
            }
            break;
        case 7:
            list.positions.AddNew(name);
            // In about one of three cases a second entry is added without a name and named
            // afterwards through the returned reference, with no announcement.
            if (pick(3) == 0)
                list.positions.AddNew().name = name;
            break;
        case 8:
            list.positions.RemoveEntry(pick(list.positions.Size() + 1));
            break;
        }
        // Up to seven edits gather between two checks, so the index must also cope with several
        // changes at once.
        if (step % 7 == 0)
            expectAgreement();
        if (HasFatalFailure())
            return;
    }
    // The last check in the loop is at step 2996; the edits of steps 2997 to 2999 are checked
    // here.
    expectAgreement();
}

// Many distinct names grow the index's table several times while the list is searched between
// appends; each name repeats three times, and names that are prefixes of others, the empty name and
// names never filed are told apart.
TEST(JFStatementListTest, ManyDistinctNamesAreFoundThroughTheIndexsGrowth)
{
    constexpr int kNames = 701;
    constexpr int kItems = 3 * kNames;
    // Item 1000 gets the empty name in place of that of 1000 % 701 = 299, so name 299 occurs
    // twice, at items 299 and 1701.
    constexpr int kUnnamed = 1000;
    // Items 701 apart share a name. Number 7 gives "F7", 8 gives "FX8" and 70 gives "F70", so "F7"
    // is a prefix of another name.
    auto nameOf = [](int item) {
        const int n = item % kNames;
        std::string text = "F" + std::string(static_cast<std::size_t>(n % 7), 'X') + std::to_string(n);
        return StringC(std::u16string(text.begin(), text.end()));
    };
    JFStatementList list;
    for (int i = 0; i < kItems; ++i) {
        list.AddVarAsFIELD(i == kUnnamed ? StringC() : nameOf(i), StringC(u"v"));
        if (i % 97 == 0) {
            // Item i / 2 is already in the list, and the first occurrence of its name is at the
            // remainder by 701. For i = 1455 this is 727 % 701, so list[26] is expected.
            ASSERT_EQ(list.FindData(nameOf(i / 2), 0), &list[i / 2 % kNames]);
        }
    }
    for (int n = 0; n < kNames; ++n) {
        int occurrence = 0;
        for (int at = n; at < kItems; at += kNames)
            if (at != kUnnamed) {
                // The occurrence number goes up only for items that carry the name, so skipping
                // item 1000 leaves no gap in the count.
                ASSERT_EQ(list.FindData(nameOf(n), occurrence++), &list[at]) << n;
            }
        EXPECT_EQ(list.FindData(nameOf(n), occurrence), nullptr);
    }
    EXPECT_EQ(list.FindData(StringC(), 0), &list[kUnnamed]);
    // "F" begins each name filed above but is never filed alone, because a number always follows.
    // "F701" is one past the highest number.
    EXPECT_EQ(list.FindData(StringC(u"F"), 0), nullptr);
    EXPECT_EQ(list.FindData(StringC(u"F701"), 0), nullptr);
}

TEST(JFStatementListTest, ARenameAwayFromASearchedNameIsNoticedWithoutBeingAnnounced)
{
    JFStatementList list;
    for (int i = 0; i < 40; ++i)
        list.AddVarAsFIELD(StringC(i % 2 ? u"ODD" : u"EVEN"), StringC(u"v"));
    // ODD stands at the 20 odd indexes, so number 19 is its last occurrence, at index 39.
    // Searching before the rename matters: the name has then been looked up while list[1] still
    // carried it.
    ASSERT_NE(list.FindData(StringC(u"ODD"), 19), nullptr);
    list[1].name = StringC(u"OTHER");
    // Without list[1], the first ODD is at index 3, and the 19 left are numbered 0 to 18, so
    // number 19 is gone.
    EXPECT_EQ(list.FindData(StringC(u"ODD"), 0), &list[3]);
    EXPECT_EQ(list.FindData(StringC(u"ODD"), 19), nullptr);
}

} // namespace
