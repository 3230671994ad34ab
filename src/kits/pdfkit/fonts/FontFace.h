#pragma once
// What the kit knows of one font once it is read: its format, names, vertical metrics, licence
// flags, the glyph of each Unicode value and the advance of each glyph. Metrics are in
// thousandths of the font size, as PDF font dictionaries and info_font give them.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pdfkit::fonts {

// Error numbers of the font loader beyond those the callers test (KitError.h).
inline constexpr int kErrFontFormat = 2520;    // a font or metrics file the kit cannot read
inline constexpr int kErrEncoding = 2522;      // an encoding the font cannot be loaded with
inline constexpr int kWarnGlyphMissing = 2530; // show: characters the font has no glyph for

enum class FontFormat {
    TrueType,    // glyf outlines: embedded as CIDFontType2
    OpenTypeCff, // CFF outlines: embedded as CIDFontType0 with the OpenType file
    Type1,       // PFB/PFA outline: embedded whole as FontFile
    Type1Metrics, // AFM metrics without an outline: never embedded
    Standard,    // one of the 14 standard fonts: built-in metrics, no file
};

struct FontFace {
    FontFormat format = FontFormat::TrueType;
    std::string postscript_name;
    double ascender = 0, descender = 0, line_gap = 0, cap_height = 0, italic_angle = 0;
    std::array<double, 4> bbox{0, 0, 0, 0};
    int stem_v = 80;
    bool fixed_pitch = false, serif = false, bold = false, italic = false;
    // A symbol font: TrueType with a (3,0) symbol cmap, or a Type 1 / standard font with its own
    // built-in encoding (not Latin text).
    bool symbolic = false;
    int fs_type = 0; // OS/2 embedding licence flags
    std::map<char32_t, unsigned> glyph_of;  // Unicode value -> glyph id
    std::vector<double> advances;           // by glyph id
    std::vector<std::string> glyph_names;   // by glyph id (Type 1 only)
    std::array<unsigned, 256> builtin{};    // built-in encoding: code -> glyph id, 0 = none (Type 1)

    // The glyph for a Unicode value; in a symbol TrueType font an 8-bit value also finds the
    // glyph the font keeps at U+F000 plus that value. 0 when there is none.
    unsigned glyphFor(char32_t unicode) const;
    double advance(unsigned glyph) const { return glyph < advances.size() ? advances[glyph] : 0; }
};

// Reads a TrueType, OpenType or Type 1 (PFB/PFA) file; for Type 1, an AFM text given as
// `afm` supplies the vertical metrics. Throws KitError kErrFontFormat for other data.
FontFace readFontFile(const std::string& bytes, const std::string* afm, int face_index = 0);
// A Type 1 font of which only the AFM or only the PFM metrics are at hand.
FontFace readAfmOnly(const std::string& afm);
FontFace readPfmOnly(const std::string& pfm);

} // namespace pdfkit::fonts
