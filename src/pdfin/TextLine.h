#pragma once
// One line of a paragraph: its words (owned) and their characters joined into one text, with a
// zero-width space after each word that is followed by one.
#include <memory>
#include <string>
#include <vector>

namespace pdfin {

class TextWord;

class TextLine
{
  public:
    TextLine(std::vector<std::unique_ptr<TextWord>> wordsA, double xMinA, double yMinA, double xMaxA,
             double yMaxA, double fontSizeA);
    ~TextLine();
    TextLine(const TextLine&) = delete;
    TextLine& operator=(const TextLine&) = delete;

    const std::vector<std::unique_ptr<TextWord>>& getWords() const { return words; }
    int getRotation() const { return rot; }
    double getXMin() const { return xMin; }
    double getYMin() const { return yMin; }
    void getBBox(double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const;
    double getBaseline() const;
    // The text in the kit's text output encoding, right-to-left runs wrapped for a left-to-right
    // page; empty without an encoding.
    std::string getText() const;

    // The first word's font and style; null or -1 for a line without words.
    const std::string* getFontName() const;
    double getFontSize() const;
    double getRotationAngle() const;
    int getWeight() const;
    int getItalic() const;
    int isFontBold() const;
    int isFontItalic() const;
    bool isHyphenated() const { return hyphenated != 0; }

    std::vector<std::unique_ptr<TextWord>> words;
    int rot;
    double xMin, xMax, yMin, yMax;
    // The largest font size of the words.
    double fontSize;
    std::vector<char32_t> text;
    std::vector<double> charEdges;
    int len;
    int hyphenated;
    // Physical column and width in character cells; 0 until assigned.
    int physX = 0;
    int physWidth = 0;
};

} // namespace pdfin
