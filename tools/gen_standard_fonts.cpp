// Writes src/kits/pdfkit/fonts/StandardFontsData.cpp: the metrics of the 14 standard PDF fonts.
// Widths, codes and glyph names come from the AFM files of the metric-compatible faces of the
// URW base35 set (Debian fonts-urw-base35), which the kit embeds where a document must carry its
// fonts; the Unicode value of a glyph comes from the Unicode cmap FreeType builds for the face's
// Type 1 file from its glyph names. An encoded glyph of a symbol font without such a value gets
// U+F000 plus its code. The font-wide metrics readers expect of the standard fonts (ascender,
// descender, cap and x height, bounding box, italic angle) come from Adobe's core 14 AFM files,
// which may be copied freely with their read-me; Debian ships them inside libpdfbox2-java's jar:
//
//   unzip -j /usr/share/java/pdfbox2.jar 'org/apache/pdfbox/resources/afm/*' -d /tmp/core14-afm
//   gen_standard_fonts /usr/share/fonts/type1/urw-base35 /tmp/core14-afm >
//       src/kits/pdfkit/fonts/StandardFontsData.cpp
//
// Symbol and ZapfDingbats have no ascender, descender, cap or x height in Adobe's files: their
// bounding box gives the first two, the URW faces the other two.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Face {
    const char* standard_name;
    const char* urw_name;
};

// The standard fonts in the order the kit's table keeps them.
constexpr Face kFaces[] = {
    {"Courier", "NimbusMonoPS-Regular"},
    {"Courier-Bold", "NimbusMonoPS-Bold"},
    {"Courier-Oblique", "NimbusMonoPS-Italic"},
    {"Courier-BoldOblique", "NimbusMonoPS-BoldItalic"},
    {"Helvetica", "NimbusSans-Regular"},
    {"Helvetica-Bold", "NimbusSans-Bold"},
    {"Helvetica-Oblique", "NimbusSans-Italic"},
    {"Helvetica-BoldOblique", "NimbusSans-BoldItalic"},
    {"Times-Roman", "NimbusRoman-Regular"},
    {"Times-Bold", "NimbusRoman-Bold"},
    {"Times-Italic", "NimbusRoman-Italic"},
    {"Times-BoldItalic", "NimbusRoman-BoldItalic"},
    {"Symbol", "StandardSymbolsPS"},
    {"ZapfDingbats", "D050000L"},
};

struct AfmGlyph {
    int code = -1;
    int width = 0;
    std::string name;
    int llx = 0, lly = 0, urx = 0, ury = 0;
};

struct Afm {
    std::map<std::string, std::string> header;
    std::vector<AfmGlyph> glyphs;
};

Afm readAfm(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << "cannot read " << path << "\n";
        std::exit(1);
    }
    Afm afm;
    std::string line;
    bool in_metrics = false;
    while (std::getline(in, line)) {
        if (line.rfind("StartCharMetrics", 0) == 0) {
            in_metrics = true;
            continue;
        }
        if (line.rfind("EndCharMetrics", 0) == 0) {
            in_metrics = false;
            continue;
        }
        if (!in_metrics) {
            const size_t blank = line.find(' ');
            if (blank != std::string::npos) {
                afm.header[line.substr(0, blank)] = line.substr(blank + 1);
            }
            continue;
        }
        AfmGlyph glyph;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ';')) {
            std::istringstream words(field);
            std::string key;
            words >> key;
            if (key == "C") {
                words >> glyph.code;
            } else if (key == "WX") {
                words >> glyph.width;
            } else if (key == "N") {
                words >> glyph.name;
            } else if (key == "B") {
                words >> glyph.llx >> glyph.lly >> glyph.urx >> glyph.ury;
            }
        }
        afm.glyphs.push_back(glyph);
    }
    return afm;
}

std::multimap<std::string, unsigned long> unicodesByName(FT_Library library, const std::string& path)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0 || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        std::cerr << "cannot read the Unicode cmap of " << path << "\n";
        std::exit(1);
    }
    std::multimap<std::string, unsigned long> names;
    FT_UInt gid = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &gid); gid != 0; c = FT_Get_Next_Char(face, c, &gid)) {
        char name[128] = {};
        if (FT_Get_Glyph_Name(face, gid, name, sizeof name) == 0) {
            names.emplace(name, c);
        }
    }
    FT_Done_Face(face);
    return names;
}

int headerNumber(const Afm& afm, const char* key)
{
    const auto it = afm.header.find(key);
    return it == afm.header.end() ? 0 : static_cast<int>(std::stod(it->second));
}

std::string identifier(const std::string& name)
{
    std::string id = "k";
    for (const char c : name) {
        if (c != '-') {
            id += c;
        }
    }
    return id + "Glyphs";
}

void writeFace(const Face& face, const std::string& afm_dir, const std::string& adobe_dir, FT_Library library,
               std::ostringstream& glyph_tables, std::ostringstream& rows)
{
    const Afm afm = readAfm(afm_dir + "/" + face.urw_name + ".afm");
    const auto unicodes = unicodesByName(library, afm_dir + "/" + face.urw_name + ".t1");
    const bool symbolic = afm.header.count("EncodingScheme") && afm.header.at("EncodingScheme") == "FontSpecific";
    struct Row {
        unsigned long unicode;
        int width, code;
        std::string name;
    };
    std::vector<Row> glyph_rows;
    for (const auto& glyph : afm.glyphs) {
        const auto [first, last] = unicodes.equal_range(glyph.name);
        for (auto it = first; it != last; ++it) {
            glyph_rows.push_back({it->second, glyph.width, glyph.code, glyph.name});
        }
        if (first == last && symbolic && glyph.code >= 0) {
            glyph_rows.push_back({0xF000ul + static_cast<unsigned long>(glyph.code), glyph.width, glyph.code, glyph.name});
        }
    }
    std::sort(glyph_rows.begin(), glyph_rows.end(), [](const Row& a, const Row& b) { return a.unicode < b.unicode; });
    glyph_rows.erase(std::unique(glyph_rows.begin(), glyph_rows.end(),
                                 [](const Row& a, const Row& b) { return a.unicode == b.unicode; }),
                     glyph_rows.end());
    glyph_tables << "constexpr StandardGlyph " << identifier(face.standard_name) << "[] = {\n";
    for (const auto& row : glyph_rows) {
        char line[160];
        std::snprintf(line, sizeof line, "    {0x%04lX, %d, %d, \"%s\"},\n", row.unicode, row.width, row.code,
                      row.name.c_str());
        glyph_tables << line;
    }
    glyph_tables << "};\n\n";

    const Afm adobe = readAfm(adobe_dir + "/" + face.standard_name + ".afm");
    std::istringstream bbox_text(adobe.header.at("FontBBox"));
    int bbox[4];
    bbox_text >> bbox[0] >> bbox[1] >> bbox[2] >> bbox[3];
    const int ascender = adobe.header.count("Ascender") ? headerNumber(adobe, "Ascender") : bbox[3];
    const int descender = adobe.header.count("Descender") ? headerNumber(adobe, "Descender") : bbox[1];
    const int cap_height = headerNumber(adobe.header.count("CapHeight") ? adobe : afm, "CapHeight");
    const int x_height = headerNumber(adobe.header.count("XHeight") ? adobe : afm, "XHeight");
    const std::string italic_angle = adobe.header.count("ItalicAngle") ? adobe.header.at("ItalicAngle") : "0";
    const auto header = [&](const char* key) {
        const auto it = afm.header.find(key);
        return it == afm.header.end() ? std::string() : it->second;
    };
    const bool fixed = header("IsFixedPitch") == "true";
    rows << "    {.name = \"" << face.standard_name << "\", .urw_name = \"" << face.urw_name
         << "\", .ascender = " << ascender << ", .descender = " << descender
         << ", .cap_height = " << cap_height << ", .x_height = " << x_height
         << ", .italic_angle = " << italic_angle << ", .bbox = {" << bbox[0] << ", " << bbox[1] << ", "
         << bbox[2] << ", " << bbox[3] << "}, .fixed_pitch = " << (fixed ? "true" : "false")
         << ", .symbolic = " << (symbolic ? "true" : "false")
         << ", .glyphs = " << identifier(face.standard_name) << "},\n";
}

} // namespace

int main(int argc, char** argv)
{
    const std::string afm_dir = argc > 1 ? argv[1] : "/usr/share/fonts/type1/urw-base35";
    const std::string adobe_dir = argc > 2 ? argv[2] : "/tmp/core14-afm";
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return 1;
    }
    std::ostringstream glyph_tables, rows;
    for (const Face& face : kFaces) {
        writeFace(face, afm_dir, adobe_dir, library, glyph_tables, rows);
    }
    FT_Done_FreeType(library);
    std::cout
        << "// Generated by tools/gen_standard_fonts.cpp. Glyph widths, codes and names: the AFM and Type 1\n"
           "// files of the URW base35 faces (Debian fonts-urw-base35), which share the widths of the 14\n"
           "// standard PDF fonts. Ascender, descender, cap and x height, bounding box and italic angle:\n"
           "// Adobe's core 14 AFM files (Copyright Adobe Systems; free to use, copy and distribute),\n"
           "// as Debian's libpdfbox2-java ships them. Do not edit; run the tool again instead.\n"
           "#include \"kits/pdfkit/fonts/StandardFonts.h\"\n\n"
           "namespace pdfkit::fonts {\n\nnamespace {\n\n"
        << glyph_tables.str() << "} // namespace\n\nconst StandardFontData kStandardFontTable[] = {\n"
        << rows.str()
        << "};\n\nconst std::span<const StandardFontData> kStandardFonts{kStandardFontTable};\n\n"
        << "} // namespace pdfkit::fonts\n";
    return 0;
}
