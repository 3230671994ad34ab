// Table building: the grouping by table commands (every command in every state, each case with the
// tree it builds), the removal of table-control rows, the joined sub-forms a break needs, header and
// trailer rows with the protected groups of a table's first and last rows, the dissolving of
// unprotected groups and the whole pass.
//
// Trees are written as text: a leaf by its name, a group as "NAME{child child}" where NAME is its
// table name (or its own name when it has none) and "!" after the name marks a protected group.
#include <gtest/gtest.h>

#include <sstream>

#include "PartTesting.h"
#include "config/CommonSettings.h"
#include "document/RunGlobals.h"
#include "document/TableBuilding.h"

namespace {

std::string tree(SubFormC const& row)
{
    // A row without children that carries a table name is still written as a group. That way an
    // emptied table appears as "Y{}" and cannot be taken for a plain row.
    if (row.isLeaf() && row.tableName.is_null())
        return narrow(row.name);
    std::string text = narrow(row.tableName.is_used() ? row.tableName : row.name);
    if (row.protect != 0)
        text += "!";
    text += "{";
    for (int i = 0; i < row.subForms.Size(); ++i)
        text += (i > 0 ? " " : "") + tree(row.subForms[i]);
    return text + "}";
}

std::string tree(SubFormListC const& rows)
{
    std::string text;
    for (int i = 0; i < rows.Size(); ++i)
        text += (i > 0 ? " " : "") + tree(rows[i]);
    return text;
}

// Rows from "a b:X:ON c": each word a row named by its first character, the rest after the first
// colon its table command.
void addRows(SubFormListC& rows, std::string const& words)
{
    // New rows go to the end of the list, so several calls can fill one list around groups built
    // by hand.
    std::istringstream in(words);
    std::string word;
    while (in >> word) {
        SubFormC& row = rows.AddNew();
        std::size_t const colon = word.find(':');
        // Without a colon the whole word is the name. "b:X:ON" gives b with the command X:ON, and
        // "c::OFF" gives c with ":OFF", a command whose table name is empty.
        row.name = StringC::fromUtf8String(word.substr(0, colon));
        if (colon != std::string::npos)
            row.tableCommand = StringC::fromUtf8String(word.substr(colon + 1));
    }
}

// Fixture for table building. readMain supplies the TABLE and COMMONSETTINGS definitions, addRows
// the rows, and each test calls either one step of the pass or, through build(), all of it. The
// steps change the rows in place and put joined sub-forms into part.PendingSubForms, to which the
// rows refer by index. Definitions must be read before the rows are built, because protection and
// joined sub-forms are looked up there.
class TableBuilding : public PartFixture
{
  protected:
    // The debug switch is global. Clearing it here also covers a test that leaves early through a
    // failed ASSERT.
    ~TableBuilding() override { RunSettings.DebugPDF = 0; }

    // Reads the TCI text (TABLE objects, COMMONSETTINGS), then runs the whole pass over the rows.
    std::string build(std::string const& tci, std::string const& words)
    {
        readMain(tci);
        addRows(part.SubForms, words);
        BuildTables(part, document, form);
        return tree(part.SubForms);
    }
    // The names of the joined sub-forms the indexes point to, joined by ",".
    std::string joined(ListT<int> const& indexes)
    {
        std::string text;
        // A row holds indexes into the pending list, so they mean something just as long as that
        // list is not flushed or reordered.
        for (int i = 0; i < indexes.count(); ++i)
            text += (i > 0 ? "," : "") + narrow(part.PendingSubForms[indexes[i]].name);
        return text;
    }
    static std::string field(SubFormC const& row, char16_t const* name)
    {
        for (int i = 0; i < row.fields.count(); ++i)
            if (row.fields[i].Name == name)
                return narrow(row.fields[i].Value);
        // A dash tells a missing field from one that is there with an empty value.
        return "-";
    }
};

// --- grouping --------------------------------------------------------------------------------------

TEST_F(TableBuilding, EveryCommandInEveryStateBuildsItsTree)
{
    struct Case
    {
        char const* what;
        char const* rows;
        char const* tree;
        // Rows are taken out of the input as they are placed, so usually none remain. The
        // exception is the case where X was closed and Z restarted: the later X:OFF makes even the
        // top level return, and e and f stay behind.
        char const* left; // rows left for the caller
        int result;
    };
    // A nested table is ended by the OFF of an outer one. In "a:X:ON b c:Y:ON d e:X:OFF f" the row
    // e closes Y, still joins X as its last row and closes X too, so f is outside. The BEFORE
    // commands differ in leaving their own row out of the table. With RESTARTAFTERCHANGE the row
    // c, the first to name Y, still lands in X, and d opens Y.
    Case const cases[] = {
        {"rows without commands", "a b c", "a b c", "", 0},
        {"ON then OFF of the same table", "a:X:ON b c d:X:OFF e", "X{a b c d} e", "", 0},
        {"an OFF without a name ends the open table", "a:X:ON b c::OFF d", "X{a b c} d", "", 0},
        {"a table inside a table", "a:X:ON b c:Y:ON d e:Y:OFF f g:X:OFF h", "X{a b Y{c d e} f g} h", "", 0},
        {"the outer OFF ends the inner table and is the outer table's last row",
         "a:X:ON b c:Y:ON d e:X:OFF f", "X{a b Y{c d} e} f", "", 0},
        {"OFFBEFORE ends the table before its row", "a:X:ON b c:X:OFFBEFORE d", "X{a b} c d", "", 0},
        {"an inner OFFBEFORE of the inner table", "a:X:ON b:Y:ON c:Y:OFFBEFORE d", "X{a Y{b} c d}", "", 0},
        {"an OFF of a table that is not open", "a:X:OFF b n::OFF c", "a b n c", "", 0},
        {"an ON of the open table adds its row", "a:X:ON b:X:ON c", "X{a b c}", "", 0},
        {"RESTART of the open table", "a:X:ON b c:X:RESTART d", "X{a b} X{c d}", "", 0},
        {"RESTART of another table", "a:X:ON b c:Y:RESTART d", "X{a b} Y{c d}", "", 0},
        {"RESTART without a table", "a b:Y:RESTART c", "a Y{b c}", "", 0},
        {"RESTARTAFTERCHANGE starts when the name changed since the last row",
         "a:X:RESTARTAFTERCHANGE b:X:RESTARTAFTERCHANGE c:Y:RESTARTAFTERCHANGE d:Y:RESTARTAFTERCHANGE",
         "X{a b c} Y{d}", "", 0},
        {"RESET at the top level stays in the table", "a:X:ON b:X:RESET c", "X{a b c}", "", 0},
        {"RESET inside a nested table closes every table", "a:X:ON b:Y:ON c:Y:RESET d", "X{a Y{b c}} d", "",
         0},
        {"RESETBEFORE inside a nested table closes every table before its row",
         "a:X:ON b:Y:ON c:Y:RESETBEFORE d", "X{a Y{b}} c d", "", 0},
        {"RESETBEFORE at the top level", "a:X:ON b c:X:RESETBEFORE d", "X{a b} c d", "", 0},
        {"ONOFF without a table", "a:X:ONOFF b", "X{a} b", "", 0},
        {"ONOFF of the open table", "a:X:ON b:X:ONOFF c:X:OFF d", "X{a b c} d", "", 0},
        {"ONOFF inside another table", "a:X:ON b:Y:ONOFF c d:X:OFF e", "X{a Y{b} c d} e", "", 0},
        {"RESTARTOFF without a table", "a b:Y:RESTARTOFF c", "a Y{b} c", "", 0},
        {"an OFF of an enclosing table at the top level leaves the rest",
         "a:X:ON b:Y:ON c:X:OFF d:Z:RESTART e:X:OFF f", "X{a Y{b} c} Z{d}", "e f", 0},
        {"unknown command words and texts without colon act as plain rows",
         "a:X:ON b:X:BOGUS c:NOCOLON d:X:OFF", "X{a b c d}", "", 0},
    };
    // The three tables are defined without any setting, so no group here becomes protected and no
    // tree shows a "!".
    readMain("TABLE X {\n}\nTABLE Y {\n}\nTABLE Z {\n}\n");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SubFormListC rows, out;
        addRows(rows, c.rows);
        ListT<StringC> enclosing;
        // An empty list of enclosing tables and the level 0 make this the outermost call.
        EXPECT_EQ(BuildPosTables(rows, out, enclosing, 0), c.result);
        EXPECT_EQ(tree(out), c.tree);
        EXPECT_EQ(tree(rows), c.left);
    }
}

TEST_F(TableBuilding, NestedLevelsReturnToTheLevelOfTheTableTheyEnd)
{
    struct Case
    {
        char const* what;
        char const* rows;
        char const* tree;
        char const* left;
        // 1 tells the levels above to close as well; 0 ends this level alone, and the caller goes
        // on with the rows left.
        int result;
    };
    // A level one deep inside table X: these end it and hand the rest back.
    Case const cases[] = {
        {"OFF of the enclosing table, not taken", "a:Y:ON b c:X:OFF d", "Y{a b}", "c:X:OFF d", 0},
        {"OFF without a table open", "a c:X:OFF d", "a", "c:X:OFF d", 0},
        {"OFF of the open table ends the level after taking it", "a:Y:ON b:Y:OFF d", "Y{a b}", "d", 0},
        {"OFFBEFORE of the open table becomes a plain row of the level above", "a:Y:ON b:Y:OFFBEFORE d",
         "Y{a}", "b d", 0},
        {"RESET closes all", "a:Y:ON b:Y:RESET d", "Y{a b}", "d", 1},
        {"RESETBEFORE closes all before its row", "a:Y:ON b:Y:RESETBEFORE d", "Y{a}", "b:Y:RESETBEFORE d", 1},
    };
    readMain("TABLE X {\n}\nTABLE Y {\n}\n");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SubFormListC rows, out;
        addRows(rows, c.rows);
        ListT<StringC> enclosing;
        // Puts the call in the place of one made while X is open, which is why an X:OFF ends this
        // level instead of passing as a plain row.
        enclosing.Add(StringC(u"X"));
        EXPECT_EQ(BuildPosTables(rows, out, enclosing, 1), c.result);
        EXPECT_EQ(tree(out), c.tree);
        // The commands are written out too, because the tree text would not show whether a
        // returned row still has its own.
        std::string left;
        for (int i = 0; i < rows.Size(); ++i)
            left += (i > 0 ? " " : "") + narrow(rows[i].name) +
                    (rows[i].tableCommand.is_used() ? ":" + narrow(rows[i].tableCommand) : "");
        EXPECT_EQ(left, c.left);
    }
}

TEST_F(TableBuilding, TableGroupsTakeTheirProtectionFromTheTableOrTheCommonSetting)
{
    struct Case
    {
        char const* tci;
        char const* tree;
    };
    // A PROTECT in the table decides, even when it is 0. AUTOPROTECTTABLES fills in when the table
    // says nothing and also when the table is not defined at all, as in the last case.
    Case const cases[] = {
        {"TABLE X {\nPROTECT 1\n}\n", "X!{a b}"},
        {"TABLE X {\nPROTECT 0\n}\nCOMMONSETTINGS {\nAUTOPROTECTTABLES 1\n}\n", "X{a b}"},
        {"TABLE X {\n}\nCOMMONSETTINGS {\nAUTOPROTECTTABLES 1\n}\n", "X!{a b}"},
        {"TABLE X {\n}\n", "X{a b}"},
        {"COMMONSETTINGS {\nAUTOPROTECTTABLES 1\n}\n", "X!{a b}"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.tci);
        // Definitions stay in memory between cases; without the reset a PROTECT from an earlier
        // one would still count.
        ResetTCI();
        readMain(c.tci);
        SubFormListC rows, out;
        addRows(rows, "a:X:ON b:X:OFF");
        ListT<StringC> enclosing;
        BuildPosTables(rows, out, enclosing, 0);
        EXPECT_EQ(tree(out), c.tree);
    }
}

TEST_F(TableBuilding, AnUnknownTableIsWarnedAboutOnceAndStillGrouped)
{
    readMain("WORKITEM W {\n}\n");
    SubFormListC rows, out;
    addRows(rows, "a:NOPE:ON b:NOPE:OFF c:NOPE:ON d:NOPE:OFF");
    ListT<StringC> enclosing;
    BuildPosTables(rows, out, enclosing, 0);
    EXPECT_EQ(tree(out), "NOPE{a b} NOPE{c d}");
    std::string const log = catcher.log();
    std::string const warning = "warning: can't find table 'NOPE'";
    ASSERT_NE(log.find(warning), std::string::npos);
    // The second search starts one character after the first hit. Finding nothing there proves
    // that the second opening of NOPE gave no further warning.
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos);
}

// --- table-control rows and dissolving --------------------------------------------------------------

TEST_F(TableBuilding, TableControlRowsAndTheGroupsTheyLeaveEmptyAreRemoved)
{
    // Builds the rows anew for each setting: a, a table X with a control row and a normal one, a
    // table Y with nothing but a control row, and a control row e at the top level.
    auto build = [](bool removeEmpty) {
        GlCommonSettings.removeEmptyTables = removeEmpty ? 1 : 0;
        SubFormListC rows;
        addRows(rows, "a");
        SubFormC& kept = rows.AddNew();
        kept.tableName = u"X";
        addRows(kept.subForms, "b c");
        kept.subForms[0].tableControl = 1;
        SubFormC& emptied = rows.AddNew();
        emptied.tableName = u"Y";
        addRows(emptied.subForms, "d");
        emptied.subForms[0].tableControl = 1;
        addRows(rows, "e");
        // A control row outside any table goes as well, which is why e is in neither result.
        rows.Last().tableControl = 1;
        RemoveTableControlSubForms(rows);
        return tree(rows);
    };
    EXPECT_EQ(build(true), "a X{c}");
    EXPECT_EQ(build(false), "a X{c} Y{}");
    // The last call left the global setting at 0; later tests rely on emptied tables being
    // removed.
    GlCommonSettings.removeEmptyTables = 1;
}

TEST_F(TableBuilding, UnprotectedGroupsAreReplacedByTheirChildrenDepthFirst)
{
    SubFormListC rows;
    addRows(rows, "a");
    // The tree before is a X{b Y!{c d Z{e f}} g} h. X dissolves and its children take its place in
    // order. Y is protected and stays, but the unprotected Z inside it still dissolves.
    SubFormC& outer = rows.AddNew();
    outer.tableName = u"X";
    addRows(outer.subForms, "b");
    SubFormC& inner = outer.subForms.AddNew();
    inner.tableName = u"Y";
    inner.protect = 1;
    addRows(inner.subForms, "c d");
    SubFormC& dissolved = inner.subForms.AddNew();
    dissolved.tableName = u"Z";
    addRows(dissolved.subForms, "e f");
    addRows(outer.subForms, "g");
    addRows(rows, "h");
    ExplodeNonProtectetTables(rows);
    EXPECT_EQ(tree(rows), "a b Y!{c d e f} g h");
}

// --- joined sub-forms -------------------------------------------------------------------------------

TEST_F(TableBuilding, ABreakInsideATablePrintsItsAndTheEnclosingTablesJoinedSubforms)
{
    // The heights 1, 2, 4 and 8 differ so that each sum names its parts: 3 can only be BOTX with
    // BOTY, and 12 only TOPX with TOPY.
    readMain("TABLE Y {\nPAGEBOTTOMSUBFORM BOTY {\nHEIGHT 2pt\n}\nPAGETOPSUBFORM TOPY {\nHEIGHT 8pt\n}\n}\n"
             "TABLE X {\nPAGEBOTTOMSUBFORM BOTX {\nHEIGHT 1pt\n}\nPAGETOPSUBFORM TOPX {\nHEIGHT 4pt\n}\n}\n");
    SubFormListC rows;
    SubFormC& y = rows.AddNew();
    y.tableName = u"Y";
    addRows(y.subForms, "a");
    SubFormC& x = y.subForms.AddNew();
    x.tableName = u"X";
    addRows(x.subForms, "b c");
    x.subForms[0].fields.AddField(u"N", u"7", 0);
    addRows(y.subForms, "d");
    // These lists and the hierarchy text carry the joined sub-forms and names of the enclosing
    // tables downwards, so they start empty for the outermost rows.
    ListT<int> topInner, topLast, bottomInner, bottomLast;
    StringC hierarchy;
    BuildTablePageBreakSubformsLinks(part, rows, topInner, topLast, bottomInner, bottomLast, document,
                                     hierarchy, form);
    struct Expected
    {
        SubFormC const* row;
        char const* name;
        char const* bottom;
        char const* top;
        double bottomHeight;
        double topHeight;
        char const* hierarchy;
    };
    // After a break inside X both tables are still open. The bottoms run from the inner table to
    // the outer, the tops from the outer to the inner. After the last row of a table nothing of it
    // follows, so c has just those of Y, and d, the last row of Y, has none. The group X counts as
    // one row of Y. The hierarchy is written to leaves, not to groups.
    Expected const expected[] = {
        {&y.subForms[0], "a", "BOTY", "TOPY", 2, 8, "Y"},
        {&x.subForms[0], "b", "BOTX,BOTY", "TOPY,TOPX", 3, 12, "Y:X"},
        {&x.subForms[1], "c (last of X)", "BOTY", "TOPY", 2, 8, "Y:X"},
        {&x, "X", "BOTY", "TOPY", 2, 8, "-"},
        {&y.subForms[2], "d (last of Y)", "", "", 0, 0, "Y"},
        {&y, "Y", "", "", 0, 0, "-"},
    };
    for (Expected const& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(joined(e.row->pageBottomTableSubforms), e.bottom);
        EXPECT_EQ(joined(e.row->pageTopTableSubforms), e.top);
        EXPECT_DOUBLE_EQ(e.row->pageBottomSubformsHeight, e.bottomHeight);
        EXPECT_DOUBLE_EQ(e.row->pageTopSubformsHeight, e.topHeight);
        EXPECT_EQ(field(*e.row, u"TABLE_HIERARCHY"), e.hierarchy);
    }
    // Each row has copies of its own, filled with the fields of its last leaf.
    EXPECT_EQ(part.PendingSubForms.Size(), 2 + 4 + 2 + 2);
    // The ten copies are two for a, four for b, two for c and two for the group X. Those of b
    // carry its N, as b is its own last leaf.
    SubFormC const& ofB = part.PendingSubForms[x.subForms[0].pageBottomTableSubforms[0]];
    EXPECT_EQ(field(ofB, u"N"), "7");
}

// --- header, trailer and joined positions ----------------------------------------------------------

TEST_F(TableBuilding, HeaderTrailerAndTheProtectedGroupsOfTheFirstAndLastRows)
{
    struct Case
    {
        char const* table;
        char const* rows;
        char const* tree;
    };
    // PAGEBOTTOMJOINEDPOSITION governs the first rows and PAGETOPJOINEDPOSITION the last ones;
    // both act as 1 when not given. A header or trailer adds one: 2 with a header makes a group of
    // 3, HEAD a b. A group of one is not built. When both ends together need more than the table
    // has, the whole table is protected: 2 + 2 is more than the 3 rows a b c, and 1 + 1 more than
    // the single a.
    Case const cases[] = {
        {"PAGETOPJOINEDPOSITION 1\nPAGEBOTTOMJOINEDPOSITION 2\nHEADERSUBFORM HEAD {\nHEIGHT 1\n}\n", "a b c",
         "T{PAGEBOTTOMJOINEDPOSITION_T!{HEAD a b} c}"},
        {"", "a b", "T{a b}"},
        {"HEADERSUBFORM HEAD {\nHEIGHT 1\n}\n", "a b", "T{PAGEBOTTOMJOINEDPOSITION_T!{HEAD a} b}"},
        {"TRAILERSUBFORM TAIL {\nHEIGHT 1\n}\n", "a b", "T{a PAGETOPJOINEDPOSITION_T!{b TAIL}}"},
        {"HEADERSUBFORM HEAD {\nHEIGHT 1\n}\nTRAILERSUBFORM TAIL {\nHEIGHT 1\n}\n", "a b c d",
         "T{PAGEBOTTOMJOINEDPOSITION_T!{HEAD a} b c PAGETOPJOINEDPOSITION_T!{d TAIL}}"},
        {"", "a", "T!{a}"},
        {"PAGETOPJOINEDPOSITION 0\nPAGEBOTTOMJOINEDPOSITION 0\n", "a", "T{a}"},
        {"PAGETOPJOINEDPOSITION 2\nPAGEBOTTOMJOINEDPOSITION 2\n", "a b c", "T!{a b c}"},
        {"PAGETOPJOINEDPOSITION 0\nPAGEBOTTOMJOINEDPOSITION 3\n", "a b c d",
         "T{PAGEBOTTOMJOINEDPOSITION_T!{a b c} d}"},
        // A header whose conversion yields nothing still counts.
        {"HEADERSUBFORM HEAD {\nDOPRINT 2\n}\n", "a b c", "T{PAGEBOTTOMJOINEDPOSITION_T!{a b} c}"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.table);
        ResetTCI();
        // Pending sub-forms of the previous case would otherwise pile up next to its definitions,
        // which ResetTCI drops.
        part.PendingSubForms.Flush();
        readMain(std::string("TABLE T {\n") + c.table + "}\n");
        SubFormListC rows;
        SubFormC& group = rows.AddNew();
        group.tableName = u"T";
        addRows(group.subForms, c.rows);
        BuildTableHeaderTrailerSubforms(part, rows, document, form);
        EXPECT_EQ(tree(rows), c.tree);
    }
}

TEST_F(TableBuilding, HeaderAndJoinedGroupsTakeTheJoinedSubformsOfTheirPlace)
{
    readMain("TABLE T {\nHEADERSUBFORM HEAD {\nHEIGHT 1\n}\n}\n");
    SubFormListC rows;
    SubFormC& group = rows.AddNew();
    group.tableName = u"T";
    // The joined sub-forms are set by hand instead of running the step that finds them. The group
    // and its first row get different numbers, so the source of each value can be told later.
    group.pageBottomTableSubforms.Add(5);
    group.pageBottomSubformsHeight = 9;
    addRows(group.subForms, "a b");
    group.subForms[0].pageTopTableSubforms.Add(3);
    group.subForms[0].pageTopSubformsHeight = 4;
    // N is on the last row b, not on a beside the header, to show which row fills the header.
    group.subForms[1].fields.AddField(u"N", u"last", 0);
    group.subForms[1].fields.AddField(u"TABLE_HIERARCHY", u"T", 0);
    BuildTableHeaderTrailerSubforms(part, rows, document, form);
    ASSERT_EQ(tree(rows), "T{PAGEBOTTOMJOINEDPOSITION_T!{HEAD a} b}");
    SubFormC const& joinedGroup = rows[0].subForms[0];
    SubFormC const& header = joinedGroup.subForms[0];
    // The header takes the bottom sub-forms of the table group as a whole: one entry with the
    // height 9.
    EXPECT_EQ(header.pageBottomTableSubforms.count(), 1);
    EXPECT_DOUBLE_EQ(header.pageBottomSubformsHeight, 9);
    // The header is filled with the fields of the table's last leaf, its hierarchy left out.
    EXPECT_EQ(field(header, u"N"), "last");
    EXPECT_EQ(field(header, u"TABLE_HIERARCHY"), "-");
    // The group of the first rows takes those of its last member, a.
    ASSERT_EQ(joinedGroup.pageTopTableSubforms.count(), 1);
    EXPECT_EQ(joinedGroup.pageTopTableSubforms[0], 3);
    EXPECT_DOUBLE_EQ(joinedGroup.pageTopSubformsHeight, 4);
    // Its last member a has no bottom sub-forms, so the group has none either. Those of the header
    // must not leak into it.
    EXPECT_EQ(joinedGroup.pageBottomTableSubforms.count(), 0);
}

// --- the whole pass ---------------------------------------------------------------------------------

TEST_F(TableBuilding, RowsWithoutTablesAreLeftAsTheyAre)
{
    // A pass without table commands must change neither the rows nor their marks.
    EXPECT_EQ(build("WORKITEM W {\n}\n", "a b c"), "a b c");
    EXPECT_FALSE(part.SubForms[0].isTableSubform);
}

TEST_F(TableBuilding, ThePassGroupsJoinsDissolvesAndMarks)
{
    // CONT hangs on X, which has no PROTECT. Its rows must carry CONT on after the group itself is
    // gone.
    std::string const tci = "TABLE P {\nPROTECT 1\n}\n"
                            "TABLE X {\nPAGEBOTTOMSUBFORM CONT {\nHEIGHT 2pt\n}\n}\n";
    // X and the unknown Q are unprotected and dissolve; X's rows keep their joined sub-forms.
    EXPECT_EQ(build(tci, "a:X:ON b c:X:OFF d:P:ON e:P:OFF f:Q:ONOFF"), "a b c P!{d e} f");
    // The links are set while X{a b c} still exists, and dissolving the group keeps them. The last
    // row c has none, because no row of X follows it.
    EXPECT_EQ(joined(part.SubForms[0].pageBottomTableSubforms), "CONT");
    EXPECT_EQ(joined(part.SubForms[2].pageBottomTableSubforms), "");
    // First and last are still told by the table, although a and c now stand at the top level.
    EXPECT_TRUE(part.SubForms[0].isFirstTableSubform);
    EXPECT_TRUE(part.SubForms[2].isLastTableSubform);
    EXPECT_EQ(field(part.SubForms[1], u"TABLE_HIERARCHY"), "X");
}

TEST_F(TableBuilding, TableControlRowsNeverReachPageBreaking)
{
    readMain("TABLE P {\nPROTECT 1\n}\n");
    addRows(part.SubForms, "a:P:ON b:P:OFF c");
    // The commands of the control rows still open and close P, but afterwards both rows are
    // removed. The group P is then empty and goes with them, which leaves c alone.
    part.SubForms[0].tableControl = 1;
    part.SubForms[1].tableControl = 1;
    BuildTables(part, document, form);
    EXPECT_EQ(tree(part.SubForms), "c");
}

TEST_F(TableBuilding, RowsAnOuterOffLeavesAreAppendedAsTheyAre)
{
    // All three tables are protected, so the groups stay visible in the result. The X:OFF at e
    // comes when X is already closed; e and f are put behind the groups, which makes f the entry
    // with index 3.
    EXPECT_EQ(build("TABLE X {\nPROTECT 1\n}\nTABLE Y {\nPROTECT 1\n}\nTABLE Z {\nPROTECT 1\n}\n",
                    "a:X:ON b:Y:ON c:X:OFF d:Z:RESTART e:X:OFF f"),
              "X!{a Y!{b} c} Z!{d} e f");
    // Rows left over get no joined sub-forms and no hierarchy.
    EXPECT_EQ(field(part.SubForms[3], u"TABLE_HIERARCHY"), "-");
}

TEST_F(TableBuilding, TheStructureIsLoggedBeforeAndAfterUnderTheDebugSwitch)
{
    // The structure texts are logged only with this switch, so it must be on before the pass
    // starts.
    RunSettings.DebugPDF = 1;
    // PROTECT keeps the group X from dissolving, so the second text still has a table line to look
    // for.
    build("TABLE X {\nPROTECT 1\n}\n", "a:X:ON b:X:OFF");
    std::string const log = catcher.log();
    std::size_t const before =
        log.find("Start SubformList before Table-Building\n Subform:a TableCommand:\"X:ON\"");
    std::size_t const after = log.find("Start SubformList after Table-Building\n Table:X isProtected\n");
    ASSERT_NE(before, std::string::npos) << log;
    ASSERT_NE(after, std::string::npos) << log;
    // Both texts must be there and in this order: first the rows with their commands, then the
    // finished group.
    EXPECT_LT(before, after);
    EXPECT_NE(log.find("Stop SubformList", before), std::string::npos);
}

} // namespace
