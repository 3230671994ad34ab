#pragma once
// One distinct PDF font used on a page, as the text layout device records it.
//
// A page owns its font records; its characters and words only point at them. Weight and italic
// angle do not come from the PDF-parsing kit, which does not keep them: they are read from the
// font's descriptor here, after the values of the standard-font table for the 14 standard fonts.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class GfxState;
class GfxFont;
class XRef;

namespace pdfin {

// Weight (100..900) and italic angle in degrees of a font; -1 where the font does not say.
struct TextFontStyle
{
    int weight = -1;
    int italic = -1;
};

// The weights and italic angles of one document's fonts, read once per font: reading a font's
// descriptor costs more than capturing a page's text in it. A table meets a new document (another
// cross-reference table) with an empty list.
class TextFontStyleCache
{
  public:
    TextFontStyle get(const GfxFont& font, XRef* xref);

  private:
    struct Entry
    {
        std::string name;
        TextFontStyle style;
    };
    XRef* xref_ = nullptr;
    std::map<std::pair<int, int>, Entry> styles_;
};

class TextFontInfo
{
  public:
    // The record of a drawing without a font.
    TextFontInfo() = default;
    // The record of the state's current font; `xref` lets it read the font's descriptor (without
    // one, weight and italic angle come from the standard-font table alone).
    TextFontInfo(GfxState* state, XRef* xref, TextFontStyleCache* styles = nullptr);

    // The standard font (one of the 14) that a font name stands for, blanks removed; empty when
    // the name is none of them or a known alias.
    static std::string_view resolveStandardFont(std::string_view name);
    // Weight and italic angle of a kit font: the standard-font table for a simple font whose name
    // resolves to a standard font, then FontWeight and ItalicAngle of its descriptor.
    static TextFontStyle readFontStyle(const GfxFont& font, XRef* xref);

    // The font's name, or null.
    const std::string* getFontName() const { return fontName ? &*fontName : nullptr; }
    int getFontIDNum() const { return fontIDNum; }
    int getFontIDGen() const { return fontIDGen; }
    double getMWidth() const { return mWidth; }
    int getWeight() const { return weight; }
    int getItalic() const { return italic; }
    double getAscent() const { return ascent; }
    double getDescent() const { return descent; }
    int getFlags() const { return flags; }

    bool isFixedWidth() const { return (flags & (1 << 0)) != 0; }
    bool isSerif() const { return (flags & (1 << 1)) != 0; }
    bool isSymbolic() const { return (flags & (1 << 2)) != 0; }
    // The italic flag, or a slant to the right by more than one degree.
    bool isItalic() const { return (flags & (1 << 6)) != 0 || italic < -1; }
    // The force-bold flag, or a weight of 700 and more.
    bool isBold() const { return (flags & (1 << 18)) != 0 || weight >= 700; }

    // The state has a font, and it is this one.
    bool matches(GfxState* state) const;

    // The PDF object reference of the font; -1/-1 without a font.
    int fontIDNum = -1;
    int fontIDGen = -1;
    std::optional<std::string> fontName;
    int flags = 0;
    // Width of the glyph named "m" of a simple font; 0 otherwise.
    double mWidth = 0;
    // In text space units of 1.
    double ascent = defaultAscent;
    double descent = defaultDescent;
    int weight = -1;
    int italic = -1;

    static constexpr double defaultAscent = 0.75;
    static constexpr double defaultDescent = -0.25;
};

} // namespace pdfin
