// Colours of a drawing context: mapped through the profile, clamped, sent only when they change,
// in the device or ICC-based space. Kit calls are seen through a recorder and the written page
// is read back through QPDF.
#include "KitRecorder.h"
#include "kits/pdfkit/PdfCheck.h"

#include "config/PDFProfileC.h"
#include "kits/pdfkit/KitText.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFICCProfileLookup.h"
#include "pdfout/PDFlibAdapter.h"

#include <lcms2.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::u16string u16(const std::string& text) { return pdfkit::fromUtf8(text); }

// ColorSpaceAuto leaves the choice of space to the prefix in the text, so "lab(50,0,0)" gives a
// Lab colour and "gray(40)" a gray one.
BasicColorC color(const char16_t* text)
{
    BasicColorC parsed;
    parsed.set(StringC(text), ColorSpaceAuto);
    return parsed;
}

// A small CMYK output profile (version 2, so that lcms2 writes the table alone): a two-point
// table from CMYK to Lab.
std::string cmykProfileBytes()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 2.1);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    // Two grid points for each of four inks give 2^4 = 16 nodes, each with three output values.
    cmsUInt16Number table[16 * 3];
    for (int i = 0; i < 16; ++i) {
        // The set bits of the node index are the inks at full strength, so the order of the inks
        // in the index does not matter. Lightness falls by 0x3000 for each: no ink gives 0xFFFF,
        // all four give 0x3FFF. The other two channels stay constant.
        const int inked = __builtin_popcount(i);
        table[i * 3] = static_cast<cmsUInt16Number>(0xFFFF - inked * 0x3000);
        table[i * 3 + 1] = 0x8080;
        table[i * 3 + 2] = 0x8080;
    }
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsPipelineInsertStage(pipeline, cmsAT_BEGIN, cmsStageAllocCLut16bit(nullptr, 2, 4, 3, table));
    // lcms2 stores its own copy of the pipeline in the tag, so the pipeline is freed right after;
    // the inserted stage belongs to the pipeline and goes with it.
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    return pdfcheck::profileBytes(profile);
}

// Opens a real document with one page for each test, so that a test can check both the recorded
// kit calls and, after paintAndClose, the operators in the written file.
class FileColors : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The registered look-up is shared by the whole process. It is reset before each test for
        // a known start and again in TearDown, because the tests register lambdas that refer to
        // their own local variables.
        PDFICCProfileLookupC::reset();
        path = dir.file("colors.pdf");
        file.profile = &profile;
        file.adapter = std::make_unique<PDFlibAdapter>(&recorder);
        ASSERT_EQ(adapter().begin_document(u16(path), u""), 1);
        adapter().begin_page(200, 200);
        // Drops the calls that opened the document and page, so that tests count and index from
        // their own first call.
        recorder.clear();
    }
    void TearDown() override { PDFICCProfileLookupC::reset(); }

    PDFlibAdapter& adapter() { return *file.adapter; }
    // Sends an already wrapped colour. The other overload, set_color(file, color, type), takes the
    // colour in the caller's form and also remembers that form; the sequence test below depends on
    // the difference.
    void set(const BasicColorC& basic, FillStrokeTypeE type)
    {
        PDFFileColorC requested(basic);
        colors.set_color(adapter(), requested, file, type);
    }
    // Paints something with the current colours and finishes the file. The page can be read back
    // from disk only after end_document.
    void paintAndClose()
    {
        adapter().rect(10, 10, 20, 20);
        adapter().fill();
        adapter().end_page();
        adapter().end_document(u"");
    }
    std::vector<KitCallC> sent() const { return recorder.of("setcolor"); }

    pdfcheck::TempDir dir;
    std::string path;
    // The recorder and the profile stand before the file, which points at both, the recorder
    // through its adapter. Members are destroyed in reverse order, so the file goes first.
    KitRecorder recorder;
    PDFProfileC profile;
    PDFFileC file;
    // A colour state of the fixture's own, apart from the states inside the file, so only the
    // calls made here change its slots.
    PDFFileColorsC colors;
};

TEST_F(FileColors, SameColorIsSentOnce)
{
    set(color(u"cmyk(10,20,30,40)"), FST_FILL);
    set(color(u"cmyk(10,20,30,40)"), FST_FILL);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].texts, (std::vector<std::u16string>{u"fill", u"cmyk"}));
    // CMYK components are percentages in the text and fractions in the kit call: 10 becomes 0.1.
    EXPECT_EQ(sent()[0].numbers, (std::vector<double>{0.1, 0.2, 0.3, 0.4}));
    set(color(u"cmyk(10.0004,20,30,40)"), FST_FILL);
    EXPECT_EQ(sent().size(), 1u) << "within the tolerance of decimal components";
    set(color(u"cmyk(11,21,31,41)"), FST_FILL);
    EXPECT_EQ(sent().size(), 2u);
    paintAndClose();
    const auto ops = pdfcheck::pageOperators(path, 1);
    // The operator k sets a CMYK fill colour in the page content. Two of them for four requests
    // show that the skipped colours did not reach the page either.
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const std::string& op) { return op.ends_with(" k"); }), 2);
}

TEST_F(FileColors, UndefinedSlotIsSentAgain)
{
    set(color(u"rgb(0,0,255)"), FST_STROKE);
    set(color(u"rgb(0,0,255)"), FST_STROKE);
    EXPECT_EQ(sent().size(), 1u);
    colors.undefine_color(FST_FILL);
    // 7 names no slot, and undefining it must change nothing.
    colors.undefine_color(7);
    set(color(u"rgb(0,0,255)"), FST_STROKE);
    EXPECT_EQ(sent().size(), 1u) << "the fill slot and unknown types leave the stroke colour known";
    colors.undefine_color(FST_STROKE);
    set(color(u"rgb(0,0,255)"), FST_STROKE);
    EXPECT_EQ(sent().size(), 2u);
    EXPECT_EQ(sent()[1].texts.at(0), u"stroke");

    // Fill and stroke: skipped only when both slots hold the colour.
    set(color(u"rgb(0,0,255)"), FST_FILLSTROKE);
    // The stroke slot holds blue, but the fill slot is still undefined from above, so the call
    // goes out and then fills both slots. That is why the fill request after it is skipped too.
    EXPECT_EQ(sent().size(), 3u);
    EXPECT_EQ(sent()[2].texts.at(0), u"fillstroke");
    set(color(u"rgb(0,0,255)"), FST_FILLSTROKE);
    set(color(u"rgb(0,0,255)"), FST_FILL);
    EXPECT_EQ(sent().size(), 3u);
    colors.undefine_color(FST_FILLSTROKE);
    EXPECT_TRUE(colors.fill.undefined && colors.stroke.undefined);
    set(color(u"rgb(0,0,255)"), static_cast<FillStrokeTypeE>(5));
    // Both slots are undefined at this point, so a valid type would have been sent; the count
    // stays at 3 only because of the type.
    EXPECT_EQ(sent().size(), 3u) << "an unknown type sends nothing";
}

// A colour given again as the caller gave it is left at once, but only while its slot still holds
// what it was decided on; every row continues the sequence of the rows above it.
TEST_F(FileColors, ColorGivenAgainIsSentOnlyWhenItsSlotChangedMeanwhile)
{
    PDFColorReplacementC& replacement = profile.colorReplacements.AddNew();
    // The odd value separates two comparisons. 10 is 0.0008 away and is replaced, while 9.9995 is
    // 0.0013 away and is not. Yet 9.9995 and 10 are only 0.0005 apart, so a check against the
    // colour given before would wrongly skip the call.
    replacement.from = color(u"cmyk(10.0008,0,0,0)");
    replacement.to = color(u"lab(50,0,0)");
    // Give passes the caller's form, SetMapped goes through the fixture's set without it, and
    // Undefine clears the slot and sends nothing itself.
    enum Step { Give, SetMapped, Undefine };
    struct Row
    {
        Step step;
        const char16_t* text;
        FillStrokeTypeE type;
        // The running total of setcolor calls after this row, not the number the row itself adds.
        // A row put in the middle shifts the totals below it.
        std::size_t sends;
        const char* why;
    } rows[] = {
        {Give, u"rgb(0,0,255)", FST_STROKE, 1, "a first colour is sent"},
        {Give, u"rgb(0,0,255)", FST_STROKE, 1, "the same colour again is not"},
        {Give, u"rgb(0,0,255)", FST_FILL, 2, "the fill slot was not decided on it"},
        {Give, u"rgb(0,0,255)", FST_FILLSTROKE, 2, "both slots hold it"},
        {SetMapped, u"rgb(255,0,0)", FST_STROKE, 3, "a colour set without the caller's form"},
        {Give, u"rgb(0,0,255)", FST_STROKE, 4, "... leaves the colour given before unknown"},
        {Undefine, u"", FST_STROKE, 4, ""},
        {Give, u"rgb(0,0,255)", FST_STROKE, 5, "an undefined slot is sent again"},
        {Give, u"rgb(0,0,255)", FST_FILL, 5, "undefining the stroke colour keeps the fill colour"},
        {Give, u"rgb(300,0,0)", FST_STROKE, 6, "clamped"},
        {Give, u"rgb(255,0,0)", FST_STROKE, 6, "the colour the slot holds, given in another form"},
        {Give, u"rgb(300,0,0)", FST_STROKE, 6, "and the first form again"},
        {Give, u"cmyk(10,0,0,0)", FST_FILL, 7, "replaced by lab"},
        {Give, u"cmyk(9.9995,0,0,0)", FST_FILL, 8,
         "within the tolerance of the colour given before, but not of the replaced one"},
        {Give, u"cmyk(10,0,0,0)", FST_FILL, 9, "replaced again"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        if (row.step == Undefine) {
            colors.undefine_color(row.type);
        } else if (row.step == SetMapped) {
            set(color(row.text), row.type);
        } else {
            colors.set_color(file, color(row.text), row.type);
        }
        EXPECT_EQ(sent().size(), row.sends);
    }
    // Index 6 is the seventh call, the replaced colour; index 7 is the eighth, which missed the
    // replacement and stayed CMYK.
    EXPECT_EQ(sent().at(6).texts.at(1), u"lab");
    EXPECT_EQ(sent().at(7).texts.at(1), u"cmyk");
    paintAndClose();
}

TEST_F(FileColors, ComponentsAreClampedAndSentAsFractions)
{
    // A named variable instead of the set helper, because set_color writes the clamped components
    // back into the colour it is given, and those are checked too.
    PDFFileColorC rgb;
    rgb = color(u"rgb(300,-5,128)");
    colors.set_color(adapter(), rgb, file, FST_FILL);
    EXPECT_EQ(rgb.red, 255);
    EXPECT_EQ(rgb.green, 0);
    EXPECT_EQ(rgb.blue, 128);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].texts.at(1), u"rgb");
    // The numbers are compared exactly, so the expected value is divided in float as well; a
    // double division would differ in the last digits. RGB uses three numbers and the fourth stays
    // 0.
    EXPECT_EQ(sent()[0].numbers, (std::vector<double>{1, 0, static_cast<float>(128) / 255.0f, 0}));
    EXPECT_NEAR(sent()[0].numbers[2], 0.502, 0.0005);

    struct Case
    {
        const char16_t* text;
        FillStrokeTypeE type;
        std::u16string space;
        std::vector<double> numbers;
    } cases[] = {
        {u"lab(150,-200,300)", FST_STROKE, u"lab", {100, -128, 127, 0}},
        {u"gray(40)", FST_FILL, u"gray", {static_cast<float>(40) / 255.0f, 0, 0, 0}},
        {u"gray(-3)", FST_STROKE, u"gray", {0, 0, 0, 0}},
        {u"cmyk(-1,50,100,250)", FST_FILL, u"cmyk", {0, 0.5, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).c_str());
        recorder.clear();
        set(color(c.text), c.type);
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0].texts.at(1), c.space);
        EXPECT_EQ(sent()[0].numbers, c.numbers);
    }
    recorder.clear();
    BasicColorC unknown = color(u"rgb(1,2,3)");
    // The space is overwritten after parsing, since the rgb prefix has already set a real one.
    unknown.kind = ColorSpaceAuto;
    set(unknown, FST_FILL);
    EXPECT_TRUE(recorder.calls.empty()) << "a space the kit does not know is remembered, never sent";
    EXPECT_EQ(colors.fill.kind, ColorSpaceAuto);
    paintAndClose();
    std::string report;
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
}

TEST_F(FileColors, ProfileReplacesColorsByTheFirstMatchingPair)
{
    struct Pair
    {
        const char16_t *from, *to;
    } pairs[] = {
        {u"gray(60)", u"rgb(255,0,0)"},
        {u"gray(40)", u"cmyk(0,0,0,100)"},
        {u"gray(40)", u"rgb(0,255,0)"},
        {u"cmyk(10,10,10,10)", u"lab(50,0,0)"},
    };
    // The order of the entries decides. gray(40) stands twice, and the earlier one wins, so the
    // fill goes out as black CMYK and not as green.
    for (const Pair& pair : pairs) {
        PDFColorReplacementC& entry = profile.colorReplacements.AddNew();
        entry.from = color(pair.from);
        entry.to = color(pair.to);
    }
    set(color(u"gray(40)"), FST_FILL);
    set(color(u"cmyk(10.0005,10,10,10)"), FST_STROKE);
    set(color(u"gray(41)"), FST_FILL);
    // 10.0005 still matches the CMYK entry at 10, while gray(41) is a full step from gray(40),
    // matches nothing and goes out unchanged as gray.
    ASSERT_EQ(sent().size(), 3u);
    EXPECT_EQ(sent()[0].texts.at(1), u"cmyk");
    EXPECT_EQ(sent()[0].numbers, (std::vector<double>{0, 0, 0, 1}));
    EXPECT_EQ(sent()[1].texts.at(1), u"lab");
    EXPECT_EQ(sent()[2].texts.at(1), u"gray");
}

TEST_F(FileColors, NamedSrgbUsesTheBuiltInProfileWithoutTheLookUp)
{
    int lookups = 0;
    // Returns -1, no profile handle, and counts how often it is asked. The count must stay 0 for
    // the built-in profile and reach 1 for the unknown name.
    PDFICCProfileLookupC::Register([&](PDFFileC&, const StringC&) {
        ++lookups;
        return -1;
    });
    BasicColorC srgb = color(u"rgb(255,0,0)");
    // Upper case on purpose: the name is recognised here as well as in the spelling sRGB used by a
    // later test.
    srgb.name = u"SRGB";
    set(srgb, FST_FILL);
    EXPECT_EQ(lookups, 0);
    ASSERT_EQ(recorder.calls.size(), 2u);
    // The profile option has to reach the kit before the ICC-based colour that relies on it, so
    // the order of the two calls is checked.
    EXPECT_EQ(recorder.calls[0].operation, "set_option");
    EXPECT_EQ(recorder.calls[0].texts.at(0), u"iccprofilergb=srgb");
    EXPECT_EQ(recorder.calls[1].texts, (std::vector<std::u16string>{u"fill", u"iccbasedrgb"}));

    // Another name the look-up does not know goes out as a device colour.
    BasicColorC unknown = color(u"rgb(0,0,255)");
    unknown.name = u"NoSuchProfile";
    recorder.clear();
    set(unknown, FST_STROKE);
    EXPECT_EQ(lookups, 1);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].texts.at(1), u"rgb");
    paintAndClose();
}

TEST_F(FileColors, UnregisteredLookUpSendsDeviceColors)
{
    profile.defaultCMYK = u"ISOcoated";
    set(color(u"cmyk(0,0,0,100)"), FST_FILL);
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].texts.at(1), u"cmyk");
    // The slot keeps the profile name taken from the default, although the colour went out in the
    // device space.
    EXPECT_EQ(colors.fill.name, StringC(u"ISOcoated"));
}

TEST_F(FileColors, DefaultProfilesMakeIccBasedColors)
{
    const std::string cmyk = cmykProfileBytes();
    // Puts the profile into a virtual file of the kit, from which the look-up below loads it
    // without touching the disk.
    adapter().create_pvf(u"pvf/icc/cmyk.icc", cmyk.data(), cmyk.size(), u"");
    std::vector<std::string> asked;
    // Notes each name it is asked for and returns the handle of the loaded profile, which makes
    // the colour ICC-based.
    PDFICCProfileLookupC::Register([&](PDFFileC& of, const StringC& name) {
        asked.push_back(name.toStdUtf8String());
        return of.getAdapter().load_iccprofile(u"pvf/icc/cmyk.icc", u"usage=iccbased");
    });
    profile.defaultCMYK = u"ISOcoated";
    profile.defaultRGB = u"sRGB";
    recorder.clear();
    set(color(u"cmyk(0,50,100,0)"), FST_FILL);
    set(color(u"rgb(10,20,30)"), FST_STROKE);
    EXPECT_EQ(asked, std::vector<std::string>{"ISOcoated"}) << "sRGB by default is the built-in profile";
    const auto options = recorder.options("set_option");
    ASSERT_EQ(options.size(), 2u);
    EXPECT_TRUE(options[0].starts_with(u"iccprofilecmyk="));
    EXPECT_EQ(options[1], u"iccprofilergb=srgb");
    EXPECT_EQ(sent().at(0).texts.at(1), u"iccbasedcmyk");
    // Components are scaled to fractions for ICC-based CMYK just as for the device space.
    EXPECT_EQ(sent().at(0).numbers, (std::vector<double>{0, 0.5, 1, 0}));
    EXPECT_EQ(sent().at(1).texts.at(1), u"iccbasedrgb");
    paintAndClose();
    std::string report;
    ASSERT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    const auto ops = pdfcheck::pageOperators(path, 1);
    // cs selects a colour space for filling, whereas k would set a device CMYK fill. The first
    // must occur and the second must not, or the profile was bypassed in the written page.
    EXPECT_TRUE(std::any_of(ops.begin(), ops.end(), [](const std::string& op) { return op.ends_with(" cs"); }));
    EXPECT_TRUE(std::none_of(ops.begin(), ops.end(), [](const std::string& op) { return op.ends_with(" k"); }));
}

TEST(FileColor, DefaultIsUndefinedRgbBlackAndCopiesAreKnown)
{
    PDFFileColorC first;
    EXPECT_TRUE(first.undefined);
    EXPECT_EQ(first.kind, ColorSpaceRGB);
    // Assigning a basic colour makes the object defined, and copying carries that over. init
    // returns it to undefined RGB with its components at 0.
    first = color(u"cmyk(1,2,3,4)");
    EXPECT_FALSE(first.undefined);
    PDFFileColorC second;
    second = first;
    EXPECT_FALSE(second.undefined);
    EXPECT_DOUBLE_EQ(second.component4, 4);
    second.init();
    EXPECT_TRUE(second.undefined);
    EXPECT_EQ(second.kind, ColorSpaceRGB);
    EXPECT_DOUBLE_EQ(second.component4, 0);
}

TEST(FileColor, ProfileDefaultsNameOnlyUnnamedColorsOfTheirSpace)
{
    PDFProfileC profile;
    profile.defaultRGB = u"RGBProfile";
    profile.defaultGray = u"GrayProfile";
    struct Case
    {
        const char16_t* text;
        const char16_t* given_name;
        const char16_t* expected;
    } cases[] = {
        {u"rgb(1,2,3)", u"", u"RGBProfile"},
        {u"gray(7)", u"", u"GrayProfile"},
        {u"cmyk(1,2,3,4)", u"", u""},
        {u"lab(50,1,1)", u"", u""},
        {u"rgb(1,2,3)", u"Own", u"Own"},
    };
    for (const Case& c : cases) {
        PDFFileColorC mapped(color(c.text));
        // The name is set before convertByProfile, which fills only an empty one: "Own" survives
        // the RGB default. CMYK and Lab stay unnamed, as this profile sets defaults for RGB and
        // gray alone.
        mapped.name = c.given_name;
        mapped.convertByProfile(profile);
        EXPECT_EQ(mapped.name, StringC(c.expected));
    }
}

} // namespace
