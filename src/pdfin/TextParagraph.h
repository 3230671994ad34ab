#pragma once
// A paragraph of a column: its lines (owned) and the union of their boxes.
#include <memory>
#include <string>
#include <vector>

namespace pdfin {

class TextLine;

class TextParagraph
{
  public:
    explicit TextParagraph(std::vector<std::unique_ptr<TextLine>> linesA);
    ~TextParagraph();
    TextParagraph(const TextParagraph&) = delete;
    TextParagraph& operator=(const TextParagraph&) = delete;

    const std::vector<std::unique_ptr<TextLine>>& getLines() const { return lines; }
    void getBBox(double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const;
    // Each line's text followed by a line feed, whatever end of line the device writes.
    std::string getText() const;
    // Those of the first word of the first line; null or -1 without lines.
    const std::string* getFontName() const;
    double getFontSize() const;
    double getRotationAngle() const;

    std::vector<std::unique_ptr<TextLine>> lines;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

} // namespace pdfin
