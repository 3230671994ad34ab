#pragma once
// A run of characters of one rotation: a word of a line, or a deep copy in a word list.
//
// A word owns its arrays and shares its font record and link with the page it came from, so it
// must not outlive that page (a word list's copies neither).
#include <memory>
#include <string>
#include <vector>

namespace pdfin {

class TextChar;
class TextFontInfo;
class TextLink;

class TextWord
{
  public:
    // The word of chars[start .. start + len - 1], given in the order the line builder sorted them
    // (along x for rotations 0 and 2, along y for 1 and 3). Upside-down and bottom-to-top runs
    // store their text in reading order. The angle argument is replaced by the first character's.
    TextWord(const std::vector<TextChar*>& chars, int start, int len, int rot, double rotationAngle,
             bool spaceAfter);
    // A deep copy: own arrays, shared font and link.
    TextWord(const TextWord& word) = default;
    TextWord& operator=(const TextWord&) = delete;
    std::unique_ptr<TextWord> copy() const;

    // The text in the kit's text output encoding; empty without an encoding.
    std::string getText() const;
    int getLength() const { return len; }
    char32_t getChar(int i) const { return text[static_cast<std::size_t>(i)]; }
    // The box of character i; writes nothing for an index outside the word.
    void getCharBBox(int i, double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const;
    void getBBox(double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const;
    double getFontSize() const { return fontSize; }
    int getRotation() const { return rot; }
    double getRotationAngle() const { return rotationAngle; }
    bool getSpaceAfter() const { return spaceAfter != 0; }
    bool isUnderlined() const { return underlined != 0; }
    bool isInvisible() const { return invisible != 0; }
    TextFontInfo* getFontInfo() const { return font; }
    const std::string* getFontName() const;
    void getColor(double* r, double* g, double* b) const;
    int getCharPos() const { return charPos[0]; }
    int getCharLen() const { return charPos[static_cast<std::size_t>(len)] - charPos[0]; }
    // The link's URI, or null.
    const std::string* getLinkURI() const;
    double getBaseline() const;

    static int cmpYX(const TextWord* a, const TextWord* b);
    static int cmpCharPos(const TextWord* a, const TextWord* b);

    int rot;
    double rotationAngle;
    double xMin, xMax, yMin, yMax;
    std::vector<char32_t> text;
    // len + 1 entries: the last is the end of the last character's code.
    std::vector<int> charPos;
    // len + 1 character boundaries along the reading direction.
    std::vector<double> charEdges;
    int len;
    TextFontInfo* font;
    double fontSize;
    double colorR, colorG, colorB;
    int invisible;
    int spaceAfter;
    int underlined = 0;
    TextLink* link = nullptr;
};

// The baseline of a box of that rotation for a font descent (negative) and size.
double textBaseline(int rot, double xMin, double yMin, double xMax, double yMax, double descent, double fontSize);

} // namespace pdfin
