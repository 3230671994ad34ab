// Text output read back: pdftotext must return exactly the text shown, pdffonts must list
// each font embedded and subset as asked.
#include "PdfCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using pdfkit::Kit;

std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

std::string extractText(const std::string& pdf)
{
    const auto result = pdfcheck::run({"pdftotext", "-q", "-nopgbrk", pdf, "-"});
    std::string text = result.output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\f')) {
        text.pop_back();
    }
    return text;
}

// The lines of pdffonts for each font: "name type encoding emb sub uni object id".
std::vector<std::string> fontLines(const std::string& pdf)
{
    const auto result = pdfcheck::run({"pdffonts", pdf});
    std::vector<std::string> lines;
    size_t start = 0;
    int line_number = 0;
    while (start < result.output.size()) {
        const size_t end = result.output.find('\n', start);
        const std::string line = result.output.substr(start, end - start);
        if (line_number++ >= 2 && !line.empty()) {
            lines.push_back(line);
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

struct ShowCase {
    const char* why;
    const char* font;
    const char* encoding;
    const char* options;
    const char* text;
    const char* type;  // in the pdffonts line
    bool embedded, subset;
};

TEST(Text, ShownTextExtractsExactly)
{
    const ShowCase cases[] = {
        {"TrueType, embedded subset, beyond the BMP", "DejaVu Sans", "unicode", "embedding=true",
         "Grüße aus Köln: 100 € 𝔸", "CID TrueType", true, true},
        {"TrueType embedded whole", "Liberation Serif", "unicode", "embedding=true subsetting=false",
         "Äöü ß € – „quoted“", "CID TrueType", true, false},
        {"subset below subsetminsize is not subset", "Liberation Sans", "unicode",
         "embedding=true subsetminsize=100000", "Größe", "CID TrueType", true, false},
        {"TrueType not embedded: 8-bit", "DejaVu Sans Mono", "unicode", "embedding=false", "Zürich €", "TrueType",
         false, false},
        {"OpenType CFF subset", "NimbusSans-Regular", "unicode", "embedding=true", "Straße €", "CID Type 0C", true,
         true},
        {"standard font, 8-bit fallback", "Helvetica", "unicode", "embedding=false", "Äpfel € 5", "Type 1", false,
         false},
        {"host encoding", "Courier", "host", "embedding=false", "Grüße", "Type 1", false, false},
        {"standard font, external encoding", "Times-Roman", "iso8859-2", "embedding=false", "Łódź", "Type 1",
         false, false},
        {"Type 1 outline embedded whole", "NimbusRoman-Regular.t1", "unicode", "embedding=true", "Über", "Type 1",
         true, false},
        {"Type 1 PFB with PFM metrics", "NimbusRoman-Regular.pfb", "unicode", "embedding=true", "Äther", "Type 1",
         true, false},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.why);
        pdfcheck::TempDir dir;
        const std::string pdf = dir.file("text.pdf");
        Kit kit;
        kit.set_option(u"FontOutline={{NimbusRoman-Regular.t1}={/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1}}");
        kit.set_option(u"FontAFM={{NimbusRoman-Regular.t1}={/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.afm}}");
        kit.set_option(u"FontOutline={{NimbusRoman-Regular.pfb}={/usr/share/fonts/X11/Type1/NimbusRoman-Regular.pfb}}");
        ASSERT_EQ(kit.begin_document(u16(pdf), u""), 1);
        kit.begin_page_ext(595, 842, u"");
        const int font = kit.load_font(u16(c.font), u16(c.encoding), u16(std::string(c.options) + " readkerning=false"));
        kit.setfont(font, 12);
        kit.set_text_pos(50, 700);
        kit.show(u16(c.text));
        EXPECT_EQ(kit.get_errnum(), 0) << pdfkit::toUtf8(kit.get_errmsg());
        kit.end_page_ext(u"");
        kit.end_document(u"");

        EXPECT_TRUE(pdfcheck::qpdfCheckClean(pdf));
        EXPECT_EQ(extractText(pdf), c.text);
        // The font program (or the reader's own font) draws the text.
        const pdfcheck::Raster page = pdfcheck::render(pdf, 1, 36);
        int dark = 0;
        for (double x = 50; x < 150; x += 1) {
            for (double y = 697; y < 710; y += 1) {
                dark += page.at(x, y).r < 128 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 20);
        const auto fonts = fontLines(pdf);
        ASSERT_EQ(fonts.size(), 1u);
        EXPECT_TRUE(contains(fonts[0], c.type)) << fonts[0];
        // Columns "emb sub uni": "yes"/"no" each.
        const std::string flags = std::string(c.embedded ? " yes" : " no ") + (c.subset ? " yes" : " no ");
        EXPECT_TRUE(contains(fonts[0], flags)) << fonts[0];
    }
}

TEST(Text, PositionsFollowTheTextAndFontsAreSharedAcrossPages)
{
    pdfcheck::TempDir dir;
    const std::string pdf = dir.file("pages.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(pdf), u""), 1);
    const int font = kit.load_font(u"DejaVu Sans", u"unicode", u"embedding=true");
    for (const char16_t* word : {u"first", u"second"}) {
        kit.begin_page_ext(300, 300, u"");
        kit.setfont(font, 10);
        kit.set_text_pos(20, 100);
        kit.show(word);
        kit.show(u" page"); // continues where the word ended
        kit.end_page_ext(u"");
    }
    kit.end_document(u"");
    const auto ops = pdfcheck::pageOperators(pdf, 1);
    const double after = 20 + kit.stringwidth(u"first", font, 10);
    bool found = false;
    for (const auto& op : ops) {
        found = found || op.rfind(pdfkit::formatNumber(after) + " 100 Td", 0) == 0;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(extractText(pdf), "first page\n\nsecond page");
    EXPECT_EQ(fontLines(pdf).size(), 1u); // one font object for both pages
}

TEST(Text, InitialSubsetKeepsItsGlyphs)
{
    pdfcheck::TempDir dir;
    const std::string pdf = dir.file("initial.pdf");
    Kit kit;
    kit.set_option(u"compress=0");
    ASSERT_EQ(kit.begin_document(u16(pdf), u""), 1);
    kit.begin_page_ext(300, 300, u"");
    const int font = kit.load_font(u"DejaVu Sans", u"unicode", u"embedding=true initialsubset={U+0041-U+0042  U+20AC}");
    kit.setfont(font, 10);
    kit.show(u"x");
    kit.end_page_ext(u"");
    kit.end_document(u"");
    // The widths list exactly the glyphs of the subset: A, B and x of DejaVu Sans (glyph ids
    // 36, 37, 91) and the euro sign.
    const std::string bytes = pdfcheck::readFile(pdf);
    const size_t w = bytes.find("/W[");
    ASSERT_NE(w, std::string::npos);
    const std::string widths = bytes.substr(w, bytes.find("]]", w) + 2 - w);
    EXPECT_EQ(widths.rfind("/W[36[684.082]37[686.035]91[591.797]", 0), 0u) << widths;
    EXPECT_EQ(std::count(widths.begin(), widths.end(), '['), 5) << widths;
}

TEST(Text, MissingGlyphsGiveAWarningAfterShow)
{
    pdfcheck::TempDir dir;
    const std::string pdf = dir.file("missing.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(pdf), u""), 1);
    kit.begin_page_ext(300, 300, u"");
    const int font = kit.load_font(u"Helvetica", u"unicode", u"embedding=false");
    kit.setfont(font, 10);
    kit.set_text_pos(20, 100);
    kit.show(u"a\u4E00b");
    EXPECT_GT(kit.get_errnum(), 0);
    EXPECT_EQ(kit.get_apiname(), u"show");
    kit.show(u"c");
    EXPECT_EQ(kit.get_errnum(), 0);
    kit.end_page_ext(u"");
    kit.end_document(u"");
    EXPECT_EQ(extractText(pdf), "abc");
}

TEST(Text, PdfaEmbedsStandardFontsFromMetricCompatibleFaces)
{
    pdfcheck::TempDir dir;
    const std::string pdf = dir.file("pdfa.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(pdf), u"pdfa=PDF/A-2b"), 1);
    kit.begin_page_ext(300, 300, u"");
    const int font = kit.load_font(u"Helvetica-Bold", u"unicode", u"embedding=false");
    // The metrics stay those of the standard font.
    Kit plain;
    const int reference = plain.load_font(u"Helvetica-Bold", u"unicode", u"embedding=false");
    EXPECT_NEAR(kit.stringwidth(u"Wxyz", font, 10), plain.stringwidth(u"Wxyz", reference, 10), 1e-9);
    kit.setfont(font, 10);
    kit.set_text_pos(20, 100);
    kit.show(u"Prüfung €");
    kit.end_page_ext(u"");
    kit.end_document(u"");
    EXPECT_EQ(extractText(pdf), "Prüfung €");
    const auto fonts = fontLines(pdf);
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_TRUE(contains(fonts[0], "NimbusSans-Bold")) << fonts[0];
    EXPECT_TRUE(contains(fonts[0], " yes yes")) << fonts[0];
}

TEST(Text, PdfaEmbedsSymbolFontsWithTheirCharacters)
{
    pdfcheck::TempDir dir;
    const std::string pdf = dir.file("symbol.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(pdf), u"pdfua=PDF/UA-1"), 1);
    kit.set_info(u"Title", u"Symbols");
    kit.begin_page_ext(300, 300, u"");
    const int symbol = kit.load_font(u"Symbol", u"unicode", u"embedding=false");
    const int dingbats = kit.load_font(u"ZapfDingbats", u"unicode", u"embedding=false");
    // The caller maps the codes of a symbol font to their characters before showing them.
    const auto character = [&](int font, const char16_t* code) {
        return static_cast<char16_t>(kit.info_font(font, u"unicode", std::u16string(u"code=") + code));
    };
    kit.setfont(symbol, 10);
    kit.set_text_pos(20, 100);
    kit.show(std::u16string{character(symbol, u"0x61"), character(symbol, u"0x62")}); // alpha, beta
    EXPECT_EQ(kit.get_errnum(), 0);
    kit.setfont(dingbats, 10);
    kit.set_text_pos(20, 50);
    kit.show(std::u16string{character(dingbats, u"0x21")});
    EXPECT_EQ(kit.get_errnum(), 0);
    kit.end_page_ext(u"");
    kit.end_document(u"");
    const std::string text = extractText(pdf);
    EXPECT_EQ(text.rfind("αβ", 0), 0u) << text;
    const auto fonts = fontLines(pdf);
    ASSERT_EQ(fonts.size(), 2u);
    for (const auto& line : fonts) {
        EXPECT_TRUE(contains(line, " yes no ")) << line; // embedded whole
    }
}

TEST(Text, ShowNeedsAFontAndAPage)
{
    Kit kit;
    const int font = kit.load_font(u"Helvetica", u"unicode", u"");
    EXPECT_THROW(kit.setfont(font, 10), pdfkit::KitError); // no page
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    kit.begin_page_ext(100, 100, u"");
    EXPECT_THROW(kit.show(u"x"), pdfkit::KitError);
    EXPECT_THROW(kit.setfont(font + 1, 10), pdfkit::KitError);
    EXPECT_THROW(kit.setfont(font, 0), pdfkit::KitError);
    kit.end_page_ext(u"");
    kit.end_document(u"");
}

} // namespace
