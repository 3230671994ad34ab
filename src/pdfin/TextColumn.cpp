/*
 * Holds a column's paragraphs and box, and orders columns by left edge, top edge or physical x
 * position.
 */
#include "pdfin/TextColumn.h"

#include "pdfin/TextParagraph.h"

namespace pdfin {
namespace {

int compare(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

TextColumn::TextColumn(std::vector<std::unique_ptr<TextParagraph>> paragraphsA, double xMinA, double yMinA,
                       double xMaxA, double yMaxA)
    : paragraphs(std::move(paragraphsA)), xMin(xMinA), xMax(xMaxA), yMin(yMinA), yMax(yMaxA)
{
}

// Defaulted here and not in the header, where TextParagraph is only declared: destroying the owned
// paragraphs needs the complete type.
TextColumn::~TextColumn() = default;

int TextColumn::cmpX(const TextColumn* a, const TextColumn* b)
{
    return compare(a->xMin, b->xMin);
}

int TextColumn::cmpY(const TextColumn* a, const TextColumn* b)
{
    return compare(a->yMin, b->yMin);
}

int TextColumn::cmpPX(const TextColumn* a, const TextColumn* b)
{
    // Compares instead of subtracting, since the difference of two distant ints can overflow.
    return a->physX < b->physX ? -1 : (a->physX > b->physX ? 1 : 0);
}

} // namespace pdfin
