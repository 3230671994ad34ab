// A border from the "borderStyle" of a rich-text paragraph: "name:value" pairs separated by ";".
// Names are compared exactly, values upper-cased; an element a name addresses counts as given
// even when its value matches no keyword. Unlike a "border" element, the style does not complete
// missing edges and corners.
#include "xfa/elements/XDesign_Border.h"

#include "xfa/elements/ElementKeywords.h"

#include <functional>
#include <string_view>

namespace {
// These numbers go straight into the stroke member, so they have to agree with the stroke values
// that the drawing code compares.
constexpr std::array<ElementKeyword, 9> kStrokes{{{u"SOLID", 0},
                                                  {u"DASHED", 1},
                                                  {u"DOTTED", 2},
                                                  {u"LOWERED", 3},
                                                  {u"RAISED", 4},
                                                  {u"ETCHED", 5},
                                                  {u"EMBOSSED", 6},
                                                  {u"DASHDOT", 7},
                                                  {u"DASHDOTDOT", 8}}};
// The upper-cased XFA word "hidden" matches nothing here.
constexpr std::array<ElementKeyword, 3> kPresences{{{u"VISIBLE", 0}, {u"INVISIBLE", 1}, {u"HIDE", 2}}};
constexpr std::array<ElementKeyword, 3> kCaps{{{u"SQUARE", 0}, {u"BUTT", 1}, {u"ROUND", 2}}};
constexpr std::array<ElementKeyword, 2> kJoins{{{u"SQUARE", 0}, {u"ROUND", 1}}};
constexpr std::array<ElementKeyword, 2> kInverted{{{u"TRUE", 1}, {u"FALSE", 0}}};
// No word stands for "no fill": a style can choose a fill type but not take it away.
constexpr std::array<ElementKeyword, 5> kFillTypes{
    {{u"LINEAR", 1}, {u"PATTERN", 2}, {u"RADIAL", 3}, {u"SOLID", 4}, {u"STIPPLE", 5}}};
constexpr std::array<ElementKeyword, 4> kLinearTypes{
    {{u"TORIGHT", 0}, {u"TOBOTTOM", 1}, {u"TOLEFT", 2}, {u"TOTOP", 3}}};
constexpr std::array<ElementKeyword, 6> kPatternTypes{{{u"CROSSHATCH", 0},
                                                       {u"HORIZONTAL", 1},
                                                       {u"VERTICAL", 2},
                                                       {u"DIAGONALLEFT", 3},
                                                       {u"DIAGONALRIGHT", 4},
                                                       {u"CROSSDIAGONAL", 5}}};

// Trims the plain space character only; tabs and line breaks stay. Text made of spaces alone
// becomes empty.
StringC strippedOfSpaces(const StringC& text)
{
    std::u16string_view v = text.view();
    while (!v.empty() && v.front() == u' ')
        v.remove_prefix(1);
    while (!v.empty() && v.back() == u' ')
        v.remove_suffix(1);
    // The trimmed view need not end in a terminator, so it is copied into a string before its
    // characters are passed on as a C string.
    return StringC(std::u16string(v).c_str());
}

// "edge3Color" gives 3 and "Color"; a name without a digit 1 to 4 after the prefix gives 0.
int numbered(std::u16string_view name, std::u16string_view prefix, std::u16string_view& rest)
{
    // -1 means that the name does not belong to this prefix; the bare prefix, such as "edge",
    // counts as that too.
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
        return -1;
    const char16_t digit = name[prefix.size()];
    if (digit >= u'1' && digit <= u'4') {
        rest = name.substr(prefix.size() + 1);
        return digit - u'0';
    }
    // Any other character stays in `rest`: "edge5Color" gives 0 and "5Color", which no member name
    // matches, so the caller drops the pair.
    rest = name.substr(prefix.size());
    return 0;
}

// One stroke member of an edge or corner, by the rest of its style name.
bool setStrokeMember(XDesign_Stroke& s, std::u16string_view member, const StringC& value,
                     const StringC& upper)
{
    // The colour and the thickness are read from the value as written, the keywords from its
    // upper-cased copy. An unknown member returns false, which keeps the caller from marking the
    // element as given.
    if (member == u"Color")
        s.color.color.setFromHTMLAttribute(value);
    else if (member == u"Thickness")
        s.thickness = value.convert2pt(StringC::MeasureInch);
    else if (member == u"Stroke")
        applyElementKeyword(kStrokes, upper, s.stroke);
    else if (member == u"Presence")
        applyElementKeyword(kPresences, upper, s.presence);
    else
        return false;
    return true;
}

bool setEdgeMember(XDesign_Edge& edge, std::u16string_view member, const StringC& value, const StringC& upper)
{
    if (member == u"Cap") {
        applyElementKeyword(kCaps, upper, edge.cap);
        return true;
    }
    return setStrokeMember(edge, member, value, upper);
}

bool setCornerMember(XDesign_Corner& corner, std::u16string_view member, const StringC& value,
                     const StringC& upper)
{
    if (member == u"Radius") {
        corner.radius = value.convert2pt(StringC::MeasureInch);
    } else if (member == u"Join") {
        applyElementKeyword(kJoins, upper, corner.join);
    } else if (member == u"Inverted") {
        // The keyword helper writes an int, so the bool passes through one that starts with its
        // present value.
        int flag = corner.inverted ? 1 : 0;
        applyElementKeyword(kInverted, upper, flag);
        corner.inverted = flag == 1;
    } else {
        return setStrokeMember(corner, member, value, upper);
    }
    return true;
}

// A member set on element 1 and carried to the other three; thickness and radius are set on all
// four as they are. The colour goes whole (value, id, extras).
template <class Part> void copyMember(Part (&parts)[4], std::u16string_view member)
{
    // Copies just the member named, so what single elements were given for other members survives.
    for (int k = 1; k < 4; ++k) {
        if (member == u"Color")
            parts[k].color = parts[0].color;
        else if (member == u"Thickness")
            parts[k].thickness = parts[0].thickness;
        else if (member == u"Stroke")
            parts[k].stroke = parts[0].stroke;
        else if (member == u"Presence")
            parts[k].presence = parts[0].presence;
        else if constexpr (requires { parts[k].cap; }) {
            // Chosen at compile time: edges have a cap, corners have radius, join and inversion
            // instead. A plain run-time test would not compile, as each kind lacks the other's
            // members.
            if (member == u"Cap")
                parts[k].cap = parts[0].cap;
        } else {
            if (member == u"Radius")
                parts[k].radius = parts[0].radius;
            else if (member == u"Join")
                parts[k].join = parts[0].join;
            else if (member == u"Inverted")
                parts[k].inverted = parts[0].inverted;
        }
    }
}
} // namespace

void XDesign_Border::setFromHTMLAttribute(const StringC& style)
{
    // An empty style changes nothing, not even the presence and the fill colour that are reset
    // below.
    if (style.length() == 0)
        return;
    // Only the presence and the main fill colour start afresh; edges, corners, fill type and the
    // rest keep what they held. The pairs are then applied in order, so a later one wins over an
    // earlier one.
    presence = 0;
    fill.color.color = BasicColorC();
    fill.color.color.red = fill.color.color.green = fill.color.color.blue = 255;
    ListT<StringC> pieces;
    style.tokenizer(u';', pieces, true);
    for (int i = 0; i < pieces.count(); ++i) {
        ListT<StringC> parts;
        pieces[i].tokenizer(u':', parts, false);
        // A missing name or value becomes an empty string, so a piece without a colon needs no
        // special case. An empty name matches no branch and is passed over.
        const StringC name = strippedOfSpaces(parts.count() > 0 ? parts[0] : StringC());
        const StringC value = strippedOfSpaces(parts.count() > 1 ? parts[1] : StringC());
        StringC upper(value);
        upper.to_upper();
        const std::u16string_view n = name.view();
        std::u16string_view member;
        if (n == u"fillColor" || n == u"fillColor1" || n == u"color") {
            fill.color.color.setFromHTMLAttribute(value);
            // A colour alone makes the fill solid, but a type already chosen stays.
            // "fillType:linear" therefore gives a linear fill whether it comes before or after
            // "fillColor".
            if (fill.fillType == XDesign_FillNone)
                fill.fillType = XDesign_FillSolid;
        } else if (n == u"fillColor2") {
            // The type may be named later in the style, so the second colour goes to every fill
            // kind that has one.
            fill.linear.color.color.setFromHTMLAttribute(value);
            fill.pattern.color = fill.linear.color;
            fill.radial.color = fill.linear.color;
            fill.stipple.color = fill.linear.color;
        } else if (n == u"fillType") {
            applyElementKeyword(kFillTypes, upper, fill.fillType);
        } else if (n == u"fillLinearType") {
            applyElementKeyword(kLinearTypes, upper, fill.linear.type);
        } else if (n == u"fillPatternType") {
            applyElementKeyword(kPatternTypes, upper, fill.pattern.type);
        } else if (n == u"fillStippleRate") {
            // Keeps the rate at 1 or more: both "0" and "-5" give 1.
            fill.stipple.rate = std::max(1, value.to_int());
        } else if (const int k = numbered(n, u"edge", member); k >= 0) {
            // 0 stands for all four edges and works on the first, which is copied afterwards; 3,
            // from "edge3Color", is index 2.
            XDesign_Edge& edge = edges[k == 0 ? 0 : k - 1];
            if (!setEdgeMember(edge, member, value, upper))
                continue;
            // "edgeThickness" reaches all four edges and marks them as given, which is what makes
            // isToBear() count them. Since pairs apply in order, "edge2Color" after "edgeColor"
            // changes the right side alone, while the reverse order overwrites it.
            if (k == 0) {
                copyMember(edges, member);
                for (XDesign_Edge& e : edges)
                    e.given = true;
            } else {
                edge.given = true;
            }
        } else if (const int c = numbered(n, u"corner", member); c >= 0) {
            // Corners follow the edge scheme: the unnumbered name sets corner 0 and spreads from
            // there, a number addresses one corner.
            XDesign_Corner& corner = corners[c == 0 ? 0 : c - 1];
            if (!setCornerMember(corner, member, value, upper))
                continue;
            if (c == 0) {
                if (member == u"Color")
                    corner.presence = 0;
                copyMember(corners, member);
                for (XDesign_Corner& each : corners)
                    each.given = true;
            } else {
                corner.given = true;
            }
        }
    }
}
