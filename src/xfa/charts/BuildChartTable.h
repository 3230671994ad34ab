#pragma once
// The Calc function BUILDCHARTTABLE: the fields of the current data, named like spreadsheet cells
// ("B3") or as two names joined by a separator ("Sales_2024"), become the data table of a chart in
// its text form (ChartTableC).
#include "core/StringC.h"

class JFStatementList;

// Rows and columns beyond this come from data that no chart could show; their cells are dropped.
inline constexpr int kMaxChartTableIndex = 10000;

StringC BuildChartTable(StringC const& columnSource, StringC const& rowSource, StringC const& options,
                        StringC const& columnNames, StringC const& rowNames,
                        JFStatementList const& statements);
// Splits a cell name into its column part (first) and row part (second): at the separator, or
// without one where digits and non-digits meet. An empty name leaves both as they are.
void SplitRowAndColumn(StringC const& name, StringC const& separator, StringC& first, StringC& second);
// Column letters as a number (A = 1, Z = 26, BA = 27); 0 for a text that is not only letters, 1 for
// an empty one. A value beyond 32 bits gives the largest int.
int decodeALPHANo(StringC const& letters);
// The letters of a column number; empty below 1.
StringC codeALPHANo(int n);

// Registers the function's row in the Calc function table. Called once at start-up.
void registerCalcChartTableFunction();
// The warning about cells beyond the bound is given once per run; for tests, once more.
void resetChartTableWarning();
