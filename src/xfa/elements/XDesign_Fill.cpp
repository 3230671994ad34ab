/*
 * Reads a "fill" element into the values the painting code draws from. The order in set() matters:
 * a referenced prototype is copied in whole first, the element's own id, presence and children are
 * then laid over it, and only after that is the name of the kind built, because it depends on the
 * types and colours just read. Painting calls kindName() again for its cache key, so a change to
 * the spelling of these names changes the keys too.
 */
#include "xfa/elements/XDesign_Fill.h"

#include "core/XML_Bit.h"
#include "xfa/elements/ElementKeywords.h"
#include "xfa/elements/ProtoUse.h"

#include <memory>

namespace {
// The index is the type code, so the order here must match the cases in the painting code: linear
// type 2 gives "LE" and is drawn to the left.
constexpr const char16_t* kLinearNames[] = {u"RE", u"BO", u"LE", u"TO"};
constexpr const char16_t* kPatternNames[] = {u"CH", u"HO", u"VE", u"DL", u"DR", u"CD"};
constexpr const char16_t* kRadialNames[] = {u"ED", u"CE"};

// The name part of a type code; none for a code the table does not hold.
template <std::size_t N> const char16_t* typeName(const char16_t* const (&names)[N], int type)
{
    // A code outside the table adds nothing to the name: linear type 7 gives a bare "L" before the
    // colours, and painting draws it like type 0.
    return type >= 0 && static_cast<std::size_t>(type) < N ? names[type] : u"";
}

// The two colours of a gradient, as "start:end".
StringC gradientColors(const XDesign_Color& start, const XDesign_Color& end)
{
    StringC text = start.color.toString();
    text += u":";
    text += end.color.toString();
    return text;
}
} // namespace

void XDesign_Fill::set(XML_Bit& element, ProtoPointerList& stack)
{
    element.KillFillTextBits(true);
    element.KillPI(true);
    const StringC& use = element.attributes.Find(u"use");
    // Must come before anything else is read, since the copy replaces every field, including those
    // set from this element.
    if (use.length() > 0)
        dissolveUse(use, stack);
    id = element.attributes.Find(u"id");
    applyElementKeyword(kPresenceKeywords, element.attributes.Find(u"presence"), presence);
    readKinds(element, stack);
    // The kind is still none here only if neither a kind child nor a prototype gave one.
    if (fillType == XDesign_FillNone)
        fillType = XDesign_FillSolid;
    else if (fillType != XDesign_FillSolid)
        patternName = kindName();
    readExtras(element, stack);
}

// Children are read in document order. "color" fills the fill's own colour and leaves the kind
// alone. With a "linear" followed by a "solid" the kind ends as solid, yet the linear part keeps
// what was read.
void XDesign_Fill::readKinds(XML_Bit& element, ProtoPointerList& stack)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement)
            continue;
        const StringC& n = child.name;
        if (n == u"color") {
            color.set(child, stack);
        } else if (n == u"linear") {
            fillType = XDesign_FillLinear;
            linear.set(child, stack);
        } else if (n == u"pattern") {
            fillType = XDesign_FillPattern;
            pattern.set(child, stack);
        } else if (n == u"radial") {
            fillType = XDesign_FillRadial;
            radial.set(child, stack);
        } else if (n == u"solid") {
            fillType = XDesign_FillSolid;
            solid.set(child, stack);
        } else if (n == u"stipple") {
            fillType = XDesign_FillStipple;
            stipple.set(child, stack);
        }
    }
}

// Linear type 1 gives "LBO" followed by both colours, pattern type 3 gives "PDL". Solid and none
// give an empty name, which apply() never uses because it returns earlier for both.
StringC XDesign_Fill::kindName() const
{
    StringC name;
    switch (fillType) {
    case XDesign_FillLinear:
        name = u"L";
        name += typeName(kLinearNames, linear.type);
        name += gradientColors(color, linear.color);
        break;
    case XDesign_FillPattern:
        name = u"P";
        name += typeName(kPatternNames, pattern.type);
        break;
    case XDesign_FillRadial:
        name = u"R";
        name += typeName(kRadialNames, radial.type);
        name += gradientColors(color, radial.color);
        break;
    case XDesign_FillStipple:
        name = u"S";
        name += StringC(stipple.rate, 10);
        break;
    default:
        break;
    }
    return name;
}

void XDesign_Fill::readExtras(XML_Bit& element, ProtoPointerList& stack)
{
    for (int i = 0; i < element.children.count(); ++i) {
        XML_Bit& child = element.children[i];
        if (child.kind != XML_KindElement || child.name != u"extras")
            continue;
        bool matched = false;
        for (int r = 0; r < extras.count(); ++r) {
            if (extras[r].name == element.name) {
                extras[r].set(child, stack);
                matched = true;
            }
        }
        if (!matched)
            extras.AddAsPointer(std::make_unique<XDesign_Extras>(child, stack));
        extras[0].set(element, stack);
    }
}

// Without a matching prototype the fill stays as it is. The id is emptied after the copy because
// it belongs to the prototype, not to the element that refers to it.
void XDesign_Fill::dissolveUse(const StringC& use, ProtoPointerList& stack)
{
    if (const XDesign_Fill* prototype =
            findPrototype(use, stack, &XDesign_Proto::FindFill, XDESIGN_MISSING("fill", "Fill"))) {
        *this = *prototype;
        id.flush();
    }
}
