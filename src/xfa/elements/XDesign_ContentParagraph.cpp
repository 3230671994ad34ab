// The runs of a rich-text paragraph: the XHTML inline elements that change the font (b, i, u,
// del, sub, sup, font), line breaks, tabs and links.
#include "xfa/elements/XDesign_ContentParagraph.h"

#include "core/XML_Bit.h"
#include "xfa/elements/XDesign_StyleText.h"

#include <initializer_list>

namespace {

// A subscript sits this many points above the size-scaled drop; both scale with the size.
constexpr double kSubscriptLift = 1.0;
// At size 10 a superscript is shifted by 0.375 * 10 = 3.75 and a subscript by 1 - 3.75 = -2.75.
constexpr double kShiftPerSize = 0.375;

bool isOneOf(const StringC& name, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

// What the element's name does to the font of its content; other names change nothing.
void applyElementName(const StringC& name, XDesign_Font& font)
{
    if (isOneOf(name, {u"b", u"B"}))
        font.weight = 1;
    else if (isOneOf(name, {u"i", u"I"}))
        font.posture = 1;
    else if (isOneOf(name, {u"u", u"U"}))
        font.underline = 1;
    else if (isOneOf(name, {u"del", u"DEL"}))
        font.lineThrough = 1;
    else if (isOneOf(name, {u"sub", u"SUB"}))
        font.baselineShift = static_cast<float>(kSubscriptLift - kShiftPerSize * font.size);
    else if (isOneOf(name, {u"sup", u"SUP"}))
        font.baselineShift = static_cast<float>(kShiftPerSize * font.size);
}

// Other white space, such as a tab character or a no-break space, does not count and ends the
// trimming.
bool isTrailingGap(char16_t c)
{
    return c == u'\n' || c == u' ';
}

} // namespace

// Meant for a new paragraph: font, para and tab stops are overwritten, but runs are appended to
// those present. The inherited values come first and the element's style goes over them.
void XDesign_ContentParagraph::set(XML_Bit& element, const XDesign_Font& inheritedFont,
                                   const XDesign_Para& inheritedPara)
{
    font = inheritedFont;
    para = inheritedPara;
    tabStops = inheritedPara.tabStops;
    font.setFromHTMLAttribute(element.attributes);
    para.setFromHTMLAttribute(element.attributes);
    tabStops.setFromHTMLAttribute(element.attributes);
    // The empty string means that no link is in force at the start of a paragraph.
    setSpans(element, font, StringC());
    // Happens when the element has children but all of them are empty texts.
    if (spans.count() == 0)
        return;
    StringC& last = spans[spans.count() - 1].text;
    // For "Hi" followed by a blank and a line feed the length is 4, keep drops to 2, and the two
    // characters from index 2 on are removed. Earlier runs are not trimmed, even when the last one
    // is a tab with no text.
    int keep = last.length();
    while (keep > 0 && isTrailingGap(last[keep - 1]))
        --keep;
    if (keep < last.length())
        last.remove(keep, last.length() - keep);
}

XDesign_ContentSpan& XDesign_ContentParagraph::appendRun(const XDesign_Font& runFont, const StringC& text,
                                                         const StringC& link)
{
    XDesign_ContentSpan& run = spans.AddNew();
    run.set(runFont, text, link);
    return run;
}

// Makes one run for each tab, not one run with a count, so three tabs become three runs of one.
// The int16_t type selects the tab form of the span's set.
void XDesign_ContentParagraph::appendTabs(int count, const XDesign_Font& runFont, const StringC& link)
{
    for (int i = 0; i < count; ++i)
        spans.AddNew().set(runFont, int16_t{1}, link);
}

void XDesign_ContentParagraph::setSpans(XML_Bit& element, const XDesign_Font& inForce, const StringC& link)
{
    // A copy, so changes made by this element end with it and do not reach its siblings.
    XDesign_Font working(inForce);
    working.setFromHTMLAttribute(element.attributes);
    // The name comes after the style and wins over it: a "b" element is bold whatever weight its
    // style gives. It also lets the shift of "sub" and "sup" use a size set in the same element's
    // style.
    applyElementName(element.name, working);
    if (element.children.count() == 0) {
        // An empty element normally adds nothing. The exception is a paragraph without runs, where
        // an empty run keeps the font in force.
        if (element.text.length() > 0 || spans.count() == 0)
            appendRun(working, element.text, link);
        return;
    }
    readChildren(element, working, link);
}

// Walks the children in order and calls setSpans for nested elements, which comes back here for
// their children; the runs therefore end up in document order.
void XDesign_ContentParagraph::readChildren(XML_Bit& element, const XDesign_Font& working,
                                            const StringC& link)
{
    // True while the next text has to open a run of its own. Text, "br" and more text share one
    // run: "a", a break and "b" give a single run holding a, a line feed and b.
    bool newRun = true;
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        const StringC& name = child.name;
        if (child.kind == XML_KindText) {
            if (child.text.length() == 0)
                continue;
            if (newRun) {
                appendRun(working, child.text, link);
                newRun = false;
            } else {
                StringC text(child.text);
                // Line feeds of the source become blanks here, as the span's set does for the
                // first text of a run. Only the added text is converted, so line feeds put in by
                // "br" survive.
                spans[spans.count() - 1].text += text.replace_all(u'\n', u' ');
            }
            continue;
        }
        if (child.kind == XML_KindElement && isOneOf(name, {u"br", u"BR"})) {
            // A break at the very start needs a run to hold its line feed; the text after it then
            // joins that run.
            if (spans.count() == 0) {
                appendRun(working, StringC(), link);
                newRun = false;
            }
            // Goes to the latest run, whichever font that has. After a nested element newRun stays
            // true, so the following text still gets its own run.
            spans[spans.count() - 1].text.append(u'\n');
            continue;
        }
        if (child.kind == XML_KindElement && isOneOf(name, {u"span", u"SPAN"})) {
            // A positive tab count stands for the whole element; its content is not read.
            if (const int16_t tabs = getTabCountFromHTMLAttribute(child.attributes); tabs > 0)
                appendTabs(tabs, working, link);
            else
                setSpans(child, working, link);
        } else if (child.kind == XML_KindElement && isOneOf(name, {u"a", u"A"})) {
            if (const int16_t tabs = getTabCountFromHTMLAttribute(child.attributes); tabs > 0)
                appendTabs(tabs, working, link);
            else
                setSpans(child, working, child.attributes.Find(u"href"));
        } else if (child.kind == XML_KindElement && isOneOf(name, {u"font", u"FONT"})) {
            XDesign_Font styled(working);
            styled.setFromHTMLAttribute(child.attributes);
            setSpans(child, styled, link);
        } else if (child.kind == XML_KindElement && isOneOf(name, {u"tab", u"TAB"})) {
            appendTabs(1, working, link);
        } else {
            // Covers "b", "i", "u" and the like, whose names setSpans evaluates, and unknown
            // elements, whose content is kept.
            setSpans(child, working, link);
        }
        // The last run may now be in the child's font or link, so later text must not be added to
        // it.
        newRun = true;
    }
}

int16_t XDesign_ContentParagraph::getTabCountFromHTMLAttribute(const XML_AttributList& attributes)
{
    const StringC& style = attributes.Find(u"style");
    if (style.length() == 0)
        return 0;
    // The first xfa-tab-count decides; a later one in the same style is not looked at.
    for (const auto& [name, value] : styleDeclarations(style)) {
        if (name != u"xfa-tab-count")
            continue;
        const auto count = static_cast<int16_t>(value.to_int());
        return count < 0 ? int16_t{0} : count;
    }
    return 0;
}

void XDesign_ContentParagraph::ResolveEntities()
{
    for (int i = 0; i < spans.count(); ++i)
        spans[i].ResolveEntities();
}
