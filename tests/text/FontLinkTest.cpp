// Fonts in use: decoration flags, decoration lines, and fonts loaded into output files (once per
// file, with the file's embedding and subsetting), read back with pdffonts and pdftotext.
#include "FontTestSupport.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogExceptionC.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "pdfout/KitRecorder.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/PDFFontIndexC.h"
#include "text/XFE_FontC.h"
#include "text/XFE_FontEnquireC.h"
#include "text/XFE_FontLinkC.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using fonttest::utf8;

TEST(FontLinkFlags, DecorationsSetTheirBits)
{
    struct Case
    {
        // A pointer to the setter lets one table cover underline, line-through and overline.
        void (XFE_FontLinkC::*set)(int, bool);
        int kind;
        bool words;
        int start;
        int flags;
    };
    // Underline uses 0x004 for words only, 0x080 for the line and 0x100 for the second line;
    // line-through has 0x002, 0x020 and 0x040, overline 0x001, 0x008 and 0x010. Kind 3 sets the
    // same bits as a double line, and the words bit is stored even with kind 0.
    const Case cases[] = {
        {&XFE_FontLinkC::setUnderline, 2, true, 0, 0x184},
        {&XFE_FontLinkC::setUnderline, 1, false, 0x184, 0x080},
        {&XFE_FontLinkC::setUnderline, 0, true, 0x180, 0x004},
        {&XFE_FontLinkC::setUnderline, 0, false, 0x1FF, 0x07B},
        {&XFE_FontLinkC::setLineThrough, 3, false, 0x002, 0x060},
        {&XFE_FontLinkC::setLineThrough, 1, true, 0x040, 0x022},
        {&XFE_FontLinkC::setOverline, 2, true, 0x100, 0x119},
        {&XFE_FontLinkC::setOverline, 0, false, 0x019, 0x000},
    };
    for (const Case& c : cases) {
        XFE_FontLinkC link;
        // Start values with foreign or outdated bits show that a setter clears its own three bits
        // and leaves the others: 0x1FF without 0x184 is 0x07B.
        link.flags = c.start;
        (link.*c.set)(c.kind, c.words);
        EXPECT_EQ(link.flags, c.flags) << "from " << c.start << " kind " << c.kind;
    }
    XFE_FontLinkC link;
    // Bits are counted from 0, so bit 8 is 0x100, the second underline.
    link.setBit(8, true);
    EXPECT_TRUE(link.getUnderline2());
    link.setBit(8, false);
    EXPECT_EQ(link.flags, 0);

    struct Lines
    {
        int flags;
        bool words, span;
    };
    // A words bit without its line counts for nothing, as in 0x004. In 0x0A2 the underline runs
    // through while the line-through is for words only, so both answers are true.
    const Lines lines[] = {
        {0x000, false, false}, {0x084, true, false}, {0x080, false, true}, {0x004, false, false},
        {0x0A2, true, true},   {0x009, true, false}, {0x028, false, true}, {0x022, true, false},
    };
    for (const Lines& l : lines) {
        link.flags = l.flags;
        EXPECT_EQ(link.hasWordLines(), l.words) << l.flags;
        EXPECT_EQ(link.hasSpanLines(), l.span) << l.flags;
    }
}

class FontLink : public fonttest::FontRegistryTest
{
  protected:
    // The base class goes first, so that the entry is added to the registry it has prepared.
    // Metrics in the line replace the font's own, which keeps the expected positions round.
    void SetUp() override
    {
        FontRegistryTest::SetUp();
        const std::string ini = dir.file("fonts.ini");
        // Ascender 0.75, descender 0.2: the decoration tests' numbers.
        pdfcheck::writeFile(ini, "Sans, 0, 0, , " + std::string(fonttest::kLiberationDirectory) +
                                     "LiberationSans-Regular.ttf, TTF, 0.75, 0.2, 0.1\n");
        FontEnquire.loadFontIniFile(StringC(ini));
    }

    // Opens the file on a kit instance with a recorder, writing to path (empty: in memory).
    void open(PDFFileC& file, const std::string& path = "")
    {
        // The adapter gets a plain pointer to the recorder. That holds because calls is a fixture
        // member and outlives the files, which are local to each test.
        file.adapter = std::make_unique<PDFlibAdapter>(&calls);
        file.adapter->begin_document(StringC(path).view(), u"");
        file.adapter->begin_page(595, 842);
        // Drops the calls for opening the document and the page, so that a test counts only what
        // it causes itself.
        calls.clear();
    }
    // The page has to be ended before the document. Only tests that read the written file back
    // need this; the others look at the recorded calls.
    void close(PDFFileC& file)
    {
        file.adapter->end_page();
        file.adapter->end_document(u"");
    }
    XFE_FontLinkC link(const char16_t* typeface, bool bold, float size)
    {
        StringC message;
        XFE_FontLinkC link;
        // The link stores the font's index in the registry, not the font. The size is separate, so
        // links of different sizes can share one entry.
        link.SetID(FontEnquire.getFont(StringC(typeface), bold, false, message));
        link.SetSize(size);
        return link;
    }
    // The numbers of each call of the operations, in order: "name a b".
    std::vector<std::string> drawn() const
    {
        // Strokes are left out here and counted on their own, which keeps the expected lists down
        // to widths and positions.
        std::vector<std::string> out;
        for (const KitCallC& call : calls.calls) {
            if (call.operation != "setlinewidth" && call.operation != "moveto" && call.operation != "lineto")
                continue;
            std::string line(call.operation);
            for (const double n : call.numbers) {
                char number[32];
                // %g writes 99 and not 99.000000, and its six significant digits hide the rounding
                // of float values, so 0.4 can be compared as text.
                std::snprintf(number, sizeof number, " %g", n);
                line += number;
            }
            out.push_back(line);
        }
        return out;
    }
    std::string loadOptions() const
    {
        // Takes the latest load, as a font may be tried more than once; empty when nothing was
        // loaded.
        const auto options = calls.options("load_font");
        return options.empty() ? "" : utf8(StringC(options.back()));
    }

    KitRecorder calls;
    pdfcheck::TempDir dir;
};

TEST_F(FontLink, DecorationLinesAtTheirOffsetsAndWidths)
{
    struct Case
    {
        void (XFE_FontLinkC::*set)(int, bool);
        int kind;
        float size;
        std::vector<std::string> lines; // x from 10 to 50 at the baseline 100
    };
    // In these values a single line is a thirtieth of the size wide (12 gives 0.4) and a double
    // one a fortieth (20 gives 0.5). Underlines lie a tenth of the size below the baseline, the
    // second one two tenths: at size 10 that is 99 and 98. The first overline lies 0.8 of the size
    // above, so 15 gives 112.
    const Case cases[] = {
        {&XFE_FontLinkC::setUnderline, 2, 10,
         {"setlinewidth 0.25", "moveto 10 99", "lineto 50 99", "moveto 10 98", "lineto 50 98"}},
        {&XFE_FontLinkC::setUnderline, 1, 30, {"setlinewidth 1", "moveto 10 97", "lineto 50 97"}},
        {&XFE_FontLinkC::setLineThrough, 1, 12, {"setlinewidth 0.4", "moveto 10 103", "lineto 50 103"}},
        {&XFE_FontLinkC::setLineThrough, 2, 20,
         {"setlinewidth 0.5", "moveto 10 107", "lineto 50 107", "moveto 10 103", "lineto 50 103"}},
        {&XFE_FontLinkC::setOverline, 1, 15, {"setlinewidth 0.5", "moveto 10 112", "lineto 50 112"}},
        {&XFE_FontLinkC::setOverline, 2, 20,
         {"setlinewidth 0.5", "moveto 10 116", "lineto 50 116", "moveto 10 114", "lineto 50 114"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines[0] + " " + c.lines[1]);
        PDFFileC file;
        open(file);
        XFE_FontLinkC decorated = link(u"Sans", false, c.size);
        (decorated.*c.set)(c.kind, false);
        // The decoration was set with words false, so this pass must leave it alone. The recorder
        // is not cleared afterwards, so the list below would also show anything drawn here.
        decorated.applyAttributes(file, 10, 50, 100, /*words=*/true);
        EXPECT_TRUE(drawn().empty()) << "the words pass draws only words-only lines";
        decorated.applyAttributes(file, 10, 50, 100, /*words=*/false);
        EXPECT_EQ(drawn(), c.lines);
        // Each line is stroked by itself, so a double decoration makes two.
        EXPECT_EQ(calls.count("stroke"), c.kind == 1 ? 1 : 2);
    }
}

TEST_F(FontLink, UnderlineNeedsASize)
{
    PDFFileC file;
    open(file);
    // At size 0 the offset shrinks to nothing and the line is drawn on the baseline itself, at y
    // 10.
    XFE_FontLinkC strike = link(u"Sans", false, 0);
    strike.setLineThrough(1, true);
    strike.applyAttributes(file, 0, 10, 10, true);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"moveto 0 10", "lineto 10 10"})) << "width 0 is not sent";
    // The same size that a line-through accepts makes an underline throw.
    XFE_FontLinkC under = link(u"Sans", false, 0);
    under.setUnderline(1, true);
    try {
        under.applyAttributes(file, 0, 10, 10, true);
        ADD_FAILURE() << "no exception";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -12001);
        EXPECT_EQ(utf8(error.getErrmsg()), "error in font attributes definition: wrong FontSize");
    }
}

TEST_F(FontLink, MeasuresAtTheLinkSize)
{
    XFE_FontLinkC sans = link(u"Sans", false, 20);
    EXPECT_EQ(utf8(sans.getTypeFace()), "Sans");
    EXPECT_FALSE(sans.getBold());
    // The metrics of the ini line times the size: 0.75 * 20 = 15, and likewise 4 for the descender
    // and 2 for the line gap.
    EXPECT_FLOAT_EQ(sans.getAscender(), 15);
    EXPECT_FLOAT_EQ(sans.getDescender(), 4);
    EXPECT_FLOAT_EQ(sans.getLineGap(), 2);
    // With true the leading comes back unscaled: 0.75 + 0.2 - 1 = -0.05, where the size of 20
    // would make it -1.
    EXPECT_FLOAT_EQ(sans.getLeading(true), -0.05f);
    EXPECT_FALSE(sans.isLeadingGreaterNull());
    // An A is 0.667 of the size wide in this face, so two of them at size 20 come to about 26.68.
    EXPECT_NEAR(sans.stringWidth(u"AA"), 2 * 20 * 0.667, 0.01);
    // A default link refers to no entry, so measuring with it has to throw and not return 0.
    XFE_FontLinkC none;
    EXPECT_THROW(none.stringWidth(u"A"), XFE_FontExceptionC) << "a link without a font";
}

TEST_F(FontLink, OptionsFollowTheFileProfileAndTheSettings)
{
    struct Case
    {
        bool profileEmbeds;
        const char* profileEncoding;
        const char* globalEncoding;
        const char16_t* typeface;
        const char* options;
        const char* encoding;
    };
    // The profile's encoding is taken when it has one, then the global setting, then unicode. The
    // option strings are compared as a whole, so the two blanks in front of errorpolicy belong to
    // them.
    const Case cases[] = {
        {true, "", "", u"Sans", "embedding=true subsetminsize=10 readkerning=false  errorpolicy=return", "unicode"},
        {false, "winansi", "", u"Sans", "embedding=false subsetting=false readkerning=false  errorpolicy=return",
         "winansi"},
        {false, "", "iso8859-2", u"Sans", "embedding=false subsetting=false readkerning=false  errorpolicy=return",
         "iso8859-2"},
        // A standard font while standard fonts are not embedded.
        {true, "", "", u"Helvetica", "embedding=false subsetting=false readkerning=false  errorpolicy=return",
         "unicode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        PDFProfileC profile;
        profile.fontEmbedding.MarkAsUsed();
        profile.fontEmbedding.SetEmbeddingEnabled(c.profileEmbeds);
        profile.externalEncoding = StringC(std::string(c.profileEncoding));
        // Global state, set anew in every round so that no case sees the encoding of the one
        // before. The last case leaves it empty.
        GlPDFSettings.externalEncoding = StringC(std::string(c.globalEncoding));
        // Declared after the profile and so destroyed before it, which matters because the file
        // holds only a pointer to it.
        PDFFileC file;
        file.profile = &profile;
        open(file);
        link(c.typeface, false, 10).apply(file);
        // Fatal, since the encoding is read from element 0 of the recorded loads below.
        ASSERT_EQ(calls.count("load_font"), 1);
        EXPECT_EQ(loadOptions(), c.options);
        EXPECT_EQ(utf8(StringC(calls.of("load_font")[0].texts[1])), c.encoding);
    }
}

TEST_F(FontLink, FontLoadedIntoAFileOnceAndWritten)
{
    const std::string pdf = dir.file("out.pdf");
    PDFFileC file;
    open(file, pdf);
    XFE_FontLinkC sans = link(u"Sans", false, 12);
    XFE_FontLinkC bold = link(u"DejaVu Sans", true, 10);
    bold.color.set(StringC(u"255,0,0"), ColorSpaceAuto);
    // Three pages with two fonts each make six setfont calls but only two loads: a font is loaded
    // at its first use in the file, and later pages reuse the handle.
    for (int page = 0; page < 3; ++page) {
        // open() has already begun the first page.
        if (page > 0) {
            file.adapter->end_page();
            file.adapter->begin_page(595, 842);
        }
        sans.apply(file);
        file.adapter->set_text_pos(50, 700);
        file.adapter->show(u"Plain text");
        bold.apply(file);
        file.adapter->set_text_pos(50, 600);
        file.adapter->show(u"Bold text");
    }
    // The file has to be finished before the external programs can read it.
    close(file);
    EXPECT_EQ(calls.count("load_font"), 2) << "each font once per file";
    EXPECT_EQ(calls.count("setfont"), 6);
    // Bold was applied last on the final page, so the file's current font must be the handle kept
    // for it.
    EXPECT_EQ(file.current_font, file.font_index.get<PDFFontIndexC>()->getPDFlibID(bold.fontIndex));

    const auto fonts = pdfcheck::run({"pdffonts", pdf});
    ASSERT_EQ(fonts.exit_code, 0) << fonts.output;
    // The plus sign ends the prefix that marks a subset font, and the blank after the name makes
    // sure that the name stops there.
    EXPECT_NE(fonts.output.find("+LiberationSans "), std::string::npos) << fonts.output;
    EXPECT_NE(fonts.output.find("+DejaVuSans-Bold "), std::string::npos) << fonts.output;
    int lines = 0;
    for (char c : fonts.output)
        lines += c == '\n';
    EXPECT_EQ(lines, 4) << "two header lines and one per font: " << fonts.output;
    // The dash sends the text to standard output, where run collects it.
    const auto text = pdfcheck::run({"pdftotext", "-q", pdf, "-"});
    EXPECT_NE(text.output.find("Plain text"), std::string::npos);
    EXPECT_NE(text.output.find("Bold text"), std::string::npos);
}

TEST_F(FontLink, FontThatCannotBeLoadedIntoTheFile)
{
    // A file that was there when the font was measured and is gone when it is first used.
    const std::string copy = dir.file("copy.ttf");
    pdfcheck::writeFile(copy, pdfcheck::readFile(std::string(fonttest::kDejaVuDirectory) + "DejaVuSans.ttf"));
    pdfcheck::writeFile(dir.file("gone.ini"), "Gone, 0, 0, , " + copy + ", TTF\n");
    FontEnquire.loadFontIniFile(StringC(dir.file("gone.ini")));
    // Made before the file is removed: link() asks the registry for the font, and that needs the
    // file to read its metrics.
    XFE_FontLinkC gone = link(u"Gone", false, 10);
    std::remove(copy.c_str());
    PDFFileC file;
    open(file);
    try {
        gone.apply(file);
        ADD_FAILURE() << "no exception";
    } catch (const EventLogExceptionC& error) {
        EXPECT_EQ(error.getErrnum(), -17100);
        // The message has to name the font file, so that a user can tell which one is missing.
        EXPECT_NE(utf8(error.getErrmsg()).find(copy), std::string::npos) << utf8(error.getErrmsg());
    }

    // Courier that cannot be embedded is tried as Courier New, and keeps its name when that fails.
    PDFProfileC profile;
    profile.fontEmbedding.MarkAsUsed();
    // Turns on embedding for the standard fonts, which otherwise stay outside the file; without it
    // Courier would load and no second name would be tried.
    profile.fontEmbedding.SetStandardFontEmbeddingEnabled(true);
    PDFFileC embedding;
    embedding.profile = &profile;
    open(embedding);
    XFE_FontLinkC courier = link(u"Courier", true, 10);
    EXPECT_THROW(courier.apply(embedding), EventLogExceptionC);
    std::vector<std::string> names;
    for (const KitCallC& call : calls.of("load_font"))
        names.push_back(utf8(StringC(call.texts[0])));
    // Exactly two attempts, with the bold suffix carried over to the replacement name; after the
    // second one fails, apply throws.
    EXPECT_EQ(names, (std::vector<std::string>{"Courier-Bold", "Courier New-Bold"}));
    // The entry belongs to the registry and is shared by later files, so a replacement name left
    // in it would change what they ask the kit for.
    EXPECT_EQ(utf8(FontEnquire.GetFontByIndex(courier.fontIndex).pdfName), "Courier-Bold");
}

} // namespace
