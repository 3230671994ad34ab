// The font table of the reader core: names, the standard-font rule, embedding, types, the three
// duplicate guards and the walk through form objects.
#include "pdfin/PDFReader.h"
#include "pdfin/PDFReaderFontC.h"

#include "kits/pdfkit/Kit.h"
#include "pdfin/TestPdf.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using testpdf::Spec;
using Entry = std::array<std::string, 4>;

// Body of a PDF stream object, with /Length taken from the data and any further dictionary entries
// passed in.
std::string stream(const std::string& data, const std::string& entries = "")
{
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data +
           "\nendstream";
}

// Copies the table, because the entries belong to the reader and the result should not depend on
// what it does next. The pointer starts as null, so a call that fails without setting it gives an
// empty vector. EXPECT is used since ASSERT can't return from a function with a result.
std::vector<Entry> table(PDFReader& reader)
{
    const Entry* entries = nullptr;
    int count = -1;
    EXPECT_TRUE(reader.checkFontEmbdedding(&entries, &count)) << reader.getErrorMessage();
    return entries ? std::vector<Entry>(entries, entries + count) : std::vector<Entry>();
}

// An entry is name, standard or not, embedded or not, and type. The expected order is that of the
// walk: the fonts of page 1, those of page 2, then the ones in its form. Eight page and form fonts
// shrink to six entries.
TEST(PDFReaderFonts, EntriesAndDuplicates)
{
    Spec spec;
    // Page 1 has fonts in a referenced font dictionary, page 2 in a direct one and in a form that
    // lists itself among its own forms; the annotation's appearance font is not the page's.
    spec.pages = {{.entries = "/MediaBox [0 0 100 100] /Resources << /Font 100 0 R >> /Annots [130 0 R]",
                   .content = ""},
                  {.entries = "/MediaBox [0 0 100 100] /Resources << /Font << /F9 105 0 R /F8 106 0 R >> "
                              "/XObject << /Fm 120 0 R >> >>",
                   .content = ""}};
    spec.objects[100] = "<< /F1 101 0 R /F2 102 0 R /F3 103 0 R /F4 12 0 R /F5 104 0 R >>";
    spec.objects[101] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    spec.objects[102] = "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 32 "
                        "/Widths [250] /FontDescriptor 107 0 R >>";
    spec.objects[103] =
        "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Times-Roman /FontDescriptor 108 0 R >>";
    // A Type 3 font without a name, as object 12.
    spec.objects[12] =
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs << >> /Encoding << /Differences [] >> /FirstChar 0 /LastChar 0 /Widths [0] >>";
    // The same name as F2, another type: no entry of its own.
    spec.objects[104] = "<< /Type /Font /Subtype /Type1 /BaseFont /Arial >>";
    // Another dictionary on the same embedded program as F3: no entry of its own.
    spec.objects[105] =
        "<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Times-Roman /FontDescriptor 109 0 R >>";
    spec.objects[106] = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold >>";
    // A descriptor without a font file: Arial has one and is still listed as not embedded.
    spec.objects[107] = "<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [0 0 1000 1000] "
                        "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>";
    spec.objects[108] =
        "<< /Type /FontDescriptor /FontName /ABCDEF+Times-Roman /Flags 34 /FontBBox [0 0 1000 1000] "
        "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile 110 0 R >>";
    spec.objects[109] =
        "<< /Type /FontDescriptor /FontName /ABCDEF+Times-Roman /Flags 34 /FontBBox [0 0 1000 1000] "
        "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 /FontFile 110 0 R >>";
    // The data is not a font at all, yet the entry says embedded. What counts is that the
    // descriptor refers to a program, not that the program can be read.
    spec.objects[110] = stream("not a real font program", "/Length1 23 /Length2 0 /Length3 0");
    // The form names itself as its own resource, so a walk that did not remember the forms it has
    // visited would never end.
    spec.objects[120] =
        stream("", "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /Font << /G 121 0 R >> "
                   "/XObject << /Self 120 0 R >> >>");
    spec.objects[121] = "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>";
    spec.objects[130] = "<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] /AP << /N 131 0 R >> >>";
    spec.objects[131] = stream(
        "", "/Type /XObject /Subtype /Form /BBox [0 0 1 1] "
            "/Resources << /Font << /A << /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >> >> >>");

    testpdf::TempDir dir;
    PDFReader reader;
    const Entry* entries = nullptr;
    // Starts at -1 so that the zero checked below is known to come from the call, which sets the
    // count even when it fails.
    int count = -1;
    EXPECT_FALSE(reader.checkFontEmbdedding(&entries, &count));
    EXPECT_EQ(reader.getErrorMessage(), "No PDF file is open");
    EXPECT_EQ(reader.getErrorCode(), -3);
    EXPECT_EQ(count, 0);

    ASSERT_TRUE(reader.openPDF(dir.write("fonts.pdf", testpdf::build(spec)).c_str(), ""));
    // ABCDEF+Times-Roman is non-standard although Times-Roman is a standard font: the name is
    // compared with its subset prefix.
    const std::vector<Entry> expected = {
        {"Helvetica", "standard", "false", "fontType1"},
        {"Arial", "non-standard", "false", "fontTrueType"},
        {"ABCDEF+Times-Roman", "non-standard", "true", "fontType1"},
        {"FontID_12_0", "non-standard", "true", "fontType3"},
        {"Courier-Bold", "standard", "false", "fontType1"},
        {"Symbol", "standard", "false", "fontType1"},
    };
    EXPECT_EQ(table(reader), expected);
    EXPECT_EQ(reader.getErrorMessage(), "OK");
    const Entry* first = nullptr;
    const Entry* second = nullptr;
    // Compares the pointers and not the contents, as a table built anew would hold equal entries.
    ASSERT_TRUE(reader.checkFontEmbdedding(&first, &count));
    ASSERT_TRUE(reader.checkFontEmbdedding(&second, &count));
    EXPECT_EQ(first, second) << "the table is built once and kept";
    EXPECT_EQ(count, 6);

    // The pointers fetched above are not used from here on, since closing drops the table they
    // point into.
    ASSERT_TRUE(reader.closePDF());
    ASSERT_TRUE(reader.openPDF(dir.write("none.pdf", testpdf::build(Spec{})).c_str(), ""));
    EXPECT_TRUE(table(reader).empty()) << "the table of the closed document is gone";
}

TEST(PDFReaderFonts, StandardNames)
{
    for (const char* name : {"Helvetica", "Helvetica-BoldOblique", "Courier-Oblique", "Times-BoldItalic",
                             "Symbol", "ZapfDingbats"})
        EXPECT_TRUE(PDFReader::isStandard(name)) << name;
    // The match is exact: case, a style after a comma and a subset prefix each make a name
    // non-standard, and so does an empty one.
    for (const char* name : {"helvetica", "Arial", "Times-Roman,Bold", "ABCDEF+Helvetica", ""})
        EXPECT_FALSE(PDFReader::isStandard(name)) << name;
}

TEST(PDFReaderFonts, FontsOfAKitDocument)
{
    testpdf::TempDir dir;
    const std::string path = (dir.path() / "kit.pdf").string();
    {
        pdfkit::Kit kit;
        // Widens the path byte by byte, which is right for ASCII paths only.
        ASSERT_EQ(kit.begin_document(std::u16string(path.begin(), path.end()), u""), 1);
        const int helvetica = kit.load_font(u"Helvetica", u"winansi", u"");
        const int dejavu = kit.load_font(u"DejaVuSans", u"unicode", u"embedding=true");
        // Both pages use both fonts, so four uses have to end as two entries.
        for (int page = 0; page < 2; ++page) {
            kit.begin_page_ext(200, 200, u"");
            kit.setfont(helvetica, 12);
            kit.set_text_pos(10, 10);
            kit.show(u"Helvetica");
            kit.setfont(dejavu, 12);
            kit.set_text_pos(10, 50);
            kit.show(u"DejaVu");
            kit.end_page_ext(u"");
        }
        kit.end_document(u"");
    }
    PDFReader reader;
    ASSERT_TRUE(reader.openPDF(path.c_str(), ""));
    const std::vector<Entry> fonts = table(reader);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0], (Entry{"Helvetica", "standard", "false", "fontType1"}));
    // Looks for the name inside the entry, because an embedded subset usually carries a prefix of
    // six letters and a plus sign.
    EXPECT_NE(fonts[1][0].find("DejaVuSans"), std::string::npos) << fonts[1][0];
    EXPECT_EQ(fonts[1][1], "non-standard");
    EXPECT_EQ(fonts[1][2], "true");
    // Only the common start of the type is checked, which leaves open the kind of font the kit
    // writes for Unicode text.
    EXPECT_EQ(fonts[1][3].rfind("font", 0), 0u) << fonts[1][3];
}

} // namespace

namespace {

// Font names are bytes: well-formed UTF-8 stays, any other byte is one Latin-1 character.
TEST(FontNameText, ReadsEveryNameWithoutFailing)
{
    EXPECT_EQ(fontNameText("Helvetica").toStdUtf8String(), "Helvetica");
    // C3 A4 is a complete UTF-8 sequence and passes unchanged.
    EXPECT_EQ(fontNameText("Schrift\xC3\xA4").toStdUtf8String(), "Schrift\xC3\xA4");
    // B2 can't begin a UTF-8 sequence, so it is read as Latin-1 and becomes U+00B2, C2 B2 in
    // UTF-8. The literals are split because the B of Bold is a hex digit and would be taken into
    // the escape.
    EXPECT_EQ(fontNameText("Arial\xB2"
                           "Bold")
                  .toStdUtf8String(),
              "Arial\xC2\xB2"
              "Bold");
    // A lead byte with nothing after it is not well formed either, so it becomes the character
    // U+00C3, which is C3 83.
    EXPECT_EQ(fontNameText("\xC3").toStdUtf8String(), "\xC3\x83");
}

} // namespace
