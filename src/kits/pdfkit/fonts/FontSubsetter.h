#pragma once
// Subsetting of TrueType and OpenType (CFF) fonts with HarfBuzz: the subset keeps the glyph
// ids of the full font, so that text written with glyph ids as character codes (Identity-H)
// stays valid whatever glyphs the subset holds.
#include <set>
#include <string>

namespace pdfkit::fonts {

// The subset font file holding `glyphs` (and .notdef); throws KitError kErrFontFormat when
// HarfBuzz cannot subset the font.
std::string subsetFont(const std::string& font_file, int face_index, const std::set<unsigned>& glyphs);

// "ABCDEF": the six-letter tag that names a subset in its font's PDF name, derived from the
// glyphs it holds so that different subsets of one font get different names.
std::string subsetTag(const std::string& font_name, const std::set<unsigned>& glyphs);

} // namespace pdfkit::fonts
