// Page statistics of the reader core: the statistics device's flags through the page and
// document queries, colour-space families, image resolutions, and the black-and-white check.
#include "pdfin/CheckSplashColorOutputDev.h"
#include "pdfin/KitErrorCapture.h"
#include "pdfin/PDFReader.h"
#include "pdfin/PreScanOutputDev.h"
#include "pdfin/TestPdf.h"

#include <gtest/gtest.h>

#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testpdf::Spec;

// The length comes from data.size(), so samples holding zero bytes are counted in full. The line
// break before endstream is outside /Length. The entries text goes inside the same dictionary and
// must not repeat /Length.
std::string stream(const std::string& data, const std::string& entries = "")
{
    return "<< /Length " + std::to_string(data.size()) + " " + entries + " >>\nstream\n" + data + "\nendstream";
}

// Resources every test page may use: a standard font, a half-transparent state, an axial shading
// and a free-form triangle mesh in colour, an indexed colour space over RGB, image objects 110 (grey 150 x 1), 111 (RGB 1 x 1),
// 112 (an image mask 1 x 1) and 113 (grey with a soft mask).
const std::string resources =
    "/Resources << /Font << /F1 100 0 R >> /ExtGState << /GS1 << /ca 0.5 >> >> "
    "/Shading << /Sh1 101 0 R /Sh2 102 0 R >> /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <000000FF0000>] >> "
    "/XObject << /Im1 110 0 R /Im2 111 0 R /Mk 112 0 R /Sm 113 0 R >> >>";

// The three samples are built from a braced list of chars, so a component of 0 stays a byte of the
// data instead of ending the string.
std::string rgbImage(unsigned char r, unsigned char g, unsigned char b)
{
    return stream(std::string{static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)},
                  "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8");
}

// Page n shows contents[n - 1]. The pages share one resource text and the object numbers 100 to
// 114, so a test that needs further objects has to take other numbers. Only object 111 varies,
// through image2.
Spec document(const std::vector<std::string>& contents, const std::string& image2 = rgbImage(128, 128, 128))
{
    Spec spec;
    spec.pages.clear();
    for (const auto& content : contents)
        spec.pages.push_back({.entries = "/MediaBox [0 0 200 200] " + resources, .content = content});
    spec.objects[100] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    // The ramp runs from red to blue on purpose: a page that paints just this shading is still
    // expected to count as black and white.
    spec.objects[101] = "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << "
                        "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
    // One triangle: flag, x, y and RGB per vertex, a byte each.
    spec.objects[102] = stream(std::string("\0\0\0\xFF\0\0" "\0\xFF\0\0\xFF\0" "\0\0\xFF\0\0\xFF", 18),
                               "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 /BitsPerComponent 8 "
                               "/BitsPerFlag 8 /Decode [0 200 0 200 0 1 0 1 0 1]");
    spec.objects[110] = stream(std::string(150, '\x80'), "/Type /XObject /Subtype /Image /Width 150 /Height 1 "
                                                         "/ColorSpace /DeviceGray /BitsPerComponent 8");
    spec.objects[111] = image2;
    // With the default decoding a mask sample of 0 is painted, so this single bit lays the current
    // fill colour over the whole image area.
    spec.objects[112] = stream(std::string(1, '\0'), "/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                     "/ImageMask true /BitsPerComponent 1");
    // The mask in object 114 has the value 0x80, about half opaque. That makes a page drawing Sm
    // transparent without any graphics state entry.
    spec.objects[113] = stream(std::string(1, '\x40'), "/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                       "/ColorSpace /DeviceGray /BitsPerComponent 8 /SMask 114 0 R");
    spec.objects[114] = stream(std::string(1, '\x80'), "/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                                       "/ColorSpace /DeviceGray /BitsPerComponent 8");
    return spec;
}

// A reader on a document held in memory (kept alive by the fixture).
struct Open
{
    explicit Open(const Spec& spec) : bytes(testpdf::build(spec))
    {
        // The size is passed explicitly because the file text contains zero bytes. A constructor
        // cannot use the ASSERT macros, so a failed opening is recorded here and the test runs on.
        EXPECT_TRUE(reader.openPDF(bytes.data(), static_cast<int>(bytes.size()), "")) << reader.getErrorMessage();
    }
    // Must stay declared before the reader: members are built in this order and destroyed in
    // reverse, so the buffer exists before openPDF gets its address and outlives the reader.
    std::string bytes;
    PDFReader reader;
};

// Scales the unit square in which an image is drawn to the whole 200 x 200 page. It changes the
// current matrix, so users wrap it in q and Q; the trailing space lets the next operator follow
// directly.
const std::string fullPage = "200 0 0 200 0 0 cm ";

TEST(PageStats, PagePropertiesFromDrawing)
{
    struct Case
    {
        std::string content;
        // Expected answers of the four queries, 1 for yes and 0 for no; -1 would mean that the
        // query failed.
        int empty, transparency, shading, blackAndWhite;
    };
    // Setting a clip or colours without painting leaves a page empty, and so does text made of
    // blanks. Text in render modes 3 and 7 fills the page but its red does not count, while the
    // same text in the default mode does. For the grey limit, 0.99 against 1 is a difference of
    // 0.01 and passes; 0.98 gives 0.02 and fails. Coloured shadings raise the shading flag alone.
    const std::vector<Case> cases = {
        {"", 1, 0, 0, 1},
        {"0 0 10 10 re W n 1 0 0 rg 1 0 0 RG", 1, 0, 0, 1},
        {"BT /F1 12 Tf 10 10 Td (   ) Tj ET", 1, 0, 0, 1},
        {"BT /F1 12 Tf 3 Tr 10 10 Td (Hi) Tj ET", 0, 0, 0, 1},
        {"BT /F1 12 Tf 3 Tr 1 0 0 rg 10 10 Td (Hi) Tj ET", 0, 0, 0, 1},
        {"BT /F1 12 Tf 7 Tr 1 0 0 rg 10 10 Td (Hi) Tj ET", 0, 0, 0, 1},
        {"BT /F1 12 Tf 1 0 0 rg 10 10 Td (Hi) Tj ET", 0, 0, 0, 0},
        {"1 0.99 1 rg 0 0 10 10 re f", 0, 0, 0, 1},
        {"1 0.98 1 rg 0 0 10 10 re f", 0, 0, 0, 0},
        {"0 0 1 RG 0 0 m 10 10 l S", 0, 0, 0, 0},
        {"/GS1 gs 0 0 10 10 re f", 0, 1, 0, 1},
        {"/Sh1 sh", 0, 0, 1, 1},
        {"/Sh2 sh", 0, 0, 1, 1},
        {"q " + fullPage + "/Sm Do Q", 0, 1, 0, 1},
    };
    std::vector<std::string> contents;
    for (const auto& c : cases)
        contents.push_back(c.content);
    // All cases share one document, so flags leaking from one page into the next would show up as
    // a wrong answer.
    Open doc(document(contents));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].content);
        ASSERT_TRUE(doc.reader.openPDFDocPage(static_cast<int>(i) + 1));
        EXPECT_EQ(doc.reader.isPageEmpty(), cases[i].empty);
        EXPECT_EQ(doc.reader.hasTransparenciesPage(), cases[i].transparency);
        EXPECT_EQ(doc.reader.hasShadingPatternsPage(), cases[i].shading);
        EXPECT_EQ(doc.reader.isBlackAndWhitePage(), cases[i].blackAndWhite);
    }
}

TEST(PageStats, PageQueriesFailWithoutPage)
{
    // The document is open but no page has been selected, which the queries must report as -1,
    // distinct from the answers 0 and 1.
    Open doc(document({""}));
    EXPECT_EQ(doc.reader.isPageEmpty(), -1);
    EXPECT_EQ(doc.reader.getErrorMessage(), "Wrong page number");
    EXPECT_EQ(doc.reader.getErrorCode(), -4);
    const std::vector<std::string>* names = nullptr;
    // Starts at -1 so that the 0 expected below proves the failing call wrote the count.
    int count = -1;
    EXPECT_FALSE(doc.reader.checkPageColorSpaces(&names, &count));
    EXPECT_EQ(count, 0);

    // With no file at all, page queries and document queries fail with differently worded
    // messages, so both texts are pinned.
    PDFReader closed;
    EXPECT_EQ(closed.isBlackAndWhitePage(), -1);
    EXPECT_EQ(closed.getErrorMessage(), "No PDF file was open");
    EXPECT_EQ(closed.hasTransparenciesDoc(), -1);
    EXPECT_EQ(closed.getErrorMessage(), "No PDF file is open");
    EXPECT_EQ(closed.isBlackAndWhiteDoc(), -1);
    const ImageResInfo* images = nullptr;
    EXPECT_FALSE(closed.checkImagesResolution(&images, &count));
    EXPECT_EQ(images, nullptr);
}

TEST(PageStats, PropertyByteAndPrinting)
{
    // Bits are counted from the lowest, starting at 0. 0x24 is 0010 0100, so bit 2 is set and bit
    // 3 is not; 0x80 has just bit 7.
    EXPECT_EQ(PDFReader::propertyBitSet(0x24, 2), 1);
    EXPECT_EQ(PDFReader::propertyBitSet(0x24, 3), 0);
    EXPECT_EQ(PDFReader::propertyBitSet(0x80, 7), 1);

    Open doc(document({"1 0 0 rg 0 0 10 10 re f /GS1 gs /Sh1 sh"}));
    ASSERT_TRUE(doc.reader.openPDFDocPage(1));
    EXPECT_EQ(doc.reader.isBlackAndWhitePage(), 0);
    // Capturing begins after the query, so the string compared holds nothing but what
    // printPageProperties writes, and that has no line break at its end.
    testing::internal::CaptureStdout();
    doc.reader.printPageProperties();
    // examined, transparency, shading, colour commands
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "00111001");
}

// Copies the list so that it can be compared by value. A null list becomes an empty one, which
// turns a missing result into a failed comparison instead of a crash.
std::vector<std::string> names(const std::vector<std::string>* list)
{
    return list ? *list : std::vector<std::string>();
}

TEST(PageStats, ColorSpaceFamilies)
{
    // CS0 is indexed over DeviceRGB, yet page 1 must report Indexed alone: the base space is not
    // counted. Index 1 selects the second palette entry, FF0000. Page 3 selects /Pattern for
    // strokes without drawing anything, and that is enough to be listed.
    Open doc(document({"/CS0 cs 1 sc 0 0 10 10 re f", "/CS0 cs 1 sc /DeviceRGB CS 0 0 10 10 re f",
                       "/DeviceCMYK cs 0 0 0 1 sc /Pattern CS"}));
    const std::vector<std::string>* list = nullptr;
    int count = 0;
    ASSERT_TRUE(doc.reader.openPDFDocPage(2));
    ASSERT_TRUE(doc.reader.checkPageColorSpaces(&list, &count));
    // The order is not that of use, since the page selects CS0 before DeviceRGB.
    EXPECT_EQ(names(list), (std::vector<std::string>{"DeviceRGB", "Indexed"}));
    EXPECT_EQ(count, 2);
    // Going back from page 2 to page 1 shows that a page's answer does not keep the families of
    // the page opened before it.
    ASSERT_TRUE(doc.reader.openPDFDocPage(1));
    ASSERT_TRUE(doc.reader.checkPageColorSpaces(&list, &count));
    EXPECT_EQ(names(list), std::vector<std::string>{"Indexed"});
    // A red indexed colour is a colour command.
    EXPECT_EQ(doc.reader.isBlackAndWhitePage(), 0);

    // The document answer joins the families of the three pages, including those already examined,
    // and the scan leaves the last page selected.
    ASSERT_TRUE(doc.reader.checkDocColorSpaces(&list, &count));
    EXPECT_EQ(names(list), (std::vector<std::string>{"DeviceRGB", "DeviceCMYK", "Indexed", "Pattern"}));
    EXPECT_EQ(doc.reader.getSelectedPage(), 3);
}

TEST(PageStats, FamilyOfEveryKitColorSpace)
{
    // Each kit family maps to the flag of the same name.
    for (int mode = 0; mode <= static_cast<int>(csPattern); ++mode) {
        const char* name = GfxColorSpace::getColorSpaceModeName(mode);
        SCOPED_TRACE(name);
        // Stays -1 when no name matches, which the check after the loop reports. Matching is by
        // name, so the kit's modes and our families may be numbered differently.
        int found = -1;
        for (int family = 0; family < pdfin::colorSpaceFamilyCount; ++family) {
            if (std::string(pdfin::colorSpaceFamilyNames[static_cast<std::size_t>(family)]) == name)
                found = family;
        }
        EXPECT_GE(found, 0);
    }
}

// Reduces the reader's array to pairs of object number and resolutions, copied so that the whole
// result can be compared at once. Should the query fail and leave the count at -1, the loop does
// not run.
std::vector<std::pair<int, std::vector<int>>> resolutions(PDFReader& reader)
{
    const ImageResInfo* images = nullptr;
    int count = -1;
    EXPECT_TRUE(reader.checkImagesResolution(&images, &count)) << reader.getErrorMessage();
    std::vector<std::pair<int, std::vector<int>>> out;
    for (int i = 0; i < count; ++i) {
        // The separate count field has to agree with the size of the vector beside it.
        EXPECT_EQ(images[i].count, static_cast<int>(images[i].resolutions.size()));
        out.emplace_back(images[i].objNum, images[i].resolutions);
    }
    return out;
}

TEST(PageStats, ImageResolutions)
{
    // Im1 is 150 samples wide: 72 points wide gives 150 dpi, 36 points 300 dpi.
    Open doc(document({"q 72 0 0 10 0 0 cm /Im1 Do Q q 72 0 0 20 0 50 cm /Im1 Do Q",
                       "q 36 0 0 10 0 0 cm /Im1 Do Q BI /W 2 /H 1 /CS /G /BPC 8 ID \x10\x20 EI",
                       "q 0 72 -10 0 50 50 cm /Im1 Do Q q 10 0 0 10 0 0 cm /Im2 Do Q",
                       "q 72 10 5 10 0 0 cm /Mk Do Q q 0 0 0 10 0 0 cm /Sm Do Q"}));
    // A resolution is samples * 72 / points. Im1 appears three times at 150, the last time turned
    // by a quarter, but 150 is listed once. Im2 has one sample over 10 points: 7.2, given as 7.
    // The skewed mask and the image of zero width get 0. The inline image on page 2 has no object
    // number and no entry.
    const std::vector<std::pair<int, std::vector<int>>> expected = {
        {110, {150, 300}}, {111, {7}}, {112, {0}}, {113, {0}}};
    EXPECT_EQ(resolutions(doc.reader), expected);
    EXPECT_EQ(doc.reader.getSelectedPage(), 4);
}

TEST(PageStats, ResolutionRule)
{
    const double plain[] = {72, 0, 0, 10, 0, 0};
    // A quarter turn puts the width into the second matrix element, and its sign is dropped: 150 *
    // 72 / 36 = 300.
    const double quarter[] = {0, -36, 10, 0, 0, 0};
    // With both of the first two elements non-zero the image is neither upright nor turned by a
    // quarter, so no resolution is given.
    const double skewed[] = {72, 1, 0, 10, 0, 0};
    // A width of zero must yield 0 rather than a division by zero.
    const double zero[] = {0, 0, 0, 10, 0, 0};
    EXPECT_EQ(pdfin::PreScanOutputDev::imageResolution(plain, 150), 150);
    EXPECT_EQ(pdfin::PreScanOutputDev::imageResolution(quarter, 150), 300);
    EXPECT_EQ(pdfin::PreScanOutputDev::imageResolution(skewed, 150), 0);
    EXPECT_EQ(pdfin::PreScanOutputDev::imageResolution(zero, 150), 0);
}

TEST(PageStats, DocumentScansStopAndResume)
{
    // Of ten plain pages, page 2 gets a transparency and page 5 a shading. The selected page after
    // each query shows how far the scan went.
    std::vector<std::string> pages(10, "0 0 10 10 re f");
    pages[1] = "q " + fullPage + "/Sm Do Q";
    pages[4] = "/Sh1 sh";
    {
        Open doc(document(pages));
        EXPECT_EQ(doc.reader.hasTransparenciesDoc(), 1);
        EXPECT_EQ(doc.reader.getSelectedPage(), 2);
        // Resumes at page 3 and stops at the shading of page 5.
        EXPECT_EQ(doc.reader.hasShadingPatternsDoc(), 1);
        EXPECT_EQ(doc.reader.getSelectedPage(), 5);
        // The transparency was already found on page 2, so the answer comes without moving on from
        // page 5.
        EXPECT_EQ(doc.reader.hasTransparenciesDoc(), 1);
        EXPECT_EQ(doc.reader.getSelectedPage(), 5);
    }
    pages[0] = "/Sh1 sh";
    {
        Open doc(document(pages));
        EXPECT_EQ(doc.reader.hasTransparenciesDoc(), 1);
        // Page 1 had a shading: answered without scanning further.
        EXPECT_EQ(doc.reader.hasShadingPatternsDoc(), 1);
        EXPECT_EQ(doc.reader.getSelectedPage(), 2);
    }
    {
        // Nothing is found here, so the first query runs through to page 3. The later ones have no
        // pages left to scan and must still answer.
        Open doc(document(std::vector<std::string>(3, "0 0 10 10 re f")));
        EXPECT_EQ(doc.reader.hasTransparenciesDoc(), 0);
        EXPECT_EQ(doc.reader.getSelectedPage(), 3);
        EXPECT_EQ(doc.reader.hasShadingPatternsDoc(), 0);
        EXPECT_EQ(doc.reader.isBlackAndWhiteDoc(), 1);
    }
}

TEST(PageStats, BlackAndWhiteImages)
{
    struct Case
    {
        std::string image;
        std::string content;
        int blackAndWhite;
    };
    // Components may differ by 10: 200 against 190 is grey, against 189 it is not. In the third
    // case the blue image is in the resources but is not drawn, so it does not count. A mask has
    // no colour of its own and is judged by the fill colour it is painted with, red or black.
    const std::vector<Case> cases = {
        {rgbImage(200, 190, 200), "q " + fullPage + "/Im2 Do Q", 1},
        {rgbImage(200, 189, 200), "q " + fullPage + "/Im2 Do Q", 0},
        {rgbImage(0, 0, 255), "q 10 0 0 10 0 0 cm /Im1 Do Q", 1},
        {rgbImage(0, 0, 0), "q 1 0 0 rg " + fullPage + "/Mk Do Q", 0},
        {rgbImage(0, 0, 0), "q 0 g " + fullPage + "/Mk Do Q", 1},
        // Colour outside the images does not reach the check: the vector colour is grey enough.
        {rgbImage(128, 128, 128), "1 0.99 1 rg 0 0 50 50 re f q " + fullPage + "/Im2 Do Q", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Each case needs its own document, because the image under test is object 111 of the
        // file.
        Open doc(document({c.content}, c.image));
        ASSERT_TRUE(doc.reader.openPDFDocPage(1));
        EXPECT_EQ(doc.reader.isBlackAndWhitePage(), c.blackAndWhite);
        // The second answer comes from the page's property byte.
        EXPECT_EQ(doc.reader.isBlackAndWhitePage(), c.blackAndWhite);
        EXPECT_EQ(doc.reader.isBlackAndWhiteDoc(), c.blackAndWhite);
    }
}

TEST(PageStats, BlackAndWhiteDocumentStopsAtFirstColourPage)
{
    // Im2 is red here, so page 2 is the first coloured page; the blue fill on page 3 must not be
    // reached.
    Open doc(document({"q " + fullPage + "/Im1 Do Q", "q " + fullPage + "/Im2 Do Q", "0 0 1 rg 0 0 1 1 re f"},
                      rgbImage(255, 0, 0)));
    EXPECT_EQ(doc.reader.isBlackAndWhiteDoc(), 0);
    EXPECT_EQ(doc.reader.getSelectedPage(), 2);
    // Answered from what was found, without going on.
    EXPECT_EQ(doc.reader.isBlackAndWhiteDoc(), 0);
    EXPECT_EQ(doc.reader.getSelectedPage(), 2);
    // A page examined earlier by another query still gets its image check.
    ASSERT_TRUE(doc.reader.openPDFDocPage(1));
    // The page keeps its own answer although the document as a whole is coloured.
    EXPECT_EQ(doc.reader.isBlackAndWhitePage(), 1);
}

TEST(PageStats, Type3GlyphsAndColouredPatternsAreExamined)
{
    // In both pages the colour is set inside a glyph procedure or a pattern cell, not in the page
    // content, so the device has to follow those streams to see it.
    Spec spec = document({"BT /T3 10 Tf 10 10 Td (a) Tj ET", "/Pattern cs /P1 scn 0 0 100 100 re f"});
    for (auto& page : spec.pages) {
        page.entries.insert(page.entries.find("/F1 100 0 R"), "/T3 120 0 R ");
        // 14 is the length of the text searched for, so the new entry lands just inside the
        // resource dictionary. The searches rely on the exact spelling and spacing in the shared
        // resource text.
        page.entries.insert(page.entries.find("/Resources << ") + 14, "/Pattern << /P1 121 0 R >> ");
    }
    spec.objects[120] = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1 1] /FontMatrix [1 0 0 1 0 0] "
                        "/CharProcs << /a 122 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> "
                        "/FirstChar 97 /LastChar 97 /Widths [1] /Resources << /Shading << /S 101 0 R >> >> >>";
    // The d0 operator declares a glyph that sets its own colours. The shading /S is found through
    // the font's resources, not the page's.
    spec.objects[122] = stream("1 0 d0 1 0 0 rg 0 0 1 1 re f /S sh");
    spec.objects[121] = stream("0 0 1 rg 0 0 5 5 re f", "/PatternType 1 /PaintType 1 /TilingType 1 "
                                                        "/BBox [0 0 10 10] /XStep 10 /YStep 10 /Resources << >>");
    Open doc(spec);
    ASSERT_TRUE(doc.reader.openPDFDocPage(1));
    EXPECT_EQ(doc.reader.isBlackAndWhitePage(), 0);
    EXPECT_EQ(doc.reader.hasShadingPatternsPage(), 1);
    ASSERT_TRUE(doc.reader.openPDFDocPage(2));
    EXPECT_EQ(doc.reader.isPageEmpty(), 0);
    EXPECT_EQ(doc.reader.isBlackAndWhitePage(), 0);
}

TEST(PageStats, SelfReferencingPatternEnds)
{
    Spec spec = document({"/Pattern cs /P1 scn 0 0 100 100 re f"});
    spec.pages[0].entries.insert(spec.pages[0].entries.find("/Resources << ") + 14, "/Pattern << /P1 121 0 R >> ");
    // The cell fills itself with /P1, which its own resources map back to this same object 121.
    // Following it without a stop would recurse endlessly, so the test passes only if the query
    // returns.
    spec.objects[121] = stream("/Pattern cs /P1 scn 0 0 5 5 re f", "/PatternType 1 /PaintType 1 /TilingType 1 "
                                                                   "/BBox [0 0 10 10] /XStep 10 /YStep 10 "
                                                                   "/Resources << /Pattern << /P1 121 0 R >> >>");
    Open doc(spec);
    ASSERT_TRUE(doc.reader.openPDFDocPage(1));
    EXPECT_EQ(doc.reader.isPageEmpty(), 0);
}

// The check device on its own: grey rule, and a device in another colour mode.
TEST(CheckSplashColorOutputDev, GreyRule)
{
    using Dev = pdfin::CheckSplashColorOutputDev;
    // The largest accepted difference is 10; the third check puts the deviation in blue alone.
    EXPECT_TRUE(Dev::RGBEqualsGray(200, 190, 200));
    EXPECT_FALSE(Dev::RGBEqualsGray(200, 189, 200));
    EXPECT_FALSE(Dev::RGBEqualsGray(0, 0, 11));
    // These components are fixed-point with 65536 for 1.0. A difference of 656 is about 0.01 and
    // passes, 1311 is about 0.02 and fails: the same limits as 0.99 and 0.98 in the page cases.
    EXPECT_TRUE(pdfin::PreScanOutputDev::RGBEqualsGray(65536, 65536 - 656, 65536));
    EXPECT_FALSE(pdfin::PreScanOutputDev::RGBEqualsGray(65536, 65536 - 1311, 65536));
}

TEST(CheckSplashColorOutputDev, PagesAndDocumentAndOtherModes)
{
    // Page 1 has a green image, page 2 a grey one, and page 3 red graphics and text together with
    // the grey image.
    Spec spec = document({"q " + fullPage + "/Im2 Do Q", "q " + fullPage + "/Im1 Do Q",
                          "1 0 0 rg 0 0 100 100 re f BT /F1 20 Tf 10 10 Td (Red) Tj ET q " + fullPage + "/Im1 Do Q"},
                         rgbImage(0, 200, 0));
    const std::string bytes = testpdf::build(spec);
    pdfin::installKitErrorCapture();
    // The document object takes the stream; the bytes stay alive for the test.
    PDFDoc doc(new MemStream(bytes.data(), 0, static_cast<Goffset>(bytes.size()), Object(objNull)));
    ASSERT_TRUE(doc.isOk());
    SplashColor white = {255, 255, 255, 0};
    pdfin::CheckSplashColorOutputDev device(splashModeRGB8, 1, false, white, true, true, 1);
    // Has to come before the first page is displayed, as the splash device sets up its fonts for
    // the document here.
    device.startDoc(&doc);
    doc.displayPage(&device, 1, 72, 72, 0, false, true, false);
    EXPECT_FALSE(device.isBlackAndWhitePage());
    doc.displayPage(&device, 2, 72, 72, 0, false, true, false);
    // The page answer starts afresh with each page, while the document answer below keeps the
    // colour seen on page 1.
    EXPECT_TRUE(device.isBlackAndWhitePage());
    EXPECT_FALSE(device.isBlackAndWhiteDoc());
    // Coloured vector graphics and text are not painted.
    doc.displayPage(&device, 3, 72, 72, 0, false, true, false);
    EXPECT_TRUE(device.isBlackAndWhitePage());

    SplashColor paper = {255, 0, 0, 0};
    // Without RGB the device cannot compare components. The green image and the red paper colour
    // therefore leave both answers at black and white, and the error below tells that no check
    // took place.
    pdfin::CheckSplashColorOutputDev mono(splashModeMono8, 1, false, paper, true, true, 1);
    mono.startDoc(&doc);
    // Cleared so that the message and code read below can only stem from the display that follows.
    pdfin::clearKitError();
    doc.displayPage(&mono, 1, 72, 72, 0, false, true, false);
    EXPECT_TRUE(mono.isBlackAndWhitePage());
    EXPECT_TRUE(mono.isBlackAndWhiteDoc());
    char* message = nullptr;
    getErrorMessageIntern(&message);
    EXPECT_STREQ(message, "Splash is not in RGB color mode, can not check color");
    EXPECT_EQ(getErrorIntern(), 8);
}

} // namespace
