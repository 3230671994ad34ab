#pragma once
// The data table of a chart: rows of cells, each a text and its numeric value. Row 0 holds the
// column names and column 0 of each row the row name; data cells start at row 1, column 1. Rows
// may differ in length. The text form (cells joined by TAB, rows by LF) is what chart fields read.
#include <vector>

#include "core/StringC.h"

struct ChartCellC
{
    StringC text;
    double value = 0;
};

class ChartTableC
{
  public:
    // Places a text at 1-based positions; with columnCountsNames column 1 is the name column, with
    // rowCountsNames row 1 the name row. False, and nothing changes, for a position below 1. TAB, LF
    // and CR in the text become blanks, so that the text form keeps its shape.
    bool setElement(int column, int row, const StringC& text, bool columnCountsNames, bool rowCountsNames);
    // Data rows and data columns (the longest row), without the names; 0 for an empty table.
    int getNoRows() const;
    int getNoColumns() const;
    // Transposes: the cell at row r, column c moves to row c, column r.
    void mirror();
    std::vector<std::vector<ChartCellC>> const& rows() const { return rows_; }
    StringC asString() const;

  private:
    std::vector<std::vector<ChartCellC>> rows_;
};
