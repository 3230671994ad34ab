/*
 * Holds the typeface, size, style, lines and colour of a piece of text and converts them between
 * three forms: the template's "font" element, HTML attributes with CSS, and the link record of the
 * font engine. The element and HTML readers lay their values over the current ones, so a font can
 * be built up in several passes and the later value wins. linkFont() hands the result to the
 * engine, and unlinkFont() goes the other way, starting from init(). The notices the engine gives
 * while linking pass through one text shared by all fonts.
 */
#include "xfa/elements/XDesign_Font.h"

#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "text/XFE_FontEnquireC.h"
#include "text/XFE_FontLinkC.h"
#include "xfa/elements/ProtoUse.h"
#include "xfa/elements/XDesign_Extras.h"

#include <vector>

namespace {

// The font engine's notices while linking: one text for the whole run.
StringC& linkMessage()
{
    // Created at the first call and then shared by all fonts, so linkFont() has to empty it after
    // reporting; otherwise the next font would report the same notice again.
    static StringC message;
    return message;
}

// Only these five characters count as blank; a no-break space stays part of the text.
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Moves both ends inwards and copies what lies between: "  ab " gives first 2 and last 4, so two
// characters are taken. In a text of blanks only, first reaches last and the result is empty.
StringC trimmed(const StringC& text)
{
    int first = 0;
    int last = text.length();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    StringC result;
    result.substring(text, first, last - first);
    return result;
}

// Takes off every repeat of the character at either end, without asking for a matching pair; the
// same character inside the text stays.
StringC stripEnds(const StringC& text, char16_t c)
{
    int first = 0;
    int last = text.length();
    while (first < last && text[first] == c)
        ++first;
    while (last > first && text[last - 1] == c)
        --last;
    StringC result;
    result.substring(text, first, last - first);
    return result;
}

// A family name as styles write it: quotes off both ends, then blanks.
StringC familyName(const StringC& value)
{
    // Single quotes go first, then double ones, and blanks last, so that blanks which stood inside
    // the quotes are removed as well: 'Arial ' with its quotes becomes Arial.
    return trimmed(stripEnds(stripEnds(value, u'\''), u'"'));
}

// The pieces between separators, without empty ones.
std::vector<StringC> words(const StringC& text, const char16_t* separators)
{
    std::vector<StringC> result;
    for (StringC& piece : text.split(StringC(separators)))
        if (piece.length() > 0)
            result.push_back(std::move(piece));
    return result;
}

// CSS and HTML lengths are converted with the point as the unit passed, while set() passes the
// inch for template measures; the two must not be exchanged.
float points(const StringC& value)
{
    return value.convert2pt(StringC::MeasurePoint);
}

bool startsWith(const StringC& text, const char16_t* prefix)
{
    // The length is tested first so that the loop cannot index past the end of a shorter text.
    const StringC start(prefix);
    if (text.length() < start.length())
        return false;
    for (int i = 0; i < start.length(); ++i)
        if (text[i] != start[i])
            return false;
    return true;
}

} // namespace

XDesign_Font::XDesign_Font()
{
    init();
}

// Delegates to the default constructor so that attributes the element leaves out meet the defaults
// of init() rather than unset fields.
XDesign_Font::XDesign_Font(XML_Bit& element, ProtoPointerList& stack) : XDesign_Font()
{
    set(element, stack);
}

XDesign_Font::XDesign_Font(const XDesign_Font& other) = default;
XDesign_Font& XDesign_Font::operator=(const XDesign_Font& other) = default;
XDesign_Font::~XDesign_Font() = default;

// Resets the type values and lines only. The fill, the extras, the id and the text encoding are
// not touched, which matters to unlinkFont(), since it begins here on a font already in use.
void XDesign_Font::init()
{
    size = 10;
    typeface = FontEnquire.GetDefaultFont();
    // The typeface must not stay empty, so a fixed name steps in when the engine has no default
    // font.
    if (typeface.length() == 0)
        typeface = u"Courier";
    weight = 0;
    posture = 0;
    clearLines();
    baselineShift = 0;
    lineHeight = 0;
    spaceRun = false;
}

void XDesign_Font::clearLines()
{
    lineThrough = lineThroughPeriod = overline = overlinePeriod = underline = underlinePeriod = 0;
}

void XDesign_Font::set(XML_Bit& element, ProtoPointerList& stack)
{
    tidyElement(element);
    const XML_AttributList& a = element.attributes;
    const StringC& use = a.Find(u"use");
    // The prototype replaces the whole font, so it has to be copied before this element's own
    // attributes are read over it.
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = a.Find(u"id");
    // Typeface and size are tested for content first, so an absent attribute keeps the value of
    // the prototype or the default.
    if (a.Find(u"typeface").length() > 0)
        typeface = a.Find(u"typeface");
    if (a.Find(u"size").length() > 0)
        size = a.Find(u"size").convert2pt(StringC::MeasureInch);
    // Only the two known words change the weight, and likewise the posture below; any other text
    // keeps the current value.
    const StringC& weightWord = a.Find(u"weight");
    if (weightWord == u"normal")
        weight = 0;
    else if (weightWord == u"bold")
        weight = 1;
    const StringC& postureWord = a.Find(u"posture");
    if (postureWord == u"normal")
        posture = 0;
    else if (postureWord == u"italic")
        posture = 1;
    textEncoding = a.Find(u"textEncoding");
    baselineShift = a.Find(u"baselineShift").convert2pt(StringC::MeasureInch);
    // The kind is assigned on every call, whereas the period changes only for "all" or "word" and
    // otherwise keeps its current value.
    auto line = [&](const char16_t* kindName, const char16_t* periodName, int& kind, int& period) {
        kind = a.Find(kindName).to_int();
        const StringC& p = a.Find(periodName);
        if (p == u"all")
            period = 0;
        else if (p == u"word")
            period = 1;
    };
    line(u"lineThrough", u"lineThroughPeriod", lineThrough, lineThroughPeriod);
    line(u"overline", u"overlinePeriod", overline, overlinePeriod);
    line(u"underline", u"underlinePeriod", underline, underlinePeriod);
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        if (child.name == u"fill") {
            // Cleared first because fill.set() reads on top of what is there: without this, a fill
            // with no "color" child would keep the colour of an earlier fill or of the prototype.
            fill.color.color = BasicColorC();
            fill.set(child, stack);
            // A hidden fill would leave the text without colour: text is always painted.
            if (fill.presence == 2) {
                // The kind is forced to solid as well, so the text takes the fill's plain colour
                // and not a gradient or hatching. A presence of 1 passes unchanged.
                fill.presence = 0;
                fill.fillType = XDesign_FillSolid;
            }
        } else if (child.name == u"extras") {
            readExtrasChild(extras, child, stack);
        }
    }
}

// Copies every field, fill and extras included, then drops the id, which names the prototype. If
// none is found, the font keeps its values.
void XDesign_Font::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Font* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindFont, XDESIGN_MISSING("font", "Font"))) {
        *this = *prototype;
        id.flush();
    }
}

// The engine knows only normal and bold, so numbers are split at 550: "500" gives 0 and "600"
// gives 1. "lighter" and "bolder" are taken as fixed values, not as steps from the current weight.
void XDesign_Font::applyWeight(const StringC& value)
{
    if (value == u"normal" || value == u"lighter")
        weight = 0;
    else if (value == u"bold" || value == u"bolder")
        weight = 1;
    else
        weight = value.to_int() > 550 ? 1 : 0;
}

// Slanted and italic are one posture here. Unknown words change nothing, which lets
// applyShorthand() pass its first word without checking it.
void XDesign_Font::applyPosture(const StringC& value)
{
    if (value == u"italic" || value == u"oblique")
        posture = 1;
    else if (value == u"normal")
        posture = 0;
}

// Words work one after another on the current lines, so lines set earlier stay unless "none" comes
// first. "double word" gives underline 2 with period 1.
void XDesign_Font::applyDecoration(const StringC& value)
{
    for (const StringC& word : words(value, u" ")) {
        if (word == u"none") {
            clearLines();
        } else if (word == u"underline") {
            underline = 1;
        } else if (word == u"double") {
            underline = 2;
        } else if (word == u"overline") {
            overline = 1;
        } else if (word == u"line-through") {
            lineThrough = 1;
        } else if (word == u"word") {
            underlinePeriod = 1;
            // A period shows only on a line, so "word" alone switches on a single underline; one
            // already set, double included, is kept.
            if (underline == 0)
                underline = 1;
        }
    }
}

// Goes by position, not by the look of the words: posture, weight, size with an optional line
// height, then typeface. "italic bold 12pt/14pt Arial" gives posture 1, weight 1, size 12, line
// height 14 and Arial. Each position has to be filled for the next ones to be read correctly.
void XDesign_Font::applyShorthand(const StringC& value)
{
    const std::vector<StringC> slots = words(value, u" ");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const StringC& word = slots[i];
        if (i == 0) {
            applyPosture(word);
        } else if (i == 1) {
            // Unlike applyWeight(), this accepts only the listed words; anything else in this
            // position leaves the weight alone.
            if (word == u"100" || word == u"200" || word == u"300" || word == u"400" || word == u"500" ||
                word == u"normal" || word == u"lighter")
                weight = 0;
            else if (word == u"600" || word == u"700" || word == u"800" || word == u"900" || word == u"bold" ||
                     word == u"bolder")
                weight = 1;
        } else if (i == 2) {
            // A word made of slashes alone yields no parts, hence the test before the first one is
            // used.
            const std::vector<StringC> parts = words(word, u"/");
            if (!parts.empty())
                size = points(parts[0]);
            if (parts.size() > 1) {
                const float height = points(parts[1]);
                // A zero, negative or vanishing height is ignored, so the earlier line height
                // remains; applyCss() applies the same limit.
                if (static_cast<double>(height) > 0.0001)
                    lineHeight = height;
            }
        } else {
            typeface = trimmed(stripEnds(word, u'\''));
        }
    }
}

// Property names are compared exactly, case included, and both name and value are expected without
// surrounding blanks, as setFromHTMLAttribute() hands them over. Unknown properties are ignored.
void XDesign_Font::applyCss(const StringC& property, const StringC& value)
{
    if (property == u"font-size") {
        size = points(value);
    } else if (property == u"font-family") {
        typeface = familyName(value);
    } else if (property == u"font-style") {
        applyPosture(value);
    } else if (property == u"font-weight") {
        applyWeight(value);
    } else if (property == u"line-height") {
        const float height = points(value);
        if (static_cast<double>(height) > 0.0001)
            lineHeight = height;
    } else if (property == u"vertical-align") {
        baselineShift = value == u"baseline" ? 0 : points(value);
    } else if (property == u"color") {
        textColor().setFromHTMLAttribute(value);
    } else if (property == u"text-decoration") {
        // Compared by its beginning, so a property name with something after this prefix is
        // accepted too.
        applyDecoration(value);
    } else if (startsWith(property, u"xfa-spacerun")) {
        if (value == u"yes")
            spaceRun = true;
        else if (value == u"no")
            spaceRun = false;
    } else if (property == u"font" && value.length() > 0) {
        applyShorthand(value);
    }
}

// Attributes take effect in list order: a "style" placed after "size" overrides it, and one placed
// before it is overridden. Names match in the listed spellings only, and others are passed over.
void XDesign_Font::setFromHTMLAttribute(XML_AttributList& attributes)
{
    for (int i = 0; i < attributes.count(); ++i) {
        const StringC& n = attributes[i].name;
        const StringC& value = attributes[i].value;
        if (n == u"style" || n == u"STYLE") {
            for (const StringC& declaration : words(value, u";")) {
                // "color: red" gives the property "color" and the value "red" once trimmed. A
                // declaration without a colon has an empty value, and one of blanks only yields an
                // empty property that matches nothing.
                const std::vector<StringC> pieces = declaration.split(StringC(u":"));
                const StringC property = trimmed(pieces[0]);
                const StringC text = pieces.size() > 1 ? trimmed(pieces[1]) : StringC();
                applyCss(property, text);
            }
        } else if (n == u"fontFamily" || n == u"FONTFAMILY" || n == u"face" || n == u"FACE") {
            typeface = familyName(value);
        } else if (n == u"fontSize" || n == u"FONTSIZE" || n == u"size" || n == u"SIZE") {
            size = points(value);
        } else if (n == u"fontWeight" || n == u"FONTWEIGHT") {
            applyWeight(value);
        } else if (n == u"fontStyle" || n == u"FONTSTYLE") {
            applyPosture(value);
        } else if (n == u"textDecoration" || n == u"TEXTDECORATION") {
            applyDecoration(value);
        } else if (n == u"color" || n == u"COLOR") {
            textColor().setFromHTMLAttribute(value);
        } else if (n == u"whiteSpaceCollapse" || n == u"WHITESPACECOLLAPSE") {
            if (value == u"collapse" || value == u"discard")
                spaceRun = false;
            else if (value == u"preserve" || value == u"preserve-breaks")
                spaceRun = true;
        }
    }
}

void XDesign_Font::linkFont(XFE_FontLinkC& link)
{
    // Needed first because the line setters below are called only for lines that are present; a
    // link used before would otherwise keep its old ones.
    link.init();
    StringC& message = linkMessage();
    const int index = FontEnquire.getFont(typeface, weight != 0, posture != 0, message);
    link.SetID(index);
    // The notice is an argument to a fixed pattern and is emptied once logged, leaving the shared
    // text ready for the next font.
    if (message.length() > 0) {
        SysLog.ErrorNotRepeat(StringC(u"%1%"), message, StringC(), StringC(), StringC());
        message.flush();
    }
    link.SetSize(size);
    if (overline != 0)
        link.setOverline(overline, overlinePeriod != 0);
    if (lineThrough != 0)
        link.setLineThrough(lineThrough, lineThroughPeriod != 0);
    if (underline != 0)
        link.setUnderline(underline, underlinePeriod != 0);
    link.SetColor(textColor());
}

// The reverse of linkFont(). Because init() comes first, only lines the link reports need setting.
// Baseline shift, line height and space run are not read from the link and end at their defaults.
void XDesign_Font::unlinkFont(XFE_FontLinkC& link)
{
    init();
    typeface = link.getTypeFace();
    weight = link.getBold() ? 1 : 0;
    posture = link.getItalic() ? 1 : 0;
    size = link.GetSize();
    // The first query tells whether there is a line at all, the second whether it is double,
    // giving 0, 1 or 2 as linkFont() passes it; the other two lines work alike.
    if (link.getOverline())
        overline = link.getOverline2() ? 2 : 1;
    if (link.getOverlinePeriode())
        overlinePeriod = 1;
    if (link.getLineThrough())
        lineThrough = link.getLineThrough2() ? 2 : 1;
    if (link.getLineThroughPeriode())
        lineThroughPeriod = 1;
    if (link.getUnderline())
        underline = link.getUnderline2() ? 2 : 1;
    if (link.getUnderlinePeriode())
        underlinePeriod = 1;

    const BasicColorC& source = link.GetColor();
    BasicColorC& target = textColor();
    // A fresh colour is filled with the components of its own space only, so no numbers of another
    // space are carried along. A source of any other kind leaves the text colour as it was.
    switch (source.kind) {
    case ColorSpaceRGB:
    case ColorSpaceGray:
    case ColorSpaceCMYK:
    case ColorSpaceLAB: {
        BasicColorC color;
        color.kind = source.kind;
        color.name = source.name;
        if (source.kind == ColorSpaceRGB) {
            color.red = source.red;
            color.green = source.green;
            color.blue = source.blue;
        } else if (source.kind == ColorSpaceGray) {
            // A gray level is kept in the red component, where the painting code also looks for
            // it; green and blue keep their defaults.
            color.red = source.red;
        } else if (source.kind == ColorSpaceCMYK) {
            color.component1 = source.component1;
            color.component2 = source.component2;
            color.component3 = source.component3;
            color.component4 = source.component4;
        } else {
            // Lab has three components, so the fourth is left at its default.
            color.component1 = source.component1;
            color.component2 = source.component2;
            color.component3 = source.component3;
        }
        target = color;
        break;
    }
    default:
        break;
    }
}
