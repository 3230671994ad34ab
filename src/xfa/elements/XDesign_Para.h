#pragma once
// The "para" property of a text: alignment, line height, spacing, margins, the first-line or
// hanging indent, tab stops and an optional border. It is read from a "para" element of a template
// or from the attributes of an XHTML paragraph. At most one of textIndent and hangingIndent is
// non-zero after any reading.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_Border.h"
#include "xfa/elements/XDesign_TabStops.h"

class XML_Bit;
class XML_AttributList;
class ProtoPointerList;
struct ContentParaStyle;

enum XDesign_HAlign : int {
    XDesign_HAlignLeft = 0,
    XDesign_HAlignCenter = 1,
    XDesign_HAlignRight = 2,
    XDesign_HAlignJustify = 3,
    XDesign_HAlignJustifyAll = 4,
};

enum XDesign_VAlign : int {
    XDesign_VAlignTop = 0,
    XDesign_VAlignMiddle = 1,
    XDesign_VAlignBottom = 2,
};

class XDesign_Para
{
  public:
    XDesign_Para() = default;
    XDesign_Para(XML_Bit& element, ProtoPointerList& stack);

    // Numbers to 0, tab stops emptied with the setting's interval, borders emptied; the id stays.
    void init();
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // Applies the paragraph attributes and style declarations of one XHTML element.
    void setFromHTMLAttribute(XML_AttributList& attributes);
    // The style the text layout lays a paragraph out with: the numbers, the tab stops with their
    // interval, and the borders, which the layout only carries along.
    ContentParaStyle getContentStyle() const;
    // The reverse: the para of a style the text layout was handed (rich text read from a string
    // starts from the field's para).
    void setFromContentStyle(const ContentParaStyle& style);

    StringC id;
    // Lengths in points.
    float lineHeight = 0;
    float spaceAbove = 0;
    float spaceBelow = 0;
    float marginLeft = 0;
    float marginRight = 0;
    float textIndent = 0;
    float hangingIndent = 0;
    int hAlign = XDesign_HAlignLeft;
    int vAlign = XDesign_VAlignTop;
    XDesign_TabStops tabStops;
    ListT<XDesign_Border> borders;

  private:
    void applyTextIndent(const StringC& value);
    void applyStyle(const StringC& style);
    void readBorderStyle(const StringC& style);
};
