// Reading font files through FreeType (TrueType, OpenType, Type 1) and AFM metrics through a
// small parser of our own: FreeType needs an outline file, and a Type 1 font may be given by
// its metrics alone.
#include "kits/pdfkit/fonts/FontFace.h"

#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/fonts/Encodings.h"
#include "kits/pdfkit/fonts/StandardFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H
#include FT_FONT_FORMATS_H
#include FT_ADVANCES_H

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <sstream>

namespace pdfkit::fonts {

namespace {

// OS/2 usWeightClass from which a face counts as bold.
constexpr int kBoldWeight = 600;
// Vertical stem width for the font descriptor when the font does not tell it (thousandths);
// readers use it only to synthesise a font they lack.
constexpr double kDefaultStemV = 80;

// A failed FT_Init_FreeType leaves the handle null; library() tests for that, since the
// constructor itself reports nothing.
struct Library {
    FT_Library handle = nullptr;
    Library() { FT_Init_FreeType(&handle); }
    ~Library() { FT_Done_FreeType(handle); }
};

// One FreeType library per thread: faces are opened, read and closed within one call.
FT_Library library()
{
    // Built on the thread's first call and kept until the thread ends, so a face must be closed
    // before then. The callers here hold their faces in locals.
    thread_local Library instance;
    if (!instance.handle) {
        throw KitError(kErrFontFormat, "Font library could not be initialised");
    }
    return instance.handle;
}

// Closes the face on every way out of readFontFile, also when a later step throws, such as
// formatOf for an unsupported format.
struct FaceCloser {
    void operator()(FT_FaceRec_* face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceCloser>;

// Font units to thousandths of the font size: 1024 units in an em of 2048 give 500.
double scaled(double value, double units_per_em)
{
    return value * 1000.0 / units_per_em;
}

// What parseAfm gathers. A zero metric also stands for a key the file did not give: applyAfm and
// readAfmOnly then keep or choose another value.
struct AfmHeader {
    double ascender = 0, descender = 0, cap_height = 0, x_height = 0, italic_angle = 0;
    std::array<double, 4> bbox{0, 0, 0, 0};
    std::string font_name;
    bool fixed_pitch = false, font_specific = false;
    struct Glyph {
        // Stays -1 for a glyph without a code; readAfmOnly leaves such a glyph out of the built-in
        // encoding.
        int code = -1;
        double width = 0;
        std::string name;
    };
    std::vector<Glyph> glyphs;
};

// Reads line by line, the first word deciding what a line means. Between StartCharMetrics and
// EndCharMetrics a line is instead taken as one glyph, and the order of these entries later fixes
// the glyph ids in readAfmOnly. Unknown keys are passed over.
AfmHeader parseAfm(const std::string& text)
{
    AfmHeader afm;
    std::istringstream in(text);
    std::string line;
    bool metrics = false;
    bool started = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "StartFontMetrics") {
            started = true;
        } else if (key == "StartCharMetrics") {
            metrics = true;
        } else if (key == "EndCharMetrics") {
            metrics = false;
        } else if (metrics) {
            AfmHeader::Glyph glyph;
            std::istringstream fields(line);
            std::string field;
            // The fields may come in any order and unknown ones are skipped: "C 65 ; WX 722 ; N A
            // ;" gives code 65, width 722 and name "A".
            while (std::getline(fields, field, ';')) {
                std::istringstream parts(field);
                std::string part;
                parts >> part;
                if (part == "C") {
                    parts >> glyph.code;
                } else if (part == "WX") {
                    parts >> glyph.width;
                } else if (part == "N") {
                    parts >> glyph.name;
                }
            }
            afm.glyphs.push_back(glyph);
        } else if (key == "FontName") {
            words >> afm.font_name;
        } else if (key == "Ascender") {
            words >> afm.ascender;
        } else if (key == "Descender") {
            words >> afm.descender;
        } else if (key == "CapHeight") {
            words >> afm.cap_height;
        } else if (key == "XHeight") {
            words >> afm.x_height;
        } else if (key == "ItalicAngle") {
            words >> afm.italic_angle;
        } else if (key == "IsFixedPitch") {
            std::string value;
            words >> value;
            afm.fixed_pitch = value == "true";
        } else if (key == "EncodingScheme") {
            std::string value;
            words >> value;
            afm.font_specific = value == "FontSpecific";
        } else if (key == "FontBBox") {
            words >> afm.bbox[0] >> afm.bbox[1] >> afm.bbox[2] >> afm.bbox[3];
        }
    }
    // The test comes after the whole text is read, so it covers any text without the opening key
    // as well as an AFM that names no font.
    if (!started || afm.font_name.empty()) {
        throw KitError(kErrFontFormat, "Metrics file is no AFM file");
    }
    return afm;
}

// FreeType reads from `bytes` in place and does not copy them, so the string must outlive the
// returned face. Empty data is refused before FreeType is asked.
FacePtr openFace(const std::string& bytes, int index)
{
    FT_Face face = nullptr;
    if (bytes.empty() || FT_New_Memory_Face(library(), reinterpret_cast<const FT_Byte*>(bytes.data()),
                                            static_cast<FT_Long>(bytes.size()), index, &face) != 0) {
        throw KitError(kErrFontFormat, "Font file cannot be read (no TrueType, OpenType or Type 1 font)");
    }
    return FacePtr(face);
}

// Goes by the format FreeType reports for the opened face, not by a file name. FreeType also opens
// formats the kit has no FontFormat for, and those end in the error below.
FontFormat formatOf(FT_Face face)
{
    const std::string format = FT_Get_Font_Format(face) ? FT_Get_Font_Format(face) : "";
    if (format == "TrueType") {
        return FontFormat::TrueType;
    }
    if (format == "CFF") {
        return FontFormat::OpenTypeCff;
    }
    if (format == "Type 1") {
        return FontFormat::Type1;
    }
    throw KitError(kErrFontFormat, "Font format '" + format + "' is not supported");
}

// Fills the metrics common to all outline formats. It must run before readType1Encoding, which
// sizes its name table by the advances set here and may replace the italic angle and the fixed
// pitch flag.
void readMetrics(FT_Face face, FontFace& out)
{
    // A face without an em size is taken as having 1000 units, which also keeps scaled() from
    // dividing by zero.
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    out.ascender = scaled(face->ascender, upem);
    out.descender = scaled(face->descender, upem);
    // The descender is negative, so adding it takes its depth off the line height: height 2400,
    // ascender 1900 and descender -400 leave 100 units. A height smaller than the two together
    // gives 0.
    out.line_gap = std::max(0.0, scaled(face->height - face->ascender + face->descender, upem));
    out.bbox = {scaled(face->bbox.xMin, upem), scaled(face->bbox.yMin, upem), scaled(face->bbox.xMax, upem),
                scaled(face->bbox.yMax, upem)};
    // A stand-by for fonts without a usable OS/2 cap height; the OS/2 value below, or later an
    // AFM, replaces it.
    out.cap_height = out.ascender;
    // The table pointer is null for fonts without an OS/2 table, Type 1 among them; fs_type then
    // stays 0 and the weight is judged by the style flag alone.
    if (const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        out.fs_type = os2->fsType;
        // The cap height field exists only from version 2 of the table on.
        if (os2->version >= 2 && os2->sCapHeight > 0) {
            out.cap_height = scaled(os2->sCapHeight, upem);
        }
        out.bold = os2->usWeightClass >= kBoldWeight;
    }
    if (const auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        // The angle is a 16.16 fixed-point number: -786432 stands for -12 degrees.
        out.italic_angle = post->italicAngle / 65536.0;
    }
    out.bold = out.bold || (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    out.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    out.fixed_pitch = FT_IS_FIXED_WIDTH(face);
    // Needs the final value of bold from above: 80 for a regular face, 140 for a bold one.
    out.stem_v = static_cast<int>(out.bold ? kDefaultStemV * 1.75 : kDefaultStemV);
    out.advances.resize(static_cast<size_t>(face->num_glyphs));
    for (FT_UInt glyph = 0; glyph < static_cast<FT_UInt>(face->num_glyphs); ++glyph) {
        FT_Fixed advance = 0;
        // FT_LOAD_NO_SCALE gives the advance in font units, so no size has to be set on the face.
        // A glyph whose advance cannot be read keeps 0 and its place, so the index remains the
        // glyph id.
        if (FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance) == 0) {
            out.advances[glyph] = scaled(static_cast<double>(advance), upem);
        }
    }
}

// Adds one charmap to glyph_of. emplace keeps an entry that is already there, so where two
// charmaps disagree on a character the one read first wins. The charmap stays selected on the face
// afterwards.
void collectCharmap(FT_Face face, FT_CharMap map, FontFace& out)
{
    FT_Set_Charmap(face, map);
    FT_UInt glyph = 0;
    // FreeType sets the glyph to 0 when there are no more characters, also at once for an empty
    // charmap.
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
        out.glyph_of.emplace(static_cast<char32_t>(c), glyph);
    }
}

void readCmap(FT_Face face, FontFace& out)
{
    // Every Unicode cmap counts: a font may keep the characters beyond the BMP in a cmap of
    // their own beside its BMP cmap.
    bool unicode = false;
    for (int i = 0; i < face->num_charmaps; ++i) {
        if (face->charmaps[i]->encoding == FT_ENCODING_UNICODE) {
            collectCharmap(face, face->charmaps[i], out);
            unicode = true;
        }
    }
    // A symbol cmap counts only when the font has no Unicode cmap; a font with both is not marked
    // symbolic here.
    if (unicode) {
        return;
    }
    // A symbol cmap keeps its codes (usually U+F020..U+F0FF) as the characters of the font.
    for (int i = 0; i < face->num_charmaps; ++i) {
        if (face->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) {
            collectCharmap(face, face->charmaps[i], out);
            // Lets glyphFor look for 8-bit values at U+F000 and above, where these codes usually
            // lie.
            out.symbolic = true;
            return;
        }
    }
}

// Adds what only a Type 1 font has: glyph names, the font program's own angle and pitch, and its
// code table. The names have one entry for each advance, and one that cannot be read stays empty,
// so both tables share the glyph id as index.
void readType1Encoding(FT_Face face, FontFace& out)
{
    out.glyph_names.resize(out.advances.size());
    for (FT_UInt glyph = 0; glyph < out.glyph_names.size(); ++glyph) {
        char name[128] = {};
        if (FT_Get_Glyph_Name(face, glyph, name, sizeof name) == 0) {
            out.glyph_names[glyph] = name;
        }
    }
    PS_FontInfoRec info{};
    if (FT_Get_PS_Font_Info(face, &info) == 0) {
        out.italic_angle = info.italic_angle;
        out.fixed_pitch = info.is_fixed_pitch;
    }
    // The built-in encoding of the font program: a font whose encoding is not Adobe's
    // standard one is a symbol font and keeps it.
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        if (map->encoding != FT_ENCODING_ADOBE_CUSTOM && map->encoding != FT_ENCODING_ADOBE_STANDARD) {
            continue;
        }
        // Codes are looked up through the selected charmap, so FT_Set_Charmap must come before the
        // loop over the codes. A code without a glyph gives 0, which is also what `builtin` holds
        // for none.
        out.symbolic = map->encoding == FT_ENCODING_ADOBE_CUSTOM;
        FT_Set_Charmap(face, map);
        for (unsigned code = 0; code < 256; ++code) {
            out.builtin[code] = FT_Get_Char_Index(face, code);
        }
    }
    // The loop above may have left a byte encoding selected; this makes the Unicode charmap the
    // current one again.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
}

// Only the vertical metrics are taken from the AFM. Widths, names and encoding stay those of the
// outline file, and a zero in the AFM leaves the outline's value alone.
void applyAfm(const AfmHeader& afm, FontFace& out)
{
    if (afm.ascender != 0) {
        out.ascender = afm.ascender;
    }
    if (afm.descender != 0) {
        out.descender = afm.descender;
    }
    if (afm.cap_height != 0) {
        out.cap_height = afm.cap_height;
    }
}

} // namespace

// The direct entry goes first. In a symbolic font that has none for 0x41, the second look is for
// U+F041. The result 0 is also the id of .notdef, so a caller can take it as "no glyph".
unsigned FontFace::glyphFor(char32_t unicode) const
{
    if (const auto it = glyph_of.find(unicode); it != glyph_of.end()) {
        return it->second;
    }
    if (symbolic && unicode < 0x100) {
        if (const auto it = glyph_of.find(0xF000 + unicode); it != glyph_of.end()) {
            return it->second;
        }
    }
    return 0;
}

// The steps build on each other: the format decides whether the Type 1 part runs, that part needs
// the advances from readMetrics, and the AFM comes last so that its values replace those of the
// outline.
FontFace readFontFile(const std::string& bytes, const std::string* afm, int face_index)
{
    FacePtr face = openFace(bytes, face_index);
    FontFace out;
    out.format = formatOf(face.get());
    const char* ps_name = FT_Get_Postscript_Name(face.get());
    out.postscript_name = ps_name ? ps_name : "";
    readMetrics(face.get(), out);
    if (out.format == FontFormat::Type1) {
        readType1Encoding(face.get(), out);
    }
    const bool symbolic_type1 = out.symbolic;
    readCmap(face.get(), out);
    out.symbolic = out.symbolic || symbolic_type1;
    if (afm) {
        applyAfm(parseAfm(*afm), out);
    }
    // The AFM's FontName is not used in its place: an outline file without a name is refused even
    // when metrics come with it.
    if (out.postscript_name.empty()) {
        throw KitError(kErrFontFormat, "Font file has no PostScript name");
    }
    return out;
}

// AFM numbers are already in thousandths, so nothing is scaled.
FontFace readAfmOnly(const std::string& text)
{
    const AfmHeader afm = parseAfm(text);
    FontFace out;
    out.format = FontFormat::Type1Metrics;
    out.postscript_name = afm.font_name;
    out.bbox = afm.bbox;
    // Without an Ascender or Descender the top and bottom of the bounding box stand in, and
    // without a CapHeight the ascender found here does, so the order of these lines matters.
    out.ascender = afm.ascender != 0 ? afm.ascender : afm.bbox[3];
    out.descender = afm.descender != 0 ? afm.descender : afm.bbox[1];
    out.cap_height = afm.cap_height != 0 ? afm.cap_height : out.ascender;
    out.italic_angle = afm.italic_angle;
    out.fixed_pitch = afm.fixed_pitch;
    out.symbolic = afm.font_specific;
    // Glyph ids are the positions of the AFM's character entries after a .notdef at 0.
    out.advances.push_back(0);
    // Keeps the names in step with the advances, whose entry 0 was just added; the first glyph of
    // the AFM so gets id 1.
    out.glyph_names.emplace_back(".notdef");
    for (const auto& glyph : afm.glyphs) {
        const auto id = static_cast<unsigned>(out.advances.size());
        out.advances.push_back(glyph.width);
        out.glyph_names.push_back(glyph.name);
        if (glyph.code >= 0 && glyph.code < 256) {
            out.builtin[static_cast<size_t>(glyph.code)] = id;
        }
        // A name without a known Unicode value gives 0 and gets no entry; its glyph can still be
        // reached by its code. If two names share a value, the first one keeps it.
        if (const char32_t unicode = unicodeForGlyphName(glyph.name)) {
            out.glyph_of.emplace(unicode, id);
        }
    }
    return out;
}

namespace {

// Offsets into a PFM file (Windows printer font metrics): the fixed header, its extension and
// the extended text metrics it points to. All numbers are little-endian.
constexpr size_t kPfmAscent = 74;
constexpr size_t kPfmItalic = 80;
constexpr size_t kPfmWeight = 83;
constexpr size_t kPfmCharSet = 85;
constexpr size_t kPfmPitchAndFamily = 91;
constexpr size_t kPfmFirstChar = 95;
constexpr size_t kPfmLastChar = 96;
// This field and the two offsets after it hold positions in the file, not the data itself. A zero
// here or for the extent table is treated as a part that is absent.
constexpr size_t kPfmExtMetricsOffset = 119;
constexpr size_t kPfmExtentTable = 123;
constexpr size_t kPfmDriverInfo = 139;
// The last fixed field read, the four bytes at kPfmDriverInfo, ends at 143, so a file of this size
// holds every fixed field.
constexpr size_t kPfmHeaderSize = 147;
// The kEtm offsets count from the start of the extended metrics, not of the file.
constexpr size_t kEtmCapHeight = 14;
constexpr size_t kEtmLowerCaseAscent = 18;
constexpr size_t kEtmLowerCaseDescent = 20;
// Just covers the last field read: two bytes at 20.
constexpr size_t kEtmSize = 22;
constexpr int kPfmSymbolCharSet = 2;
constexpr int kPfmBoldWeight = 600;

// Every read goes through at(), so a position past the end throws std::out_of_range, which
// readPfmOnly turns into its "truncated" error. The reader holds a reference, and the data must
// outlive it.
struct PfmReader {
    const std::string& data;
    unsigned u8(size_t at) const { return static_cast<unsigned char>(data.at(at)); }
    unsigned u16(size_t at) const { return u8(at) | (u8(at + 1) << 8); }
    // The cast brings back the sign: 0xFF38 becomes -200.
    int s16(size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    size_t u32(size_t at) const { return u16(at) | (static_cast<size_t>(u16(at + 2)) << 16); }
};

} // namespace

FontFace readPfmOnly(const std::string& pfm)
{
    const PfmReader in{pfm};
    constexpr unsigned kPfmVersion = 0x100;
    // The size is tested first because these reads stand outside the try block below. The file may
    // be longer than the size it states, but not shorter.
    if (pfm.size() < kPfmHeaderSize || in.u16(0) != kPfmVersion || in.u32(2) > pfm.size()) {
        throw KitError(kErrFontFormat, "Metrics file is no PFM file");
    }
    try {
        FontFace out;
        out.format = FontFormat::Type1Metrics;
        const size_t name_at = in.u32(kPfmDriverInfo);
        // An offset past the end is cut to the terminating zero of c_str(), which gives an empty
        // name and so the error at the end. A name without a zero byte of its own also stops
        // there.
        out.postscript_name = std::string(pfm.c_str() + std::min(name_at, pfm.size()));
        out.italic = in.u8(kPfmItalic) != 0;
        out.bold = in.u16(kPfmWeight) >= kPfmBoldWeight;
        out.fixed_pitch = (in.u8(kPfmPitchAndFamily) & 1) == 0; // bit set: variable pitch
        out.symbolic = in.u8(kPfmCharSet) == kPfmSymbolCharSet;
        out.ascender = in.u16(kPfmAscent);
        const size_t etm = in.u32(kPfmExtMetricsOffset);
        // Read only when the block lies whole within the file; otherwise the header's ascent stays
        // and the descender and cap height remain 0.
        if (etm != 0 && etm + kEtmSize <= pfm.size()) {
            out.cap_height = in.s16(etm + kEtmCapHeight);
            out.ascender = in.s16(etm + kEtmLowerCaseAscent);
            // Files may give the depth with either sign: 217 and -217 both become -217, as the
            // kit's descenders are negative.
            out.descender = -std::abs(in.s16(etm + kEtmLowerCaseDescent));
        }
        // Put together from the vertical metrics and a width of one em, so it must follow the
        // block above.
        out.bbox = {0, out.descender, 1000, out.ascender};
        const unsigned first = in.u8(kPfmFirstChar);
        const unsigned last = in.u8(kPfmLastChar);
        const size_t extents = in.u32(kPfmExtentTable);
        const Encoding8& ansi = winAnsiEncoding();
        out.advances.push_back(0); // .notdef
        // The last code comes from one byte, so `code` stays within the 256 entries of builtin and
        // codes. With no extent table, or a first code above the last, .notdef is the only glyph.
        for (unsigned code = first; code <= last && extents != 0; ++code) {
            const auto id = static_cast<unsigned>(out.advances.size());
            // The table starts at the first code with two bytes for each width: with first 32,
            // code 65 is read at extents + 66.
            out.advances.push_back(in.u16(extents + 2 * (code - first)));
            out.builtin[code] = id;
            // Symbol codes are filed at U+F000 and above, where glyphFor looks for them: code 0x41
            // goes to U+F041. A code WinAnsi leaves unused has 0 here and keeps its id and width,
            // but gets no Unicode entry.
            const char32_t unicode = out.symbolic ? 0xF000 + code : ansi.codes[code];
            if (unicode != 0) {
                out.glyph_of.emplace(unicode, id);
            }
        }
        if (out.postscript_name.empty()) {
            throw KitError(kErrFontFormat, "PFM file names no font");
        }
        return out;
    } catch (const std::out_of_range&) {
        throw KitError(kErrFontFormat, "PFM file is truncated");
    }
}

} // namespace pdfkit::fonts
