#pragma once
// The 14 standard PDF fonts, which every PDF reader has built in: their metrics, so that text in
// them can be measured and written without a font file, and the name of the metric-compatible
// URW face that is embedded where a document must carry its fonts.
#include <span>
#include <string_view>

namespace pdfkit::fonts {

struct StandardGlyph {
    char32_t unicode;
    int width;        // thousandths of the font size
    int code;         // code in the font's built-in encoding; -1 = not encoded
    const char* name; // glyph name
};

struct StandardFontData {
    const char* name;     // "Helvetica-Bold"
    const char* urw_name; // PostScript name of the metric-compatible URW face
    int ascender, descender, cap_height, x_height;
    double italic_angle; // degrees, counter-clockwise from the vertical
    int bbox[4];
    bool fixed_pitch;
    bool symbolic; // Symbol and ZapfDingbats: own built-in encoding
    std::span<const StandardGlyph> glyphs; // sorted by Unicode value
};

extern const std::span<const StandardFontData> kStandardFonts;

// Exact, case-sensitive name as PDF names the font.
const StandardFontData* findStandardFont(std::string_view name);
const StandardGlyph* findStandardGlyph(const StandardFontData& font, char32_t unicode);
// A glyph name for a Unicode value, as the standard fonts name it ("adieresis"), else "uniXXXX".
std::string_view glyphNameFor(char32_t unicode, char (&buffer)[16]);
// The Unicode value of a glyph name known to the standard fonts or of the form "uniXXXX"; 0 if none.
char32_t unicodeForGlyphName(std::string_view name);

} // namespace pdfkit::fonts
