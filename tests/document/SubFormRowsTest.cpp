// Subform rows and lists: group settings, measuring through the design subform, subtotals in German
// notation, table marks and debug texts, the conversion into output subforms, page calculations and
// the list operations.
#include <gtest/gtest.h>

#include "DocumentTesting.h"
#include "FakeDesigns.h"
#include "config/FLDSUBFORM.h"
#include "core/DecimalFloat.h"
#include "document/Document.h"
#include "document/SubFormC.h"
#include "outdoc/BVSubForm.h"

namespace {

// Fixture for trees of SubFormC rows, where a row with children acts as a group and one without as
// a leaf. The tests build small trees with leaf(), run one operation on the row or the list and
// read the result back from the same objects. The designs member answers the measuring calls and
// records what it was asked, so the tests can check the place and the fields handed over.
class SubFormRowsTest : public TCIFixture
{
  protected:
    // A leaf row named `name` of the given height.
    static SubFormC& leaf(SubFormListC& list, char const* name, double height = 0)
    {
        // Tests keep the returned reference while they add further rows to the same list, so a
        // growing list must not move the rows it already holds.
        SubFormC& row = list.AddNew();
        row.name = StringC::fromUtf8String(name);
        row.height = height;
        return row;
    }
    static std::string names(SubFormListC const& list)
    {
        // The names are joined without a separator; with one-letter names the text shows the order
        // at a glance.
        std::string out;
        for (int i = 0; i < list.Size(); ++i)
            out += narrow(list[i].name);
        return out;
    }

    FakeDesigns designs;
};

// --- groups ----------------------------------------------------------------------------------------

TEST_F(SubFormRowsTest, AGroupTakesItsBreaksFromItsFirstAndLastChild)
{
    struct Row
    {
        // 1 breaks before, 2 after and 3 both. The group looks at the first child for "before" and
        // at the last child for "after", so a 3 on the first child passes up just the 1.
        int first;
        int last;
        int own;
        int expected;
        char const* why;
    };
    Row const rows[] = {
        {3, 0, 0, 1, "the first breaks before: the group breaks before"},
        {1, 2, 0, 3, "before and after"},
        {0, 2, 0, 2, "the last breaks after: the group breaks after"},
        {2, 0, 5, 5, "the first breaking after says nothing: the group keeps its own value"},
        {0, 0, 1, 1, "no child breaks: the group keeps its own value"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        SubFormC group;
        // The own value stands when neither child has a say; the 5 in the fourth case makes it
        // easy to see that it was kept and not computed.
        group.pageBreak = row.own;
        leaf(group.subForms, "A", 10).pageBreak = row.first;
        leaf(group.subForms, "B", 5);
        SubFormC& last = leaf(group.subForms, "C", 2.5);
        last.pageBreak = row.last;
        // The reserve is set on the last child alone, and the group must end up with it. The
        // height is the sum of the children, 10 + 5 + 2.5 = 17.5.
        last.reserve = 7;
        group.calculateProtectGroupSettings();
        EXPECT_EQ(group.pageBreak, row.expected);
        EXPECT_EQ(group.height, 17.5);
        EXPECT_EQ(group.reserve, 7);
    }
}

TEST_F(SubFormRowsTest, NestedGroupsAreSettledDepthFirst)
{
    SubFormC group;
    SubFormC& inner = group.subForms.AddNew();
    leaf(inner.subForms, "A", 3).pageBreak = 1;
    leaf(inner.subForms, "B", 4).width = 80;
    leaf(group.subForms, "C", 5).width = 30;
    // One call on the outer group settles the inner one first. The inner height 3 + 4 = 7 must be
    // known before the outer can become 7 + 5 = 12, and the break of A climbs through the inner
    // group in the same way.
    group.calculateProtectGroupSettings();
    EXPECT_EQ(inner.height, 7);
    EXPECT_EQ(group.height, 12);
    EXPECT_EQ(group.pageBreak, 1);
    // The width comes from B, one level further down. It is the widest of the leaves, not the last
    // one, which has 30.
    EXPECT_EQ(group.getSubFormWidth(), 80);
    EXPECT_EQ(narrow(group.getLastSubForm().name), "C");

    SubFormListC named;
    leaf(inner.subForms, "", 1); // an unnamed leaf is not collected
    group.AddAllSubForms(named);
    EXPECT_EQ(names(named), "ABC");
}

// --- measuring -------------------------------------------------------------------------------------

TEST_F(SubFormRowsTest, OnlyLeavesWhoseDesignGrowsAreMeasured)
{
    // Two designs: one with a height of its own and one that grows with its content. Measuring is
    // needed for the second alone.
    XDesign_PageSubform fixed;
    fixed.place.h = 30; // a fixed height: not measured
    XDesign_PageSubform& growing = designs.addPage("D", "ROW", 100, 0);
    BVFieldList documentFields;
    // One field is enough to tell later, by its count, that the document's fields reached the
    // measuring call.
    documentFields.AddNew();

    SubFormC plain;
    plain.height = 12;
    EXPECT_EQ(plain.getSubFormsHight(150, 10, documentFields), 12);
    plain.SetXDesignPageSubform(&fixed);
    // The row keeps its own 12 here; the 30 of the fixed design does not replace it.
    EXPECT_EQ(plain.getSubFormsHight(150, 10, documentFields), 12);
    EXPECT_EQ(designs.measured, 0);

    SubFormC row;
    row.SetXDesignPageSubform(&growing);
    row.fields.AddField(u"A", u"1", 0);
    // A field with Exported set to 0 must not influence the height, so it is left out of the
    // fields handed to measuring; of the two fields A alone arrives.
    row.fields.AddFieldAsGLOBAL(u"HIDDEN", u"h").Exported = 0;
    EXPECT_EQ(row.getSubFormsHight(150, 10, documentFields), 42);
    EXPECT_EQ(row.height, 42);
    // Placed low on the page the row is measured 60 points higher.
    EXPECT_EQ(designs.measuredAt.x, 10);
    EXPECT_EQ(designs.measuredAt.y, 90);
    ASSERT_EQ(designs.measuredRowFields.count(), 1);
    EXPECT_EQ(narrow(designs.measuredRowFields[0].Name), "A");
    EXPECT_EQ(designs.measuredDocumentFields, 1);
    EXPECT_EQ(row.transPromoResults.count(), 1);

    // At 120 the place is passed on as it is, while 150 above was lowered to 90.
    row.getSubFormsHight(120, 0, documentFields);
    EXPECT_EQ(designs.measuredAt.y, 120);

    SubFormC group;
    group.subForms.Add(row);
    group.subForms.Add(plain);
    // The row joined the group with a height of 42 from the earlier call. The sum of 20 + 12 = 32
    // shows that it is measured afresh, while the plain row adds its unmeasured 12.
    designs.measuredHeight = 20;
    EXPECT_EQ(group.getSubFormsHight(50, 0, documentFields), 32);
    EXPECT_EQ(group.height, 32);
}

TEST_F(SubFormRowsTest, AMeasuredRowWithoutVerticalPlaceEndsTheRun)
{
    XDesign_PageSubform& growing = designs.addPage("D", "ROW", 100, 0);
    SubFormC row;
    row.name = u"ITEM";
    row.SetXDesignPageSubform(&growing);
    BVFieldList documentFields;
    catcher.expectRunEnds([&] { row.getSubFormsHight(0, 10, documentFields); }, -3301,
                          "error determining height of subform 'ITEM'");
    // A place this close to zero counts as none, just like 0 itself.
    catcher.expectRunEnds([&] { row.getSubFormsHight(0.0001, 10, documentFields); }, -3301,
                          "error determining height of subform 'ITEM'");
    // The check comes before the measuring, so the designs were not asked in either case.
    EXPECT_EQ(designs.measured, 0);
}

TEST_F(SubFormRowsTest, MeasuringWithoutATemplateModelIsNotSupportedYet)
{
    XDesign_PageSubform growing;
    SubFormC row;
    row.SetXDesignPageSubform(&growing);
    BVFieldList documentFields;
    // Takes the designs away from the document code. The place passed below is valid, so the run
    // ends for the lack of designs (-110) and not for the missing place (-3301).
    SetDocumentDesigns(nullptr);
    catcher.expectRunEnds([&] { row.getSubFormsHight(50, 10, documentFields); }, -110,
                          "measuring subforms in the template model is not supported yet");
}

TEST_F(SubFormRowsTest, ListHeightsAddUpInSinglePrecision)
{
    SubFormListC list;
    EXPECT_EQ(list.getHight(), 0.0f);
    leaf(list, "A", 0.1);
    leaf(list, "B", 0.2);
    leaf(list, "C", 0.3);
    // The expected value repeats the rounding step by step: each height is added in double and the
    // sum is cut back to float at once. Adding everything in double and rounding at the end may
    // give another last digit.
    float expected = 0;
    expected = static_cast<float>(expected + 0.1);
    expected = static_cast<float>(expected + 0.2);
    expected = static_cast<float>(expected + 0.3);
    EXPECT_EQ(list.getHight(), expected);
    // Guards the test itself: with these heights the single-precision sum really differs from the
    // double one.
    EXPECT_NE(static_cast<double>(list.getHight()), 0.1 + 0.2 + 0.3);
}

// --- subtotals -------------------------------------------------------------------------------------

TEST_F(SubFormRowsTest, GermanNumbersReadGroupingCommaAndSigns)
{
    struct Row
    {
        char16_t const* text;
        double value;
    };
    // Dots group the digits and are skipped, the comma starts the decimals, and the sign may stand
    // before or after the number. Blanks around it are ignored, and an empty text or one without a
    // number counts as 0.
    Row const rows[] = {
        {u"1.234,56", 1234.56}, {u"12-", -12}, {u"-1.000", -1000}, {u"+12,5", 12.5},
        {u" 7 ", 7},           {u"", 0},      {u"abc", 0},        {u"1.234,50", 1234.5},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.text)));
        // The double and the decimal reading must agree, since both take the same texts.
        EXPECT_EQ(SubFormC::atogermanf(StringC(row.text)), row.value);
        EXPECT_EQ(static_cast<double>(SubFormC::atogermanDecimal(StringC(row.text)).toLongDouble()), row.value);
    }
}

TEST_F(SubFormRowsTest, SubtotalsAddAmountsExactly)
{
    SubFormC group;
    // A thousand times 0,10 makes exactly 100 in decimal, where a sum of doubles would drift. With
    // 1.234,50 the total is 1334.5; the second BETRAG of 99 in the last row is not added.
    for (int i = 0; i < 1000; ++i)
        leaf(group.subForms, "ROW").fields.AddField(u"BETRAG", u"0,10", 0);
    leaf(group.subForms, "NONE").fields.AddField(u"OTHER", u"5", 0);
    SubFormC& twice = leaf(group.subForms, "TWICE");
    twice.fields.AddField(u"BETRAG", u"1.234,50", 0);
    twice.fields.AddField(u"BETRAG", u"99", 0); // only the first counts
    EXPECT_EQ(narrow(group.SubTotal(StringC(u"BETRAG")).toString()), "1334.5");
    // Index 1000 is the row after the thousand, the one without the field: it adds nothing and has
    // a subtotal of 0 itself.
    EXPECT_EQ(narrow(group.subForms[1000].SubTotal(StringC(u"BETRAG")).toString()), "0");
}

// --- tables ----------------------------------------------------------------------------------------

TEST_F(SubFormRowsTest, TableMarksAndDebugText)
{
    SubFormC plain;
    EXPECT_FALSE(plain.usesTables());
    // A wrap table alone is enough for a row to count as using tables; no table name is needed.
    plain.wrapTable = u"W";
    EXPECT_TRUE(plain.usesTables());

    SubFormListC list;
    // The list under test holds the table POSTEN with HEAD and the group BODY (R1, R2), then
    // ALONE, a table-control row outside a table, and NOTABLE.
    SubFormC& table = list.AddNew();
    table.tableName = u"POSTEN";
    table.protect = 1;
    SubFormC& head = leaf(table.subForms, "HEAD");
    head.tableCommand = u"POSTEN:ON";
    head.tableControl = 1;
    SubFormC& body = table.subForms.AddNew();
    body.name = u"BODY";
    leaf(body.subForms, "R1");
    leaf(body.subForms, "R2").wrapTable = u"W";
    leaf(list, "ALONE").tableControl = 1;
    leaf(list, "NOTABLE");
    EXPECT_TRUE(list.usesTables());

    // The marks go to the leaves, counted over the whole table whatever their depth: HEAD is the
    // first, and R2 is the last although it sits inside BODY.
    list.PropagateTableStructure();
    EXPECT_TRUE(head.isFirstTableSubform);
    EXPECT_TRUE(head.isTableSubform);
    EXPECT_FALSE(head.isLastTableSubform);
    EXPECT_TRUE(body.subForms[0].isTableSubform);
    EXPECT_FALSE(body.subForms[0].isLastTableSubform);
    EXPECT_TRUE(body.subForms[1].isLastTableSubform);
    EXPECT_FALSE(body.isTableSubform); // a group gets no mark itself
    // A table-control row with no table around it is treated as a table of one row, so it is first
    // and last at once.
    SubFormC const& alone = list[1];
    EXPECT_TRUE(alone.isFirstTableSubform && alone.isTableSubform && alone.isLastTableSubform);
    EXPECT_FALSE(list[2].isTableSubform);

    // A list indents its rows one more than asked, a row its children two more than itself.
    EXPECT_EQ(narrow(list.getTableDebugText(0)), " Table:POSTEN isProtected\n"
                                                 "   Subform:HEAD TableCommand:\"POSTEN:ON\" isTableControl\n"
                                                 "   TableSubform:BODY isNotProtected\n"
                                                 "     Subform:R1\n"
                                                 "     Subform:R2 WrapTable:W\n"
                                                 " Subform:ALONE isTableControl\n"
                                                 " Subform:NOTABLE");
}

// --- output subforms -------------------------------------------------------------------------------

TEST_F(SubFormRowsTest, TheOutputSubformTakesTheRowAndItsFields)
{
    SubFormC row;
    row.name = u"ITEM";
    row.height = 12.5;
    row.width = 300;
    row.topGap = 1;
    row.topGapSpace = 4;
    row.isFirstTableSubform = true;
    row.isLastTableSubform = true;
    row.designs = u";A;B";
    row.transPromoContent = u"content";
    row.transPromoOptional = true;
    row.transPromoResults.Add(TP_ResourceResultC(3, StringC(u"text"), StringC(u"place")));
    row.fields.AddField(u"A", u"1", 0);
    row.fields.AddFieldAsGLOBAL(u"HIDDEN", u"h").Exported = 0;
    row.fields.AddFieldAsGLOBAL(u"G", u"2");

    BVSubForm out;
    // An entry left over from earlier use. The count of 1 further down shows that the results are
    // replaced, not appended to.
    out.TPResults.AddNew();
    row.BuildBVSubForm(out);
    // The fields are moved, not copied: the row has lost them afterwards, so it can be converted
    // with its fields just once.
    EXPECT_EQ(row.fields.count(), 0);
    EXPECT_EQ(narrow(out.Name), "ITEM");
    EXPECT_EQ(out.Height, 12.5);
    EXPECT_EQ(out.Width, 300);
    EXPECT_EQ(out.OffsetMode, 1);
    EXPECT_EQ(out.Offset, 4);
    EXPECT_TRUE(out.FirstTableRow);
    // The three table marks are passed on one by one. The row has no isTableSubform, and being
    // first and last does not imply it.
    EXPECT_FALSE(out.TableRow);
    EXPECT_TRUE(out.LastTableRow);
    EXPECT_EQ(narrow(out.Data), ";A;B");
    EXPECT_EQ(narrow(out.TPC), "content");
    EXPECT_TRUE(out.TPOpt);
    ASSERT_EQ(out.TPResults.count(), 1);
    EXPECT_EQ(out.TPResults[0].resourceIndex, 3);
    EXPECT_EQ(narrow(out.TPResults[0].contentText), "text");
    // HIDDEN is dropped because of Exported 0. The global field G is taken, so the type of a field
    // does not keep it out.
    ASSERT_EQ(out.Fields.count(), 2);
    EXPECT_EQ(narrow(out.Fields[0].Name), "A");
    EXPECT_EQ(narrow(out.Fields[1].Name), "G");
    EXPECT_EQ(narrow(out.Fields[1].Value), "2");
}

TEST_F(SubFormRowsTest, PageCalculationsRewriteTheFieldsOfTheRowAndItsChildren)
{
    FLDSUBFORM definition;
    // The statements run in this order, and B reads A before the next one changes it. B therefore
    // becomes "a-3", with the old A and PAGE from the globals, while A ends as "changed".
    definition.pageCalc.Read(StringC(u"B = CONCATS(A, '-', $global.PAGE)"), StringC());
    definition.pageCalc.Read(StringC(u"A = 'changed'"), StringC());
    JFStatementList globals;
    globals.AddVarAsGLOBAL(StringC(u"PAGE"), StringC(u"3"));

    SubFormC group;
    SubFormC& child = leaf(group.subForms, "CHILD");
    // The calculations hang on the definition of the row. The group has none itself, yet the call
    // on it must still reach the child.
    child.subformDef = &definition;
    child.fields.AddFieldAsGLOBAL(u"A", u"a");
    SubFormC& untouched = leaf(group.subForms, "OTHER");
    untouched.fields.AddFieldAsGLOBAL(u"A", u"a");
    Document document;
    group.CalcPageCalcs(globals, &document);

    ASSERT_EQ(child.fields.count(), 2);
    EXPECT_EQ(narrow(child.fields[0].Name), "A");
    EXPECT_EQ(narrow(child.fields[0].Value), "changed");
    EXPECT_EQ(child.fields[0].Type, FieldC::TypeField); // every field is a plain field afterwards
    EXPECT_EQ(narrow(child.fields[1].Name), "B");
    EXPECT_EQ(narrow(child.fields[1].Value), "a-3");
    // A row without a PAGECALC block keeps its fields as they are.
    EXPECT_EQ(untouched.fields[0].Type, FieldC::TypeGlobal);
}

// --- lists -----------------------------------------------------------------------------------------

TEST_F(SubFormRowsTest, ListsInsertMoveAndCopyRows)
{
    SubFormListC list;
    leaf(list, "A");
    leaf(list, "B");
    // Both -1 and the list size mean the end of the list, so AB grows to ABC and then ABCD; index
    // 1 puts E in front of B.
    list.AddNewAt(-1).name = u"C";
    list.AddNewAt(list.Size()).name = u"D";
    list.AddNewAt(1).name = u"E";
    EXPECT_EQ(names(list), "AEBCD");

    SubFormC row;
    row.name = u"F";
    leaf(row.subForms, "G").fields.AddField(u"X", u"1", 0);
    // AddAt copies the row with its children and their fields. The change made to the original
    // next must not show in the copy.
    SubFormC& copy = list.AddAt(0, row);
    row.subForms[0].fields[0].Value = u"changed";
    EXPECT_EQ(narrow(copy.subForms[0].fields[0].Value), "1");
    EXPECT_EQ(names(list), "FAEBCD");

    SubFormListC other;
    leaf(other, "H");
    leaf(other, "I");
    // The two rows are handed over and the source list is left empty. The result is the new size,
    // 6 + 2 = 8.
    EXPECT_EQ(list.AddListAsPointer(other), 8);
    EXPECT_EQ(other.Size(), 0);
    EXPECT_EQ(names(list), "FAEBCDHI");

    // The indexes count in the list the rows are taken from, as it stands at each call. Index 1 of
    // FAEBCDHI is A; index 0 is then F, which goes in front of it.
    other.MoveTo(list, 1, SubFormListC::kAppend);
    other.MoveTo(list, 0, 0);  // inserted in front of A
    other.MoveTo(list, 99, 0); // nothing to move
    EXPECT_EQ(names(other), "FA");
    EXPECT_EQ(names(list), "EBCDHI");
    list.RemoveEntry(1);
    // An index beyond the end is ignored. Just the B at index 1 of EBCDHI is gone.
    list.RemoveEntry(99);
    EXPECT_EQ(names(list), "ECDHI");

    SubFormListC assigned;
    assigned = list;
    // Emptying the source after the assignment shows that the assigned list has rows of its own.
    list.Flush();
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(names(assigned), "ECDHI");

    SubFormC parent;
    parent.name = u"P";
    parent.fields.AddField(u"X", u" x ", 0);
    parent.subForms = assigned;
    // Minimize trims the blanks around the field value and leaves the row in place; FlushAll below
    // empties the row, its fields and its children.
    parent.Minimize();
    EXPECT_EQ(narrow(parent.fields[0].Value), "x");
    parent.FlushAll();
    EXPECT_TRUE(parent.name.is_null());
    EXPECT_EQ(parent.fields.count(), 0);
    EXPECT_EQ(parent.subForms.Size(), 0);
}

TEST_F(SubFormRowsTest, TakingOverBaseValuesLeavesTheRowsOwnContent)
{
    PositionLink link;
    SubFormC source;
    source.name = u"S";
    source.height = 5;
    source.pageBreak = 2;
    source.tableName = u"T";
    source.label = u"L";
    source.protect = 1;
    // The row keeps a pointer, and taking over passes on the same address. The link must therefore
    // outlive both rows.
    source.pageTopPosition = &link;
    source.fields.AddField(u"X", u"1", 0);
    SubFormC target;
    target.TakeOverBaseValue(source);
    EXPECT_EQ(narrow(target.name), "S");
    EXPECT_EQ(target.height, 5);
    EXPECT_EQ(target.pageBreak, 2);
    EXPECT_EQ(narrow(target.tableName), "T");
    EXPECT_EQ(narrow(target.label), "L");
    EXPECT_EQ(target.pageTopPosition, &link);
    // Protection belongs to what the target row keeps for itself, as do its fields, even though
    // the source has both set.
    EXPECT_EQ(target.protect, 0);
    EXPECT_EQ(target.fields.count(), 0);
}

} // namespace
