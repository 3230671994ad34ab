#pragma once
// One run of template rich text: a text (or one tab) in one complete font, with the link of the
// innermost enclosing "a" element.
#include "core/StringC.h"
#include "xfa/elements/XDesign_Font.h"

#include <cstdint>

class XDesign_ContentSpan
{
  public:
    // Takes the font with its space-run flag, shift and line height, appends the text with every
    // line feed turned into a blank, and sets the link.
    void set(const XDesign_Font& source, const StringC& addedText, const StringC& link);
    // A tab run: the font and its three values, the tab value and the link; the text stays.
    void set(const XDesign_Font& source, int16_t tabValue, const StringC& link);
    // Character references of the text resolved.
    void ResolveEntities() { text.resolveEntitys(); }

    // LF marks a hard line break; a tab run holds only the LF of a "br" right after it.
    StringC text;
    XDesign_Font font;
    bool spaceRun = false;
    float baselineShift = 0;
    float lineHeight = 0;
    int16_t tab = 0;
    StringC href;

  private:
    void takeFont(const XDesign_Font& source, const StringC& link);
};
