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
    for (int i = 0; i < 4; ++i)
        components_[i] = i < count_ ? StringC(pieces[i]).trim().to_double() : 0.0;
    if (space != ColorSpaceAuto)
        space_ = space;
    else
        space_ = named != ColorSpaceAuto ? named : spaceOfCount(count_);
}
