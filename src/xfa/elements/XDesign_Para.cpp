/*
 * Moves a paragraph's layout values between three forms: the template's para element, the
 * attributes and style declarations of an XHTML element, and the ContentParaStyle of the text
 * layout. set() copies a prototype first and then assigns every length, so an absent length does
 * not show the prototype's. setFromHTMLAttribute() instead lays changes over what the object
 * already holds and skips margins, spacing and line heights that are zero or negative. Both split
 * a signed indent into textIndent and hangingIndent, and a border style given to either replaces
 * the whole border list.
 */
#include "xfa/elements/XDesign_Para.h"

#include "core/XML_Bit.h"
#include "text/ContentStyle.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_StyleText.h"

#include <array>
#include <memory>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace {

// A length of an XHTML paragraph counts as given only above this many points; a smaller one
// leaves the paragraph's value.
constexpr float kSetThreshold = 0.0001f;

struct Keyword {
    std::u16string_view word;
    int code;
};

// An empty result means the word is absent or unknown, and callers then keep the alignment they
// have. Words are compared exactly, including case.
template <std::size_t N>
std::optional<int> codeOf(const std::array<Keyword, N>& table, const StringC& word)
{
    for (const Keyword& row : table)
        if (word.view() == row.word)
            return row.code;
    return std::nullopt;
}

constexpr std::array<Keyword, 5> kElementHAlign{{
    {u"left", XDesign_HAlignLeft},
    {u"center", XDesign_HAlignCenter},
    {u"right", XDesign_HAlignRight},
    {u"justify", XDesign_HAlignJustify},
    {u"justifyAll", XDesign_HAlignJustifyAll},
}};

constexpr std::array<Keyword, 3> kElementVAlign{{
    {u"top", XDesign_VAlignTop},
    {u"middle", XDesign_VAlignMiddle},
    {u"bottom", XDesign_VAlignBottom},
}};

// CSS spelling with a hyphen, "justify-all", where the template element writes "justifyAll"; the
// tables are separate so that neither source accepts the other's form.
constexpr std::array<Keyword, 5> kStyleTextAlign{{
    {u"left", XDesign_HAlignLeft},
    {u"right", XDesign_HAlignRight},
    {u"center", XDesign_HAlignCenter},
    {u"justify", XDesign_HAlignJustify},
    {u"justify-all", XDesign_HAlignJustifyAll},
}};

// "start" and "end" are fixed to left and right here; the direction of the text plays no part.
constexpr std::array<Keyword, 8> kAttributeAlign{{
    {u"left", XDesign_HAlignLeft},
    {u"start", XDesign_HAlignLeft},
    {u"end", XDesign_HAlignRight},
    {u"right", XDesign_HAlignRight},
    {u"center", XDesign_HAlignCenter},
    {u"justify", XDesign_HAlignJustify},
    {u"justified", XDesign_HAlignJustify},
    {u"justify-all", XDesign_HAlignJustifyAll},
}};

float inches(const StringC& value)
{
    return value.convert2pt(StringC::MeasureInch);
}

float points(const StringC& value)
{
    return value.convert2pt(StringC::MeasurePoint);
}

// Zero fails the test too, so "margin-left: 0" cannot cancel a margin that is already set.
void setWhenGiven(float& member, float value)
{
    if (value > kSetThreshold)
        member = value;
}

bool isOneOf(const StringC& name, std::initializer_list<std::u16string_view> names)
{
    for (std::u16string_view candidate : names)
        if (name.view() == candidate)
            return true;
    return false;
}

// A one-entry attribute list "style" holding `declaration`, as the tab-stop reader takes it.
XML_AttributList styleList(const char16_t* property, const StringC& value)
{
    XML_AttributList list;
    // The property argument brings its own colon and blank: "tab-interval: " and "0.5in" join to
    // "tab-interval: 0.5in".
    StringC style(property);
    style += value;
    list.AddAsPointer(new XML_Attribut(StringC(u"style"), style));
    return list;
}

} // namespace

XDesign_Para::XDesign_Para(XML_Bit& element, ProtoPointerList& stack) : XDesign_Para()
{
    set(element, stack);
}

// The id is not touched; everything else that set() can fill goes back to its default.
void XDesign_Para::init()
{
    lineHeight = spaceAbove = spaceBelow = marginLeft = marginRight = textIndent = hangingIndent = 0;
    hAlign = XDesign_HAlignLeft;
    vAlign = XDesign_VAlignTop;
    tabStops.init();
    borders.Flush();
}

void XDesign_Para::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const XML_AttributList& a = element.attributes;
    const StringC& use = a.Find(u"use");
    // Must run before the other attributes are read, since it assigns the whole paragraph. After
    // it, alignment, tab stops and borders of the prototype survive unless the element names its
    // own.
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = a.Find(u"id");
    // These five are assigned whether given or not: an absent one reads as 0, also over a prototype.
    lineHeight = inches(a.Find(u"lineHeight"));
    spaceAbove = inches(a.Find(u"spaceAbove"));
    spaceBelow = inches(a.Find(u"spaceBelow"));
    marginLeft = inches(a.Find(u"marginLeft"));
    marginRight = inches(a.Find(u"marginRight"));
    const float indent = inches(a.Find(u"textIndent"));
    // One signed length becomes two members that are never both positive. An indent of -18 points
    // gives textIndent 0 and hangingIndent 18; an indent of 18 gives 18 and 0.
    textIndent = indent < 0 ? 0 : indent;
    hangingIndent = indent < 0 ? -indent : 0;
    if (auto code = codeOf(kElementHAlign, a.Find(u"hAlign")))
        hAlign = *code;
    if (auto code = codeOf(kElementVAlign, a.Find(u"vAlign")))
        vAlign = *code;
    // The tab-stop reader understands only style attributes, so each value is wrapped as one.
    // Stops and interval go in separately, and either may be missing.
    if (const StringC& stops = a.Find(u"tabStops"); stops.length() > 0) {
        XML_AttributList style = styleList(u"tab-stops: ", stops);
        tabStops.setFromHTMLAttribute(style);
    }
    if (const StringC& interval = a.Find(u"tabDefault"); interval.length() > 0) {
        XML_AttributList style = styleList(u"tab-interval: ", interval);
        tabStops.setFromHTMLAttribute(style);
    }
    if (const StringC& border = a.Find(u"borderStyle"); border.length() > 0)
        readBorderStyle(border);
}

void XDesign_Para::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Para* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindPara, XDESIGN_MISSING("para", "Para"))) {
        *this = *prototype;
        id.flush();
    }
}

// Unlike the other XHTML lengths, an indent of zero takes effect: it removes both a first-line and
// a hanging indent. Setting one of the two members always resets the other, so a change of sign
// leaves no remainder of the old indent.
void XDesign_Para::applyTextIndent(const StringC& value)
{
    const float x = inches(value);
    if (x > kSetThreshold) {
        textIndent = x;
        hangingIndent = 0;
    } else if (x < kSetThreshold) {
        textIndent = 0;
        hangingIndent = -x;
    }
}

void XDesign_Para::readBorderStyle(const StringC& style)
{
    // Emptying the list first means the new style replaces borders taken from a prototype or an
    // earlier attribute instead of adding to them; one entry remains.
    borders.Flush();
    borders.AddNew().setFromHTMLAttribute(style);
}

// Declarations take effect in the order styleDeclarations() yields them, so a later one wins. With
// "margin: 1in" followed by "margin-left: 0.5in" the left margin ends at 36 points and the other
// three sides at 72; in the reverse order all four end at 72. Unknown properties are passed over.
void XDesign_Para::applyStyle(const StringC& style)
{
    for (const auto& [name, value] : styleDeclarations(style)) {
        if (name == u"text-align") {
            if (auto code = codeOf(kStyleTextAlign, value))
                hAlign = *code;
        } else if (name == u"line-height") {
            setWhenGiven(lineHeight, inches(value));
        } else if (name == u"margin-top") {
            setWhenGiven(spaceAbove, inches(value));
        } else if (name == u"margin-bottom") {
            setWhenGiven(spaceBelow, inches(value));
        } else if (name == u"margin-left") {
            setWhenGiven(marginLeft, inches(value));
        } else if (name == u"margin-right") {
            setWhenGiven(marginRight, inches(value));
        } else if (name == u"margin") {
            // The value is read as a single length for all four sides, and one that is zero or
            // negative changes none of them.
            const float all = inches(value);
            setWhenGiven(spaceAbove, all);
            setWhenGiven(spaceBelow, all);
            setWhenGiven(marginLeft, all);
            setWhenGiven(marginRight, all);
        } else if (name == u"text-indent" || name == u"textIndent") {
            // The rich-text writer of wrapped rows writes "textIndent".
            applyTextIndent(value);
        }
    }
}

// Attributes are applied in list order, so when "style" and a separate attribute set the same
// member, the later one wins. Each name is accepted only in the spellings listed, and other
// attributes are ignored.
void XDesign_Para::setFromHTMLAttribute(XML_AttributList& attributes)
{
    for (int i = 0; i < attributes.count(); ++i) {
        const StringC& name = attributes[i].name;
        const StringC& value = attributes[i].value;
        if (isOneOf(name, {u"style", u"STYLE"})) {
            applyStyle(value);
        } else if (isOneOf(name, {u"align", u"ALIGN", u"textAlign", u"TEXTALIGN"})) {
            if (auto code = codeOf(kAttributeAlign, value))
                hAlign = *code;
        } else if (isOneOf(name, {u"indent", u"INDENT", u"textIndent", u"TEXTINDENT"})) {
            applyTextIndent(value);
        } else if (isOneOf(name, {u"leftMargin", u"LEFTMARGIN", u"paragraphStartIndent", u"PARAGRAPHSTARTINDENT"})) {
            // These margin and spacing attributes are converted with the point measure, whereas
            // the same members set from a style declaration use the inch measure. Swapping the two
            // helpers would change the size of existing documents' margins.
            setWhenGiven(marginLeft, points(value));
        } else if (isOneOf(name, {u"rightMargin", u"RIGHTMARGIN", u"paragraphEndIndent", u"PARAGRAPHENDINDENT"})) {
            setWhenGiven(marginRight, points(value));
        } else if (isOneOf(name, {u"topMargin", u"TOPMARGIN", u"paragraphSpaceBefore", u"PARAGRAPHSPACEBEFORE"})) {
            setWhenGiven(spaceAbove, points(value));
        } else if (isOneOf(name,
                           {u"bottomMargin", u"BOTTOMMARGIN", u"paragraphSpaceAfter", u"PARAGRAPHSPACEAFTER"})) {
            setWhenGiven(spaceBelow, points(value));
        } else if (isOneOf(name, {u"borderStyle", u"BORDERSTYLE"})) {
            readBorderStyle(value);
        }
    }
}

ContentParaStyle XDesign_Para::getContentStyle() const
{
    ContentParaStyle style;
    style.id = id;
    style.lineHeight = lineHeight;
    style.spaceAbove = spaceAbove;
    style.spaceBelow = spaceBelow;
    style.marginLeft = marginLeft;
    style.marginRight = marginRight;
    style.textIndent = textIndent;
    style.hangingIndent = hangingIndent;
    style.hAlign = hAlign;
    style.vAlign = vAlign;
    style.tabStops = tabStops.getContentTabStops();
    // Each border is copied into a shared constant object of its own, so the style stays valid and
    // unchanged when this paragraph is later altered or destroyed.
    for (int i = 0; i < borders.count(); ++i)
        style.borders.push_back(std::make_shared<const XDesign_Border>(borders[i]));
    return style;
}

// The counterpart of getContentStyle(): it overwrites the id, lengths, alignment, tab stops and
// borders without merging. A member added to one of the two functions has to be added to the
// other, or it is lost on the way through the text layout.
void XDesign_Para::setFromContentStyle(const ContentParaStyle& style)
{
    id = style.id;
    lineHeight = style.lineHeight;
    spaceAbove = style.spaceAbove;
    spaceBelow = style.spaceBelow;
    marginLeft = style.marginLeft;
    marginRight = style.marginRight;
    textIndent = style.textIndent;
    hangingIndent = style.hangingIndent;
    hAlign = style.hAlign;
    vAlign = style.vAlign;
    tabStops.setFromContentTabStops(style.tabStops);
    // Without this, the style's borders would pile up behind the old ones. The pointers in
    // style.borders must not be null, as each is dereferenced unchecked.
    borders.Flush();
    for (const auto& border : style.borders)
        borders.Add(*border);
}
