// The Calc function BUILDCHARTTABLE and its chart data table: cell names by source kind, made,
// fixed and first-entry names, mirroring, the same-kind errors and the bound on rows and columns.
#include <string>

#include "CalcTesting.h"
#include "core/EventLogC.h"
#include "core/ScratchDirectory.h"
#include "statements/CalcFunctionTable.h"
#include "xfa/charts/BuildChartTable.h"
#include "xfa/charts/ChartTableC.h"

namespace calc_test {
namespace {

// Fields set in the fixture are turned into a chart table by evaluating BUILDCHARTTABLE, and the
// returned text is compared: tabs between columns, line breaks between rows, column names in the
// first line and row names in front. The last two tests leave Calc aside and call the letter
// coding, the name splitting and ChartTableC directly. The function table and the once-per-run
// warning are shared state, so the fixture sets them up and resets them around each test.
class BuildChartTableTest : public CalcFixture
{
  protected:
    BuildChartTableTest()
    {
        registerCalcChartTableFunction();
        // The warning about dropped cells is given once per run, but many tests share this
        // process; without the reset the order of the tests would decide whether it appears.
        resetChartTableWarning();
    }
    ~BuildChartTableTest() override
    {
        CalcFunctionTable::reset();
        resetChartTableWarning();
    }

    // B2 stays unset on purpose for the expected texts: row 2 ends after 30 with no tab for the
    // missing cell, and mirrored the same gap ends row B.
    void spreadsheet()
    {
        setField(u"A1", u"10");
        setField(u"B1", u"20");
        setField(u"A2", u"30");
    }
};

TEST_F(BuildChartTableTest, SpreadsheetCellsAndMirror)
{
    spreadsheet();
    EXPECT_EQ(eval(u"BUILDCHARTTABLE()"), u"\tA\tB\n1\t10\t20\n2\t30");
    EXPECT_EQ(eval(u"BUILDCHARTTABLE('', '', ' mirror ')"), u"\t1\t2\nA\t10\t30\nB\t20");
    EXPECT_EQ(eval(u"BUILDCHARTTABLE('FIELDNUMBER')"), u"\tA\tB\n1\t10\t20\n2\t30")
        << "with one argument both sources count as empty";
    // Three fixed names meet two filled columns: Q3 still gets its heading, with no cells below
    // it.
    EXPECT_EQ(eval(u"BUILDCHARTTABLE('', '', '', 'FIX:Q1#Q2#Q3')"), u"\tQ1\tQ2\tQ3\n1\t10\t20\n2\t30");
    // The values 10 and 30 of column A become row names and the rest moves up one column, so 20
    // now stands under A and row 30 has no cell.
    EXPECT_EQ(eval(u"BUILDCHARTTABLE('', '', '', '', 'FIRSTENTRY')"), u"\tA\n10\t20\n30")
        << "data column 1 names the rows";
    EXPECT_EQ(eval(u"BUILDCHARTTABLE('NODENAME', '', '', 'FIX:x#y')"), u"\tx\ty") << "nodes place no cells";
}

TEST_F(BuildChartTableTest, NamedCellsWithASeparator)
{
    setField(u"JAN_NORTH", u"5");
    setField(u"FEB_NORTH", u"7");
    setField(u"FEB_SOUTH", u"8");
    setField(u"LONELY", u"1");
    // JAN_NORTH splits into column JAN and row NORTH. Names keep the order in which they are first
    // met, not the alphabetical one. SOUTH has no JAN value, and the empty cell keeps 8 under FEB.
    // LONELY has no separator and gives no cell.
    EXPECT_EQ(eval(u"BUILDCHARTTABLE('FIELDNAME', 'FIELDNAME', 'SEPARATOR=_')"),
              u"\tJAN\tFEB\nNORTH\t5\t7\nSOUTH\t\t8");
    // Only MAR_3 ends in a number, so the earlier fields place nothing and make no columns. Row 3
    // brings the empty rows 1 and 2 with it.
    setField(u"MAR_3", u"9");
    EXPECT_EQ(eval(u"BUILDCHARTTABLE('FIELDNAME', 'fieldnumber', 'SEPARATOR=_')"), u"\tMAR\n1\n2\n3\t9")
        << "named columns, numbered rows: a row part that is no number gives no cell";
}

TEST_F(BuildChartTableTest, SameKindSourcesEndTheRun)
{
    spreadsheet();
    struct Case
    {
        const char16_t* call;
        std::string message;
    };
    // A separator settles the first conflict, as the previous test shows; two occurrence names
    // stay an error even with one.
    const Case cases[] = {
        {u"BUILDCHARTTABLE('FIELDNAME', 'FIELDNAME')", "error in Calc Command BUILDCHARTTABLE: ColumnSource "
                                                       "and RowSource has the same type and there is no "
                                                       "Separator defined"},
        {u"BUILDCHARTTABLE('FIELDOCCURNAME:x', 'FIELDOCCURNAME:y', 'SEPARATOR=_')",
         "error in Calc Command BUILDCHARTTABLE: ColumnSource and RowSource has the same type OCCNAME"},
    };
    for (const Case& c : cases) {
        const RunEnd end = catchRunEnd([&] { eval(c.call); });
        EXPECT_EQ(end.code, -24);
        EXPECT_NE(end.message.find(c.message), std::string::npos) << end.message;
    }
}

TEST_F(BuildChartTableTest, CellsBeyondTheBoundAreDroppedWithOneWarning)
{
    setField(u"A1", u"1");
    // Row 10001 is the first one past the bound, and the seven letters of the next name stand for
    // a column far past it. Both cells are dropped, and the table does not grow for them.
    setField(u"A10001", u"2");
    setField(u"ZZZZZZZ1", u"3");
    ScratchDirectory dir;
    SysLog.reset();
    SysLog.setOutputChannel(StringC::fromUtf8String(dir.path("run.log")));
    EXPECT_EQ(eval(u"BUILDCHARTTABLE()"), u"\tA\n1\t1");
    SysLog.reset();
    const std::string log = ScratchDirectory::read(dir.path("run.log"));
    EXPECT_NE(log.find("chart table cell 'A10001' beyond 10000 rows or columns ignored"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("ZZZZZZZ1"), std::string::npos) << "warned once per run";
}

TEST(ChartAlphaNumbers, LettersAndNumbers)
{
    struct Case
    {
        const char16_t* letters;
        int number;
    };
    // The letters are digits to base 26 with A as 0, and 1 is added to the sum: BA is 1*26 + 0 + 1
    // = 27, BAA is 1*676 + 0 + 0 + 1 = 677. After Z therefore comes BA, not the AA known from
    // spreadsheets.
    const Case cases[] = {{u"A", 1}, {u"Z", 26}, {u"BA", 27}, {u"CA", 53}, {u"BAA", 677}};
    for (const Case& c : cases) {
        EXPECT_EQ(decodeALPHANo(StringC(c.letters)), c.number);
        EXPECT_EQ(units(codeALPHANo(c.number)), c.letters);
    }
    EXPECT_EQ(decodeALPHANo(StringC(u"ba")), 27);
    // A character that is no letter gives 0, which is no column; an empty text has the digit sum 0
    // and gives 1.
    EXPECT_EQ(decodeALPHANo(StringC(u"A1")), 0);
    EXPECT_EQ(decodeALPHANo(StringC()), 1);
    // Twelve letters exceed the range of a 32-bit int. The result must stay above 10000, or the
    // bound on columns would let such a name through.
    EXPECT_GT(decodeALPHANo(StringC(u"ZZZZZZZZZZZZ")), 10000) << "no overflow into small or negative numbers";
    EXPECT_TRUE(codeALPHANo(0).is_null());

    StringC first(u"keep"), second(u"keep");
    // An empty name leaves both outputs as they were.
    SplitRowAndColumn(StringC(), StringC(), first, second);
    EXPECT_EQ(units(first), u"keep");
    // Without a separator the text splits where digits and letters first change: 12 goes first,
    // and the rest stays whole, including its own digit.
    SplitRowAndColumn(StringC(u"12AB3"), StringC(), first, second);
    EXPECT_EQ(units(first), u"12");
    EXPECT_EQ(units(second), u"AB3");
    // Leading separators are skipped and a run of them counts as one; the third piece, c, is
    // dropped.
    SplitRowAndColumn(StringC(u"__a__b__c"), StringC(u"_"), first, second);
    EXPECT_EQ(units(first), u"a");
    EXPECT_EQ(units(second), u"b");
}

TEST(ChartTable, ElementsDimensionsAndText)
{
    ChartTableC table;
    EXPECT_EQ(table.getNoRows(), 0);
    EXPECT_EQ(table.getNoColumns(), 0);
    // The column comes first, then the row, both counted from 1, so column 0 is refused.
    EXPECT_FALSE(table.setElement(0, 1, StringC(u"x"), false, false));
    // Tabs and line breaks inside a value become blanks, since they would read as cell and row
    // ends in the table's text.
    EXPECT_TRUE(table.setElement(3, 2, StringC(u"a\tb\nc\rd"), false, false));
    EXPECT_TRUE(table.setElement(1, 1, StringC(u"name"), true, false));
    EXPECT_EQ(table.getNoRows(), 2);
    EXPECT_EQ(table.getNoColumns(), 3);
    EXPECT_EQ(units(table.asString()), u"\nname\n\t\t\ta b c d");
    table.mirror();
    // Column 3, row 2 has become column 2, row 3, and the row name is now a column name. Lines
    // that ended at their last cell before are now filled up to both columns.
    EXPECT_EQ(units(table.asString()), u"\tname\t\n\t\t\n\t\t\n\t\ta b c d");
}

} // namespace
} // namespace calc_test
