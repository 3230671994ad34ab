// Page text capture from hand-written PDFs: what the device keeps of each drawn code (boxes,
// code points, byte positions), font records with weight and italic angle, rotation and angle,
// replacement text, Type 3 sizes, underline and link records, and the limits of the capture.
#include "pdfin/KitErrorCapture.h"
#include "pdfin/TestPdf.h"
#include "pdfin/TextChar.h"
#include "pdfin/TextFontInfo.h"
#include "pdfin/TextLayoutSupport.h"
#include "pdfin/TextLink.h"
#include "pdfin/TextOutputDev.h"
#include "pdfin/TextPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

using pdfin::TextChar;
using pdfin::TextOutputControl;
using pdfin::TextPage;
using textlayout::capture;
using textlayout::onePagePdf;

// Content streams measure y from the bottom of the page and captured boxes from the top, so the
// expected values below are this height minus the PDF's y.
constexpr double pageHeight = 842;
// The resource name F1 and object number 100 belong together: captureHelvetica passes both, and
// tests with their own font reuse the number.
const std::string helvetica = "/Font << /F1 100 0 R >>";
const std::pair<int, std::string> helveticaObject{
    100, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};

// The directory and its file are removed on return, so the page handed back has to stand without
// them.
std::unique_ptr<TextPage> captureBytes(const std::string& bytes, const TextOutputControl& control = {})
{
    testpdf::TempDir dir;
    return capture(dir.write("page.pdf", bytes), 1, control);
}

std::unique_ptr<TextPage> captureHelvetica(const std::string& content, const TextOutputControl& control = {})
{
    return captureBytes(onePagePdf(content, helvetica, {helveticaObject}), control);
}

std::string stream(const std::string& dict, const std::string& data)
{
    // The length counts the data alone, not the line break put before endstream.
    return "<< " + dict + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// ---- fonts ----------------------------------------------------------------------------------

struct FontCase
{
    // Printed through SCOPED_TRACE when a row fails, so it should name the rule the row tests.
    const char* why;
    std::vector<std::pair<int, std::string>> objects; // object 100 is the font
    // Expected weight and italic angle, where -1 stands for a value the font does not give. An
    // angle that really is -1 looks the same, and one row pins down that it does not count as
    // italic.
    int weight;
    int italic;
    bool bold;
    bool isItalic;
};

TEST(TextCaptureFonts, WeightAndItalicAngleFromTheStandardTableAndTheDescriptor)
{
    // The name Custom belongs to no standard font, so what these rows expect has to come from the
    // descriptor.
    const std::string truetype = "<< /Type /Font /Subtype /TrueType /BaseFont /Custom /FirstChar 32 /LastChar 126 "
                                 "/Encoding /WinAnsiEncoding /FontDescriptor 101 0 R >>";
    // Flags 32 sets neither the bold nor the italic bit, so the entries passed in decide alone.
    // The row that tests the flags writes its own descriptor for that reason.
    const auto descriptor = [](const std::string& entries) {
        return std::pair<int, std::string>{101, "<< /Type /FontDescriptor /FontName /Custom /Flags 32 "
                                                "/FontBBox [0 -200 1000 900] /Ascent 800 /Descent -200 " +
                                                    entries + " >>"};
    };
    // The rows sit on both sides of each limit: 700 is bold and 699 is not, while 700.9 is cut to
    // 700. Flags 262208 is 262144 + 64, the force-bold and the italic bit together. The standard
    // font with a descriptor shows which source wins: 300 instead of the table's weight.
    const std::vector<FontCase> cases = {
        {"standard oblique font: table values", {{100, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Oblique >>"}},
         400, -15, false, true},
        {"alias of a standard font", {{100, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold >>"}}, 700, 0,
         true, false},
        {"weight 700 is bold without the force-bold flag", {{100, truetype}, descriptor("/FontWeight 700")}, 700, -1,
         true, false},
        {"weight 699 is not bold", {{100, truetype}, descriptor("/FontWeight 699")}, 699, -1, false, false},
        {"a real weight is cut toward zero", {{100, truetype}, descriptor("/FontWeight 700.9")}, 700, -1, true, false},
        {"italic angle -11.5 gives -11, italic", {{100, truetype}, descriptor("/ItalicAngle -11.5")}, -1, -11, false,
         true},
        {"italic angle -1 is not italic by the angle", {{100, truetype}, descriptor("/ItalicAngle -1")}, -1, -1,
         false, false},
        {"no values: -1 and -1, flags alone decide", {{100, truetype}, descriptor("/FontWeight /Bold")}, -1, -1,
         false, false},
        {"force-bold and italic flags",
         {{100, truetype},
          {101, "<< /Type /FontDescriptor /FontName /Custom /Flags 262208 /FontBBox [0 -200 1000 900] >>"}},
         -1, -1, true, true},
        {"descriptor overrides the standard table",
         {{100, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FontDescriptor 101 0 R >>"},
          descriptor("/FontWeight 300 /ItalicAngle 0")},
         300, 0, false, false},
        {"composite font: the descendant's descriptor",
         {{100, "<< /Type /Font /Subtype /Type0 /BaseFont /Custom /Encoding /Identity-H /DescendantFonts [102 0 R] >>"},
          {102, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Custom /CIDSystemInfo << /Registry (Adobe) "
                "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 101 0 R >>"},
          descriptor("/FontWeight 600 /ItalicAngle -12")},
         600, -12, false, true},
    };
    for (const FontCase& row : cases) {
        SCOPED_TRACE(row.why);
        // The simple fonts read <0041> as two one-byte codes, the Identity-H font as a single
        // two-byte code. The checks therefore use only the first character and ask no more than
        // that there is one.
        const auto page = captureBytes(onePagePdf("BT /F1 12 Tf 100 700 Td <0041> Tj ET", "/Font << /F1 100 0 R >>",
                                                  row.objects));
        ASSERT_FALSE(page->getChars().empty());
        const pdfin::TextFontInfo& font = *page->getChars().front()->font;
        EXPECT_EQ(font.getWeight(), row.weight);
        EXPECT_EQ(font.getItalic(), row.italic);
        EXPECT_EQ(font.isBold(), row.bold);
        EXPECT_EQ(font.isItalic(), row.isItalic);
        // The number of the font object itself, also for the composite font, whose descriptor
        // hangs on object 102.
        EXPECT_EQ(font.getFontIDNum(), 100);
    }
}

// The text goes from F1 to F2 and back to F1, two characters each, so characters 0 and 5 must
// share a record although another font came between them.
TEST(TextCaptureFonts, OneRecordPerFontWithNameAndMWidth)
{
    const auto page = captureBytes(onePagePdf(
        "BT /F1 12 Tf 100 700 Td (ab) Tj /F2 10 Tf (cd) Tj /F1 8 Tf (ef) Tj ET", "/Font << /F1 100 0 R /F2 101 0 R >>",
        {helveticaObject, {101, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold /Encoding /WinAnsiEncoding >>"}}));
    const auto& chars = page->getChars();
    ASSERT_EQ(chars.size(), 6u);
    EXPECT_EQ(chars[0]->font, chars[5]->font);
    EXPECT_NE(chars[0]->font, chars[2]->font);
    ASSERT_NE(chars[0]->font->getFontName(), nullptr);
    EXPECT_EQ(*chars[0]->font->getFontName(), "Helvetica");
    EXPECT_EQ(*chars[2]->font->getFontName(), "Times-Bold");
    EXPECT_TRUE(chars[2]->font->isBold());
    // The M of Helvetica is 833 units wide, and the record holds it as a fraction of the font
    // size.
    EXPECT_NEAR(chars[0]->font->getMWidth(), 0.833, 1e-9);
    // The size belongs to the character and not to the record: F1 is used at 12 and at 8 points
    // and still has one record.
    EXPECT_DOUBLE_EQ(chars[4]->fontSize, 8);
    // The records of the page: the one of the drawing state without a font, Helvetica, Times.
    int named = 0;
    // The record without a font name is left out of the count, so the test does not depend on how
    // many of those there are.
    for (const auto& font : page->getFonts())
        named += font->getFontName() ? 1 : 0;
    EXPECT_EQ(named, 2);
}

// ---- code points and positions ------------------------------------------------------------

const std::string toUnicodeMap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                 "/CMapName /Test def /CMapType 2 def\n"
                                 "1 begincodespacerange <00> <FF> endcodespacerange\n"
                                 "5 beginbfchar\n<41> <00660069>\n<42> <05D005D1>\n<43> <00200020>\n"
                                 "<20> <0020>\n<09> <0009>\nendbfchar\n"
                                 "endcmap CMapName currentdict /CMap defineresource pop end end";

// Five one-byte codes are drawn: A at byte 0, the space at 1, B at 2, the tab at 3 and C at 4. A,
// B and C each map to two characters, which makes the six stored ones, while the space and the tab
// only move the byte position on.
TEST(TextCaptureCodes, LigaturesRightToLeftPairsAndSpaces)
{
    const auto page = captureBytes(onePagePdf(
        "BT /F1 10 Tf 100 700 Td (A) Tj ( ) Tj (B) Tj <09> Tj (C) Tj ET", "/Font << /F1 100 0 R >>",
        {{100, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding /ToUnicode 101 0 R >>"},
         {101, stream("", toUnicodeMap)}}));
    EXPECT_EQ(textlayout::charText(*page), "fi\u05D1\u05D0  ");
    const auto& chars = page->getChars();
    ASSERT_EQ(chars.size(), 6u);
    // "fi": one code, two characters sharing its byte and each half of its advance (667/1000).
    EXPECT_EQ(chars[0]->charPos, 0);
    EXPECT_EQ(chars[1]->charPos, 0);
    EXPECT_EQ(chars[1]->charLen, 1);
    // At 10 points the advance of 6.67 is split in two, so the first half ends at 100 + 3.335 and
    // the second at 106.67.
    EXPECT_NEAR(chars[0]->xMin, 100, 1e-9);
    EXPECT_NEAR(chars[0]->xMax, 103.335, 1e-9);
    EXPECT_NEAR(chars[1]->xMin, 103.335, 1e-9);
    EXPECT_NEAR(chars[1]->xMax, 106.67, 1e-9);
    // The space is not stored but counts its byte; the right-to-left pair is reversed.
    EXPECT_EQ(chars[2]->charPos, 2);
    EXPECT_EQ(chars[3]->charPos, 2);
    // Only the order of the characters is reversed, not that of the boxes: the one stored first
    // still has the left half.
    EXPECT_LT(chars[2]->xMin, chars[3]->xMin);
    // The tab is not stored; a code mapped to two spaces is.
    EXPECT_EQ(chars[4]->charPos, 4);
    EXPECT_EQ(page->getNextCharPos(), 5);
    // Boxes reach from the ascent to the descent of the font around the baseline.
    EXPECT_NEAR(chars[0]->yMax - chars[0]->yMin, 10 * (chars[0]->font->ascent - chars[0]->font->descent), 1e-9);
}

TEST(TextCaptureCodes, ActualTextSpreadsOverTheCoveredAdvance)
{
    // The same replacement text twice, once as a plain string and once as UTF-16 with its byte
    // order mark; both must give "ab".
    for (const std::string actual : {"(ab)", "<FEFF00610062>"}) {
        SCOPED_TRACE(actual);
        const auto page = captureHelvetica("/Span << /ActualText " + actual +
                                           " >> BDC BT /F1 10 Tf 100 700 Td (xyz) Tj ET EMC BT /F1 10 Tf 100 600 "
                                           "Td (q) Tj ET");
        EXPECT_EQ(textlayout::charText(*page), "abq");
        const auto& chars = page->getChars();
        ASSERT_EQ(chars.size(), 3u);
        // x, y and z are 500 units wide each: 15 points for the two replacement characters.
        EXPECT_NEAR(chars[0]->xMin, 100, 1e-9);
        // The 15 points are shared equally, 7.5 for each replacement character, whatever the
        // widths of the glyphs they replace.
        EXPECT_NEAR(chars[0]->xMax, 107.5, 1e-9);
        EXPECT_NEAR(chars[1]->xMax, 115, 1e-9);
        // Each replacement character covers all three bytes of "xyz" from position 0 on, so the q
        // after them is at 3.
        EXPECT_EQ(chars[0]->charLen, 3);
        EXPECT_EQ(chars[1]->charPos, 0);
        EXPECT_EQ(chars[2]->charPos, 3);
    }
}

TEST(TextCaptureCodes, CharactersAnywhereAreKeptButNonFiniteBoxesAreNot)
{
    // This is 1e307, which a double still holds. Multiplied by the font size of 1000 it passes the
    // largest double, about 1.8e308, so the box of B is no longer finite.
    const std::string huge = "1" + std::string(307, '0');
    const auto page = captureHelvetica("BT /F1 10 Tf -5000 90000 Td (A) Tj ET BT /F1 1000 Tf " + huge + " 0 0 " + huge +
                                       " 0 0 Tm (B) Tj ET BT /F1 10 Tf 100 100 Td (C) Tj ET");
    EXPECT_EQ(textlayout::charText(*page), "AC");
    const auto& chars = page->getChars();
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_NEAR(chars[0]->xMin, -5000, 1e-9);
    // The box reaches below the baseline by the descent of Helvetica, 0.207 * 10 = 2.07 points;
    // without it the bottom edge is the baseline at 842 - 90000.
    EXPECT_NEAR(chars[0]->yMax - 2.07, pageHeight - 90000, 0.01);
    // The dropped code still counts its byte.
    EXPECT_EQ(chars[1]->charPos, 2);
}

// At 1 point every character counts as tiny. The run is ten longer than the limit of 50000, so
// exactly ten are dropped, yet the counter and the byte position go on to 50010. Positions of
// later text therefore do not depend on the setting.
TEST(TextCaptureCodes, TinyCharactersBeyondTheLimitAreSkippedUnlessKept)
{
    const std::string run(50010, 'a');
    const std::string content = "BT /F1 1 Tf 10 10 Td (" + run + ") Tj ET";
    TextOutputControl dropping;
    dropping.keepTinyChars = 0;
    const auto limited = captureHelvetica(content, dropping);
    EXPECT_EQ(limited->getChars().size(), 50000u);
    EXPECT_EQ(limited->getTinyCharCount(), 50010);
    EXPECT_EQ(limited->getNextCharPos(), 50010);
    // The default settings keep tiny characters, so the same content comes back whole.
    const auto kept = captureHelvetica(content);
    EXPECT_EQ(kept->getChars().size(), 50010u);
}

// ---- colour, render mode, clipping -------------------------------------------------------

TEST(TextCaptureCodes, ColourRenderModeAndClipping)
{
    // The clip covers x 50 to 150 and y 650 to 750. A to C start at 100, 700 inside it; the last
    // Td counts from the start of the line, which puts D at 400 and outside. Fill is red and
    // stroke blue, so the colour tells which of them was used; render mode 1 strokes and 3 draws
    // nothing.
    const std::string content = "50 650 100 100 re W n 1 0 0 rg 0 0 1 RG BT /F1 10 Tf 100 700 Td (A) Tj 1 Tr (B) Tj "
                                "3 Tr (C) Tj 0 Tr 300 0 Td (D) Tj ET";
    TextOutputControl separate;
    separate.separateClipped = 1;
    const auto page = captureHelvetica(content, separate);
    const auto& chars = page->getChars();
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0]->colorR, 1);
    EXPECT_EQ(chars[0]->colorB, 0);
    EXPECT_EQ(chars[1]->colorR, 0); // stroke-only: the stroke colour
    EXPECT_EQ(chars[1]->colorB, 1);
    // Invisible text is kept and marked, not dropped.
    EXPECT_EQ(chars[2]->invisible, 1);
    EXPECT_EQ(chars[1]->invisible, 0);
    EXPECT_EQ(chars[0]->clipped, 0);
    EXPECT_EQ(chars[3]->clipped, 1);
    // Without the setting nothing is marked.
    EXPECT_EQ(captureHelvetica(content)->getChars()[3]->clipped, 0);
}

// ---- rotation -----------------------------------------------------------------------------

struct RotationCase
{
    const char* why;
    // The six numbers of the text matrix; the first two are the cosine and the sine of the angle.
    const char* matrix;
    // Quarter turns clockwise in device space, while the angle below is counter-clockwise.
    int rot;
    double angle;
    // True where the angle is no multiple of 90 degrees.
    bool diagonal;
};

TEST(TextCaptureRotation, RotationCodeAngleAndDiagonal)
{
    // The slanted rows lie 30 degrees from an axis on either side, and each gets the code of the
    // nearest quarter turn: 30 goes to 0 and 150 to 2, like 180.
    const RotationCase cases[] = {
        {"upright", "1 0 0 1 300 400", 0, 0, false},
        {"90 degrees counter-clockwise runs bottom to top", "0 1 -1 0 300 400", 3, 90, false},
        {"180 degrees runs right to left", "-1 0 0 -1 300 400", 2, 180, false},
        {"270 degrees runs top to bottom", "0 -1 1 0 300 400", 1, 270, false},
        {"30 degrees is diagonal text of rotation 0", "0.8660254 0.5 -0.5 0.8660254 300 400", 0, 30, true},
        {"150 degrees", "-0.8660254 0.5 -0.5 -0.8660254 300 400", 2, 150, true},
    };
    for (const RotationCase& row : cases) {
        SCOPED_TRACE(row.why);
        const auto page = captureHelvetica(std::string("BT ") + row.matrix + " Tm /F1 10 Tf (AB) Tj ET");
        ASSERT_EQ(page->getChars().size(), 2u);
        const TextChar& a = *page->getChars()[0];
        EXPECT_EQ(a.rot, row.rot);
        EXPECT_NEAR(a.rotationAngle, row.angle, 1e-5);
        EXPECT_EQ(page->getChars()[1]->rot, row.rot);
        // A negative zero equals zero and would pass the comparison above, so the sign bit is
        // checked by itself.
        EXPECT_FALSE(std::signbit(a.rotationAngle));
        // Diagonal text is what the discarding setting drops.
        TextOutputControl discard;
        discard.discardDiagonal = 1;
        const auto kept = captureHelvetica(std::string("BT ") + row.matrix + " Tm /F1 10 Tf (AB) Tj ET", discard);
        EXPECT_EQ(kept->getChars().empty(), row.diagonal);
    }
}

// The font is set once, before either matrix, so each angle has to come from the matrix in force
// when the text is shown and not from the one at the Tf operator.
TEST(TextCaptureRotation, MatrixChangeAfterTheFontCountsAndDiagonalTextCanBeDiscarded)
{
    const std::string content = "BT /F1 10 Tf 0.8660254 0.5 -0.5 0.8660254 300 400 Tm (A) Tj 1 0 0 1 100 100 Tm (B) Tj ET";
    const auto page = captureHelvetica(content);
    ASSERT_EQ(page->getChars().size(), 2u);
    EXPECT_NEAR(page->getChars()[0]->rotationAngle, 30, 1e-5);
    EXPECT_EQ(page->getChars()[1]->rotationAngle, 0);
    TextOutputControl discard;
    discard.discardDiagonal = 1;
    const auto upright = captureHelvetica(content, discard);
    EXPECT_EQ(textlayout::charText(*upright), "B");
    // The discarded A still counts its byte, so B is at 1 just as without the setting.
    EXPECT_EQ(upright->getChars()[0]->charPos, 1);
}

// ---- Type 3 fonts ---------------------------------------------------------------------------

struct Type3Case
{
    const char* why;
    const char* differences;
    const char* widths; // codes 97..109
    const char* fontMatrix;
    // The size expected for text set at 20 points.
    double size;
};

TEST(TextCaptureType3, SizeFollowsTheGlyphWidths)
{
    // The expected sizes fit a nominal width of 0.6 for an m and 0.5 for other glyphs: 20 * 0.3 /
    // 0.6 = 10, 20 * 0.5 / 0.5 = 20 and 20 * 0.25 / 0.5 = 10. The first row also has an a of 0.5,
    // which would give 20, so the m has to win over it. In the last row d / a is 2, which turns 20
    // into 40.
    const Type3Case cases[] = {
        {"an m of 0.3 text units halves the size", "[97 /a 109 /m]", "[500 0 0 0 0 0 0 0 0 0 0 0 300]",
         "[0.001 0 0 0.001 0 0]", 10},
        {"without m, a letter of 0.5 keeps it", "[97 /a]", "[500 0 0 0 0 0 0 0 0 0 0 0 0]", "[0.001 0 0 0.001 0 0]",
         20},
        {"without letters, any glyph with a width", "[97 /a.alt 98 /b.alt]", "[0 250 0 0 0 0 0 0 0 0 0 0 0]",
         "[0.001 0 0 0.001 0 0]", 10},
        {"a tall font matrix scales by d / a", "[97 /a]", "[500 0 0 0 0 0 0 0 0 0 0 0 0]", "[0.001 0 0 0.002 0 0]",
         40},
    };
    for (const Type3Case& row : cases) {
        SCOPED_TRACE(row.why);
        // All glyph names share one drawing whose own width is 500 in every row, so the sizes can
        // differ only through the names, /Widths and the font matrix.
        const std::string font = std::string("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix ") +
                                 row.fontMatrix + " /CharProcs << /a 101 0 R /m 101 0 R /a.alt 101 0 R /b.alt 101 0 R >> "
                                 "/Encoding << /Type /Encoding /Differences " + row.differences +
                                 " >> /FirstChar 97 /LastChar 109 /Widths " + row.widths + " /Resources << >> >>";
        const auto page = captureBytes(onePagePdf("BT /F1 20 Tf 100 700 Td (ab) Tj ET", "/Font << /F1 100 0 R >>",
                                                  {{100, font}, {101, stream("", "500 0 d0 0 0 400 400 re f")}}));
        // Not every row gives the b of the text a glyph or a width, so only the first character is
        // examined.
        ASSERT_FALSE(page->getChars().empty());
        EXPECT_NEAR(page->getChars().front()->fontSize, row.size, 1e-9);
        EXPECT_EQ(page->getChars().front()->rot, 0);
    }
}

// ---- underlines and links -------------------------------------------------------------------

TEST(TextCaptureExtras, UnderlineCandidatesAndUriLinks)
{
    // Five shapes are drawn and three must be recorded, in drawing order: the bar 1.5 points high,
    // the upright bar 2 points wide and the level line.
    const std::string content = "0 0 1 rg 100 100 100 1.5 re f 100 200 100 4 re f 300 100 2 80 re f "
                                "1 0 0 RG 100 300 m 200 300 l S 100 400 m 200 450 l S";
    const std::string annots = "/Annots [110 0 R 111 0 R]";
    // Object 110 links to a URI and 111 to a place in the document; only the first is expected as
    // a link record.
    const std::vector<std::pair<int, std::string>> objects = {
        helveticaObject,
        {110, "<< /Type /Annot /Subtype /Link /Rect [100 700 200 720] /A << /S /URI /URI (https://example.com/) >> >>"},
        {111, "<< /Type /Annot /Subtype /Link /Rect [100 600 200 620] /Dest [4 0 R /Fit] >>"}};
    const std::string bytes = onePagePdf(content, helvetica, objects, annots);
    TextOutputControl extras;
    extras.htmlExtras = 1;
    const auto page = captureBytes(bytes, extras);

    const auto& underlines = page->getUnderlines();
    ASSERT_EQ(underlines.size(), 3u);
    // The thin filled bar: a horizontal segment through its middle.
    EXPECT_EQ(underlines[0]->horiz, 1);
    EXPECT_DOUBLE_EQ(underlines[0]->x0, 100);
    EXPECT_DOUBLE_EQ(underlines[0]->x1, 200);
    // The bar spans y 100 to 101.5 with its middle at 100.75, so it lies at 741.25 in device
    // space.
    EXPECT_DOUBLE_EQ(underlines[0]->y0, pageHeight - 100.75);
    // The narrow upright bar: a vertical one; the 4-point-high bar and the slanted line: none.
    EXPECT_EQ(underlines[1]->horiz, 0);
    EXPECT_DOUBLE_EQ(underlines[1]->x0, 301);
    EXPECT_DOUBLE_EQ(underlines[1]->y1 - underlines[1]->y0, 80);
    EXPECT_EQ(underlines[2]->horiz, 1);
    EXPECT_DOUBLE_EQ(underlines[2]->y0, pageHeight - 300);

    ASSERT_EQ(page->getLinks().size(), 1u);
    const pdfin::TextLink& link = *page->getLinks()[0];
    EXPECT_EQ(link.uri, "https://example.com/");
    EXPECT_DOUBLE_EQ(link.xMin, 100);
    EXPECT_DOUBLE_EQ(link.xMax, 200);
    // The flip swaps the edges: the top of the rectangle, 720, becomes the smaller y, 122, and its
    // bottom, 700, becomes 142.
    EXPECT_DOUBLE_EQ(link.yMin, pageHeight - 720);
    EXPECT_DOUBLE_EQ(link.yMax, pageHeight - 700);

    // The same bytes with default settings, to show that both kinds of record depend on
    // htmlExtras.
    const auto plain = captureBytes(bytes);
    EXPECT_TRUE(plain->getUnderlines().empty());
    EXPECT_TRUE(plain->getLinks().empty());
}

// ---- the device ---------------------------------------------------------------------------

TEST(TextOutputDevice, TakeTextLeavesAnEmptyPageAndFilesAreMadeOrReported)
{
    testpdf::TempDir dir;
    // Without a file name the device only collects pages, which is no error.
    pdfin::TextOutputDev device(nullptr, TextOutputControl{}, false);
    ASSERT_TRUE(device.isOk());
    TextPage* first = device.getCurrentPage();
    // Ownership of the page passes to the test. As taken keeps it alive, the new page cannot reuse
    // its address and the comparison with first below means something.
    const auto taken = device.takeText();
    EXPECT_EQ(taken.get(), first);
    ASSERT_NE(device.getCurrentPage(), nullptr);
    EXPECT_NE(device.getCurrentPage(), first);

    // Done before the failing device is made, so the message read below is not left over from an
    // earlier error.
    pdfin::installKitErrorCapture();
    pdfin::clearKitError();
    const std::string missing = (dir.path() / "no-such-dir" / "out.txt").string();
    pdfin::TextOutputDev failing(missing.c_str(), TextOutputControl{}, false);
    EXPECT_FALSE(failing.isOk());
    // A device that could not open its file has no page, so callers must look at isOk before using
    // one.
    EXPECT_EQ(failing.getCurrentPage(), nullptr);
    char* message = nullptr;
    getErrorMessageIntern(&message);
    EXPECT_EQ(std::string(message), "Couldn't open text file '" + missing + "'");
    // Drawing into it anyway does no harm.
    textlayout::renderInto(dir.write("page.pdf", onePagePdf("BT /F1 10 Tf 100 700 Td (A) Tj ET", helvetica,
                                                             {helveticaObject})),
                           failing);
    EXPECT_EQ(failing.getCurrentPage(), nullptr);

    // A device with an output function writes each page as it ends, here the physical layout of
    // one line followed by the form feed of the page break.
    std::string written;
    TextOutputControl physical;
    physical.mode = pdfin::modePhysLayout;
    // The lambda captures nothing, so it can serve as a plain function pointer; the string reaches
    // it as the stream argument. That string is declared before the device and so outlives it.
    pdfin::TextOutputDev writer(
        [](void* stream, const char* bytes, int len) { static_cast<std::string*>(stream)->append(bytes, len); },
        &written, physical);
    textlayout::renderInto(dir.write("written.pdf", onePagePdf("BT /F1 10 Tf 100 700 Td (Hello) Tj ET", helvetica,
                                                                {helveticaObject})),
                           writer);
    EXPECT_EQ(written, "Hello\n\f");

    // Appending keeps what the file held; the file gets its name when the device goes.
    const std::string path = dir.write("out.txt", "before\n");
    {
        // Nothing is drawn here, so after the block the file must hold exactly its old bytes. It
        // is read only once the device is gone.
        pdfin::TextOutputDev appending(path.c_str(), TextOutputControl{}, true);
        EXPECT_TRUE(appending.isOk());
    }
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "before\n");
}

} // namespace
