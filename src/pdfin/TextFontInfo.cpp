/*
 * Records what the layout needs to know of a font: reference, name, flags, vertical extent, width
 * of "m", weight and slant. The constructor takes most of it from the graphics state's current
 * font and gets weight and slant from readFontStyle, directly or through a TextFontStyleCache.
 * That method starts with the built-in table of standard fonts and lets the font's descriptor
 * override it. Later, matches tells by reference whether a state still uses the recorded font.
 */
#include "pdfin/TextFontInfo.h"

#include <poppler/GfxFont.h>
#include <poppler/GfxState.h>
#include <poppler/Object.h>
#include <poppler/XRef.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace pdfin {
namespace {

// An ascent above this many text space units is taken for a broken font and replaced.
constexpr double maxAscent = 1.0;
// A descent below this is taken for a broken font and replaced.
constexpr double minDescent = -0.5;
// Generation numbers above this cannot belong to a real object: the kit gives fonts written
// directly into a resource dictionary a made-up reference of such a generation.
constexpr int maxRealGeneration = 65535;

struct StandardFont
{
    std::string_view name;
    int weight;
    int italic;
};

// The values fit the tests in TextFontInfo: 700 is enough for isBold, and -15 lies below the -1
// that isItalic asks for. An upright font has 0, which differs from the -1 of an unknown angle.
constexpr std::array<StandardFont, 14> standardFonts{{
    {"Courier", 400, 0},
    {"Courier-Bold", 700, 0},
    {"Courier-BoldOblique", 700, -15},
    {"Courier-Oblique", 400, -15},
    {"Helvetica", 400, 0},
    {"Helvetica-Bold", 700, 0},
    {"Helvetica-BoldOblique", 700, -15},
    {"Helvetica-Oblique", 400, -15},
    {"Symbol", 400, 0},
    {"Times-Bold", 700, 0},
    {"Times-BoldItalic", 700, -15},
    {"Times-Italic", 400, -15},
    {"Times-Roman", 400, 0},
    {"ZapfDingbats", 400, 0},
}};

// An alias must be written without blanks, since names are compared after theirs are removed. The
// standard name must be spelled as in standardFonts, because readFontStyle looks the result up
// there again.
struct FontAlias
{
    std::string_view alias;
    std::string_view standard;
};

// The names under which documents commonly ask for a standard font.
constexpr std::array<FontAlias, 58> fontAliases{{
    {"Arial", "Helvetica"},
    {"Arial,Bold", "Helvetica-Bold"},
    {"Arial,BoldItalic", "Helvetica-BoldOblique"},
    {"Arial,Italic", "Helvetica-Oblique"},
    {"Arial-Bold", "Helvetica-Bold"},
    {"Arial-BoldItalic", "Helvetica-BoldOblique"},
    {"Arial-BoldItalicMT", "Helvetica-BoldOblique"},
    {"Arial-BoldMT", "Helvetica-Bold"},
    {"Arial-Italic", "Helvetica-Oblique"},
    {"Arial-ItalicMT", "Helvetica-Oblique"},
    {"ArialMT", "Helvetica"},
    {"Courier,Bold", "Courier-Bold"},
    {"Courier,BoldItalic", "Courier-BoldOblique"},
    {"Courier,Italic", "Courier-Oblique"},
    {"CourierNew", "Courier"},
    {"CourierNew,Bold", "Courier-Bold"},
    {"CourierNew,BoldItalic", "Courier-BoldOblique"},
    {"CourierNew,Italic", "Courier-Oblique"},
    {"CourierNew-Bold", "Courier-Bold"},
    {"CourierNew-BoldItalic", "Courier-BoldOblique"},
    {"CourierNew-Italic", "Courier-Oblique"},
    {"CourierNewPS-BoldItalicMT", "Courier-BoldOblique"},
    {"CourierNewPS-BoldMT", "Courier-Bold"},
    {"CourierNewPS-ItalicMT", "Courier-Oblique"},
    {"CourierNewPSMT", "Courier"},
    {"Helvetica,Bold", "Helvetica-Bold"},
    {"Helvetica,BoldItalic", "Helvetica-BoldOblique"},
    {"Helvetica,Italic", "Helvetica-Oblique"},
    {"Helvetica-BoldItalic", "Helvetica-BoldOblique"},
    {"Helvetica-Italic", "Helvetica-Oblique"},
    {"Symbol,Bold", "Symbol"},
    {"Symbol,BoldItalic", "Symbol"},
    {"Symbol,Italic", "Symbol"},
    {"Times", "Times-Roman"},
    {"Times,Bold", "Times-Bold"},
    {"Times,BoldItalic", "Times-BoldItalic"},
    {"Times,Italic", "Times-Italic"},
    {"TimesNewRoman", "Times-Roman"},
    {"TimesNewRoman,Bold", "Times-Bold"},
    {"TimesNewRoman,BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman,Italic", "Times-Italic"},
    {"TimesNewRoman-Bold", "Times-Bold"},
    {"TimesNewRoman-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman-Italic", "Times-Italic"},
    {"TimesNewRomanPS", "Times-Roman"},
    {"TimesNewRomanPS-Bold", "Times-Bold"},
    {"TimesNewRomanPS-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldItalicMT", "Times-BoldItalic"},
    {"TimesNewRomanPS-BoldMT", "Times-Bold"},
    {"TimesNewRomanPS-Italic", "Times-Italic"},
    {"TimesNewRomanPS-ItalicMT", "Times-Italic"},
    {"TimesNewRomanPSMT", "Times-Roman"},
    {"TimesNewRomanPSMT,Bold", "Times-Bold"},
    {"TimesNewRomanPSMT,BoldItalic", "Times-BoldItalic"},
    {"TimesNewRomanPSMT,Italic", "Times-Italic"},
    {"Times-Roman,Bold", "Times-Bold"},
    {"Times-Roman,BoldItalic", "Times-BoldItalic"},
    {"Times-Roman,Italic", "Times-Italic"},
}};

// Matches the whole name, case included. The pointer leads into a constant table and stays valid;
// null means no match.
const StandardFont* findStandardFont(std::string_view name)
{
    for (const StandardFont& font : standardFonts)
        if (font.name == name)
            return &font;
    return nullptr;
}

// A number of the descriptor as an int: integers as they are, reals cut toward zero (and held
// within the range of an int); nothing for other objects.
std::optional<int> descriptorNumber(const Object& value)
{
    if (value.isInt())
        return value.getInt();
    if (!value.isReal())
        return std::nullopt;
    const double real = value.getReal();
    // Must come before the clamp, which lets a NaN through; converting that to int is undefined.
    if (std::isnan(real))
        return std::nullopt;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // -12.7 becomes -12, and 1e12 is held at 2147483647. Clamping first keeps the conversion in
    // range.
    return static_cast<int>(std::trunc(std::clamp(real, lowest, highest)));
}

// The descriptor of a font dictionary; a composite font keeps it in its descendant font.
Object fontDescriptor(const Object& fontDict)
{
    Object descriptor = fontDict.dictLookup("FontDescriptor");
    if (descriptor.isDict())
        return descriptor;
    const Object descendants = fontDict.dictLookup("DescendantFonts");
    if (!descendants.isArray() || descendants.arrayGetLength() < 1)
        return Object(objNull);
    // Only the first descendant is looked at.
    const Object descendant = descendants.arrayGet(0);
    if (!descendant.isDict())
        return Object(objNull);
    return descendant.dictLookup("FontDescriptor");
}

} // namespace

// "Times New Roman,Bold" is compacted to "TimesNewRoman,Bold" and resolves to "Times-Bold". Case
// counts, and a name with a subset prefix, such as "ABCDEF+Arial", finds nothing. The view
// returned points into the constant tables, not into the argument, so it may outlive the name
// passed in.
std::string_view TextFontInfo::resolveStandardFont(std::string_view name)
{
    std::string compact;
    compact.reserve(name.size());
    for (const char c : name)
        if (c != ' ')
            compact += c;
    if (const StandardFont* font = findStandardFont(compact))
        return font->name;
    for (const FontAlias& alias : fontAliases)
        if (alias.alias == compact)
            return alias.standard;
    return {};
}

// Each source overrides the one before, separately for weight and angle. For "Arial-BoldMT" the
// table gives 700 and 0; a descriptor with only a FontWeight of 600 changes that to 600 and 0.
// Whatever neither source supplies stays -1.
TextFontStyle TextFontInfo::readFontStyle(const GfxFont& font, XRef* xref)
{
    TextFontStyle style;
    if (!font.isCIDFont() && font.getName()) {
        if (const StandardFont* standard = findStandardFont(resolveStandardFont(*font.getName()))) {
            style.weight = standard->weight;
            style.italic = standard->italic;
        }
    }
    const Ref id = *font.getID();
    // Without a reference that can be fetched, the table's values are the answer. The early
    // returns below do the same for a missing or malformed dictionary.
    if (!xref || id.num < 0 || id.gen < 0 || id.gen > maxRealGeneration)
        return style;
    const Object fontDict = xref->fetch(id);
    if (!fontDict.isDict())
        return style;
    const Object descriptor = fontDescriptor(fontDict);
    if (!descriptor.isDict())
        return style;
    // A value that is not a number leaves the table's weight in place, as it does for the angle
    // below.
    if (const auto weight = descriptorNumber(descriptor.dictLookup("FontWeight")))
        style.weight = *weight;
    if (const auto italic = descriptorNumber(descriptor.dictLookup("ItalicAngle")))
        style.italic = *italic;
    return style;
}

TextFontStyle TextFontStyleCache::get(const GfxFont& font, XRef* xref)
{
    // Object numbers mean something only within one document, so entries read through another
    // table must go before the lookup. Tables are told apart by their address.
    if (xref != xref_) {
        styles_.clear();
        xref_ = xref;
    }
    const std::string name = font.getName() ? *font.getName() : std::string();
    const std::pair<int, int> key{font.getID()->num, font.getID()->gen};
    const auto found = styles_.find(key);
    // The reference alone is not enough: the same numbers under a different name count as a miss,
    // and the font is read again.
    if (found != styles_.end() && found->second.name == name)
        return found->second.style;
    const TextFontStyle style = TextFontInfo::readFontStyle(font, xref);
    // Overwrites an entry whose name differed, so one reference holds one entry at a time.
    styles_[key] = Entry{name, style};
    return style;
}

TextFontInfo::TextFontInfo(GfxState* state, XRef* xref, TextFontStyleCache* styles)
{
    GfxFont* font = state ? state->getFont().get() : nullptr;
    // Without a state or a font the member defaults remain: reference -1/-1, no name, default
    // ascent and descent.
    if (!font)
        return;
    fontIDNum = font->getID()->num;
    fontIDGen = font->getID()->gen;
    ascent = font->getAscent();
    // An ascent of 1.2 becomes 0.75, while exactly 1.0 is kept. Likewise a descent of -0.6 becomes
    // -0.25 and -0.5 stays.
    if (ascent > maxAscent)
        ascent = defaultAscent;
    descent = font->getDescent();
    if (descent < minDescent)
        descent = defaultDescent;
    // The cache only saves repeated reading; on a miss it calls the same readFontStyle.
    const TextFontStyle style = styles ? styles->get(*font, xref) : readFontStyle(*font, xref);
    weight = style.weight;
    italic = style.italic;
    if (font->getName())
        fontName = *font->getName();
    flags = font->getFlags();
    // This test guards the cast below: only a font that is not a CID font is a Gfx8BitFont with a
    // table of 256 glyph names.
    if (!font->isCIDFont()) {
        auto* simple = static_cast<Gfx8BitFont*>(font);
        char** names = simple->getEncoding();
        for (int code = 0; code < 256; ++code) {
            // A code without a glyph name has a null entry, which must be skipped before strcmp.
            // The first code named "m" wins; if there is none, mWidth stays 0.
            if (names[code] && std::strcmp(names[code], "m") == 0) {
                mWidth = simple->getWidth(static_cast<unsigned char>(code));
                break;
            }
        }
    }
}

// Compares the reference only, not name or size. A state without a font matches no record, not
// even one built without a font.
bool TextFontInfo::matches(GfxState* state) const
{
    const GfxFont* font = state ? state->getFont().get() : nullptr;
    return font && font->getID()->num == fontIDNum && font->getID()->gen == fontIDGen;
}

} // namespace pdfin
