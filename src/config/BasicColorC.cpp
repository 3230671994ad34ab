/*
 * Converts colours between text and components. The text is read by set, which finds the colour
 * space from a prefix, the caller's wish or the items, in that order; HTML values go through
 * setFromHTMLAttribute, which passes functional forms to set and stores hexadecimal values and
 * colour names as RGB. The space kept in kind decides which members count: the integers for RGB
 * and gray, the decimals for CMYK and LAB. Both toString and component choose by it, so kind and
 * components have to be changed together.
 */
#include "config/BasicColorC.h"

#include "core/ListT.h"

namespace {

struct SpacePrefix
{
    const char16_t* prefix;
    ColorSpaceE space;
};

// Compared with the upper-cased text, in this order.
constexpr SpacePrefix kPrefixes[] = {
    {u"RGB(", ColorSpaceRGB}, {u"CMYK(", ColorSpaceCMYK}, {u"LAB(", ColorSpaceLAB}, {u"GRAY(", ColorSpaceGray}};

// The functional forms setFromHTMLAttribute hands to set, matched with their case.
constexpr const char16_t* kHtmlFunctions[] = {u"rgb(", u"cmyk(", u"gray(", u"lab("};

struct NamedColor
{
    const char16_t* name;
    int red;
    int green;
    int blue;
};

// The sixteen colour keywords of HTML 4.01 and their sRGB values.
constexpr NamedColor kHtmlColors[] = {
    {u"aqua", 0, 255, 255},   {u"navy", 0, 0, 128},       {u"black", 0, 0, 0},       {u"olive", 128, 128, 0},
    {u"blue", 0, 0, 255},     {u"purple", 128, 0, 128},   {u"fuchsia", 255, 0, 255}, {u"red", 255, 0, 0},
    {u"gray", 128, 128, 128}, {u"silver", 192, 192, 192}, {u"green", 0, 128, 0},     {u"teal", 0, 128, 128},
    {u"lime", 0, 255, 0},     {u"yellow", 255, 255, 0},   {u"maroon", 128, 0, 0},    {u"white", 255, 255, 255},
};

// Not empty and decimal digits only: a blank, sign or point makes an item a name.
bool isNumeric(const StringC& item)
{
    // Without this test an empty item would pass the loop and count as a number.
    if (item.is_null())
        return false;
    for (int i = 0; i < item.length(); ++i)
        if (item[i] < u'0' || item[i] > u'9')
            return false;
    return true;
}

// The space the items make without a prefix, or ColorSpaceAuto when they make none.
ColorSpaceE spaceOfItems(const ListT<StringC>& items)
{
    // The last item tells a number from a name: "10,20,30,40" is CMYK, "10,20,30,abc" is RGB with
    // the name "abc". A decimal point makes a name too, so "10,20,30,40.5" becomes RGB; a CMYK
    // prefix or a given space avoids this judgement. No items, or more than five, make no colour.
    switch (items.count()) {
    case 1:
        return ColorSpaceGray;
    case 2:
        return isNumeric(items[1]) ? ColorSpaceAuto : ColorSpaceGray;
    case 3:
        return ColorSpaceRGB;
    case 4:
        return isNumeric(items[3]) ? ColorSpaceCMYK : ColorSpaceRGB;
    case 5:
        return isNumeric(items[4]) ? ColorSpaceAuto : ColorSpaceCMYK;
    default:
        return ColorSpaceAuto;
    }
}

StringC trimmed(const StringC& text)
{
    StringC copy(text);
    return copy.trim();
}

// Two hexadecimal digits from the position; a part beyond the end is empty and gives 0.
int hexPair(const StringC& text, int position)
{
    // Short values are read as far as they go: "#12345" gives the pairs "12", "34" and "5", that
    // is 18, 52 and 5.
    if (position >= text.length())
        return 0;
    const int count = text.length() - position < 2 ? text.length() - position : 2;
    StringC pair;
    pair.substring(text, position, count);
    return static_cast<int>(pair.convertFromHex());
}

} // namespace

void BasicColorC::set(const StringC& text, ColorSpaceE space)
{
    // The text is kept exactly as given, and the old components and name are cleared before
    // anything is parsed, so a failed read can't leave parts of the previous colour.
    text_ = text;
    red = green = blue = 0;
    component1 = component2 = component3 = component4 = 0;
    name.flush();

    StringC body(text);
    body.trim();
    // The upper-cased copy serves the prefix comparison alone. Items are cut from the body, so
    // that a profile name keeps its case.
    StringC upper(body);
    upper.to_upper();
    ColorSpaceE prefixed = ColorSpaceAuto;
    for (const SpacePrefix& entry : kPrefixes) {
        if (!upper.startsWith(entry.prefix))
            continue;
        prefixed = entry.space;
        body.remove(0, StringC(entry.prefix).length());
        // The closing bracket is optional: "rgb(1,2,3" reads like "rgb(1,2,3)". Cutting here also
        // keeps the bracket out of the last item.
        const int close = body.find(u')');
        if (close >= 0)
            body.remove(close, body.length() - close);
        break;
    }
    ListT<StringC> items;
    body.tokenizer(u',', items, false);
    // A name counts as an item, so "RGB(1,2,3,abc)" gives 4. CMYK with a name stays at 4 as well,
    // though its fifth item is read below.
    count_ = items.count() < 4 ? items.count() : 4;

    ColorSpaceE read = prefixed;
    // A prefix in the text outranks the caller's space, and a given space is used without checking
    // that the items suit it.
    if (read == ColorSpaceAuto)
        read = space != ColorSpaceAuto ? space : spaceOfItems(items);
    if (read == ColorSpaceAuto)
        return; // the items make no colour: components stay 0, the space as it was
    kind = read;
    // Gives an empty text for an item that is not there, so a short list is not read past its end.
    const auto item = [&items](int index) { return index < items.count() ? items[index] : StringC(); };
    switch (kind) {
    case ColorSpaceRGB:
        red = item(0).to_int();
        green = item(1).to_int();
        blue = item(2).to_int();
        name = trimmed(item(3));
        break;
    case ColorSpaceCMYK:
        component1 = item(0).to_double();
        component2 = item(1).to_double();
        component3 = item(2).to_double();
        component4 = item(3).to_double();
        name = trimmed(item(4));
        break;
    case ColorSpaceLAB:
        // LAB has no name; items after the third are ignored.
        component1 = item(0).to_double();
        component2 = item(1).to_double();
        component3 = item(2).to_double();
        break;
    case ColorSpaceGray:
        // The gray level is stored in red, while green and blue keep the 0 from the reset.
        red = item(0).to_int();
        name = trimmed(item(1));
        break;
    case ColorSpaceAuto:
        break;
    }
}

// Clears the decimals and the name, so nothing of an earlier CMYK or named colour stays behind.
// The item count and the kept text are not touched and still belong to the last call of set.
void BasicColorC::setRGB(int r, int g, int b)
{
    red = r;
    green = g;
    blue = b;
    component1 = component2 = component3 = component4 = 0;
    name.flush();
    kind = ColorSpaceRGB;
}

void BasicColorC::setFromHTMLAttribute(const StringC& text)
{
    // Has to come before the first character is looked at.
    if (text.is_null())
        return;
    if (text[0] == u'#') {
        setRGB(hexPair(text, 1), hexPair(text, 3), hexPair(text, 5));
        return;
    }
    // The prefix settles the space, so no space is passed on. The comparison keeps case:
    // "RGB(1,2,3)" is not accepted here and leaves the colour unchanged, although set itself would
    // read it.
    for (const char16_t* function : kHtmlFunctions) {
        if (text.startsWith(function)) {
            set(text, ColorSpaceAuto);
            return;
        }
    }
    for (const NamedColor& color : kHtmlColors) {
        // The whole text must match, without blanks around it and in lower case; otherwise the
        // loop ends and the colour stays as it was.
        if (text == color.name) {
            setRGB(color.red, color.green, color.blue);
            return;
        }
    }
}

StringC BasicColorC::toString() const
{
    // Closes the bracket and puts the name before it when there is one, giving "gray(50)" or
    // "gray(50,abc)". LAB is built without it, as that form carries no name.
    const auto withName = [this](StringC items) {
        if (name.is_used())
            items += StringC(u",") + name;
        return items + u")";
    };
    const StringC comma(u",");
    switch (kind) {
    case ColorSpaceRGB:
        return withName(StringC(u"rgb(") + StringC(red, 10) + comma + StringC(green, 10) + comma + StringC(blue, 10));
    case ColorSpaceCMYK:
        return withName(StringC(u"cmyk(") + StringC(component1) + comma + StringC(component2) + comma +
                        StringC(component3) + comma + StringC(component4));
    case ColorSpaceLAB:
        return StringC(u"lab(") + StringC(component1) + comma + StringC(component2) + comma + StringC(component3) +
               u")";
    case ColorSpaceGray:
        return withName(StringC(u"gray(") + StringC(red, 10));
    case ColorSpaceAuto:
        break;
    }
    // Reached when kind is ColorSpaceAuto. Neither set nor setRGB stores that value, but the
    // member is public.
    return StringC();
}

double BasicColorC::component(int index) const
{
    if (kind == ColorSpaceRGB || kind == ColorSpaceGray) {
        // The index must lie between 0 and 3. The added 0 gives RGB and gray a fourth value, so
        // both groups accept the same indexes; for gray the level is at index 0.
        const int integers[4] = {red, green, blue, 0};
        return integers[index];
    }
    const double decimals[4] = {component1, component2, component3, component4};
    return decimals[index];
}
