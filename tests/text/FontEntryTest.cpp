// Font entries: their files resolved against the search paths (Type 1 companions included), their
// registration with a kit instance, their metrics and the widths of text.
#include "FontTestSupport.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "pdfout/KitRecorder.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontC.h"
#include "text/XFE_FontEnquireC.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using fonttest::utf8;

class FontEntry : public fonttest::FontRegistryTest
{
  protected:
    // A single "x" is enough content here, since these tests resolve and register the path without
    // reading a font from it.
    std::string touch(const std::string& name)
    {
        const std::string path = dir.file(name);
        pdfcheck::writeFile(path, "x");
        return path;
    }
    // Uses EXPECT and not ASSERT because ASSERT returns without a value, which a function with a
    // result cannot do. The nullptr stands for the second argument of setFromLine, which these
    // tests do not need.
    std::unique_ptr<XFE_FontC> entry(const std::string& line, const ListT<StringC>& paths = ListT<StringC>())
    {
        auto font = std::make_unique<XFE_FontC>(paths);
        EXPECT_TRUE(font->setFromLine(StringC(line), nullptr)) << line;
        return font;
    }

    pdfcheck::TempDir dir;
};

TEST_F(FontEntry, TrueTypeFileIsFoundInTheSearchPaths)
{
    // The first directory stays empty, so the search has to go on past a path without the file.
    pdfcheck::TempDir first, second;
    pdfcheck::writeFile(second.file("face.ttf"), "x");
    ListT<StringC> paths;
    // The slash is added here because the temporary directory's path comes without one and the
    // file name is to follow it directly.
    paths.Add(StringC(first.path() + "/"));
    paths.Add(StringC(second.path() + "/"));
    // The directory in the line does not exist; the face is found by its bare file name in the
    // second search path. Bold and italic both set to 1 give the suffix -BoldOblique.
    auto font = entry("Face, 1, 1, , /elsewhere/face.ttf, TTF", paths);
    ASSERT_TRUE(font->checkFiles());
    EXPECT_EQ(utf8(font->fontFile), second.file("face.ttf"));
    EXPECT_EQ(utf8(font->pdfName), "Face-BoldOblique");

    // checkFiles is not called here: annonceFont itself has to notice the missing file and throw,
    // and the message repeats the name as the line gives it.
    auto missing = entry("Face, 0, 0, , nowhere.ttf, TTF", paths);
    PDFlibAdapter kit;
    try {
        missing->annonceFont(kit);
        ADD_FAILURE() << "no exception";
    } catch (const XFE_FontExceptionC& error) {
        EXPECT_EQ(error.getCode(), -17001);
        EXPECT_EQ(utf8(error.getMessage()), "font resource file 'nowhere.ttf' don't exists");
    }
}

TEST_F(FontEntry, Type1FilesFindTheirCompanion)
{
    struct Case
    {
        std::vector<std::string> files; // made in the directory
        const char* named;              // in the ini line
        const char* outline;            // expected, empty for none
        const char* metrics;
        bool pfm;
    };
    // The line may name either file of the pair. Extensions are matched in small or capital
    // letters, an AFM is preferred when a PFM stands beside it, and a metric file without an
    // outline is accepted with an empty fontFile.
    const Case cases[] = {
        {{"times.afm", "times.pfb"}, "times.afm", "times.pfb", "times.afm", false},
        {{"times.pfm", "times.PFA"}, "times.pfm", "times.PFA", "times.pfm", true},
        {{"times.pfb", "times.pfm"}, "times.pfb", "times.pfb", "times.pfm", true},
        {{"times.pfa", "times.AFM", "times.pfm"}, "times.pfa", "times.pfa", "times.AFM", false},
        {{"times.afm"}, "times.afm", "", "times.afm", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        // A new directory for each case, as a companion left over from the case before would be
        // found as well.
        pdfcheck::TempDir fonts;
        for (const std::string& file : c.files)
            pdfcheck::writeFile(fonts.file(file), "x");
        auto font = entry(std::string("Times, 0, 0, , ") + fonts.file(c.named) + ", TYPE1");
        ASSERT_TRUE(font->checkFiles());
        EXPECT_EQ(utf8(font->fontFile), *c.outline ? fonts.file(c.outline) : "");
        EXPECT_EQ(utf8(font->metricFile), fonts.file(c.metrics));
        EXPECT_EQ(font->metricIsPFM, c.pfm);
    }
    // The opposite of the last case above: an outline without metrics is an error, and checkFiles
    // throws where it would otherwise return.
    auto alone = entry("Times, 0, 0, , " + touch("alone.pfb") + ", TYPE1");
    try {
        alone->checkFiles();
        ADD_FAILURE() << "no exception";
    } catch (const XFE_FontExceptionC& error) {
        EXPECT_EQ(error.getCode(), -17002);
        EXPECT_EQ(utf8(error.getMessage()),
                  "missing font metric file for PostScript font outline file '" + dir.file("alone.pfb") + "'");
    }
}

TEST_F(FontEntry, RegistrationWithAKitInstance)
{
    const std::string pfb = touch("t1.pfb");
    const std::string afm = touch("t1.afm");
    const std::string pfm = touch("t2.pfm");
    KitRecorder calls;
    PDFlibAdapter kit(&calls);
    // Forgets whatever the adapter sent while it was being built, so that the options read below
    // come from the registrations.
    calls.clear();
    // The line names the outline alone; the AFM beside it is found and registered too, both under
    // T1-Bold because the bold flag is 1.
    EXPECT_TRUE(entry("T1, 1, 0, , " + pfb + ", TYPE1")->annonceFont(kit));
    EXPECT_TRUE(entry("T2, 0, 0, , " + pfm + ", TYPE1")->annonceFont(kit));
    EXPECT_TRUE(entry("Sans, 0, 1, , " + std::string(fonttest::kDejaVuDirectory) + "DejaVuSans-Oblique.ttf, TTF")
                    ->annonceFont(kit));
    // The file does not exist, and the call still succeeds and sets pdfName, with no option for
    // Goudy in the list below.
    auto open = entry("Goudy, 0, 0, , /nowhere/goudy.otf, OTF");
    EXPECT_TRUE(open->annonceFont(kit)) << "OpenType files are neither tested nor registered";
    EXPECT_EQ(utf8(open->pdfName), "Goudy");
    // A host font is the one kind here that annonceFont refuses; like the OpenType entry it leaves
    // no trace in the options.
    XFE_FontC host{ListT<StringC>()};
    host.fontType = XFE_FontC::TypeHost;
    EXPECT_FALSE(host.annonceFont(kit));
    std::vector<std::string> options;
    for (const std::u16string& option : calls.options("set_option"))
        options.push_back(utf8(StringC(option)));
    // Compared as a whole and in call order: metrics come before the outline for T1, T2 has
    // metrics only, and the TrueType face is registered as an outline without metrics.
    EXPECT_EQ(options, (std::vector<std::string>{
                           "FontAFM={{T1-Bold}={" + afm + "}}",
                           "FontOutline={{T1-Bold}={" + pfb + "}}",
                           "FontPFM={{T2}={" + pfm + "}}",
                           "FontOutline={{Sans-Oblique}={" + std::string(fonttest::kDejaVuDirectory) +
                               "DejaVuSans-Oblique.ttf}}",
                       }));
}

TEST_F(FontEntry, MetricsFromTheLineWinOverTheFont)
{
    struct Case
    {
        const char* metrics; // fields 7 to 9
        float ascender;      // negative: the font's own
        float descender;
        float lineGap;
    };
    // A 0 asks for the font's own value, except that a descender of 0 stays when the line gives an
    // ascender. For the first line the leading is then 0.9 + 0 - 1 = -0.1.
    const Case cases[] = {
        {"0.9, 0, 0.1", 0.9f, 0.0f, 0.1f},  // the descender stays 0: leading -0.1
        {"0, -0.3, 0", -1, 0.3f, -1},       // ascender from the font
        {"0, 0, 0", -1, -1, -1},            // all from the font
        {"0.8, 0.25, 0.05", 0.8f, 0.25f, 0.05f},
    };
    const std::string file = std::string(fonttest::kLiberationDirectory) + "LiberationSans-Regular.ttf";
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metrics);
        // Sans0, Sans1 and so on: each case needs a name of its own, because the registry keeps
        // the entries of the earlier cases.
        const std::string name = "Sans" + std::to_string(index++);
        const std::string ini = dir.file(name + ".ini");
        pdfcheck::writeFile(ini, name + ", 0, 0, , " + file + ", TTF, " + c.metrics + "\n");
        FontEnquire.loadFontIniFile(StringC(ini));
        StringC message;
        // The entry is read after getFont, since a freshly read line has no metrics from the font
        // yet.
        const XFE_FontC& font = FontEnquire.GetFontByIndex(FontEnquire.getFont(StringC(name), false, false, message));
        // Liberation Sans: ascender 0.905, descender 0.212, line gap 0.033 of the em.
        EXPECT_NEAR(font.ascender, c.ascender < 0 ? 0.905f : c.ascender, 0.001f);
        // The descender is kept as a positive depth: -0.3 in the line is read back as 0.3.
        EXPECT_NEAR(font.descender, c.descender < 0 ? 0.212f : c.descender, 0.001f);
        EXPECT_NEAR(font.lineGap, c.lineGap < 0 ? 0.033f : c.lineGap, 0.001f);
        // With the font's own values this is 0.905 + 0.212 - 1 = 0.117; the line gap has no part
        // in it.
        EXPECT_FLOAT_EQ(font.leading, font.ascender + font.descender - 1.0f);
    }
}

TEST_F(FontEntry, WidthsComeFromTheTableOrTheKit)
{
    StringC message;
    const XFE_FontC& sans = FontEnquire.GetFontByIndex(FontEnquire.getFont(StringC(u"DejaVu Sans"), false, false, message));
    PDFlibAdapter kit;
    // The same face loaded straight into a kit instance gives a second measurement to hold the
    // entry's widths against.
    const int handle = kit.load_font(u"DejaVu Sans", u"unicode", u"embedding=false");
    // The table holds widths for a font size of 1, so a lookup only has to be multiplied by the
    // size.
    EXPECT_FLOAT_EQ(sans.utf16CodePointWidth(u"A", 10), 10 * sans.widths[u'A']);
    EXPECT_NEAR(sans.utf16CodePointWidth(u"A", 10), kit.stringwidth(u"A", handle, 10), 1e-4);
    EXPECT_NEAR(sans.utf16CodePointWidth(u"\u0416", 10), kit.stringwidth(u"\u0416", handle, 10), 1e-4)
        << "above U+00FF the kit measures";
    EXPECT_NEAR(sans.utf16CodePointWidth(u"\U0001D400", 10), kit.stringwidth(u"\U0001D400", handle, 10), 1e-4)
        << "a surrogate pair is one code point";
    EXPECT_EQ(sans.utf16CodePointWidth(u"\t", 10), 0) << "control codes have no width";
    // Ten code points in eleven UTF-16 units, mixing characters from the table (up to U+00FF) with
    // two that the kit measures. A loop that took the surrogate pair as two characters would miss
    // the kit's sum.
    const std::u16string text = u"Gr\u00FC\u00DFe \u0416 \U0001D400!";
    EXPECT_NEAR(sans.stringWidth(text, 12), kit.stringwidth(text, handle, 12), 1e-3);
    EXPECT_FALSE(sans.symbolFont);

    // A symbol font measures the character it shows at a code: Symbol shows Alpha at 0x41.
    const XFE_FontC& symbol = FontEnquire.GetFontByIndex(FontEnquire.getFont(StringC(u"Symbol"), false, false, message));
    ASSERT_TRUE(symbol.symbolFont);
    EXPECT_NEAR(symbol.utf16CodePointWidth(u"A", 10), 7.22, 1e-3);
    // Alpha is 0.722 and Beta 0.667 of the font size wide, so "AB" at size 10 makes 7.22 + 6.67 =
    // 13.89.
    EXPECT_NEAR(symbol.stringWidth(u"AB", 10), 7.22 + 6.67, 1e-3);
}

} // namespace
