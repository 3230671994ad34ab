#pragma once
// Character classes of the text layout: reading direction, numbers, word characters and upper
// case. The PDF-parsing kit has the same functions but keeps them to itself.

namespace pdfin {

// Left to right (bidirectional class L).
bool unicodeTypeL(char32_t c);
// Right to left (classes R and AL).
bool unicodeTypeR(char32_t c);
// A number (classes EN and AN).
bool unicodeTypeNum(char32_t c);
// A word character: left to right, right to left or a number.
bool unicodeTypeWord(char32_t c);
// The simple upper-case mapping; the code point itself when it has none.
char32_t unicodeToUpper(char32_t c);

} // namespace pdfin
