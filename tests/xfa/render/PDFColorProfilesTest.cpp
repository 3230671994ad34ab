// The run's ICC profile files and the profiles loaded into each output file: where a name is
// found, which names share a file, when the kit is asked to load, and what ends the run. Kit
// calls are seen through a recorder; profiles are made with lcms2 in the test's directory.
#include "core/RunEndCatcher.h"
#include "kits/pdfkit/PdfCheck.h"
#include "pdfout/KitRecorder.h"

#include "config/OutputInterfaceC.h"
#include "kits/pdfkit/KitText.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFICCProfileLookup.h"
#include "pdfout/PDFlibAdapter.h"
#include "xfa/render/PDFColorProfileFilesC.h"
#include "xfa/render/PDFColorProfilesC.h"

#include <lcms2.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

StringC S(const std::string& text) { return StringC::fromUtf8String(text); }

std::string srgbProfileBytes() { return pdfcheck::profileBytes(cmsCreate_sRGBProfile()); }

std::string grayProfileBytes()
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    return pdfcheck::profileBytes(profile);
}

// One open output file whose kit calls are recorded.
struct OpenFile
{
    explicit OpenFile(const std::string& path)
    {
        file.adapter = std::make_unique<PDFlibAdapter>(&recorder);
        EXPECT_EQ(file.adapter->begin_document(pdfkit::fromUtf8(path), u""), 1);
    }
    PDFColorProfilesC& profiles() { return file.color_profiles.use<PDFColorProfilesC>(); }

    KitRecorder recorder;
    PDFFileC file;
};

class ColorProfiles : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        GlPDFColorProfileFiles.reset();
        GlOutputInterface.reset();
        PDFICCProfileLookupC::reset();
        for (const char* folder : {"ini", "designs", "fonts", "profiles"})
            std::filesystem::create_directories(dir.path(folder));
        GlOutputInterface.iniPath = S(dir.path("ini/"));
        GlOutputInterface.searchPaths.Add(S(dir.path("designs/")));
        // A font folder written without its separator is still a folder.
        GlOutputInterface.fontPaths.Add(S(dir.path("fonts")));
        dir.write("profiles/gray.icc", grayProfileBytes());
        dir.write("profiles/rgb.icc", srgbProfileBytes());
    }
    void TearDown() override
    {
        GlPDFColorProfileFiles.reset();
        GlOutputInterface.reset();
        PDFICCProfileLookupC::reset();
    }

    ScratchDirectory dir;
    RunEndCatcher run{dir}; // also makes the test's directory the working directory
};

TEST_F(ColorProfiles, FindsEachFileOnceUnderEveryName)
{
    dir.write("ini/inini.icc", "x");
    dir.write("designs/indesigns.icc", "x");
    dir.write("fonts/infonts.icc", "x");
    // Both in the ini path and a design folder: the ini path comes first.
    dir.write("ini/both.icc", "x");
    dir.write("designs/both.icc", "x");

    struct Row
    {
        std::string name;
        std::string path; // expected, relative to the test's directory unless it is the bare name
        const char* why;
    };
    const Row rows[] = {
        {"profiles/gray.icc", "profiles/gray.icc", "a name that exists as it stands"},
        {"inini.icc", "ini/inini.icc", "found in the ini path"},
        {"/elsewhere/indesigns.icc", "designs/indesigns.icc", "a directory that does not hold it is dropped"},
        {"infonts.icc", "fonts/infonts.icc", "found in a font folder"},
        {"both.icc", "ini/both.icc", "the ini path before the design folders"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const int index = GlPDFColorProfileFiles.FindOrCreate(S(row.name));
        ASSERT_GE(index, 0);
        EXPECT_EQ(GlPDFColorProfileFiles[index].path.toStdUtf8String(),
                  std::filesystem::canonical(dir.path(row.path)).string());
    }

    // A name found nowhere is its own path; the kit's load of it decides.
    const int missing = GlPDFColorProfileFiles.FindOrCreate(u"nowhere.icc");
    EXPECT_EQ(GlPDFColorProfileFiles[missing].path, StringC(u"nowhere.icc"));

    // A relative and an absolute name of one file share the entry; the names are kept in order.
    const int relative = GlPDFColorProfileFiles.FindOrCreate(u"profiles/gray.icc");
    const int absolute = GlPDFColorProfileFiles.FindOrCreate(S(dir.path("profiles/gray.icc")));
    const int again = GlPDFColorProfileFiles.FindOrCreate(u"profiles/gray.icc");
    EXPECT_EQ(relative, 0);
    EXPECT_EQ(absolute, 0);
    EXPECT_EQ(again, 0);
    ASSERT_EQ(GlPDFColorProfileFiles[0].names.count(), 2);
    EXPECT_EQ(GlPDFColorProfileFiles[0].names[1].toStdUtf8String(), dir.path("profiles/gray.icc"));
    EXPECT_EQ(GlPDFColorProfileFiles.count(), 6);
}

TEST_F(ColorProfiles, SRGBInAnyCaseIsTheBuiltInProfile)
{
    OpenFile out(dir.path("srgb.pdf"));
    for (const char16_t* name : {u"sRGB", u"SRGB", u"srgb", u"sRgB"}) {
        EXPECT_EQ(out.profiles().findOrCreateICCBased(out.file, name), -1);
    }
    EXPECT_EQ(out.recorder.count("load_iccprofile"), 0);
    EXPECT_EQ(out.profiles().profiles.count(), 0);
    EXPECT_EQ(GlPDFColorProfileFiles.count(), 0);
    // Not four letters: an ordinary file name.
    EXPECT_FALSE(IsBuiltInSRGB(u"sRGB.icc"));
    EXPECT_FALSE(IsBuiltInSRGB(u"sRG"));

    EXPECT_GE(out.profiles().CreateOutputIntent(out.file, u"SRGB", /*reference=*/true), 0);
    ASSERT_EQ(out.recorder.count("load_iccprofile"), 1);
    EXPECT_EQ(out.recorder.of("load_iccprofile")[0].texts.at(0), u"sRGB");
    EXPECT_TRUE(out.recorder.options("load_iccprofile")[0].starts_with(u"usage=outputintent"));
    EXPECT_EQ(out.recorder.options("load_iccprofile")[0].find(u"urls="), std::u16string::npos);
    EXPECT_TRUE(out.profiles().outputIntentFile.is_null());
    EXPECT_EQ(GlPDFColorProfileFiles.count(), 0);
}

TEST_F(ColorProfiles, EachFileLoadsAProfileOnceWhateverItIsCalled)
{
    OpenFile first(dir.path("first.pdf"));
    const int handle = first.profiles().findOrCreateICCBased(first.file, u"profiles/rgb.icc");
    ASSERT_GE(handle, 0);
    EXPECT_EQ(first.profiles().findOrCreateICCBased(first.file, u"profiles/rgb.icc"), handle);
    EXPECT_EQ(first.profiles().findOrCreateICCBased(first.file, S(dir.path("profiles/rgb.icc"))), handle);
    ASSERT_EQ(first.recorder.count("load_iccprofile"), 1);
    EXPECT_EQ(first.recorder.options("load_iccprofile")[0].substr(0, 14), u"usage=iccbased");
    // Another name of a known file adds no entry: the file's entry answers.
    EXPECT_EQ(first.profiles().profiles.count(), 1);

    // Another output file loads it again, under the registry's one index.
    OpenFile second(dir.path("second.pdf"));
    EXPECT_GE(second.profiles().findOrCreateICCBased(second.file, S(dir.path("profiles/rgb.icc"))), 0);
    EXPECT_EQ(second.recorder.count("load_iccprofile"), 1);
    EXPECT_EQ(GlPDFColorProfileFiles.count(), 1);
}

TEST_F(ColorProfiles, TheOutputIntentsOwnFileIsNeverLoadedAsICCBased)
{
    OpenFile out(dir.path("intent.pdf"));
    ASSERT_GE(out.profiles().CreateOutputIntent(out.file, u"profiles/gray.icc", /*reference=*/false), 0);
    EXPECT_EQ(out.profiles().outputIntentFile.toStdUtf8String(),
              std::filesystem::canonical(dir.path("profiles/gray.icc")).string());
    out.recorder.clear();

    EXPECT_EQ(out.profiles().findOrCreateICCBased(out.file, S(dir.path("profiles/gray.icc"))), -1);
    EXPECT_EQ(out.profiles().findOrCreateICCBased(out.file, u"profiles/gray.icc"), -1);
    EXPECT_EQ(out.recorder.count("load_iccprofile"), 0);
    // Remembered all the same, so that the next request needs no look-up.
    EXPECT_EQ(out.profiles().profiles.count(), 1);
    EXPECT_EQ(out.profiles().profiles[0].handle, -1);
}

TEST_F(ColorProfiles, AReferencedOutputIntentNamesTheICCRegistry)
{
    OpenFile out(dir.path("referenced.pdf"));
    EXPECT_GE(out.profiles().CreateOutputIntent(out.file, u"profiles/rgb.icc", /*reference=*/true), 0);
    ASSERT_EQ(out.recorder.count("load_iccprofile"), 1);
    const std::u16string options = out.recorder.options("load_iccprofile")[0];
    EXPECT_TRUE(options.starts_with(u"usage=outputintent urls={http://www.color.org} embedprofile=false"));
}

TEST_F(ColorProfiles, AProfileTheKitCannotLoadEndsTheRun)
{
    dir.write("profiles/broken.icc", "not an ICC profile");
    OpenFile out(dir.path("broken.pdf"));
    try {
        out.profiles().findOrCreateICCBased(out.file, u"profiles/broken.icc");
        ADD_FAILURE() << "the run did not end";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -9001);
        const std::string message = run.finalMessage();
        EXPECT_TRUE(message.starts_with("internal PDFLib error [")) << message;
        EXPECT_NE(message.find("load_iccprofile"), std::string::npos) << message;
    }
    // A refused output intent answers -1: the file opening decides.
    OpenFile other(dir.path("other.pdf"));
    EXPECT_EQ(other.profiles().CreateOutputIntent(other.file, u"profiles/broken.icc", /*reference=*/false), -1);
}

TEST_F(ColorProfiles, OutputFilesReachTheListsThroughTheRegisteredHook)
{
    RegisterPDFColorProfiles();
    OpenFile out(dir.path("hook.pdf"));
    ASSERT_GE(PDFICCProfileLookupC::CreateOutputIntent(out.file, u"profiles/gray.icc", false), 0);
    const int handle = PDFICCProfileLookupC::findOrCreateICCBased(out.file, u"profiles/rgb.icc");
    EXPECT_GE(handle, 0);
    EXPECT_EQ(PDFICCProfileLookupC::findOrCreateICCBased(out.file, u"profiles/rgb.icc"), handle);
    EXPECT_EQ(PDFICCProfileLookupC::findOrCreateICCBased(out.file, u"profiles/gray.icc"), -1);
    ASSERT_NE(out.file.color_profiles.get<PDFColorProfilesC>(), nullptr);
    EXPECT_EQ(out.file.color_profiles.get<PDFColorProfilesC>()->profiles.count(), 2);
    EXPECT_EQ(out.recorder.count("load_iccprofile"), 2);
}

} // namespace
