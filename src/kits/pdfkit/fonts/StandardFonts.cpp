// Look-ups in the generated metric tables of the standard fonts.
#include "kits/pdfkit/fonts/StandardFonts.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace pdfkit::fonts {

const StandardFontData* findStandardFont(std::string_view name)
{
    for (const StandardFontData& font : kStandardFonts) {
        if (name == font.name) {
            return &font;
        }
    }
    return nullptr;
}

const StandardGlyph* findStandardGlyph(const StandardFontData& font, char32_t unicode)
{
    const auto it = std::lower_bound(font.glyphs.begin(), font.glyphs.end(), unicode,
                                     [](const StandardGlyph& glyph, char32_t u) { return glyph.unicode < u; });
    return it != font.glyphs.end() && it->unicode == unicode ? &*it : nullptr;
}

namespace {

// Glyph names of the text fonts (Times-Roman has the widest Latin repertoire) and of Symbol;
// together they name every character the 8-bit encodings hold.
const StandardFontData& namingFont(int which)
{
    return kStandardFonts[which == 0 ? 8 : 12];
}

const std::unordered_map<std::string_view, char32_t>& unicodeByName()
{
    static const auto table = [] {
        std::unordered_map<std::string_view, char32_t> names;
        for (const int which : {0, 1}) {
            for (const StandardGlyph& glyph : namingFont(which).glyphs) {
                names.emplace(glyph.name, glyph.unicode);
            }
        }
        return names;
    }();
    return table;
}

} // namespace

std::string_view glyphNameFor(char32_t unicode, char (&buffer)[16])
{
    for (const int which : {0, 1}) {
        if (const StandardGlyph* glyph = findStandardGlyph(namingFont(which), unicode)) {
            return glyph->name;
        }
    }
    std::snprintf(buffer, sizeof buffer, unicode > 0xFFFF ? "u%06X" : "uni%04X", static_cast<unsigned>(unicode));
    return buffer;
}

char32_t unicodeForGlyphName(std::string_view name)
{
    const auto& names = unicodeByName();
    if (const auto it = names.find(name); it != names.end()) {
        return it->second;
    }
    const bool uni = name.size() == 7 && name.substr(0, 3) == "uni";
    const bool u = name.size() >= 5 && name.size() <= 7 && name[0] == 'u' && !uni;
    if (!uni && !u) {
        return 0;
    }
    const std::string hex(name.substr(uni ? 3 : 1));
    if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        return 0;
    }
    return static_cast<char32_t>(std::stoul(hex, nullptr, 16));
}

} // namespace pdfkit::fonts
