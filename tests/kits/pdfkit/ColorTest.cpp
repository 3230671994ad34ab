// Colours, graphic states, shadings and tiling patterns, read back as operators and objects
// and rendered.
#include "PdfCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

// qpdf's headers test this macro while they are being included, so it has to stand above them. The
// value 4 selects std::shared_ptr throughout in place of qpdf's older PointerHolder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using pdfkit::Kit;
using pdfkit::KitError;
using pdfcheck::Rgb;

// The kit takes its names and options as UTF-16, while temporary paths and std::to_string give
// narrow strings.
std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

// Writes a one-page document of 200 by 200 points and lets draw fill the page. The kit is gone
// when this returns, so callers read a finished file. A failed ASSERT leaves only the function it
// stands in: one inside draw still gets the page and the document closed, and one here does not
// stop the calling test.
void drawPage(const std::string& path, const std::u16string& options, const std::function<void(Kit&)>& draw)
{
    Kit kit;
    kit.set_option(u"compress=0");
    ASSERT_EQ(kit.begin_document(u16(path), options), 1);
    kit.begin_page_ext(200, 200, u"");
    draw(kit);
    kit.end_page_ext(u"");
    kit.end_document(u"");
}

// The returned handle refers to objects owned by pdf, so pdf has to outlive it.
QPDFObjectHandle pageResources(QPDF& pdf)
{
    return QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getKey("/Resources");
}

// Builds a one-channel profile with a D50 white point and gamma 2.2. The first cmsSaveProfileToMem
// has no buffer and only reports the size, the second fills a string of that size. The curve is
// freed separately because the profile keeps its own copy.
std::string grayProfile()
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(gamma);
    return bytes;
}

TEST(Color, DeviceAndLabColours)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("colours.pdf");
    drawPage(path, u"", [](Kit& kit) {
        kit.setcolor(u"fill", u"gray", 0.5, 0, 0, 0);
        kit.setcolor(u"stroke", u"rgb", 1, 0.25, 0, 0);
        kit.setcolor(u"fillstroke", u"cmyk", 0, 0, 0, 1);
        kit.setcolor(u"fill", u"lab", 50, 10, -20, 0);
        // The refused calls must write nothing to the page: an operator from one of them would
        // shift the indices that are checked below for the ICC colour.
        EXPECT_THROW(kit.setcolor(u"fill", u"rgb", 1.5, 0, 0, 0), KitError);
        EXPECT_THROW(kit.setcolor(u"fill", u"lab", 50, 200, 0, 0), KitError);
        EXPECT_THROW(kit.setcolor(u"fill", u"spot", 1, 0, 0, 0), KitError);
        EXPECT_THROW(kit.setcolor(u"outline", u"gray", 1, 0, 0, 0), KitError);
        // ICC-based spaces need a profile named first.
        EXPECT_THROW(kit.setcolor(u"fill", u"iccbasedgray", 0.5, 0, 0, 0), KitError);
        kit.set_option(u"iccprofilergb=srgb");
        kit.setcolor(u"fill", u"iccbasedrgb", 0, 0, 1, 0);
    });
    const auto ops = pdfcheck::pageOperators(path, 1);
    ASSERT_GE(ops.size(), 7u);
    // The operators follow the successful calls in order. fillstroke writes two, k for filling and
    // K for stroking. Lab and ICC colours also take two, one that selects a named colour space and
    // one that sets the components, so Lab is at 4 and 5 and ICC at 6 and 7.
    EXPECT_EQ(ops[0], "0.5 g");
    EXPECT_EQ(ops[1], "1 0.25 0 RG");
    EXPECT_EQ(ops[2], "0 0 0 1 k");
    EXPECT_EQ(ops[3], "0 0 0 1 K");
    EXPECT_EQ(ops[4].substr(0, 3), "/CS");
    EXPECT_EQ(ops[5], "50 10 -20 scn");
    EXPECT_EQ(ops[7], "0 0 1 scn");

    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle spaces = pageResources(pdf).getKey("/ColorSpace");
    // The operand before the first space is the name under which the page's resources list the
    // colour space, which leads from the operator to its definition.
    const std::string lab_name = ops[4].substr(0, ops[4].find(' '));
    const std::string icc_name = ops[6].substr(0, ops[6].find(' '));
    EXPECT_EQ(spaces.getKey(lab_name).getArrayItem(0).getName(), "/Lab");
    QPDFObjectHandle icc = spaces.getKey(icc_name);
    EXPECT_EQ(icc.getArrayItem(0).getName(), "/ICCBased");
    // /N is the number of components of the profile, three for RGB.
    EXPECT_EQ(icc.getArrayItem(1).getDict().getKey("/N").getIntValue(), 3);
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
}

TEST(Color, IccProfilesFromVirtualFiles)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("icc.pdf");
    drawPage(path, u"", [](Kit& kit) {
        const std::string profile = grayProfile();
        kit.create_pvf(u"pvf/icc/gray.icc", profile.data(), profile.size(), u"");
        const int gray = kit.load_iccprofile(u"pvf/icc/gray.icc", u"usage=iccbased");
        ASSERT_GE(gray, 0);
        // The option takes the handle from load_iccprofile, written out as decimal text.
        kit.set_option(u"iccprofilegray=" + u16(std::to_string(gray)));
        kit.setcolor(u"fill", u"iccbasedgray", 0.25, 0, 0, 0);
        // A gray profile does not serve RGB colours; broken data is no profile.
        kit.set_option(u"iccprofilergb=" + u16(std::to_string(gray)));
        EXPECT_THROW(kit.setcolor(u"fill", u"iccbasedrgb", 0, 0, 0, 0), KitError);
        const std::string junk = "not a profile";
        kit.create_pvf(u"pvf/icc/junk.icc", junk.data(), junk.size(), u"");
        // Data that is no profile gives -1 and an error number rather than an exception, unlike
        // the colour call above, which throws.
        EXPECT_EQ(kit.load_iccprofile(u"pvf/icc/junk.icc", u""), -1);
        EXPECT_EQ(kit.get_errnum(), pdfkit::kErrIccProfile);
        EXPECT_GE(kit.load_iccprofile(u"SRGB", u""), 0);
    });
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle spaces = pageResources(pdf).getKey("/ColorSpace");
    // Only the gray space was used for a colour. The refused RGB colour and the sRGB profile,
    // which is loaded but never painted with, must not show up in the page's resources.
    ASSERT_EQ(spaces.getKeys().size(), 1u);
    QPDFObjectHandle stream = spaces.getKey(*spaces.getKeys().begin()).getArrayItem(1);
    EXPECT_EQ(stream.getDict().getKey("/N").getIntValue(), 1);
    EXPECT_EQ(stream.getRawStreamData()->getSize() > 0, true);
    // Once its filters are undone the stream is as long as the source profile, so the profile was
    // embedded whole.
    EXPECT_EQ(stream.getStreamData()->getSize(), grayProfile().size());
}

TEST(Color, ProfilesNamedInTheResourceFile)
{
    pdfcheck::TempDir dir;
    std::filesystem::create_directory(dir.file("profiles"));
    pdfcheck::writeFile(dir.file("profiles/gray.icc"), grayProfile());
    // A line with a single dot ends each section, and a line starting with % is a comment.
    // SearchPath names the directory, and the ICCProfile section maps PrinterGray to gray.icc, a
    // bare file name that has to be looked up in that directory.
    pdfcheck::writeFile(dir.file("kit.upr"), "PS-Resources-1.0\nSearchPath\nICCProfile\n.\n"
                                             "% profiles live beside the job\nSearchPath\n" +
                                                 dir.file("profiles") + "\n.\nICCProfile\nPrinterGray=gray.icc\n.\n");
    Kit kit;
    kit.set_option(u"resourcefile={" + u16(dir.file("kit.upr")) + u"}");
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    EXPECT_GE(kit.load_iccprofile(u"PrinterGray", u"usage=iccbased"), 0);
    EXPECT_GE(kit.load_iccprofile(u"gray.icc", u""), 0); // found through the search path
    // An unknown profile name gives -1, whereas a resource file that does not exist throws as soon
    // as the option is set, as the last line of the test shows.
    EXPECT_EQ(kit.load_iccprofile(u"OtherGray", u""), -1);
    EXPECT_GE(kit.load_iccprofile(u"sRGB", u"usage=outputintent"), 0);
    EXPECT_THROW(kit.set_option(u"resourcefile={" + u16(dir.file("missing.upr")) + u"}"), KitError);
}

const Rgb kWhite{255, 255, 255};

TEST(Color, TransparentOverlapAndBlendModes)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("transparency.pdf");
    drawPage(path, u"", [](Kit& kit) {
        kit.setcolor(u"fill", u"rgb", 1, 0, 0, 0);
        kit.rect(0, 0, 100, 100);
        kit.fill();
        const int half = kit.create_gstate(u"strokeadjust=true blendmode=Normal opacityfill=0.5 opacitystroke=0.5");
        // save and restore keep the half opacity to the blue square; without them the yellow and
        // cyan below would be mixed at half strength too.
        kit.save();
        kit.set_gstate(half);
        kit.setcolor(u"fill", u"rgb", 0, 0, 1, 0);
        kit.rect(50, 50, 100, 100);
        kit.fill();
        kit.restore();
        // Multiply: yellow under cyan gives green.
        kit.setcolor(u"fill", u"rgb", 1, 1, 0, 0);
        kit.rect(0, 160, 40, 40);
        kit.fill();
        kit.save();
        kit.set_gstate(kit.create_gstate(u"blendmode=Multiply"));
        kit.setcolor(u"fill", u"rgb", 0, 1, 1, 0);
        kit.rect(20, 160, 40, 40);
        kit.fill();
        kit.restore();
        EXPECT_THROW(kit.create_gstate(u"opacityfill=1.5"), KitError);
        EXPECT_THROW(kit.create_gstate(u"blendmode=Sparkle"), KitError);
    });
    // At 72 dpi one pixel is one point, so the samples use page coordinates, with y counted up
    // from the bottom: (10, 180) lies in the yellow square that starts at y = 160.
    const auto page = pdfcheck::render(path, 1, 72);
    EXPECT_TRUE(pdfcheck::near(page.at(25, 25), Rgb{255, 0, 0}));
    // At opacity 0.5 each channel is the mean of source and backdrop: red goes from 255 to about
    // 128 and blue from 0 to about 128. The tolerance of 3 leaves room for rounding.
    EXPECT_TRUE(pdfcheck::near(page.at(75, 75), Rgb{128, 0, 127}, 3));     // half blue over red
    EXPECT_TRUE(pdfcheck::near(page.at(125, 125), Rgb{128, 128, 255}, 3)); // half blue over white
    EXPECT_TRUE(pdfcheck::near(page.at(10, 180), Rgb{255, 255, 0}));
    // Multiply works channel by channel: yellow (1, 1, 0) times cyan (0, 1, 1) is (0, 1, 0).
    EXPECT_TRUE(pdfcheck::near(page.at(30, 180), Rgb{0, 255, 0}));
    EXPECT_TRUE(pdfcheck::near(page.at(50, 180), Rgb{0, 255, 255}));

    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle states = pageResources(pdf).getKey("/ExtGState");
    // getKeys returns the names in sorted order, so this reaches the half-opacity state as long as
    // the first state created has the lowest name.
    QPDFObjectHandle first = states.getKey(*states.getKeys().begin());
    EXPECT_EQ(first.getKey("/ca").getNumericValue(), 0.5);
    EXPECT_EQ(first.getKey("/CA").getNumericValue(), 0.5);
    EXPECT_EQ(first.getKey("/BM").getName(), "/Normal");
    EXPECT_TRUE(first.getKey("/SA").getBoolValue());

    // PDF 1.3 has no transparency; stroke adjustment alone is fine there.
    Kit old;
    ASSERT_EQ(old.begin_document(u"", u"compatibility=1.3"), 1);
    EXPECT_THROW(old.create_gstate(u"opacityfill=0.5"), KitError);
    EXPECT_GE(old.create_gstate(u"strokeadjust=true "), 0);
}

TEST(Color, AxialAndRadialShadingsRunFromTheFillColour)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("shading.pdf");
    drawPage(path, u"", [](Kit& kit) {
        // Axial across the lower band: red at x=0 to blue at x=200.
        kit.setcolor(u"fill", u"rgb", 1, 0, 0, 0);
        // The fill colour of the moment is the start colour, so setcolor has to come first. The
        // four numbers after the coordinates are the end colour, here 0, 0, 1 for blue.
        const int axial = kit.shading(u"axial", 0, 0, 200, 0, 0, 0, 1, 0, u"");
        kit.setcolor(u"fill", u"pattern", kit.shading_pattern(axial, u""), 0, 0, 0);
        kit.rect(0, 0, 200, 50);
        kit.fill();
        // Radial in the upper band, the way fills map it: page coordinates, white in the
        // centre to black on the circle of radius 50.
        kit.save();
        kit.translate(100, 0);
        kit.setcolor(u"fill", u"gray", 1, 0, 0, 0);
        // The centre (50, 140) is not moved by the translation above, but the rectangle is: it
        // starts at -100 + 100 = 0 and covers the full page width. If the shading moved too, its
        // centre would be at x = 150 and the samples below would fail.
        const int radial = kit.shading(u"radial", 50, 140, 50, 140, 0, 0, 0, 0, u"r0=0 r1=50");
        kit.setcolor(u"fill", u"pattern", kit.shading_pattern(radial, u""), 0, 0, 0);
        kit.rect(-100, 90, 200, 100);
        kit.fill();
        kit.restore();
        EXPECT_THROW(kit.shading(u"radial", 0, 0, 0, 0, 0, 0, 0, 0, u"r1=5"), KitError);
        EXPECT_THROW(kit.shading(u"axial", 0, 0, 1, 1, 2, 0, 0, 0, u""), KitError); // outside 0..1
    });
    const auto page = pdfcheck::render(path, 1, 72);
    EXPECT_TRUE(pdfcheck::near(page.at(1, 25), Rgb{255, 0, 0}, 10));
    EXPECT_TRUE(pdfcheck::near(page.at(199, 25), Rgb{0, 0, 255}, 10));
    // Halfway along the axis red and blue each stand at half, about 128.
    EXPECT_TRUE(pdfcheck::near(page.at(100, 25), Rgb{128, 0, 128}, 12));
    EXPECT_TRUE(pdfcheck::near(page.at(50, 140), kWhite, 12));
    // 48 of the 50 points of radius leave 1 - 48/50 = 0.04 of the white, about 10 of 255, so the
    // limit is 20 and not zero.
    const Rgb edge = page.at(50 + 48, 140);
    EXPECT_LT(edge.r, 20);
    EXPECT_TRUE(pdfcheck::near(page.at(50 + 25, 140), Rgb{128, 128, 128}, 12));
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
}

TEST(Color, UncolouredTilingPatternTakesTheFillColour)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("hatch.pdf");
    drawPage(path, u"", [](Kit& kit) {
        // Horizontal hatch, 10 points apart, 4 points thick, drawn inside an open page.
        const int hatch = kit.begin_pattern_ext(10, 10, u"painttype=uncolored");
        EXPECT_THROW(kit.setcolor(u"fill", u"rgb", 1, 0, 0, 0), KitError); // no colour inside
        kit.setlinewidth(4);
        kit.set_graphics_option(u"linecap=butt");
        kit.moveto(0, 5);
        kit.lineto(10, 5);
        kit.stroke();
        kit.end_pattern();
        kit.setcolor(u"fill", u"rgb", 0, 0.5, 0, 0);
        // The pattern carries no colour of its own and takes the fill colour in force at this
        // call, so the green has to be set just before it.
        kit.setcolor(u"fill", u"pattern", hatch, 0, 0, 0);
        kit.rect(0, 0, 100, 100);
        kit.fill();
        // The same pattern in CMYK: the base space follows the fill colour.
        kit.setcolor(u"fill", u"cmyk", 0, 0, 0, 1);
        kit.setcolor(u"fill", u"pattern", hatch, 0, 0, 0);
        kit.rect(100, 0, 100, 100);
        kit.fill();
    });
    const auto page = pdfcheck::render(path, 1, 72);
    // 45.5 is 5.5 into its cell, inside the stripe from 3 to 7; 50.5 is only 0.5 into the next one
    // and stays white.
    EXPECT_TRUE(pdfcheck::near(page.at(50, 45.5), Rgb{0, 128, 0}, 3));
    EXPECT_TRUE(pdfcheck::near(page.at(50, 50.5), kWhite));
    // The tolerance is wide because the RGB value of CMYK black depends on the conversion used
    // when rendering.
    EXPECT_TRUE(pdfcheck::near(page.at(150, 45.5), Rgb{35, 31, 32}, 40)); // rich black of CMYK k=1
    EXPECT_TRUE(pdfcheck::near(page.at(150, 50.5), kWhite));
    // This point lies above both rectangles, so drawing the pattern while the page was open must
    // have left no mark on the page itself.
    EXPECT_TRUE(pdfcheck::near(page.at(50, 150), kWhite));

    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle patterns = pageResources(pdf).getKey("/Pattern");
    QPDFObjectHandle pattern = patterns.getKey(*patterns.getKeys().begin());
    // /PaintType 2 marks an uncoloured pattern, and /XStep is the cell width given to
    // begin_pattern_ext.
    EXPECT_EQ(pattern.getDict().getKey("/PaintType").getIntValue(), 2);
    EXPECT_EQ(pattern.getDict().getKey("/XStep").getNumericValue(), 10);
    QPDFObjectHandle spaces = pageResources(pdf).getKey("/ColorSpace");
    std::vector<std::string> bases;
    for (const auto& key : spaces.getKeys()) {
        // An uncoloured pattern needs a colour space of the form [/Pattern base], whose second
        // item is read here. One hatch used with two kinds of colour gives two such spaces.
        bases.push_back(spaces.getKey(key).getArrayItem(1).getName());
    }
    // The keys come in the order of the resource names, which says nothing about the base spaces,
    // so the list is sorted before it is compared.
    std::sort(bases.begin(), bases.end());
    EXPECT_EQ(bases, (std::vector<std::string>{"/DeviceCMYK", "/DeviceRGB"}));
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
}

} // namespace
