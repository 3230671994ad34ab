// The PDF objects of a font, written once per document for the characters the document used:
// a CID font (Type0 with Identity-H, CIDFontType2 or CIDFontType0 with glyph widths, the
// embedded and possibly subset font program) or a simple font (Type1/TrueType with an 8-bit
// encoding), each with a ToUnicode map so that the text extracts as it was shown.
#include "kits/pdfkit/fonts/FontState.h"

#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/PdfOutput.h"
#include "kits/pdfkit/fonts/Encodings.h"
#include "kits/pdfkit/fonts/FontPrograms.h"
#include "kits/pdfkit/fonts/FontSubsetter.h"

#include <cctype>
#include <cstdio>

namespace pdfkit::fonts {

namespace {

// Font descriptor flags.
constexpr int kFlagFixedPitch = 1;
constexpr int kFlagSerif = 2;
constexpr int kFlagSymbolic = 4;
constexpr int kFlagItalic = 64;
// descriptorFlags sets either this flag or kFlagSymbolic, never both and never neither.
constexpr int kFlagNonsymbolic = 32;
// Entries per bfchar block: the CMap format allows at most 100.
constexpr size_t kBfcharBlock = 100;

// One byte gives two digits and any other count gives four, so code 0x41 becomes "41" or "0041".
// The width is a minimum: a code too large for its byte count would come out longer and no longer
// fit the codespace range.
std::string hexCode(unsigned code, int bytes)
{
    char text[16];
    std::snprintf(text, sizeof text, bytes == 1 ? "%02X" : "%04X", code);
    return text;
}

// Values from 0x10000 on become a surrogate pair. For U+1F600, v is 0xF600: its upper bits give
// 0xD800 + 0x3D and its lower ten bits 0xDC00 + 0x200, so the result is "D83DDE00".
std::string utf16Hex(char32_t unicode)
{
    if (unicode < 0x10000) {
        return hexCode(unicode, 2);
    }
    const char32_t v = unicode - 0x10000;
    return hexCode(0xD800 + (v >> 10), 2) + hexCode(0xDC00 + (v & 0x3FF), 2);
}

// code_bytes must be the width in which the page text writes its codes: 2 for the glyph ids of a
// CID font, 1 for a simple font. It sets both the codespace range and the length of each source
// code.
std::string toUnicodeCmap(const FontUse& use, int code_bytes)
{
    std::string cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<" +
                       hexCode(0, code_bytes) + "> <" +
                       (code_bytes == 1 ? std::string("FF") : std::string("FFFF")) + ">\nendcodespacerange\n";
    std::vector<std::pair<unsigned, char32_t>> entries;
    for (const auto& [code, unicode] : use.codes) {
        // Codes without a Unicode value are dropped before the blocks are formed, so that the
        // count in front of each beginbfchar equals the number of lines that follow.
        if (unicode != 0) {
            entries.emplace_back(code, unicode);
        }
    }
    // 250 entries give blocks of 100, 100 and 50. Without entries no block is written, and the
    // CMap is still complete.
    for (size_t start = 0; start < entries.size(); start += kBfcharBlock) {
        const size_t end = std::min(entries.size(), start + kBfcharBlock);
        cmap += std::to_string(end - start) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            cmap += "<" + hexCode(entries[i].first, code_bytes) + "> <" + utf16Hex(entries[i].second) + ">\n";
        }
        cmap += "endbfchar\n";
    }
    return cmap + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

int descriptorFlags(const LoadedFont& font)
{
    const FontFace& face = font.face;
    int flags = 0;
    flags |= face.fixed_pitch ? kFlagFixedPitch : 0;
    flags |= face.serif ? kFlagSerif : 0;
    // Either sign of a slant is enough, the style flag or a nonzero angle, as a font may carry
    // just one of them.
    flags |= face.italic || face.italic_angle != 0 ? kFlagItalic : 0;
    // CID fonts and fonts with their own encoding are symbolic: the reader must not apply a
    // standard Latin encoding to them.
    flags |= font.cid || face.symbolic ? kFlagSymbolic : kFlagNonsymbolic;
    return flags;
}

// The name must be the one the caller puts into /BaseFont, subset tag included. file_entry is
// finished dictionary text that refers to the font program, and is empty for a font that is not
// embedded.
std::string fontDescriptor(const LoadedFont& font, const std::string& name, const std::string& file_entry)
{
    const FontFace& face = font.face;
    return "<</Type/FontDescriptor/FontName" + pdfName(name) + "/Flags " +
           std::to_string(descriptorFlags(font)) + "/FontBBox[" + formatNumber(face.bbox[0], 0) + " " +
           formatNumber(face.bbox[1], 0) + " " + formatNumber(face.bbox[2], 0) + " " +
           formatNumber(face.bbox[3], 0) + "]/ItalicAngle " + formatNumber(face.italic_angle, 2) +
           "/Ascent " + formatNumber(face.ascender, 0) + "/Descent " + formatNumber(face.descender, 0) +
           "/CapHeight " + formatNumber(face.cap_height, 0) + "/StemV " + std::to_string(face.stem_v) +
           file_entry + ">>";
}

// A Type 1 font program as FontFile wants it: clear text, binary encrypted part, trailer,
// with their three lengths. PFB files hold these as segments; PFA files hold the encrypted
// part in hexadecimal.
struct Type1Program
{
    std::string data;
    // The three always add up to data.size(), as each byte appended to data is counted in one of
    // them.
    size_t length1 = 0, length2 = 0, length3 = 0;
};

// Tells three forms apart: a first byte of 0x80 means PFB segments, a file with "eexec" is split
// there and at its trailer, and anything else is passed on whole as clear text.
Type1Program type1Program(const std::string& file)
{
    Type1Program program;
    if (file.size() > 6 && static_cast<unsigned char>(file[0]) == 0x80) {
        size_t pos = 0;
        int segment = 0;
        // Each segment has a six-byte header: 0x80, the type and a four-byte length. The loop ends
        // at type 3, at a byte other than 0x80 or when no full header is left.
        while (pos + 6 <= file.size() && static_cast<unsigned char>(file[pos]) == 0x80) {
            const int type = static_cast<unsigned char>(file[pos + 1]);
            if (type == 3) {
                break;
            }
            // The length is stored with its lowest byte first: 00 10 00 00 means 0x1000, or 4096
            // bytes.
            const size_t length = static_cast<unsigned char>(file[pos + 2]) |
                                  static_cast<size_t>(static_cast<unsigned char>(file[pos + 3])) << 8 |
                                  static_cast<size_t>(static_cast<unsigned char>(file[pos + 4])) << 16 |
                                  static_cast<size_t>(static_cast<unsigned char>(file[pos + 5])) << 24;
            pos += 6;
            // substr shortens a segment that runs past the end of the file. The lengths are
            // therefore counted from part.size() and not from the header.
            const std::string part = file.substr(pos, length);
            pos += length;
            // With segments of type 1, 2, 1, 3 the parts count towards length1, length2 and
            // length3, and the last ends the loop. Several binary segments in a row add up in
            // length2.
            program.data += part;
            (segment == 0 ? program.length1 : type == 2 ? program.length2 : program.length3) += part.size();
            if (type == 2) {
                segment = 2;
            } else if (segment == 0) {
                segment = 1;
            }
        }
        return program;
    }
    const size_t eexec = file.find("eexec");
    if (eexec == std::string::npos) {
        program.data = file;
        program.length1 = file.size();
        return program;
    }
    // The blanks and line ends after "eexec" belong to the clear text, so length1 includes them
    // and the test for hexadecimal below starts at the first encrypted character.
    size_t pos = eexec + 5;
    while (pos < file.size() && (file[pos] == '\r' || file[pos] == '\n' || file[pos] == ' ')) {
        ++pos;
    }
    program.data = file.substr(0, pos);
    program.length1 = pos;
    // The trailer: 512 zeros (often in lines) and cleartomark, after the encrypted part.
    size_t end = file.rfind("cleartomark");
    // Without a trailer after the encrypted part, everything up to the end of the file counts as
    // encrypted and length3 becomes 0.
    if (end == std::string::npos || end < pos) {
        end = file.size();
    } else {
        while (end > pos &&
               (file[end - 1] == '0' || isAsciiSpace(static_cast<unsigned char>(file[end - 1])))) {
            --end;
        }
    }
    // Type 1 tells the two forms apart by the first four characters: a binary encrypted part must
    // not begin with four hexadecimal digits, so four of them mean a PFA file.
    const bool hex = end - pos >= 4 && std::isxdigit(static_cast<unsigned char>(file[pos])) &&
                     std::isxdigit(static_cast<unsigned char>(file[pos + 1])) &&
                     std::isxdigit(static_cast<unsigned char>(file[pos + 2])) &&
                     std::isxdigit(static_cast<unsigned char>(file[pos + 3]));
    if (!hex) {
        // Binary encrypted part (as in .t1 files): taken as it stands.
        program.data += file.substr(pos, end - pos);
        program.length2 = end - pos;
        program.data += file.substr(end);
        program.length3 = file.size() - end;
        return program;
    }
    // Holds the first digit of a pair, or -1 while none is waiting. "D9" is stored as 13 * 16 + 9
    // = 217. Line breaks are skipped without disturbing a pair they split, and length2 counts the
    // decoded bytes, not the digits.
    int high = -1;
    for (size_t i = pos; i < end; ++i) {
        const char c = file[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            continue;
        }
        if (high < 0) {
            high = digit;
        } else {
            program.data += static_cast<char>(high * 16 + digit);
            ++program.length2;
            high = -1;
        }
    }
    program.data += file.substr(end);
    program.length3 = file.size() - end;
    return program;
}

// The keys of use.codes are glyph ids here. use.object must already hold an object number, since
// this method allocates only the objects that the font dictionary refers to.
void writeCidFont(PdfOutput& out, const LoadedFont& font, const FontUse& use, int compress, bool cid_set,
                  bool bare_cff)
{
    std::set<unsigned> glyphs;
    for (const auto& [glyph, unicode] : use.codes) {
        glyphs.insert(glyph);
    }
    // These characters are kept even if the document never showed them. They get a width but no
    // ToUnicode entry, and those the font has no glyph for are left out.
    for (const char32_t c : font.initial_subset) {
        if (const unsigned glyph = font.face.glyphFor(c)) {
            glyphs.insert(glyph);
        }
    }
    std::string name = font.face.postscript_name;
    const bool truetype = font.face.format == FontFormat::TrueType;
    std::string file_entry;
    // When the font is not embedded, the name stays without a tag and the descriptor gets no file
    // entry. When it is, font.file must be set, as it is dereferenced.
    if (font.embed) {
        std::string program = *font.file;
        if (font.subset) {
            program = subsetFont(*font.file, font.face_index, glyphs);
            // The tag is computed from the plain name before it is put in front. The tagged name
            // then goes into the descriptor and both /BaseFont entries, which have to agree.
            name = subsetTag(name, glyphs) + "+" + name;
        } else if (font.face_index != 0) {
            // A face of a collection goes in alone: a reader takes the first face of FontFile2.
            std::set<unsigned> all;
            // The number of advances serves as the number of glyphs, so every glyph id is kept and
            // the name needs no subset tag.
            for (unsigned glyph = 0; glyph < font.face.advances.size(); ++glyph) {
                all.insert(glyph);
            }
            program = subsetFont(*font.file, font.face_index, all);
        }
        // /Length1 is the size before compression, so it can be taken only once the program has
        // its final form.
        std::string file_dict = truetype ? "/Length1 " + std::to_string(program.size()) : "/Subtype/OpenType";
        // The wrapper comes off after subsetting, because subsetFont works on the whole OpenType
        // file. cffTable throws if the program has no such table.
        if (!truetype && bare_cff) {
            program = cffTable(program);
            file_dict = "/Subtype/CIDFontType0C";
        }
        const int file = out.allocate();
        out.writeStream(file, file_dict, program, compress);
        file_entry = (truetype ? "/FontFile2 " : "/FontFile3 ") + pdfRef(file);
        if (font.subset && cid_set) {
            // Works on a copy so that adding glyph 0 does not also add it to the widths below.
            std::set<unsigned> present = glyphs;
            present.insert(0); // .notdef is in every font program
            const int set = out.allocate();
            out.writeStream(set, "", cidSet(present), compress);
            file_entry += "/CIDSet " + pdfRef(set);
        }
    }
    const int descriptor = out.allocate();
    out.writeObject(descriptor, fontDescriptor(font, name, file_entry));
    // Each glyph gets its own entry, the id followed by its width in brackets. /DW is 0, so a
    // glyph missing here would not advance the text.
    std::string widths = "[";
    for (const unsigned glyph : glyphs) {
        widths += std::to_string(glyph) + "[" + formatNumber(font.face.advance(glyph), 3) + "]";
    }
    widths += "]";
    const int cid_font = out.allocate();
    // CIDs equal glyph ids throughout, which is why the map for TrueType is Identity. This relies
    // on subsetFont leaving the glyph ids unchanged.
    out.writeObject(cid_font, std::string("<</Type/Font/Subtype") +
                                  (truetype ? "/CIDFontType2" : "/CIDFontType0") + "/BaseFont" +
                                  pdfName(name) +
                                  "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                                  "/FontDescriptor " +
                                  pdfRef(descriptor) + "/DW 0/W" + widths +
                                  (truetype ? "/CIDToGIDMap/Identity" : "") + ">>");
    const int to_unicode = out.allocate();
    out.writeStream(to_unicode, "", toUnicodeCmap(use, 2), compress);
    out.writeObject(use.object, "<</Type/Font/Subtype/Type0/BaseFont" + pdfName(name) +
                                    "/Encoding/Identity-H/DescendantFonts[" + pdfRef(cid_font) +
                                    "]/ToUnicode " + pdfRef(to_unicode) + ">>");
}

// The /Encoding entry of a simple font with an 8-bit encoding: WinAnsi, with the codes in
// which the font's encoding differs named by glyph name.
std::string simpleEncoding(const LoadedFont& font)
{
    // With no /Encoding entry, the reader falls back on the encoding built into the font.
    if (font.builtin_encoding) {
        return "";
    }
    if (font.encoding_name == "winansi") {
        return "/Encoding/WinAnsiEncoding";
    }
    const Encoding8& winansi = winAnsiEncoding();
    std::string differences;
    // The code that would continue the current run; -1 makes the first difference write its
    // number. Differences at 128, 129 and 140 are written as 128 with two names, then 140 with
    // one.
    int next = -1;
    for (unsigned code = 32; code < 256; ++code) {
        const char32_t unicode = font.code_unicode[code];
        // A code without a character is skipped as well, so it keeps its WinAnsi meaning in the
        // written encoding.
        if (unicode == 0 || unicode == winansi.codes[code]) {
            continue;
        }
        if (static_cast<int>(code) != next) {
            differences += " " + std::to_string(code);
        }
        char buffer[16];
        std::string glyph_name;
        // The font's own name for the glyph comes first, since a reader looks the glyph up by it.
        // A name derived from the Unicode value is used if the font gives none.
        if (!font.face.glyph_names.empty() && font.code_glyph[code] < font.face.glyph_names.size() &&
            !font.face.glyph_names[font.code_glyph[code]].empty()) {
            glyph_name = font.face.glyph_names[font.code_glyph[code]];
        } else {
            glyph_name = glyphNameFor(unicode, buffer);
        }
        differences += pdfName(glyph_name);
        next = static_cast<int>(code) + 1;
    }
    return "/Encoding<</Type/Encoding/BaseEncoding/WinAnsiEncoding/Differences[" + differences + "]>>";
}

// Simple fonts are never subset here: the program goes in whole and the name carries no tag.
void writeSimpleFont(PdfOutput& out, const LoadedFont& font, const FontUse& use, int compress)
{
    const std::string& name = font.face.postscript_name;
    const int to_unicode = out.allocate();
    out.writeStream(to_unicode, "", toUnicodeCmap(use, 1), compress);
    const bool truetype = font.face.format == FontFormat::TrueType;
    std::string dict = std::string("<</Type/Font/Subtype") + (truetype ? "/TrueType" : "/Type1") +
                       "/BaseFont" + pdfName(name) + simpleEncoding(font) + "/ToUnicode " +
                       pdfRef(to_unicode);
    if (!font.standard) {
        // A standard font needs neither widths nor descriptor: every reader has its metrics.
        std::string file_entry;
        if (font.embed) {
            const Type1Program program = type1Program(*font.file);
            const int file = out.allocate();
            out.writeStream(file,
                            "/Length1 " + std::to_string(program.length1) + "/Length2 " +
                                std::to_string(program.length2) + "/Length3 " +
                                std::to_string(program.length3),
                            program.data, compress);
            file_entry = "/FontFile " + pdfRef(file);
        }
        const int descriptor = out.allocate();
        out.writeObject(descriptor, fontDescriptor(font, name, file_entry));
        std::string widths;
        // /FirstChar 0 and /LastChar 255 call for exactly 256 widths in code order, so a code
        // without a glyph writes 0 instead of being left out.
        for (unsigned code = 0; code < 256; ++code) {
            widths +=
                formatNumber(font.code_glyph[code] ? font.face.advance(font.code_glyph[code]) : 0, 3) + " ";
        }
        dict += "/FirstChar 0/LastChar 255/Widths[" + widths + "]/FontDescriptor " + pdfRef(descriptor);
    }
    out.writeObject(use.object, dict + ">>");
}

} // namespace

// The 'CFF ' table of an OpenType font: the bare font program that files before PDF 1.6, which
// know no OpenType font files, embed.
std::string cffTable(const std::string& sfnt)
{
    // Reads the highest byte first, so 00 0C gives 12. It checks no bounds; the conditions around
    // its calls must do that.
    const auto u16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<unsigned char>(sfnt[at])) << 8 |
               static_cast<unsigned char>(sfnt[at + 1]);
    };
    const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (sfnt.size() >= 12) {
        const size_t tables = u16(4);
        // A 12-byte header is followed by records of 16 bytes, with the offset at byte 8 and the
        // length at byte 12. Record 2 spans bytes 44 to 59, and the size test stops the loop at a
        // directory that is cut short.
        for (size_t i = 0; i < tables && 12 + 16 * i + 16 <= sfnt.size(); ++i) {
            const size_t record = 12 + 16 * i;
            const size_t offset = u32(record + 8), length = u32(record + 12);
            // The offset is tested first so that the unsigned subtraction cannot wrap.
            if (sfnt.compare(record, 4, "CFF ") == 0 && offset <= sfnt.size() &&
                length <= sfnt.size() - offset) {
                return sfnt.substr(offset, length);
            }
        }
    }
    throw KitError(kErrFontFormat, "OpenType font has no CFF table to embed");
}

// The CIDSet of a subset: bit N, from the most significant bit of the first byte on, says
// that CID N (here its glyph) is in the font program.
std::string cidSet(const std::set<unsigned>& glyphs)
{
    // The set must not be empty, as its largest id gives the size. For {0, 3, 10} that is 10 / 8 +
    // 1 = 2 bytes, 0x90 and 0x20.
    std::string bits(*glyphs.rbegin() / 8 + 1, '\0');
    for (const unsigned glyph : glyphs) {
        bits[glyph / 8] = static_cast<char>(bits[glyph / 8] | (0x80 >> (glyph % 8)));
    }
    return bits;
}

std::u32string codePointsOf(std::u16string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Only a high surrogate followed by a low one is joined; the length test comes before the
        // look at the next unit.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // The increment consumes the second unit. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // U+1F600, the reverse of utf16Hex.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
        }
        out += c;
    }
    return out;
}

// font.cid must be the same as when the text was written, as it decides whether the keys of
// use.codes are glyph ids or 8-bit codes. cid_set and bare_cff have no effect on a simple font.
void writeFont(PdfOutput& out, const LoadedFont& font, const FontUse& use, int compress, bool cid_set,
               bool bare_cff)
{
    if (font.cid) {
        writeCidFont(out, font, use, compress, cid_set, bare_cff);
    } else {
        writeSimpleFont(out, font, use, compress);
    }
}

} // namespace pdfkit::fonts
