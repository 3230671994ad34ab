#include "text/BasicColorC.h"

#include "core/ListT.h"

namespace {

struct SpacePrefix
{
    const char16_t* prefix;
    ColorSpaceE space;
};

constexpr SpacePrefix kPrefixes[] = {
    {u"RGB(", ColorSpaceRGB}, {u"CMYK(", ColorSpaceCMYK}, {u"LAB(", ColorSpaceLAB}, {u"GRAY(", ColorSpaceGray}};

ColorSpaceE spaceOfCount(int count)
{
    switch (count) {
    case 1:
        return ColorSpaceGray;
    case 4:
        return ColorSpaceCMYK;
    default:
        return ColorSpaceRGB;
    }
}

} // namespace

void BasicColorC::set(const StringC& text, ColorSpaceE space)
{
    text_ = text;
    StringC body(text);
    body.trim();
    ColorSpaceE named = ColorSpaceAuto;
    for (const SpacePrefix& entry : kPrefixes) {
        if (body.startsWithIgnoreCases(entry.prefix)) {
            named = entry.space;
            const int open = body.find(u'(');
            body.remove(0, open + 1);
            const int close = body.find(u')');
            if (close >= 0)
                body.remove(close, body.length() - close);
            break;
        }
    }
    ListT<StringC> pieces;
    body.tokenizer(u',', pieces, true);
    count_ = pieces.count() < 4 ? pieces.count() : 4;
    StringC items[4];
    for (int i = 0; i < count_; ++i)
        items[i] = StringC(pieces[i]).trim();
    if (space != ColorSpaceAuto)
        kind = space;
    else
        kind = named != ColorSpaceAuto ? named : spaceOfCount(count_);
    red = green = blue = 0;
    component1 = component2 = component3 = component4 = 0;
    name.flush();
    if (kind == ColorSpaceGray) {
        red = items[0].to_int();
    } else if (kind == ColorSpaceRGB) {
        red = items[0].to_int();
        green = items[1].to_int();
        blue = items[2].to_int();
    } else {
        component1 = items[0].to_double();
        component2 = items[1].to_double();
        component3 = items[2].to_double();
        component4 = items[3].to_double();
    }
}

double BasicColorC::component(int index) const
{
    if (kind == ColorSpaceRGB || kind == ColorSpaceGray) {
        const int integers[4] = {red, green, blue, 0};
        return integers[index];
    }
    const double decimals[4] = {component1, component2, component3, component4};
    return decimals[index];
}
