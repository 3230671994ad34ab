/*
 * Stores chart cells in rows that grow on demand and writes them out as text. Index 0 in both
 * directions is kept for names, so the counts are one less than the stored sizes, and mirroring
 * and output cope with rows of unequal length.
 */
#include "xfa/charts/ChartTableC.h"

#include <algorithm>

bool ChartTableC::setElement(int column, int row, const StringC& text, bool columnCountsNames,
                             bool rowCountsNames)
{
    if (column < 1 || row < 1)
        return false;
    // Without the flag, position 1 lands at index 1 and index 0 stays free for a name; with it,
    // position 1 is the name itself.
    const std::size_t rowIndex = static_cast<std::size_t>(rowCountsNames ? row - 1 : row);
    const std::size_t columnIndex = static_cast<std::size_t>(columnCountsNames ? column - 1 : column);
    if (rows_.size() <= rowIndex)
        rows_.resize(rowIndex + 1);
    std::vector<ChartCellC>& cells = rows_[rowIndex];
    if (cells.size() <= columnIndex)
        cells.resize(columnIndex + 1);
    ChartCellC& cell = cells[columnIndex];
    cell.text = text;
    for (char16_t blanked : {u'\t', u'\n', u'\r'})
        cell.text.replace_all(blanked, u' ');
    // Read from the cleaned text, so text and value belong together; setting a position again
    // replaces both.
    cell.value = cell.text.to_double();
    return true;
}

int ChartTableC::getNoRows() const
{
    return rows_.empty() ? 0 : static_cast<int>(rows_.size()) - 1;
}

int ChartTableC::getNoColumns() const
{
    std::size_t longest = 0;
    for (const std::vector<ChartCellC>& cells : rows_)
        longest = std::max(longest, cells.size());
    return longest == 0 ? 0 : static_cast<int>(longest) - 1;
}

void ChartTableC::mirror()
{
    std::vector<std::vector<ChartCellC>> mirrored;
    for (std::size_t r = 0; r < rows_.size(); ++r)
        for (std::size_t c = 0; c < rows_[r].size(); ++c) {
            // Short rows leave gaps, so each target row grows only as far as a source cell needs
            // it.
            if (mirrored.size() <= c)
                mirrored.resize(c + 1);
            if (mirrored[c].size() <= r)
                mirrored[c].resize(r + 1);
            mirrored[c][r] = rows_[r][c];
        }
    rows_.swap(mirrored);
}

StringC ChartTableC::asString() const
{
    // One buffer of the final size: appending cell by cell would copy the text for every cell.
    int length = 1;
    // Allows one separator per cell and one per row, slightly more than the loop below writes.
    for (const std::vector<ChartCellC>& cells : rows_) {
        length += static_cast<int>(cells.size()) + 1;
        for (const ChartCellC& cell : cells)
            length += cell.text.length();
    }
    StringC text(length, true);
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        // Separators go in front of all but the first item, so the text has no trailing line feed,
        // and an empty row still keeps its line.
        if (r > 0)
            text.append(u'\n');
        for (std::size_t c = 0; c < rows_[r].size(); ++c) {
            if (c > 0)
                text.append(u'\t');
            text.append(rows_[r][c].text);
        }
    }
    return text;
}
