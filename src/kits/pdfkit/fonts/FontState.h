#pragma once
// The fonts of one kit instance: each loaded font with the way it is written (a CID font with
// glyph ids as codes, or a simple font with an 8-bit encoding), and what the current document
// has used of each, from which its font objects are written when the document ends. Private
// to the kit.
#include "kits/pdfkit/fonts/FontFace.h"
#include "kits/pdfkit/fonts/StandardFonts.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {

class PdfOutput;

namespace fonts {

struct LoadedFont {
    std::string name; // as loaded
    FontFace face;
    const StandardFontData* standard = nullptr; // a standard font written without a file
    std::shared_ptr<const std::string> file;    // font program to embed
    int face_index = 0;
    bool embed = false, subset = false;
    // CID font: text is written as 2-byte glyph ids (Identity-H). Otherwise a simple font
    // with the 8-bit codes below.
    bool cid = false;
    bool measure_unicode = false;             // stringwidth with every glyph of the font
    bool builtin_encoding = false;            // simple font keeping the font's own encoding
    std::string encoding_name;                // 8-bit encoding of a simple font ("winansi")
    std::array<char32_t, 256> code_unicode{}; // simple font: Unicode value of each code
    std::array<unsigned, 256> code_glyph{};   // simple font: glyph of each code
    std::map<char32_t, unsigned char> code_of; // simple font: code of each Unicode value
    std::set<char32_t> allowed;               // CID font with an 8-bit encoding: its characters
    std::set<char32_t> initial_subset;        // code points every subset keeps

    // One character as the font writes it: a glyph id (CID) or a code; nullopt when the font
    // cannot show it.
    struct Mapped {
        unsigned code;
        unsigned glyph;
    };
    std::optional<Mapped> map(char32_t unicode) const;
    double width(const Mapped& mapped) const { return face.advance(mapped.glyph); }
};

struct FontUse {
    int object = 0;                     // font dictionary
    std::map<unsigned, char32_t> codes; // code (glyph id or 8-bit code) -> Unicode value shown
};

struct FontState {
    std::vector<std::unique_ptr<LoadedFont>> loaded; // index = handle
    std::map<std::string, int> by_key;               // name, encoding and options -> handle
    std::map<std::string, std::shared_ptr<const std::string>> files; // font files read, by path
    bool must_embed = false;                         // current document claims a PDF standard
    bool cid_sets = false;                           // subsets list their CIDs (PDF/A-1)
    std::map<int, FontUse> used;                     // handle -> use in the current document
};

// The code points of a UTF-16 text; a lone surrogate stays as it is (no font shows it).
std::u32string codePointsOf(std::u16string_view text);

// Writes the font objects of one used font; `cid_set`: a subset CID font lists its CIDs;
// `bare_cff`: a CFF font program goes in without its OpenType wrapper (files before PDF 1.6).
void writeFont(PdfOutput& out, const LoadedFont& font, const FontUse& use, int compress, bool cid_set,
               bool bare_cff);

} // namespace fonts
} // namespace pdfkit
