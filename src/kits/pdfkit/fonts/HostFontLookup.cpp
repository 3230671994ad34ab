// The host font list is read from fontconfig once per process (it describes the host, not a
// kit instance) and searched by name without fontconfig's substitution rules.
#include "kits/pdfkit/fonts/HostFontLookup.h"

#include "kits/pdfkit/KitText.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace pdfkit::fonts {

namespace {

struct Installed
{
    std::vector<std::string> families, full_names;
    std::string postscript_name, file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
    bool type1 = false; // Type 1 files: taken only where no OpenType or TrueType file has the name
};

// Style words after a family name, and the style they ask for.
struct StyleWord
{
    std::string_view words; // lower case, blanks removed
    bool bold, italic;
};
constexpr StyleWord kStyleWords[] = {
    {"regular", false, false},   {"normal", false, false},   {"roman", false, false},
    {"standard", false, false},  {"book", false, false},     {"medium", false, false},
    {"bold", true, false},       {"fett", true, false},      {"italic", false, true},
    {"oblique", false, true},    {"kursiv", false, true},    {"bolditalic", true, true},
    {"boldoblique", true, true}, {"fettkursiv", true, true}, {"bold,italic", true, true},
};

// Weight preferred for each style among faces of one family: the one nearest wins.
constexpr int kRegularTarget = FC_WEIGHT_REGULAR;
constexpr int kBoldTarget = FC_WEIGHT_BOLD;
// Faces lighter than this or from this on count as bold.
constexpr int kLightest = FC_WEIGHT_BOOK;
constexpr int kBoldFrom = FC_WEIGHT_DEMIBOLD;

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return asciiLower(c); });
    return out;
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && lower(a) == lower(b);
}

std::vector<std::string> strings(FcPattern* pattern, const char* object)
{
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
        values.emplace_back(reinterpret_cast<const char*>(value));
    }
    return values;
}

std::vector<Installed> readInstalled()
{
    std::vector<Installed> fonts;
    if (!FcInit()) {
        return fonts;
    }
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_POSTSCRIPT_NAME, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT,
                         FC_WIDTH, FC_OUTLINE, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        FcBool outline = FcFalse;
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) {
            continue; // bitmap fonts cannot go into a PDF
        }
        Installed entry;
        entry.families = strings(font, FC_FAMILY);
        entry.full_names = strings(font, FC_FULLNAME);
        const auto ps = strings(font, FC_POSTSCRIPT_NAME);
        entry.postscript_name = ps.empty() ? "" : ps.front();
        const auto file = strings(font, FC_FILE);
        if (file.empty()) {
            continue;
        }
        entry.file = file.front();
        FcPatternGetInteger(font, FC_INDEX, 0, &entry.index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &entry.weight);
        FcPatternGetInteger(font, FC_SLANT, 0, &entry.slant);
        FcPatternGetInteger(font, FC_WIDTH, 0, &entry.width);
        const auto format = strings(font, FC_FONTFORMAT);
        entry.type1 = !format.empty() && format.front() == "Type 1";
        fonts.push_back(std::move(entry));
    }
    if (set) {
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Deterministic choice among equal candidates, whatever order fontconfig lists them in;
    // OpenType and TrueType first, as they can be subset.
    std::sort(fonts.begin(), fonts.end(), [](const Installed& a, const Installed& b) {
        return a.type1 != b.type1 ? b.type1 : a.file < b.file;
    });
    return fonts;
}

const std::vector<Installed>& installed()
{
    static const std::vector<Installed> fonts = readInstalled();
    return fonts;
}

bool hasFamily(const Installed& font, std::string_view family)
{
    return std::any_of(font.families.begin(), font.families.end(),
                       [&](const std::string& f) { return sameName(f, family); });
}

// The face of a family for a style: upright or slanted as asked, bold or not, normal width,
// the weight nearest the style's usual one.
const Installed* faceOfFamily(std::string_view family, bool bold, bool italic)
{
    const Installed* best = nullptr;
    int best_distance = 0;
    for (const Installed& font : installed()) {
        if (!hasFamily(font, family) || font.width != FC_WIDTH_NORMAL) {
            continue;
        }
        const bool is_bold = font.weight >= kBoldFrom;
        const bool is_italic = font.slant != FC_SLANT_ROMAN;
        if (is_bold != bold || is_italic != italic || font.weight < kLightest) {
            continue;
        }
        const int distance = std::abs(font.weight - (bold ? kBoldTarget : kRegularTarget));
        if (!best || distance < best_distance) {
            best = &font;
            best_distance = distance;
        }
    }
    return best;
}

std::string withoutBlanks(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c != ' ') {
            out += asciiLower(static_cast<unsigned char>(c));
        }
    }
    return out;
}

// "Family<separator><style words>" with "-", "," or a blank as separator.
const Installed* familyAndStyle(std::string_view name)
{
    for (size_t cut = name.size(); cut-- > 1;) {
        const char separator = name[cut];
        if (separator != '-' && separator != ',' && separator != ' ') {
            continue;
        }
        const std::string style = withoutBlanks(name.substr(cut + 1));
        const auto* word = std::find_if(std::begin(kStyleWords), std::end(kStyleWords),
                                        [&](const StyleWord& w) { return w.words == style; });
        if (word == std::end(kStyleWords)) {
            continue;
        }
        if (const Installed* font = faceOfFamily(name.substr(0, cut), word->bold, word->italic)) {
            return font;
        }
    }
    return nullptr;
}

} // namespace

std::optional<HostFont> findHostFont(std::string_view name, bool type1_only)
{
    if (name.empty()) {
        return std::nullopt;
    }
    const auto& fonts = installed();
    for (const Installed& font : fonts) {
        if (type1_only && !font.type1) {
            continue;
        }
        const bool full = std::any_of(font.full_names.begin(), font.full_names.end(),
                                      [&](const std::string& n) { return sameName(n, name); });
        if (sameName(font.postscript_name, name) || full) {
            return HostFont{font.file, font.index};
        }
    }
    if (type1_only) {
        return std::nullopt;
    }
    const Installed* font = faceOfFamily(name, /*bold=*/false, /*italic=*/false);
    if (!font) {
        font = familyAndStyle(name);
    }
    if (!font) {
        return std::nullopt;
    }
    return HostFont{font->file, font->index};
}

} // namespace pdfkit::fonts
