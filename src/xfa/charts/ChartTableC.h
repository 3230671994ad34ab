#pragma once
// The data of a chart field: a small table that travels as the field's value, rows separated by LF
// and cells by TAB. Row 0 is the header row (a unit label in the corner cell, then the column
// names), column 0 holds the row names, and the other cells are numbers in the field's data picture.
// Each drawing parses the value into its own table, reads the numbers through the field's locale
// and drops the table afterwards.
//
// Positions come in two countings, chosen per axis: a table position counts the header row and the
// name column as 1, a data position counts the first data row or column as 1. Positions below 1 are
// refused.
#include "core/ListT.h"
#include "core/StringC.h"

class ChartTableCellC
{
  public:
    // A data cell's number; for the header row and the corner cell the angles and sum of a pie.
    long double value = 0;
    StringC text;
};

class ChartTableC
{
  public:
    // Rows and cells are added four at a time.
    static constexpr int kListGrowth = 4;

    using RowT = ListT<ChartTableCellC>;

    ChartTableC() = default;
    ChartTableC(const ChartTableC&) = delete;
    ChartTableC& operator=(const ChartTableC&) = delete;

    // Appends a row per line of `text` and a cell per TAB-separated piece, empty ones included (an
    // empty text is one empty line; a CR before an LF stays in the last cell). True when the table
    // then has a data row and a data column; otherwise the callers draw nothing.
    bool fromString(const StringC& text);
    // The text form: cells joined by TAB, rows by LF.
    StringC asString() const;
    // Stores `text` into the cell, creating the rows and cells on the way; TAB, LF and CR become
    // blanks, the value stays. False, changing nothing, for a position below 1.
    bool setElement(int column, int row, const StringC& text, bool columnIsTablePosition,
                    bool rowIsTablePosition);
    // The cell at the position, or the corner cell for a position that does not exist. The corner
    // cell's text is emptied on every call (created when missing), so a missing cell reads as empty.
    ChartTableCellC& getElement(int column, int row, bool columnIsTablePosition, bool rowIsTablePosition);
    // Data columns: the longest row's cells minus the name column; data rows: the rows minus the header.
    int getNoColumns() const;
    int getNoRows() const;
    // Swaps rows and columns (texts only; the new cells' values are 0).
    void mirror();
    // Reads every non-empty data cell through the locale `localeName` and the data picture; a text the
    // picture does not match reads as 0. A text that is no plain number while the picture is empty
    // reads as 0 too, with a warning once per run naming `chartName`. `unit` gets the unit the
    // picture matched, else the corner cell's text. An unknown locale ends the run (-4001).
    bool toNumber(const StringC& chartName, const StringC& localeName, const StringC& picture, StringC& unit);
    // The smallest and largest value of the data cells; both 0 without any.
    void getMinMax(long double& min, long double& max) const;
    // A pie's slices from the first data row: the sum of its absolute values into the corner cell and
    // each data column's angle in degrees into the header row. Nothing for a sum below 1e-6.
    void calculateAngle();

    ListT<RowT> rows{kListGrowth};

  private:
    // The longest row's cell count.
    int widestRow() const;
    // The value of data column `column` of data row 1; 0 when the row lacks it.
    long double firstRowValue(int column) const;
};
