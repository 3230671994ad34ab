#pragma once
// One text block of a page laid out as a column: its paragraphs (owned), the box of the block it
// was built from, and its physical position in character cells and rows.
#include <memory>
#include <vector>

namespace pdfin {

class TextParagraph;

class TextColumn
{
  public:
    TextColumn(std::vector<std::unique_ptr<TextParagraph>> paragraphsA, double xMinA, double yMinA, double xMaxA,
               double yMaxA);
    ~TextColumn();
    TextColumn(const TextColumn&) = delete;
    TextColumn& operator=(const TextColumn&) = delete;

    const std::vector<std::unique_ptr<TextParagraph>>& getParagraphs() const { return paragraphs; }

    static int cmpX(const TextColumn* a, const TextColumn* b);
    static int cmpY(const TextColumn* a, const TextColumn* b);
    static int cmpPX(const TextColumn* a, const TextColumn* b);

    std::vector<std::unique_ptr<TextParagraph>> paragraphs;
    double xMin, xMax, yMin, yMax;
    int physX = 0;
    int physY = 0;
    int physWidth = 0;
    int physHeight = 0;
};

} // namespace pdfin
