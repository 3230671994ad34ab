#pragma once
// One paragraph of template rich text (a "p" or "div" element of XHTML): its font, its para, its
// tab stops and its runs, each run a text or a tab in one complete font.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_ContentSpan.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Para.h"
#include "xfa/elements/XDesign_TabStops.h"

#include <cstdint>

class XML_Bit;
class XML_AttributList;

class XDesign_ContentParagraph
{
  public:
    // Runs are added ten at a time.
    static constexpr int kSpanGrowth = 10;

    // Fills a new paragraph from the element, starting from copies of the font and para; the
    // trailing line feeds and blanks of the last run go.
    void set(XML_Bit& element, const XDesign_Font& inheritedFont, const XDesign_Para& inheritedPara);
    // Appends the runs of the element and everything inside it, in the font and link in force.
    void setSpans(XML_Bit& element, const XDesign_Font& inForce, const StringC& link);
    // The "xfa-tab-count" of the element's style; 0 when there is none or it is negative.
    static int16_t getTabCountFromHTMLAttribute(const XML_AttributList& attributes);
    void ResolveEntities();

    ListT<XDesign_ContentSpan> spans{kSpanGrowth};
    XDesign_Font font;
    XDesign_Para para;
    XDesign_TabStops tabStops;

  private:
    XDesign_ContentSpan& appendRun(const XDesign_Font& runFont, const StringC& text, const StringC& link);
    void appendTabs(int count, const XDesign_Font& runFont, const StringC& link);
    void readChildren(XML_Bit& element, const XDesign_Font& working, const StringC& link);
};
