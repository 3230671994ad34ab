/*
 * Takes over a set of lines, folds their boxes into one while being built, and answers text and
 * font queries from the lines themselves. The box is worked out once, in the constructor, so
 * changing the public lines vector later does not update it.
 */
#include "pdfin/TextParagraph.h"

#include "pdfin/TextLine.h"

#include <algorithm>

namespace pdfin {

TextParagraph::TextParagraph(std::vector<std::unique_ptr<TextLine>> linesA) : lines(std::move(linesA))
{
    bool first = true;
    for (const auto& line : lines) {
        // The first line seeds the box. Folding it into the initial zeros would leave xMin at 0
        // for a paragraph that starts at 72.
        if (first) {
            xMin = line->xMin;
            yMin = line->yMin;
            xMax = line->xMax;
            yMax = line->yMax;
            first = false;
            continue;
        }
        xMin = std::min(xMin, line->xMin);
        yMin = std::min(yMin, line->yMin);
        xMax = std::max(xMax, line->xMax);
        yMax = std::max(yMax, line->yMax);
    }
}

TextParagraph::~TextParagraph() = default;

void TextParagraph::getBBox(double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const
{
    *xMinA = xMin;
    *yMinA = yMin;
    *xMaxA = xMax;
    *yMaxA = yMax;
}

std::string TextParagraph::getText() const
{
    std::string out;
    for (const auto& line : lines) {
        out += line->getText();
        out += '\n';
    }
    return out;
}

const std::string* TextParagraph::getFontName() const
{
    return lines.empty() ? nullptr : lines.front()->getFontName();
}

double TextParagraph::getFontSize() const
{
    return lines.empty() ? -1 : lines.front()->getFontSize();
}

double TextParagraph::getRotationAngle() const
{
    return lines.empty() ? -1 : lines.front()->getRotationAngle();
}

} // namespace pdfin
