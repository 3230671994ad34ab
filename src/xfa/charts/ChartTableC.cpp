#include "xfa/charts/ChartTableC.h"

#include "statements/ILocales.h"
#include "xfa/charts/ChartNumbers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>

namespace {

constexpr char16_t kCellSeparator = u'\t';
constexpr char16_t kRowSeparator = u'\n';
constexpr char16_t kSeparators[] = {kCellSeparator, kRowSeparator, 0};

// A sum of a pie's values below this draws no slices.
constexpr long double kSmallestPieSum = 1e-6L;

constexpr long double kFullCircle = 360;

// The 0-based index of a position in its counting; -1 for a position below 1.
int indexOf(int position, bool isTablePosition)
{
    if (position < 1)
        return -1;
    return isTablePosition ? position - 1 : position;
}

// A cell's text never holds the separators of the text form.
StringC cellText(const StringC& text)
{
    StringC stored(text);
    stored.replace_all(u'\t', u' ');
    stored.replace_all(u'\n', u' ');
    stored.replace_all(u'\r', u' ');
    return stored;
}

ChartTableC::RowT& addRow(ListT<ChartTableC::RowT>& rows)
{
    return *rows.AddAsPointer(std::make_unique<ChartTableC::RowT>(ChartTableC::kListGrowth));
}

} // namespace

bool ChartTableC::fromString(const StringC& text)
{
    const std::u16string_view all = text.view();
    RowT* row = &addRow(rows);
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = all.find_first_of(kSeparators, start);
        row->AddNew().text = StringC(all.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos)
            break;
        if (all[end] == kRowSeparator)
            row = &addRow(rows);
        start = end + 1;
    }
    return rows.count() > 1 && widestRow() > 1;
}

StringC ChartTableC::asString() const
{
    StringC text;
    for (int r = 0; r < rows.count(); ++r) {
        if (r > 0)
            text.append(kRowSeparator);
        for (int c = 0; c < rows[r].count(); ++c) {
            if (c > 0)
                text.append(kCellSeparator);
            text.append(rows[r][c].text);
        }
    }
    return text;
}

bool ChartTableC::setElement(int column, int row, const StringC& text, bool columnIsTablePosition,
                             bool rowIsTablePosition)
{
    const int c = indexOf(column, columnIsTablePosition);
    const int r = indexOf(row, rowIsTablePosition);
    if (c < 0 || r < 0)
        return false;
    while (rows.count() <= r)
        addRow(rows);
    RowT& cells = rows[r];
    while (cells.count() <= c)
        cells.AddNew();
    cells[c].text = cellText(text);
    return true;
}

ChartTableCellC& ChartTableC::getElement(int column, int row, bool columnIsTablePosition,
                                         bool rowIsTablePosition)
{
    setElement(1, 1, StringC(), true, true);
    ChartTableCellC& corner = rows[0][0];
    const int c = indexOf(column, columnIsTablePosition);
    const int r = indexOf(row, rowIsTablePosition);
    if (c < 0 || r < 0 || r >= rows.count() || c >= rows[r].count())
        return corner;
    return rows[r][c];
}

int ChartTableC::widestRow() const
{
    int widest = 0;
    for (int r = 0; r < rows.count(); ++r)
        widest = std::max(widest, rows[r].count());
    return widest;
}

int ChartTableC::getNoColumns() const
{
    return std::max(0, widestRow() - 1);
}

int ChartTableC::getNoRows() const
{
    return std::max(0, rows.count() - 1);
}

void ChartTableC::mirror()
{
    ChartTableC turned;
    for (int r = 0; r < rows.count(); ++r)
        for (int c = 0; c < rows[r].count(); ++c)
            turned.setElement(r + 1, c + 1, rows[r][c].text, true, true);
    rows.swap(turned.rows);
}

bool ChartTableC::toNumber(const StringC& chartName, const StringC& localeName, const StringC& picture,
                           StringC& unit)
{
    const ILocale& locale = pGlLocales->findLocale(localeName);
    for (int r = 1; r < rows.count(); ++r)
        for (int c = 1; c < rows[r].count(); ++c) {
            ChartTableCellC& cell = rows[r][c];
            if (cell.text.length() > 0)
                cell.value = readChartNumber(locale, cell.text, picture, unit, chartName);
        }
    if (unit.length() == 0 && rows.count() > 0 && rows[0].count() > 0)
        unit = rows[0][0].text;
    return true;
}

void ChartTableC::getMinMax(long double& min, long double& max) const
{
    min = max = 0;
    bool first = true;
    for (int r = 1; r < rows.count(); ++r)
        for (int c = 1; c < rows[r].count(); ++c) {
            const long double value = rows[r][c].value;
            if (first) {
                min = max = value;
                first = false;
            } else if (value < min) {
                min = value;
            } else if (value > max) {
                max = value;
            }
        }
}

long double ChartTableC::firstRowValue(int column) const
{
    if (rows.count() < 2 || column >= rows[1].count())
        return 0;
    return rows[1][column].value;
}

void ChartTableC::calculateAngle()
{
    if (rows.count() <= 1 || widestRow() <= 1)
        return;
    const int columns = widestRow() - 1;
    long double sum = 0;
    for (int c = 1; c <= columns; ++c)
        sum += std::fabs(firstRowValue(c));
    if (sum < kSmallestPieSum)
        return;
    RowT& header = rows[0];
    while (header.count() < columns + 1)
        header.AddNew();
    header[0].value = sum;
    for (int c = 1; c <= columns; ++c)
        header[c].value = std::fabs(firstRowValue(c)) * kFullCircle / sum;
}
