// The chart data table: its text form both ways, positions in both countings, the transposition, the
// numbers read through a locale and picture, the value range and a pie's angles.
#include "ChartTestSupport.h"
#include "xfa/charts/ChartTableC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using chart_test::u8;

// Fills tables from tab-separated text and checks what the table makes of them: its counts, its
// cells, the transposed form, the numbers and the angles. The first row and first column are
// headers, and the corner cell does double duty as the source of the unit and, after
// calculateAngle, as the holder of the sum. A cell carries a text and a value. Parsing fills the
// text, and toNumber has to run before the range or the angles, which work on the values.
class ChartTable : public chart_test::ChartTest
{
  protected:
    // A table parsed from `text` (TAB and LF written as \t and \n).
    static std::unique_ptr<ChartTableC> parsed(const char16_t* text, bool* isChart = nullptr)
    {
        auto table = std::make_unique<ChartTableC>();
        const bool chart = table->fromString(StringC(text));
        if (isChart != nullptr)
            *isChart = chart;
        return table;
    }
    // The cell counts of the rows, e.g. "3,3".
    static std::string shape(const ChartTableC& table)
    {
        std::string counts;
        for (int r = 0; r < table.rows.count(); ++r)
            counts += (r > 0 ? "," : "") + std::to_string(table.rows[r].count());
        return counts;
    }
};

TEST_F(ChartTable, TheTextFormSplitsAtEveryTabAndLineFeed)
{
    // The counts leave out the headers, so the shape "3,3" gives 2 columns and 1 row. The table
    // counts as a chart only when both numbers are above 0.
    struct Case
    {
        const char16_t* text;
        bool chart;
        const char* shape;
        int columns, rows;
        const char* why;
    } cases[] = {
        {u"x\tA\tB\nr1\t1\t2", true, "3,3", 2, 1, "a header row and one data row"},
        {u"", false, "1", 0, 0, "an empty text is one empty cell"},
        {u"a\tb", false, "2", 1, 0, "one row: no data row"},
        {u"a\nb", false, "1,1", 0, 1, "one cell per row: no data column"},
        {u"x\tA\nr1\t5\n", true, "2,2,1", 1, 2, "a trailing LF makes a last row with one empty cell"},
        {u"x\t\tB\n\nr2\t1", true, "3,1,2", 2, 2, "empty cells and lines count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        bool chart = false;
        auto table = parsed(c.text, &chart);
        EXPECT_EQ(chart, c.chart);
        EXPECT_EQ(shape(*table), c.shape);
        EXPECT_EQ(table->getNoColumns(), c.columns);
        EXPECT_EQ(table->getNoRows(), c.rows);
        EXPECT_EQ(table->asString(), StringC(c.text)) << "the same text back";
    }
    // Rows are cut at the LF alone, so text with CRLF line ends leaves the CR on the last cell of
    // a line.
    auto crlf = parsed(u"x\tA\r\nr1\t1");
    EXPECT_EQ(u8(crlf->rows[0][1].text), "A\r") << "a CR stays in the cell";
    ChartTableC empty;
    EXPECT_EQ(empty.asString(), StringC());
    EXPECT_EQ(empty.getNoColumns(), 0);
    EXPECT_EQ(empty.getNoRows(), 0);
}

TEST_F(ChartTable, PositionsCountTheHeaderOrNotAndNeverBelowOne)
{
    ChartTableC table;
    // The column comes first and the row second. Without counting headers, column 3 and row 2 are
    // rows[2][3], so two empty rows and three empty cells are created before it. The tab in the
    // text becomes a blank, as it would otherwise split the cell in the text form.
    EXPECT_TRUE(table.setElement(3, 2, StringC(u"a\tb"), false, false));
    EXPECT_EQ(shape(table), "0,0,4") << "rows and cells created on the way";
    EXPECT_EQ(table.asString(), StringC(u"\n\n\t\t\ta b"));
    EXPECT_TRUE(table.setElement(1, 1, StringC(u"x\ry\nz"), true, true));
    EXPECT_EQ(u8(table.rows[0][0].text), "x y z");
    // A 0 is refused in data positions too, where it would otherwise fall on the header.
    for (int bad : {0, -1}) {
        EXPECT_FALSE(table.setElement(bad, 1, StringC(u"no"), true, true));
        EXPECT_FALSE(table.setElement(1, bad, StringC(u"no"), false, false));
    }
    EXPECT_EQ(table.asString(), StringC(u"x y z\n\n\t\t\ta b")) << "nothing changed";

    auto data = parsed(u"EUR\tA\tB\nr1\t1\t2");
    data->rows[1][2].value = 2;
    EXPECT_EQ(&data->getElement(2, 1, false, false), &data->rows[1][2]) << "data positions";
    EXPECT_EQ(&data->getElement(3, 2, true, true), &data->rows[1][2]) << "table positions";
    // The first flag belongs to the column and the second to the row: column 1 skips the header
    // column, while row 1 is the header row itself.
    EXPECT_EQ(&data->getElement(1, 1, false, true), &data->rows[0][1]) << "mixed";
    // Unlike setElement, a lookup outside the table does not enlarge it. It costs the corner its
    // text, though: "EUR" is gone afterwards, so a unit kept there must be read first.
    ChartTableCellC& missing = data->getElement(5, 5, false, false);
    EXPECT_EQ(&missing, &data->rows[0][0]) << "a missing cell gives the corner";
    EXPECT_EQ(missing.text, StringC()) << "whose text is emptied on every call";
    EXPECT_EQ(&data->getElement(0, 1, true, true), &data->rows[0][0]);
    ChartTableC none;
    ChartTableCellC& created = none.getElement(2, 2, false, false);
    EXPECT_EQ(&created, &none.rows[0][0]) << "the corner is created";
    EXPECT_EQ(shape(none), "1");
}

TEST_F(ChartTable, MirrorSwapsRowsAndColumns)
{
    // Short rows are not padded at the end: the missing cells of r1 leave "A" and "B" alone in
    // their rows. A gap before an existing cell is filled, as in front of "v".
    struct Case
    {
        const char16_t* text;
        const char16_t* mirrored;
    } cases[] = {
        {u"x\tA\tB\nr1\t1\t2", u"x\tr1\nA\t1\nB\t2"},
        {u"x\tA\tB\nr1", u"x\tr1\nA\nB"},
        {u"x\nr1\tv", u"x\tr1\n\tv"},
    };
    for (const Case& c : cases) {
        auto table = parsed(c.text);
        // The corner keeps its place when rows and columns are swapped, so a value of 0 afterwards
        // shows that only texts are carried over.
        table->rows[0][0].value = 7;
        table->mirror();
        EXPECT_EQ(table->asString(), StringC(c.mirrored));
        EXPECT_EQ(table->rows[0][0].value, 0) << "values do not travel";
    }
    ChartTableC cellless;
    cellless.rows.AddNew();
    cellless.mirror();
    EXPECT_EQ(cellless.rows.count(), 0) << "rows without cells leave nothing";
}

TEST_F(ChartTable, DataCellsReadThroughTheLocaleAndPicture)
{
    // Under de_DE the picture's comma and point stand for the locale's own signs, so "1.234,5"
    // reads as 1234.5. The unit is the corner's text unless the picture has a unit part, as with
    // "kg".
    struct Case
    {
        const char16_t* text;
        const char* locale;
        const char16_t* picture;
        long double a, b;
        const char* unit;
        const char* why;
    } cases[] = {
        {u"EUR\tA\tB\nr1\t1.5\t-2", "en_US", u"", 1.5L, -2, "EUR", "plain decimals; the corner's unit"},
        {u"x\tA\tB\nr1\t1.234,5\t", "de_DE", u"num{z,zz9.9}", 1234.5L, 0, "x", "a picture; an empty cell"},
        {u"x\tA\tB\nr1\tabc\t7", "de_DE", u"num{z9}", 0, 7, "x", "a mismatch reads as 0"},
        {u"x\tA\tB\nr1\t12 kg\t3 kg", "en_US", u"num{z9 U}", 12, 3, "kg", "the picture's unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto table = parsed(c.text);
        StringC unit;
        EXPECT_TRUE(table->toNumber(StringC(u"form.chart"), StringC::fromUtf8String(c.locale),
                                    StringC(c.picture), unit));
        EXPECT_DOUBLE_EQ(static_cast<double>(table->rows[1][1].value), static_cast<double>(c.a));
        EXPECT_DOUBLE_EQ(static_cast<double>(table->rows[1][2].value), static_cast<double>(c.b));
        EXPECT_EQ(u8(unit), c.unit);
        EXPECT_EQ(table->rows[0][1].value, 0) << "the header row is never a number";
    }
    // With a picture even "abc" turns into 0 silently, and an empty cell gives no warning either.
    EXPECT_EQ(occurrences(logged(), "not a number"), 0);
}

TEST_F(ChartTable, ACellThatIsNoNumberWithoutAPictureReadsAsZeroWithOneWarning)
{
    // The second run uses a new table with the same texts, yet each warning must be in the log
    // just once. "1,5" fails although the locale is de_DE: without a picture only a decimal point
    // is accepted.
    for (int run = 0; run < 2; ++run) {
        auto table = parsed(u"x\tA\tB\tC\nr1\tn/a\t1,5\t4");
        StringC unit;
        EXPECT_TRUE(table->toNumber(StringC(u"form.chart"), StringC(u"de_DE"), StringC(), unit));
        EXPECT_EQ(table->rows[1][1].value, 0);
        EXPECT_EQ(table->rows[1][2].value, 0);
        EXPECT_EQ(table->rows[1][3].value, 4);
    }
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "chart value 'n/a' in field 'form.chart' is not a number; 0 is used"), 1);
    EXPECT_EQ(occurrences(log, "chart value '1,5' in field 'form.chart' is not a number; 0 is used"), 1);
}

TEST_F(ChartTable, TheRangeAndAPiesAngles)
{
    auto table = parsed(u"x\tA\tB\nr1\t-3\t\nr2\t7\t2");
    StringC unit;
    table->toNumber(StringC(), StringC(), StringC(), unit);
    long double min = 1;
    long double max = 1;
    table->getMinMax(min, max);
    EXPECT_EQ(min, -3);
    EXPECT_EQ(max, 7);
    ChartTableC headerOnly;
    headerOnly.fromString(StringC(u"x\tA"));
    // The variables still hold -3 and 7 from the first table, so the zeros show that they are
    // reset when there is no data cell.
    headerOnly.getMinMax(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 0);

    // The sum goes into the corner and each angle into the header cell above its share: for 1, 1
    // and 2 the sum is 4, giving 1 / 4 * 360 = 90 twice and 180. Later data rows are ignored.
    struct Case
    {
        const char16_t* text;
        long double sum;
        std::vector<long double> angles;
        const char* why;
    } cases[] = {
        {u"x\tA\tB\tE\nr1\t1\t1\t2", 4, {90, 90, 180}, "shares of the first data row"},
        {u"x\tA\tB\nr1\t-1\t3", 4, {90, 270}, "absolute values"},
        {u"x\tA\nr1\t1\t1\t2", 4, {90, 90, 180}, "the header row is lengthened"},
        {u"x\tA\tB\tC\nr1\t1\t3\nr2\t1\t1\t1", 4, {90, 270, 0}, "a column the first row lacks counts 0"},
        {u"x\tA\nr1\t0", 0, {0}, "an all-zero row stores nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto pie = parsed(c.text);
        pie->toNumber(StringC(), StringC(), StringC(), unit);
        pie->calculateAngle();
        EXPECT_EQ(pie->rows[0][0].value, c.sum);
        // This must stop the test on a mismatch, because the loop below reads a header cell for
        // each expected angle, one place to the right of the corner.
        ASSERT_EQ(pie->rows[0].count(), static_cast<int>(c.angles.size()) + 1);
        long double total = 0;
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            EXPECT_NEAR(static_cast<double>(pie->rows[0][static_cast<int>(i) + 1].value),
                        static_cast<double>(c.angles[i]), 1e-9);
            total += pie->rows[0][static_cast<int>(i) + 1].value;
        }
        // With a sum of 0 there are no shares, and the total stays 0 instead of reaching 360.
        if (c.sum > 0)
            EXPECT_NEAR(static_cast<double>(total), 360, 1e-9) << "never more than a full circle";
    }
}

} // namespace
