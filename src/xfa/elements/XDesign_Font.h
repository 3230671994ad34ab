#pragma once
// The "font" property of a field, draw, caption or rich-text run: typeface, size, weight,
// posture, the three text lines, baseline shift and the text colour (the colour of its fill).
// It is read from a "font" element or from XHTML style attributes and handed to the font engine
// as a font link.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Fill.h"

class XML_Bit;
class XML_AttributList;
class ProtoPointerList;
class XDesign_Extras;
class XFE_FontLinkC;

class XDesign_Font
{
  public:
    XDesign_Font();
    XDesign_Font(XML_Bit& element, ProtoPointerList& stack);
    XDesign_Font(const XDesign_Font& other);
    XDesign_Font& operator=(const XDesign_Font& other);
    ~XDesign_Font();

    // Size, typeface, weight, posture, lines, shift, line height and space runs to their defaults.
    void init();
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // Applies the style attributes of one XHTML element.
    void setFromHTMLAttribute(XML_AttributList& attributes);
    // Sets up a font link of the font engine from this font.
    void linkFont(XFE_FontLinkC& link);
    // Re-initialises this font from a font link.
    void unlinkFont(XFE_FontLinkC& link);
    // The inline text commands that turn the previous font into this one (XDesign_FontInline.cpp).
    StringC toDeltaInlineString(const XDesign_Font& previous) const;

    const BasicColorC& textColor() const { return fill.color.color; }
    BasicColorC& textColor() { return fill.color.color; }

    StringC id;
    float size = 10;
    StringC typeface;
    StringC textEncoding;
    int weight = 0;
    int posture = 0;
    // Line kinds 0 none, 1 single, 2 double; periods 0 the whole run, 1 words only.
    int lineThrough = 0;
    int lineThroughPeriod = 0;
    int overline = 0;
    int overlinePeriod = 0;
    int underline = 0;
    int underlinePeriod = 0;
    XDesign_Fill fill;
    ListT<XDesign_Extras> extras;
    float baselineShift = 0;
    float lineHeight = 0;
    bool spaceRun = false;

  private:
    void applyCss(const StringC& property, const StringC& value);
    void applyDecoration(const StringC& words);
    void applyShorthand(const StringC& value);
    void applyWeight(const StringC& value);
    void applyPosture(const StringC& value);
    void clearLines();
};
