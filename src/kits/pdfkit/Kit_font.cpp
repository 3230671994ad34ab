// Fonts: finding a font by name (registered resources, the standard fonts, the host), reading
// it, deciding how it is written (embedded or not, subset or whole, CID or 8-bit), and the
// font queries info_font and stringwidth. Loading writes nothing: a font's objects are
// written when a document that used it ends (writeFontObjects), so fonts can be loaded and
// measured on a scratch page that never writes anything.
#include "kits/pdfkit/Kit.h"

#include "kits/pdfkit/KitImpl.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/fonts/Encodings.h"
#include "kits/pdfkit/fonts/FontState.h"
#include "kits/pdfkit/fonts/HostFontLookup.h"

#include <fstream>
#include <iterator>

namespace pdfkit {

using fonts::FontFace;
using fonts::FontFormat;
using fonts::FontState;
using fonts::LoadedFont;

namespace {

// OS/2 fsType: the low four bits 2 mean "restricted licence embedding"; bit 9 allows
// embedding of bitmaps only, which a PDF cannot use.
constexpr int kFsTypeUsageMask = 0x000F;
constexpr int kFsTypeRestricted = 0x0002;
constexpr int kFsTypeBitmapOnly = 0x0200;

// Options a load is told apart by: the same name loaded again with them gives the same handle.
constexpr std::u16string_view kKeyOptions[] = {u"embedding", u"subsetting", u"subsetminsize", u"initialsubset"};

struct LoadOptions {
    bool embed = false;
    bool subset = true;
    double subset_min_kb = 0;
    std::set<char32_t> initial_subset;
};

std::optional<char32_t> parseCodePoint(std::u16string_view text)
{
    if (text.size() < 3 || (text[0] != u'U' && text[0] != u'u') || text[1] != u'+') {
        return std::nullopt;
    }
    char32_t value = 0;
    for (const char16_t c : text.substr(2)) {
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                                   : -1;
        if (digit < 0 || value > 0x10FFFF) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return value <= 0x10FFFF ? std::optional<char32_t>(value) : std::nullopt;
}

// "{U+0020-U+00FF U+20AC}": ranges and single code points.
std::set<char32_t> parseInitialSubset(const std::vector<std::u16string>& words)
{
    std::set<char32_t> points;
    for (const auto& word : words) {
        const size_t dash = word.find(u'-');
        const auto first = parseCodePoint(std::u16string_view(word).substr(0, dash));
        const auto last = dash == std::u16string::npos ? first : parseCodePoint(std::u16string_view(word).substr(dash + 1));
        if (!first || !last || *last < *first) {
            throw KitError(kErrOptionValue, "Option 'initialsubset' has a bad range '" + toUtf8(word) + "'");
        }
        for (char32_t c = *first; c <= *last; ++c) {
            points.insert(c);
        }
    }
    return points;
}

LoadOptions readLoadOptions(const OptionList& options, bool must_embed)
{
    LoadOptions out;
    out.embed = options.boolean(u"embedding").value_or(false) || must_embed;
    out.subset = options.boolean(u"subsetting").value_or(true);
    out.subset_min_kb = options.number(u"subsetminsize").value_or(0);
    if (const auto words = options.words(u"initialsubset")) {
        out.initial_subset = parseInitialSubset(*words);
    }
    return out;
}

std::string loadKey(std::u16string_view name, std::u16string_view encoding, const OptionList& options, bool must_embed)
{
    std::u16string key = std::u16string(name) + u'\n' + std::u16string(encoding) + (must_embed ? u"\nE" : u"\n");
    for (const auto option : kKeyOptions) {
        if (const auto value = options.text(option)) {
            key += u'\n' + std::u16string(option) + u'=' + *value;
        }
    }
    return toUtf8(key);
}

const std::u16string* resource(const Kit::Impl& impl, const char* category, std::u16string_view name)
{
    const auto it = impl.resources.find(category);
    if (it == impl.resources.end()) {
        return nullptr;
    }
    // The last registration of a name counts: a later set_option replaces an earlier one.
    for (auto entry = it->second.rbegin(); entry != it->second.rend(); ++entry) {
        if (entry->first == name) {
            return &entry->second;
        }
    }
    return nullptr;
}

FontFace standardFace(const fonts::StandardFontData& data)
{
    FontFace face;
    face.format = FontFormat::Standard;
    face.postscript_name = data.name;
    face.ascender = data.ascender;
    face.descender = data.descender;
    face.cap_height = data.cap_height;
    face.italic_angle = data.italic_angle;
    face.bbox = {static_cast<double>(data.bbox[0]), static_cast<double>(data.bbox[1]),
                 static_cast<double>(data.bbox[2]), static_cast<double>(data.bbox[3])};
    face.fixed_pitch = data.fixed_pitch;
    face.symbolic = data.symbolic;
    // Glyph ids are positions in the table, after a .notdef at 0.
    face.advances.push_back(0);
    for (const auto& glyph : data.glyphs) {
        const auto id = static_cast<unsigned>(face.advances.size());
        face.advances.push_back(glyph.width);
        face.glyph_of.emplace(glyph.unicode, id);
        if (glyph.code >= 0 && glyph.code < 256 && face.builtin[static_cast<size_t>(glyph.code)] == 0) {
            face.builtin[static_cast<size_t>(glyph.code)] = id;
        }
    }
    return face;
}

bool embeddingForbidden(int fs_type)
{
    return (fs_type & kFsTypeUsageMask) == kFsTypeRestricted || (fs_type & kFsTypeBitmapOnly) != 0;
}

bool canBeCid(FontFormat format)
{
    return format == FontFormat::TrueType || format == FontFormat::OpenTypeCff;
}

// The Unicode value of each glyph the font maps, for the codes of a built-in encoding.
std::map<unsigned, char32_t> unicodeOfGlyph(const FontFace& face)
{
    std::map<unsigned, char32_t> out;
    for (const auto& [unicode, glyph] : face.glyph_of) {
        out.emplace(glyph, unicode);
    }
    return out;
}

void setCode(LoadedFont& font, unsigned code, char32_t unicode, unsigned glyph)
{
    font.code_unicode[code] = unicode;
    font.code_glyph[code] = glyph;
    font.code_of.emplace(unicode, static_cast<unsigned char>(code));
}

// A simple font keeping the font's own codes: the built-in encoding of a Type 1 or standard
// symbol font, or the codes of a symbol TrueType cmap (U+F020..U+F0FF or 0x20..0xFF).
void useBuiltinEncoding(LoadedFont& font)
{
    font.builtin_encoding = true;
    const FontFace& face = font.face;
    if (face.format == FontFormat::TrueType || face.format == FontFormat::OpenTypeCff) {
        for (const auto& [unicode, glyph] : face.glyph_of) {
            const char32_t code = unicode >= 0xF000 && unicode <= 0xF0FF ? unicode - 0xF000 : unicode;
            if (code < 256) {
                setCode(font, static_cast<unsigned>(code), unicode, glyph);
            }
        }
        return;
    }
    const auto unicode_of = unicodeOfGlyph(face);
    for (unsigned code = 0; code < 256; ++code) {
        const unsigned glyph = face.builtin[code];
        if (glyph == 0) {
            continue;
        }
        const auto it = unicode_of.find(glyph);
        setCode(font, code, it != unicode_of.end() ? it->second : 0xF000 + code, glyph);
    }
}

void useEncoding8(LoadedFont& font, const fonts::Encoding8& encoding)
{
    font.encoding_name = encoding.name;
    for (unsigned code = 0; code < 256; ++code) {
        const char32_t unicode = encoding.codes[code];
        if (unicode == 0) {
            continue;
        }
        const unsigned glyph = font.face.glyphFor(unicode);
        if (glyph != 0) {
            setCode(font, code, unicode, glyph);
        }
    }
}

bool isUnicodeEncoding(std::u16string_view encoding)
{
    return encoding.empty() || equalsIgnoreCase(encoding, u"unicode") || equalsIgnoreCase(encoding, u"host") ||
           equalsIgnoreCase(encoding, u"auto");
}

// How the font is written, from its format, the encoding and whether it is embedded.
void chooseEncoding(LoadedFont& font, std::u16string_view encoding)
{
    const bool unicode = isUnicodeEncoding(encoding);
    const bool builtin = equalsIgnoreCase(encoding, u"builtin");
    std::optional<fonts::Encoding8> eight;
    if (!unicode && !builtin) {
        eight = fonts::findEncoding8(toUtf8(encoding));
        if (!eight) {
            throw KitError(fonts::kErrEncoding, "Encoding '" + toUtf8(encoding) + "' is not supported");
        }
    }
    // Text in a font loaded for Unicode is measured with all the font's glyphs, whether the
    // font is then written with glyph ids or falls back to 8 bits: a font is measured on a
    // scratch document and written embedded elsewhere, and both must agree.
    font.measure_unicode = unicode;
    if (canBeCid(font.face.format) && font.embed) {
        // Embedded TrueType and OpenType fonts are written with glyph ids; an 8-bit encoding
        // then only limits the characters the font shows. A font that is not embedded needs
        // 8-bit codes: readers cannot map glyph ids of a font they do not have.
        font.cid = true;
        if (eight && !font.face.symbolic) {
            for (const char32_t c : eight->codes) {
                if (c != 0) {
                    font.allowed.insert(c);
                }
            }
        }
        return;
    }
    if (font.face.symbolic || builtin) {
        useBuiltinEncoding(font);
        return;
    }
    useEncoding8(font, eight ? *eight : fonts::winAnsiEncoding());
}

} // namespace

std::optional<LoadedFont::Mapped> LoadedFont::map(char32_t unicode) const
{
    if (cid) {
        if (!allowed.empty() && !allowed.count(unicode)) {
            return std::nullopt;
        }
        const unsigned glyph = face.glyphFor(unicode);
        return glyph == 0 ? std::nullopt : std::optional<Mapped>(Mapped{glyph, glyph});
    }
    auto it = code_of.find(unicode);
    if (it == code_of.end() && face.symbolic && unicode < 0x100) {
        it = code_of.find(0xF000 + unicode);
    }
    if (it == code_of.end()) {
        return std::nullopt;
    }
    return Mapped{it->second, code_glyph[it->second]};
}

void FontStateDeleter::operator()(FontState* state) const
{
    delete state;
}

FontState& Kit::Impl::fonts()
{
    if (!font_state) {
        font_state.reset(new FontState);
    }
    return *font_state;
}

void Kit::Impl::fontsBeginDocument()
{
    FontState& state = fonts();
    state.used.clear();
    // Every standard a document can claim wants each font in the file.
    state.must_embed = doc->standards.any();
    // PDF/A-1 wants every subset CID font to say which CIDs it holds.
    state.cid_sets = doc->standards.pdfa1();
}

void Kit::Impl::writeFontObjects()
{
    FontState& state = fonts();
    for (const auto& [handle, use] : state.used) {
        fonts::writeFont(doc->out, *state.loaded[static_cast<size_t>(handle)], use, compress, state.cid_sets,
                         doc->version_code < 16);
    }
    state.used.clear();
}

void Kit::Impl::fontsEndDocument()
{
    if (font_state) {
        font_state->used.clear();
        font_state->must_embed = false;
    }
}

namespace {

struct FontSource {
    FontFace face;
    std::shared_ptr<const std::string> file;
    int face_index = 0;
    const fonts::StandardFontData* standard = nullptr;
};

std::shared_ptr<const std::string> readDiskFont(FontState& state, const std::string& path)
{
    if (const auto it = state.files.find(path); it != state.files.end()) {
        return it->second;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw KitError(kErrFontFileNotFound, "Font file '" + path + "' cannot be opened");
    }
    auto bytes = std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    state.files.emplace(path, bytes);
    return bytes;
}

// The metric-compatible URW face of a standard font, for documents that must embed it.
FontSource urwFace(FontState& state, const fonts::StandardFontData& standard)
{
    // The OpenType faces of the symbol fonts map their glyphs to the codes of the built-in
    // encoding, not to the characters: their Type 1 faces, whose glyph names tell the
    // characters, are embedded instead.
    const auto host = fonts::findHostFont(standard.urw_name, /*type1_only=*/standard.symbolic);
    if (!host) {
        throw KitError(kErrFontNotFound, std::string("Font '") + standard.name +
                                             "' must be embedded, but its outline font '" + standard.urw_name +
                                             "' is not installed");
    }
    FontSource source;
    source.file = readDiskFont(state, host->file);
    source.face_index = host->index;
    source.face = fonts::readFontFile(*source.file, nullptr, host->index);
    // The standard font's own metrics stay, so that text measures the same embedded or not.
    source.face.ascender = standard.ascender;
    source.face.descender = standard.descender;
    source.face.cap_height = standard.cap_height;
    return source;
}

} // namespace

// --- operations -------------------------------------------------------------------------------

int Kit::load_font(std::u16string_view fontname, std::u16string_view encoding, std::u16string_view optlist)
{
    return impl_->runOrReturn(u"load_font", impl_->returnsOnError(optlist, false), [&]() -> int {
        const OptionList options = OptionList::parse(optlist);
        FontState& state = impl_->fonts();
        if (fontname.empty()) {
            throw KitError(kErrBadParameter, "Font name must not be empty");
        }
        const std::string key = loadKey(fontname, encoding, options, state.must_embed);
        if (const auto it = state.by_key.find(key); it != state.by_key.end()) {
            return it->second;
        }
        const LoadOptions settings = readLoadOptions(options, state.must_embed);
        auto font = std::make_unique<LoadedFont>();
        font->name = toUtf8(fontname);

        // Where the font comes from: registered files first, then the standard fonts, then
        // the host.
        FontSource source;
        const std::u16string* outline = resource(*impl_, "FontOutline", fontname);
        const std::u16string* afm = resource(*impl_, "FontAFM", fontname);
        const std::u16string* pfm = resource(*impl_, "FontPFM", fontname);
        const auto readRegistered = [&](const std::u16string& file) {
            try {
                return std::make_shared<const std::string>(impl_->readFile(file));
            } catch (const KitError&) {
                throw KitError(kErrFontFileNotFound, "Font file '" + toUtf8(file) + "' of font '" +
                                                         toUtf8(fontname) + "' not found");
            }
        };
        if (outline) {
            source.file = readRegistered(*outline);
            std::shared_ptr<const std::string> metrics = afm ? readRegistered(*afm) : nullptr;
            source.face = fonts::readFontFile(*source.file, metrics.get());
        } else if (afm) {
            source.face = fonts::readAfmOnly(*readRegistered(*afm));
        } else if (pfm) {
            source.face = fonts::readPfmOnly(*readRegistered(*pfm));
        } else if (const auto* standard = fonts::findStandardFont(font->name)) {
            if (settings.embed) {
                source = urwFace(state, *standard);
            } else {
                source.face = standardFace(*standard);
                source.standard = standard;
            }
        } else if (const auto host = fonts::findHostFont(font->name)) {
            source.file = readDiskFont(state, host->file);
            source.face_index = host->index;
            source.face = fonts::readFontFile(*source.file, nullptr, host->index);
        } else {
            throw KitError(kErrFontNotFound, "Font '" + font->name + "' not found");
        }

        font->face = std::move(source.face);
        font->file = source.file;
        font->face_index = source.face_index;
        font->standard = source.standard;
        if (settings.embed) {
            if (font->face.format == FontFormat::Type1Metrics) {
                throw KitError(kErrFontFileNotFound,
                               "Font '" + font->name + "' cannot be embedded: its outline file is not registered");
            }
            if (embeddingForbidden(font->face.fs_type)) {
                throw KitError(kErrFontEmbeddingForbidden,
                               "Font '" + font->name + "' cannot be embedded due to licensing restrictions");
            }
            font->embed = true;
            font->subset = settings.subset && canBeCid(font->face.format) &&
                           static_cast<double>(font->file->size()) >= settings.subset_min_kb * 1024.0;
            font->initial_subset = settings.initial_subset;
        }
        chooseEncoding(*font, encoding);
        const int handle = static_cast<int>(state.loaded.size());
        state.loaded.push_back(std::move(font));
        state.by_key.emplace(key, handle);
        return handle;
    });
}

namespace {

const LoadedFont& fontOf(FontState& state, int handle)
{
    if (handle < 0 || static_cast<size_t>(handle) >= state.loaded.size()) {
        throw KitError(kErrBadHandle, "Font handle " + std::to_string(handle) + " is not valid");
    }
    return *state.loaded[static_cast<size_t>(handle)];
}

// "code=0x41" or "code=65".
unsigned codeOption(const OptionList& options)
{
    const auto text = options.text(u"code");
    if (!text) {
        throw KitError(kErrMissingOption, "Keyword 'unicode' needs the option 'code'");
    }
    const std::string value = toUtf8(*text);
    try {
        size_t used = 0;
        const bool hex = value.size() > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X');
        const unsigned long code = std::stoul(hex ? value.substr(2) : value, &used, hex ? 16 : 10);
        if (used == (hex ? value.size() - 2 : value.size()) && code < 256) {
            return static_cast<unsigned>(code);
        }
    } catch (const std::exception&) {
    }
    throw KitError(kErrOptionValue, "Option 'code' needs a code from 0 to 255");
}

double unicodeOfCode(const LoadedFont& font, unsigned code)
{
    if (!font.cid) {
        return font.code_unicode[code] != 0 ? static_cast<double>(font.code_unicode[code]) : -1;
    }
    // A CID font maps Unicode itself; a symbol font keeps its characters at U+F000 plus the code.
    if (font.face.symbolic) {
        return font.face.glyph_of.count(0xF000 + code) ? 0xF000 + code : static_cast<double>(code);
    }
    return code;
}

} // namespace

double Kit::info_font(int font, std::u16string_view keyword, std::u16string_view optlist)
{
    return impl_->run(u"info_font", [&]() -> double {
        const OptionList options = OptionList::parse(optlist);
        const LoadedFont& loaded = fontOf(impl_->fonts(), font);
        const FontFace& face = loaded.face;
        const std::pair<std::u16string_view, double> values[] = {
            {u"symbolfont", face.symbolic ? 1.0 : 0.0},
            {u"ascender", face.ascender},
            {u"descender", face.descender},
            {u"linegap", face.line_gap},
            {u"capheight", face.cap_height},
            {u"italicangle", face.italic_angle},
        };
        for (const auto& [key, value] : values) {
            if (equalsIgnoreCase(key, keyword)) {
                return value;
            }
        }
        if (equalsIgnoreCase(keyword, u"unicode")) {
            return unicodeOfCode(loaded, codeOption(options));
        }
        throw KitError(kErrUnknownKey, "Unknown keyword '" + toUtf8(keyword) + "'");
    });
}

double Kit::stringwidth(std::u16string_view text, int font, double fontsize)
{
    return impl_->run(u"stringwidth", [&]() -> double {
        const LoadedFont& loaded = fontOf(impl_->fonts(), font);
        double width = 0;
        for (const char32_t c : fonts::codePointsOf(text)) {
            if (loaded.measure_unicode) {
                width += loaded.face.advance(loaded.face.glyphFor(c));
            } else if (const auto mapped = loaded.map(c)) {
                width += loaded.width(*mapped);
            }
        }
        return width * fontsize / 1000.0;
    });
}

} // namespace pdfkit
