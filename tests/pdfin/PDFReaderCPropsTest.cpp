// The facade's reports on fonts, colour spaces, image resolutions and page properties.
#include "pdfin/PDFReaderC.h"
#include "pdfin/PDFReaderFontC.h"
#include "pdfin/TestPdf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testpdf::Spec;

// Narrows each UTF-16 unit to one byte, which is right only for ASCII text. The names and messages
// compared here are all of that kind.
std::string ascii(const StringC& s)
{
    std::string out;
    for (const char16_t unit : s.view())
        out += static_cast<char>(unit);
    return out;
}

// Builds a stream object around the data, with /Length counting the data without the line breaks
// around it.
std::string stream(const std::string& data, const std::string& entries = "")
{
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data + "\nendstream";
}

class PDFReaderCPropsTest : public ::testing::Test
{
  protected:
    // A page whose font dictionary lists the fonts in the order given; each font is a Type 1
    // font, embedded with a program of its own when asked.
    void openFonts(const std::vector<std::pair<std::string, bool>>& fonts)
    {
        Spec spec;
        std::string dict;
        // Font n has its descriptor at n + 100 and its program at n + 200, for example 100, 200
        // and 300. The three ranges stay apart for up to 100 fonts.
        int number = 100;
        for (const auto& [name, embedded] : fonts) {
            const int font = number++;
            dict += "/F" + std::to_string(font) + " " + std::to_string(font) + " 0 R ";
            std::string entries = "<< /Type /Font /Subtype /Type1 /BaseFont /" + name;
            if (embedded) {
                const int descriptor = font + 100, program = font + 200;
                entries += " /FontDescriptor " + std::to_string(descriptor) + " 0 R";
                spec.objects[descriptor] = "<< /Type /FontDescriptor /FontName /" + name +
                                           " /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 900 "
                                           "/Descent -200 /CapHeight 700 /StemV 80 /FontFile " +
                                           std::to_string(program) + " 0 R >>";
                // The program is a single byte and no usable font, so these tests can only rely on
                // its presence.
                spec.objects[program] = stream("x", "/Length1 1 /Length2 0 /Length3 0");
            }
            spec.objects[font] = entries + " >>";
        }
        spec.pages = {{.entries = "/MediaBox [0 0 100 100] /Resources << /Font << " + dict + ">> >>",
                       .content = ""}};
        ASSERT_TRUE(reader.openPDF(StringC(dir.write("fonts.pdf", testpdf::build(spec))), StringC()));
    }

    testpdf::TempDir dir;
    PDFReaderC reader;
};

TEST_F(PDFReaderCPropsTest, FontNamesMerge)
{
    openFonts({{"ABCDEF+Foo", true},
               {"GHIJKL+Foo", true},
               {"Bar-Identity-H", true},
               {"Bar", true},
               {"Baz-Identity-V", true},
               {"Baz", true}});
    PDFReaderFontsC fonts;
    // False means that no font program was found missing, so the whole list has been examined.
    EXPECT_FALSE(reader.getFonts(fonts));
    // Six fonts give four entries. The two subset prefixes before "Foo" are dropped and
    // "Bar-Identity-H" is merged with "Bar", but the ending "-Identity-V" stays, so the two Baz
    // fonts remain apart.
    ASSERT_EQ(fonts.count(), 4);
    const int foo = fonts.find(StringC(std::string("Foo")));
    ASSERT_GE(foo, 0);
    EXPECT_EQ(fonts[foo].count, 2);
    EXPECT_TRUE(fonts[foo].embedded);
    EXPECT_FALSE(fonts[foo].standard);
    EXPECT_EQ(ascii(fonts[foo].type), "fontType1");
    const int bar = fonts.find(StringC(std::string("Bar")));
    ASSERT_GE(bar, 0);
    EXPECT_EQ(fonts[bar].count, 2);
    EXPECT_GE(fonts.find(StringC(std::string("Baz-Identity-V"))), 0);
    EXPECT_GE(fonts.find(StringC(std::string("Baz"))), 0);
    // The search is case-sensitive and returns -1 when nothing matches.
    EXPECT_EQ(fonts.find(StringC(std::string("baz"))), -1);

    const auto [standard, other] = reader.getFontsMoreInfo(fonts);
    EXPECT_FALSE(standard);
    EXPECT_FALSE(other);
    EXPECT_EQ(fonts.count(), 4);
}

TEST_F(PDFReaderCPropsTest, FontsStopAtTheFirstMissingProgram)
{
    // Helvetica has no program either, but as a standard font it does not stop the scan. Qux does,
    // so Zed is not reached.
    openFonts({{"Helvetica", false}, {"Foo", true}, {"Qux", false}, {"Zed", true}});
    PDFReaderFontsC fonts;
    ASSERT_TRUE(reader.getFonts(fonts));
    ASSERT_EQ(fonts.count(), 3);
    EXPECT_EQ(ascii(fonts[2].name), "Qux");
    EXPECT_FALSE(fonts[2].embedded);
    EXPECT_TRUE(fonts[0].standard);

    // This call examines the remaining fonts as well, which brings the list to four. The first
    // flag reports standard fonts without a program, the second one other fonts without a program.
    const auto [standard, other] = reader.getFontsMoreInfo(fonts);
    EXPECT_TRUE(standard);
    EXPECT_TRUE(other);
    EXPECT_EQ(fonts.count(), 4);
}

TEST_F(PDFReaderCPropsTest, NoFileGivesEmptyAnswers)
{
    PDFReaderFontsC fonts;
    // Puts an old entry into the list, because a query that cannot answer must still empty it. The
    // same is done for the colour space names below.
    fonts.AddNew();
    EXPECT_FALSE(reader.getFonts(fonts));
    EXPECT_EQ(fonts.count(), 0);
    EXPECT_EQ(reader.getFontsMoreInfo(fonts), std::make_pair(false, false));
    PDFReaderListC names;
    names.Add(StringC(std::string("stale")));
    EXPECT_FALSE(reader.getDocColorSpaces(names));
    EXPECT_EQ(names.count(), 0);
    PDFReaderImageResolutionsC images;
    EXPECT_FALSE(reader.getImagesResolution(images));
    // "Cannot answer" is no yes.
    EXPECT_FALSE(reader.isDocBlackAndWhite());
    EXPECT_FALSE(reader.hasDocTransparencies());
    EXPECT_EQ(ascii(reader.getErrorMessage()), "No PDF file is open");
}

TEST_F(PDFReaderCPropsTest, PagePropertiesAndThePageTheScansLeave)
{
    // The pages share the same resources and differ only in what they use. Page 1 paints grey,
    // page 2 paints red with transparency, and page 3 draws the image twice. A resource that is
    // listed but not used must not count for a page.
    Spec spec;
    const std::string resources = "/MediaBox [0 0 100 100] /Resources << /ExtGState << /GS1 << /ca 0.5 >> >> "
                                  "/XObject << /Im 100 0 R >> >>";
    spec.pages = {{.entries = resources, .content = "0.5 g 0 0 10 10 re f"},
                  {.entries = resources, .content = "/GS1 gs 1 0 0 rg 0 0 10 10 re f"},
                  {.entries = resources, .content = "q 36 0 0 10 0 0 cm /Im Do Q q 72 0 0 10 0 0 cm /Im Do Q"}};
    spec.objects[100] = stream(std::string(3, '\x7f'), "/Type /XObject /Subtype /Image /Width 3 /Height 1 "
                                                       "/ColorSpace [/CalGray << /WhitePoint [1 1 1] >>] "
                                                       "/BitsPerComponent 8");
    ASSERT_TRUE(reader.openPDF(StringC(dir.write("props.pdf", testpdf::build(spec))), StringC()));

    EXPECT_FALSE(reader.isPageBlackAndWhite());
    EXPECT_EQ(ascii(reader.getErrorMessage()), "Wrong page number");

    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_FALSE(reader.isPageEmpty());
    // The graphics state with /ca 0.5 is among the resources of this page too, but its content
    // never selects it.
    EXPECT_FALSE(reader.hasPageTransparencies());
    EXPECT_FALSE(reader.hasPageShadingPatterns());
    EXPECT_TRUE(reader.isPageBlackAndWhite());
    // The scan stops on page 2; selecting page 1 again must really select it.
    EXPECT_TRUE(reader.hasDocTransparencies());
    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_TRUE(reader.isPageBlackAndWhite());
    EXPECT_FALSE(reader.hasPageTransparencies());
    ASSERT_TRUE(reader.openPDFDocPage(2));
    EXPECT_TRUE(reader.hasPageTransparencies());
    EXPECT_FALSE(reader.isPageBlackAndWhite());
    EXPECT_FALSE(reader.isDocBlackAndWhite());
    // Examines page 3 and stays there.
    EXPECT_FALSE(reader.hasDocShadingPatterns());
    ASSERT_TRUE(reader.openPDFDocPage(3));
    // An image in a calibrated grey colour space also counts as black and white.
    EXPECT_TRUE(reader.isPageBlackAndWhite());
    ASSERT_TRUE(reader.openPDFDocPage(2));

    PDFReaderListC names;
    ASSERT_TRUE(reader.getPageColorSpaces(names));
    // The image's colour space is missing here because page 2 does not draw the image.
    ASSERT_EQ(names.count(), 1);
    EXPECT_EQ(ascii(names[0]), "DeviceRGB");
    ASSERT_TRUE(reader.getDocColorSpaces(names));
    // The calibrated grey of the image on page 3 adds no name of its own to the document's list.
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(ascii(names[0]), "DeviceGray");
    EXPECT_EQ(ascii(names[1]), "DeviceRGB");

    PDFReaderImageResolutionsC images;
    ASSERT_TRUE(reader.getImagesResolution(images));
    // The image is drawn twice but is one object, so it has one entry with two resolutions.
    ASSERT_EQ(images.count(), 1);
    EXPECT_EQ(images[0].objNum, 100);
    EXPECT_EQ(images[0].objGen, 0);
    ASSERT_EQ(images[0].resolutions.count(), 2);
    // The image is 3 pixels wide. Drawn 36 points wide, half an inch, that gives 6 pixels per
    // inch; at 72 points it gives 3.
    EXPECT_EQ(images[0].resolutions[0], 6);
    EXPECT_EQ(images[0].resolutions[1], 3);
    // The document-wide queries have moved through the pages, so page 1 must be selected afresh
    // and give its own answer.
    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_TRUE(reader.isPageBlackAndWhite());
}

} // namespace
