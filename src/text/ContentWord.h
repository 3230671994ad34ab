#pragma once
// One drawing unit of a span: the blanks before a word and the word itself, or a whole tab. Spans
// are cut into words for justified lines (the extra space goes before the words) and for
// decoration lines drawn under the words only.
#include "core/StringC.h"

class PDFFileC;
class XFE_FontLinkC;

class ContentWord
{
  public:
    ContentWord() = default;
    // A word measured with the font link.
    ContentWord(const XFE_FontLinkC& font, float blankWidth, const StringC& text);
    // Blanks only.
    ContentWord(const XFE_FontLinkC& font, float blankWidth);
    // A tab of the width.
    explicit ContentWord(float width);

    float getWidth() const { return extraSpace + blankWidth + textWidth; }

    // Draws the word at the baseline y from x on; x advances by the word's width.
    void apply(PDFFileC& file, const XFE_FontLinkC& font, float& x, float& y);

    bool isTab = false;
    float extraSpace = 0; // before the word; set by justification
    float blankWidth = 0; // the blanks that precede the word in the text
    float textWidth = 0;  // the word's text; for a tab the tab width
    StringC text;         // without blanks; empty for a tab and for trailing blanks
};
