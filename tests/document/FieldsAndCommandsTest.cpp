// Row and page variables (fields, globals, labels), the sort keys of position entries, table
// commands and the volume-file variables of a work item.
#include <gtest/gtest.h>

#include "DocumentTesting.h"
#include "config/FieldOrValue.h"
#include "document/Document.h"
#include "document/FieldC.h"
#include "document/PosSort.h"
#include "document/TableCommand.h"
#include "outdoc/BVField.h"
#include "outdoc/VolumeFilesExtraData.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// --- fields and globals ----------------------------------------------------------------------------

TEST(Fields, StatementsBecomeFieldsGlobalsOrEntriesWithoutType)
{
    // AddField takes the type from the statement. A job statement is kept as an entry, but without
    // a type, and its length of 50 is dropped to 0. AddFieldAsFIELD overrides the statement's own
    // type, so the global D ends up as a field.
    FieldListC list;
    list.AddField(JFStatement(u"A", u"1", jfField), 30);
    list.AddField(JFStatement(u"B", u"2", jfGlobal), 40);
    list.AddField(JFStatement(u"C", u"3", jfJob), 50);
    list.AddFieldAsFIELD(JFStatement(u"D", u"4", jfGlobal), 60);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list[0].Type, FieldC::TypeField);
    EXPECT_EQ(list[0].LineLength, 30);
    EXPECT_EQ(list[1].Type, FieldC::TypeGlobal);
    EXPECT_EQ(list[1].LineLength, 40);
    EXPECT_EQ(list[2].Type, FieldC::TypeNone);
    EXPECT_EQ(list[2].LineLength, 0);
    EXPECT_EQ(list[3].Type, FieldC::TypeField);
    EXPECT_EQ(narrow(list[3].Value), "4");

    // A statement that is no field or global is not found as one.
    EXPECT_EQ(list.FieldExists(StringC(u"C"), 0), 0);
    // The second argument picks the side that is searched: 0 finds the field A, 1 finds the global
    // B, and A is not found with 1.
    EXPECT_EQ(list.FieldExists(StringC(u"A"), 0), 1);
    EXPECT_EQ(list.FieldExists(StringC(u"A"), 1), 0);
    EXPECT_EQ(list.FieldExists(StringC(u"B"), 1), 1);
    // An empty name matches nothing.
    EXPECT_EQ(list.FieldExists(StringC(), 0), 0);
}

TEST(Fields, GlobalsAreNeverReplacedAndUnexportedOnesStayInside)
{
    FieldListC list;
    // Adding a name twice appends a second entry instead of overwriting the first, hence the count
    // of 2.
    list.AddFieldAsGLOBAL(u"PAGE_NO", u"1");
    FieldC& hidden = list.AddFieldAsGLOBAL(u"PAGE_NO", u"2");
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.FieldExists(StringC(u"PAGE_NO"), 1), 1);

    // Both entries have to be unexported here, since a single exported PAGE_NO would still be
    // found with 1. Afterwards the same name is found with 0 instead.
    hidden.Exported = 0;
    list[0].Exported = 0;
    EXPECT_EQ(list.FieldExists(StringC(u"PAGE_NO"), 0), 1);
    EXPECT_EQ(list.FieldExists(StringC(u"PAGE_NO"), 1), 0);
    // An unexported global writes no text at all, just like the default entry without a type
    // below. A value with a line break is written as it stands and so spans two lines.
    EXPECT_EQ(narrow(hidden.ToJetForm()), "");
    EXPECT_EQ(narrow(FieldC(u"N", u"v", 0).ToJetForm()), "^field N\nv\n");
    EXPECT_EQ(narrow(FieldC(u"G", u"a\nb", FieldC::TypeGlobal, 0).ToJetForm()), "^global G\na\nb\n");
    EXPECT_EQ(narrow(FieldC().ToJetForm()), "");

    BVField out;
    FieldC(u"N", u"v", 0).BuildBVSubForm(out);
    EXPECT_EQ(narrow(out.Name), "N");
    EXPECT_EQ(narrow(out.Value), "v");
}

TEST(Fields, AListGrowsByTwentyEntries)
{
    FieldListC list;
    // Twenty entries fit at first and the twenty-first makes the list grow to 40. All of them are
    // named F, so this also relies on equal names being kept apart.
    EXPECT_EQ(list.capacity(), 20);
    for (int i = 0; i < 21; ++i)
        list.AddField(u"F", u"", 0);
    EXPECT_EQ(list.capacity(), 40);
}

TEST(Fields, LabelsAreKeptOnceInTheOrderFirstAdded)
{
    LabelListC labels;
    EXPECT_EQ(narrow(labels.getAsCommaSeparatedList()), "");
    // The return value tells whether the label was new: 1 for the first A, 0 for the repeated one,
    // which leaves the list as it was.
    EXPECT_EQ(labels.setLabel(StringC(u"A")), 1);
    EXPECT_EQ(labels.setLabel(StringC(u"B")), 1);
    EXPECT_EQ(labels.setLabel(StringC(u"A")), 0);
    EXPECT_EQ(narrow(labels.getAsCommaSeparatedList()), "A,B");
}

// --- position sort keys ----------------------------------------------------------------------------

TEST(PositionSort, NumericKeysComeFirstThenTextualOnes)
{
    struct Row
    {
        char16_t const* key;
        bool textual;
    };
    // A sign and a decimal point are allowed in a number, and an empty key counts as numeric. An
    // exponent or a trailing letter makes the key textual.
    Row const rows[] = {{u"12", false}, {u"-3.5", false}, {u"+7", false}, {u"", false},
                        {u"1e5", true}, {u"12a", true},   {u"A", true}};
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.key)));
        PosSort entry;
        entry.SetMatch(StringC(row.key));
        EXPECT_EQ(entry.IsText, row.textual ? 1 : 0);
    }

    // Once textual, an entry stays textual.
    PosSort entry;
    // The second call replaces the text but not the flag, so "5" is held as text here although it
    // would be numeric in a fresh entry.
    entry.SetMatch(StringC(u"A"));
    entry.SetMatch(StringC(u"5"));
    EXPECT_EQ(entry.IsText, 1);
    EXPECT_EQ(narrow(entry.Match), "5");

    ListT<PosSort> list;
    for (char16_t const* key : {u"10", u"9", u"B", u"A"})
        list.AddNew().SetMatch(StringC(key));
    // Both bounds are inclusive, hence count - 1. Numbers compare by value, so 9 precedes 10 where
    // a text comparison would put "10" first; the letters follow, giving "910AB". With false as
    // the last argument the order is reversed and B leads.
    list.quickAsc(0, list.count() - 1, true);
    std::string order;
    for (int i = 0; i < list.count(); ++i)
        order += list[i].IsText != 0 ? narrow(list[i].Match) : std::to_string(static_cast<int>(list[i].Number));
    EXPECT_EQ(order, "910AB");
    list.quickAsc(0, list.count() - 1, false);
    EXPECT_EQ(narrow(list[0].Match), "B");
    list.Flush();
    EXPECT_EQ(list.count(), 0);
}

// --- table commands --------------------------------------------------------------------------------

class TableCommandTest : public TCIFixture
{
  protected:
    TableCommandTest() { catcher.logToFile(); }
};

TEST_F(TableCommandTest, TextsGiveTheTableAndTheCommandOrAnError)
{
    struct Row
    {
        char16_t const* text;
        char const* table;
        int kind;
        char const* message; // "" for none
    };
    // The table name is trimmed and put in upper case, the command word is matched without regard
    // to case, and whatever follows a second colon is ignored. A missing colon is a syntax error,
    // a word that is unknown or empty after the colon is an unknown command, and an empty text
    // passes silently. All failures give kind 0.
    Row const rows[] = {
        {u"posten:on", "POSTEN", 1, ""},
        {u" Posten : RestartOff ", "POSTEN", 9, ""},
        {u"T:OFFBEFORE:ignored", "T", 3, ""},
        {u"T:restartafterchange", "T", 5, ""},
        {u"T:ONOFF", "T", 8, ""},
        {u"POSTEN:STOP", "POSTEN", 0, "unknown table command 'POSTEN:STOP'"},
        {u"POSTEN:", "POSTEN", 0, "unknown table command 'POSTEN:'"},
        {u"POSTEN", "POSTEN", 0, "syntax error in table command 'POSTEN'"},
        {u"", "", 0, ""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.text)));
        // The log grows across the rows, so its length beforehand is needed to cut out what this
        // row added.
        std::string const before = catcher.log();
        TableCommand command{StringC(row.text)};
        EXPECT_EQ(narrow(command.tableName), row.table);
        EXPECT_EQ(command.commandKind, row.kind);
        std::string const logged = catcher.log().substr(before.size());
        if (*row.message == 0)
            EXPECT_EQ(logged, "");
        else
            EXPECT_NE(logged.find(row.message), std::string::npos) << logged;
    }
}

// --- volume-file variables -------------------------------------------------------------------------

TEST_F(TableCommandTest, VolumeVariablesTakeTheValuesTheDocumentHas)
{
    Document document;
    document.AddVarAsFIELD(StringC(u"CUSTOMER"), StringC(u"4711"));
    document.AddVarAsFIELD(StringC(u"EMPTY"), StringC());
    document.SetField(StringC(u"ITEM[0].NO"), StringC(u"7"), 0, false);
    // PopulateVolData gets these scopes, not the document, so they have to be built before it can
    // find any variable.
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);

    ListT<StringC> volNames;
    volNames.Add(StringC(u"CUSTOMER"));
    volNames.Add(StringC(u"MISSING"));
    volNames.Add(StringC(u"EMPTY"));
    volNames.Add(StringC(u"ITEM[0].NO"));
    ListT<StringC> arcNames;
    arcNames.Add(StringC(u"CUSTOMER"));
    ListT<StringC> none;

    VolumeFilesExtraData data;
    // The name lists go in as volume, archive, document reference and SAP reference. Passing
    // arcNames twice and none once gives the sizes 1, 0 and 1 below. Of the four volume names,
    // MISSING has no variable and EMPTY has no value, so two remain.
    data.PopulateVolData(volNames, arcNames, none, arcNames, scopes);
    ASSERT_EQ(data.volVars.Size(), 2);
    EXPECT_EQ(narrow(data.volVars[0].name), "CUSTOMER");
    // The variables are stored as globals even where the document holds them as fields, and an
    // indexed name is cut to its last part: ITEM[0].NO becomes NO.
    EXPECT_EQ(data.volVars[0].type, jfGlobal);
    EXPECT_EQ(narrow(data.volVars[1].name), "NO");
    EXPECT_EQ(narrow(data.volVars[1].value), "7");
    EXPECT_EQ(data.arcVolVars.Size(), 1);
    EXPECT_EQ(data.docRefVolVars.Size(), 0);
    EXPECT_EQ(data.sapRefVolVars.Size(), 1);

    // Merging: a value present stays when the incoming one is empty; new names are added.
    VolumeFilesExtraData incoming;
    incoming.volVars.AddVarAsGLOBAL(StringC(u"CUSTOMER"), StringC());
    incoming.volVars.AddVarAsGLOBAL(StringC(u"NO"), StringC(u"8"));
    incoming.docRefVolVars.AddVarAsGLOBAL(StringC(u"REF"), StringC(u"r"));
    // CUSTOMER arrives empty and keeps 4711, NO changes from 7 to 8, and REF is new to its list.
    data.AddAllAsList(incoming);
    EXPECT_EQ(narrow(data.volVars[0].value), "4711");
    EXPECT_EQ(narrow(data.volVars[1].value), "8");
    EXPECT_EQ(data.docRefVolVars.Size(), 1);
}

} // namespace
