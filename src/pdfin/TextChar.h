#pragma once
// One drawn character of a page: its code point, where its code lies in the page's content, its
// box in device space (points from the top-left corner, y down), rotation, font, size and colour.
//
// The page owns its characters; blocks, words and selections point at them. Segmentation moves a
// character's box between rotation frames in place, so the fields are open to the layout code.
#include <cstdint>

namespace pdfin {

class TextFontInfo;

class TextChar
{
  public:
    struct Box
    {
        double xMin, yMin, xMax, yMax;
    };
    struct Color
    {
        double r, g, b;
    };

    // Orders each min/max pair of the box.
    TextChar(char32_t c, int charPos, int charLen, Box box, int rot, double rotationAngle, bool clipped,
             bool invisible, TextFontInfo* font, double fontSize, Color color);

    // Three-way comparisons for the stable sorts of character lists.
    static int cmpX(const TextChar* a, const TextChar* b);
    static int cmpY(const TextChar* a, const TextChar* b);

    // The fields that segmentation reads for every character come first, within one cache line.
    char32_t c;
    // Byte offset of the character's code in the page's content, and the bytes of the code; all
    // characters of one code share both.
    int charPos;
    int charLen;
    // 0 left to right, 1 top to bottom, 2 right to left (upside down), 3 bottom to top.
    std::uint8_t rot;
    std::uint8_t clipped;
    std::uint8_t invisible;
    double xMin, yMin, xMax, yMax;
    double fontSize;
    // Counter-clockwise angle of the baseline on the page, 0..360 degrees.
    double rotationAngle;
    TextFontInfo* font;
    double colorR, colorG, colorB;
};

} // namespace pdfin
