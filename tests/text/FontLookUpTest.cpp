// The font look-up: replacements, families, alternatives, the host with the style suffixes, the
// default font, and the failures with their codes and texts in both languages.
#include "FontTestSupport.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "pdfout/KitRecorder.h"
#include "text/XFE_FontC.h"
#include "text/XFE_FontEnquireC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fonttest::utf8;

// Fixture for look-ups through the global FontEnquire with a recorder in place of a real kit
// consumer, so a test can compare the exact font names asked for. The registry is shared by the
// whole process; the base class resets it around each test.
class FontLookUp : public fonttest::FontRegistryTest
{
  protected:
    void SetUp() override
    {
        // The base set-up resets FontEnquire, so it runs first and the recorder is attached to the
        // fresh registry.
        FontRegistryTest::SetUp();
        FontEnquire.setKitRecorder(&kit);
    }
    void TearDown() override
    {
        // FontEnquire outlives the fixture. Without this detach it would keep the address of a kit
        // that is destroyed with the test.
        FontEnquire.setKitRecorder(nullptr);
        FontRegistryTest::TearDown();
    }

    // Loads a font ini file of these lines; font files are found in the Liberation directory.
    void loadIni(const std::string& lines)
    {
        // The search path is set before the ini file is loaded. ASSERT_TRUE leaves just this
        // helper: when loading fails, the calling test is marked as failed but still runs on.
        const std::string ini = dir.file("fonts.ini");
        pdfcheck::writeFile(ini, lines);
        ListT<StringC> paths;
        paths.Add(StringC(std::string(fonttest::kLiberationDirectory)));
        FontEnquire.init(paths);
        ASSERT_TRUE(FontEnquire.loadFontIniFile(StringC(ini)));
    }
    // The names the scratch kit was asked to load, in order, since the last call.
    std::vector<std::string> loadedNames()
    {
        // Clearing drops every recorded call, not just load_font. Some tests therefore call this
        // without using the result, to start the next comparison from an empty record.
        std::vector<std::string> names;
        for (const KitCallC& call : kit.of("load_font"))
            names.push_back(utf8(StringC(call.texts[0])));
        kit.clear();
        return names;
    }
    // Returns the index of the entry, to be passed to font(). The message stays null when the font
    // is found as asked and carries the text when another font replaces it.
    int get(const char16_t* name, bool bold, bool italic, StringC& message)
    {
        return FontEnquire.getFont(StringC(name), bold, italic, message);
    }
    // The tests read what they need through this reference before the next look-up, which may add
    // entries to the registry.
    const XFE_FontC& font(int index) { return FontEnquire.GetFontByIndex(index); }

    KitRecorder kit;
    pdfcheck::TempDir dir;
};

// The exception's code and text of a look-up that must fail.
template <class Exception> std::pair<int, std::string> failureOf(const std::function<void()>& lookUp)
{
    // Catches the named type and types derived from it. Any other exception passes through to
    // gtest, which fails the test, so the template argument is itself part of what is checked.
    try {
        lookUp();
    } catch (const Exception& error) {
        return {error.getCode(), utf8(error.getMessage())};
    }
    // ASSERT macros need a void function, hence the non-fatal failure. The 0 and empty text
    // returned next make the caller's comparisons fail too.
    ADD_FAILURE() << "no exception";
    return {0, ""};
}

TEST_F(FontLookUp, HostCandidatesFollowTheStyleSuffixes)
{
    // One style with the names expected for it, in search order; the vector comparison below also
    // fails on a changed order.
    struct Case
    {
        bool bold, italic;
        std::vector<std::string> candidates;
        const char* english;
        const char* german;
    };
    // None of these names loads, so the search runs through the whole list: six names for regular,
    // six for italic, five for bold and eight for bold italic.
    const Case cases[] = {
        {false, false, {"Arial", "Arial Normal", "Arial Medium", "Arial-Roman", "Arial Regular", "Arial Standard"},
         "Cannot find font style 'normal' for font 'Arial'",
         "Die Schriftart 'Arial' konnte in der Auspraegung 'Normal' nicht gefunden werden"},
        {false, true, {"Arial-Oblique", "Arial Kursiv", "Arial Italic", "Arial-Kursiv", "Arial-Italic", "Arial,Italic"},
         "Cannot find font style 'italic' for font 'Arial'",
         "Die Schriftart 'Arial' konnte in der Auspraegung 'Kursiv' nicht gefunden werden"},
        {true, false, {"Arial-Bold", "Arial Fett", "Arial Bold", "Arial-Fett", "Arial,Bold"},
         "Cannot find font style 'bold' for font 'Arial'",
         "Die Schriftart 'Arial' konnte in der Auspraegung 'Fett' nicht gefunden werden"},
        {true, true,
         {"Arial-BoldOblique", "Arial Fett Kursiv", "Arial Bold Italic", "Arial FettKursiv", "Arial BoldItalic",
          "Arial Bold Oblique", "Arial BoldOblique", "Arial,Bold,Italic"},
         "Cannot find font style 'bold italic' for font 'Arial'",
         "Die Schriftart 'Arial' konnte in der Auspraegung 'Fett Kursiv' nicht gefunden werden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        StringC message;
        // The previous round ended in German, so the language is set again for each case.
        FontEnquire.setLanguageENG();
        const auto english = failureOf<XFE_FontNotFoundException>([&] { get(u"Arial", c.bold, c.italic, message); });
        EXPECT_EQ(english.first, -17010);
        EXPECT_EQ(english.second, c.english);
        EXPECT_EQ(loadedNames(), c.candidates) << "Arial is not on the host; the bare name only for regular";
        FontEnquire.setLanguageGER();
        const auto german = failureOf<XFE_FontNotFoundException>([&] { get(u"Arial", c.bold, c.italic, message); });
        EXPECT_EQ(german.second, c.german);
        // Discards what the German look-up recorded, so that the next case sees its own candidates
        // alone.
        loadedNames();
        // A failure hands over its text in the exception; the message argument is for
        // replacements.
        EXPECT_TRUE(message.is_null());
    }
}

TEST_F(FontLookUp, HostFontBecomesAnEntrySearchedOnce)
{
    StringC message;
    // The first bold candidate, family name plus "-Bold", loads at once, so one name is recorded.
    const int bold = get(u"DejaVu Sans", true, false, message);
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"DejaVu Sans-Bold"});
    const XFE_FontC& entry = font(bold);
    EXPECT_EQ(entry.fontType, XFE_FontC::TypeHost);
    // The entry keeps the family name that was asked for, while pdfName holds the candidate that
    // loaded.
    EXPECT_EQ(utf8(entry.name), "DejaVu Sans");
    EXPECT_EQ(utf8(entry.pdfName), "DejaVu Sans-Bold");
    EXPECT_TRUE(entry.bold);
    EXPECT_FALSE(entry.italic);
    EXPECT_TRUE(entry.metricsDone);
    EXPECT_GT(entry.ascender, 0.5f);
    EXPECT_GT(entry.descender, 0.1f) << "stored positive";
    // Metrics are fractions of the font size: an ascender of 0.9 and a descender of 0.2 would give
    // a leading of 0.1.
    EXPECT_FLOAT_EQ(entry.leading, entry.ascender + entry.descender - 1.0f);
    // Widths are indexed by character code; in a proportional face W must be wider than i.
    EXPECT_GT(entry.widths[u'W'], entry.widths[u'i']);

    EXPECT_EQ(get(u"DejaVu Sans", true, false, message), bold);
    EXPECT_TRUE(loadedNames().empty()) << "the family slot answers the second request";
    // A different style of the same family is a new search and a new entry. The count of 2 below
    // shows that the repeated bold request added none.
    const int regular = get(u"DejaVu Sans", false, false, message);
    EXPECT_NE(regular, bold);
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"DejaVu Sans"});
    EXPECT_TRUE(message.is_null());
    EXPECT_EQ(FontEnquire.GetFontCount(), 2);
}

TEST_F(FontLookUp, IgnoreSwitchReplacesByTheDefaultFontOnce)
{
    // With this switch on, a font that is not found is replaced instead of ending in an exception.
    FontEnquire.SetIgnoreNonExistingResources(true);
    StringC message;
    const int index = get(u"Nowhere", true, false, message);
    EXPECT_EQ(utf8(message), "font 'Nowhere' can't be found in style 'bold' and will be replaced by 'Courier'");
    EXPECT_EQ(utf8(FontEnquire.GetDefaultFont()), "Courier") << "an empty default becomes Courier";
    EXPECT_EQ(utf8(font(index).pdfName), "Courier-Bold");
    // A fresh string is needed: message still holds the first text and could not show that nothing
    // was written.
    StringC again;
    EXPECT_EQ(get(u"Nowhere", true, false, again), index);
    EXPECT_TRUE(again.is_null()) << "the stored result comes without a message";

    // Another name and style are used here, because the stored result for 'Nowhere' in bold would
    // come back without a message.
    FontEnquire.setLanguageGER();
    StringC german;
    get(u"Nirgends", false, true, german);
    EXPECT_EQ(utf8(german), "Die Schriftart 'Nirgends' konnte nicht in der Auspraegung 'Kursiv' gefunden und "
                            "eingebettet werden und wurde durch 'Courier' ersetzt");
}

TEST_F(FontLookUp, NoPrintGivesTheDefaultFontInTheAskedStyle)
{
    // The special name goes straight to the default font. Asking for that font by its own name
    // then gives the same index, so both requests share one entry.
    FontEnquire.SetDefaultFont(StringC(u"DejaVu Sans"));
    StringC message;
    const int index = get(u"*NoPrint*", false, true, message);
    EXPECT_EQ(utf8(font(index).pdfName), "DejaVu Sans-Oblique");
    EXPECT_EQ(get(u"DejaVu Sans", false, true, message), index);
    EXPECT_TRUE(message.is_null());
}

TEST_F(FontLookUp, DefaultFontWithoutTheStyleEndsInItsRegularFace)
{
    // The only face of its family: it loads under its bare name but under no bold suffix.
    FontEnquire.SetDefaultFont(StringC(u"DejaVu Math TeX Gyre"));
    FontEnquire.SetIgnoreNonExistingResources(true);
    // The search goes from 'Nowhere' bold to the default font in bold, finds no such face and ends
    // at the default's bare name. The message therefore names the default font on both sides
    // instead of 'Nowhere'.
    StringC message;
    const int replaced = get(u"Nowhere", true, false, message);
    EXPECT_EQ(utf8(font(replaced).pdfName), "DejaVu Math TeX Gyre");
    EXPECT_FALSE(font(replaced).bold);
    EXPECT_EQ(utf8(message), "font 'DejaVu Math TeX Gyre' can't be found in style 'bold' and will be replaced by "
                             "'DejaVu Math TeX Gyre'");
    // Asking for the default font directly takes the same way and ends at the same entry.
    StringC direct;
    EXPECT_EQ(get(u"DejaVu Math TeX Gyre", true, false, direct), replaced);

    // Italic has not been asked for yet, so no stored result answers. With the switch off, the
    // missing style throws.
    FontEnquire.SetIgnoreNonExistingResources(false);
    const auto failure = failureOf<XFE_FontNotFoundException>([&] { get(u"DejaVu Math TeX Gyre", false, true, direct); });
    EXPECT_EQ(failure.second, "Cannot find font style 'italic' for font 'DejaVu Math TeX Gyre'");
}

TEST_F(FontLookUp, DefaultFontNotOnTheHostIsAnError)
{
    FontEnquire.SetDefaultFont(StringC(u"No Such Default"));
    // Replacement is on, but there is nothing to replace with. The code is the same -17010 as for
    // an ordinary missing font; the exception type and the text tell the two apart.
    FontEnquire.SetIgnoreNonExistingResources(true);
    StringC message;
    const auto failure = failureOf<XFE_DefaultFontNotFoundOnHostException>([&] { get(u"Nowhere", false, false, message); });
    EXPECT_EQ(failure.first, -17010);
    EXPECT_EQ(failure.second, "default font 'No Such Default' can't be found");
    FontEnquire.setLanguageGER();
    // The same request throws again, so the first failure was not kept as a result for 'Nowhere'.
    const auto german = failureOf<XFE_DefaultFontNotFoundOnHostException>([&] { get(u"Nowhere", false, false, message); });
    EXPECT_EQ(german.second, "Die Standard-Schriftart 'No Such Default' konnte nicht gefunden werden");
}

TEST_F(FontLookUp, ReplacementsFamiliesAndAlternatives)
{
    // After the name come the bold and italic flags; the alternative names stand last, separated
    // by semicolons. The entries get their indices in file order: 0 for regular, 1 for bold.
    loadIni("Arial, 0, 0, , LiberationSans-Regular.ttf, TTF, 0, 0, 0, , , Helvetica Neue;Swiss\n"
            "Arial, 1, 0, , LiberationSans-Bold.ttf, TTF\n");
    FontEnquire.AddReplacement(StringC(u"Helvetica"), StringC(u"Arial"));
    // A second replacement for the same name must not override the first, or the look-up below
    // would reach DejaVu Sans.
    FontEnquire.AddReplacement(StringC(u"Helvetica"), StringC(u"DejaVu Sans"));
    StringC message;
    const int regular = get(u"Helvetica", false, false, message);
    EXPECT_EQ(regular, 0) << "the first replacement wins and the ini family answers";
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"Arial"}) << "loaded once to be measured, no host search";
    const XFE_FontC& arial = font(regular);
    EXPECT_TRUE(arial.metricsDone);
    // The ini line gives a bare file name; after the look-up the entry holds the full path.
    EXPECT_EQ(utf8(arial.fontFile), std::string(fonttest::kLiberationDirectory) + "LiberationSans-Regular.ttf")
        << "found in the search path";
    EXPECT_GT(arial.ascender, 0.8f);
    EXPECT_NEAR(arial.widths[u'A'], 0.667f, 0.001f) << "Liberation Sans is metric-compatible with Arial";

    // Case, hyphens and outer blanks do not count in names. The alternatives stand on the regular
    // line only, yet they also lead to the bold entry of the family.
    EXPECT_EQ(get(u"helvetica-neue", true, false, message), 1) << "alternative name, normalised";
    EXPECT_EQ(get(u" SWISS ", false, false, message), 0);
    EXPECT_EQ(get(u"Arial", false, false, message), 0);
    // Regular was measured by the first look-up, so the three requests above load just the bold
    // face.
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"Arial-Bold"});
    EXPECT_TRUE(message.is_null());

    // A family without the style searches the host under its name and keeps the result.
    FontEnquire.SetIgnoreNonExistingResources(true);
    // The ini family has no italic. The host search fails for 'Arial' too, and the default font in
    // italic takes the slot.
    const int italic = get(u"Arial", false, true, message);
    EXPECT_EQ(loadedNames().front(), "Arial-Oblique");
    EXPECT_EQ(utf8(font(italic).pdfName), "Courier-Oblique");
    StringC again;
    // 'Swiss' is another name of the same family, so it meets the stored replacement: same index,
    // no load, no message.
    EXPECT_EQ(get(u"Swiss", false, true, again), italic);
    EXPECT_TRUE(loadedNames().empty());
    EXPECT_TRUE(again.is_null());
}

TEST_F(FontLookUp, IniEntriesThatCannotBeUsed)
{
    const std::string garbage = dir.file("garbage.ttf");
    pdfcheck::writeFile(garbage, "not a font at all");
    // Loading the ini file accepts all three lines; their faults come out when the fonts are
    // looked up.
    loadIni("Missing, 0, 0, , nowhere.ttf, TTF\n"
            "Garbage, 0, 0, , " + garbage + ", TTF\n"
            "Type1, 0, 0, , " + garbage + ", TYPE1\n");
    StringC message;
    // A listed file that does not exist has its own code and names the file, unlike a font that is
    // not found.
    const auto missing = failureOf<XFE_FontExceptionC>([&] { get(u"Missing", false, false, message); });
    EXPECT_EQ(missing.first, -17001);
    EXPECT_EQ(missing.second, "font resource file 'nowhere.ttf' don't exists");
    FontEnquire.setLanguageGER();
    EXPECT_EQ(failureOf<XFE_FontExceptionC>([&] { get(u"Missing", false, false, message); }).second,
              "Font Resource File 'nowhere.ttf' konnte nicht gefunden werden");
    FontEnquire.setLanguageENG();

    // A font the kit cannot load is not measured with empty widths: it is not found.
    const auto garbled = failureOf<XFE_FontNotFoundException>([&] { get(u"Garbage", false, false, message); });
    EXPECT_EQ(garbled.second, "Cannot find font style 'normal' for font 'Garbage'");
    // The exception above left no stored result for 'Garbage', so the same request can now end in
    // a replacement.
    FontEnquire.SetIgnoreNonExistingResources(true);
    const int replaced = get(u"Garbage", false, false, message);
    EXPECT_EQ(utf8(font(replaced).pdfName), "Courier");
    EXPECT_EQ(utf8(message), "font 'Garbage' can't be found in style 'normal' and will be replaced by 'Courier'");

    // A Type 1 file without its metrics file.
    const auto type1 = failureOf<XFE_FontExceptionC>([&] { get(u"Type1", false, false, message); });
    EXPECT_EQ(type1.first, -17002);
    EXPECT_EQ(type1.second, "missing font metric file for PostScript font outline file '" + garbage + "'");
}

TEST_F(FontLookUp, KitComplaintOfAnEarlierCandidateIsForgottenWhenOneLoads)
{
    // The regular entry is registered under "DejaVu Sans-Bold", which is then the first bold
    // candidate of DejaVu Sans: its load fails with a kit error other than "not found".
    const std::string garbage = dir.file("garbage.ttf");
    pdfcheck::writeFile(garbage, "not a font at all");
    loadIni("DejaVu Sans-Bold, 0, 0, , " + garbage + ", TTF\n");
    // Lets the look-up of the unusable entry end in a replacement instead of an exception, so that
    // the test can go on.
    FontEnquire.SetIgnoreNonExistingResources(true);
    StringC message;
    get(u"DejaVu Sans-Bold", false, false, message);
    ASSERT_FALSE(message.is_null()) << "the unusable entry was replaced";
    // Drops the names of the preparing look-up before the one under test.
    loadedNames();
    StringC second;
    const int bold = get(u"DejaVu Sans", true, false, second);
    // The search stops at the first candidate that loads, so two of the five bold names are tried.
    EXPECT_EQ(loadedNames(), (std::vector<std::string>{"DejaVu Sans-Bold", "DejaVu Sans Fett"}));
    EXPECT_EQ(utf8(font(bold).pdfName), "DejaVu Sans Fett");
    // The failure of the first candidate must leave no trace once the second has loaded.
    EXPECT_TRUE(second.is_null()) << utf8(second);
}

} // namespace
