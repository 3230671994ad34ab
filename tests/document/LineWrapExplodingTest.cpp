// Line-wrap exploding: one row per line the design lays an entry's texts out in, with each field's
// line as XHTML, the page-break marks of the first and last line, the heights by kind, the group of
// a protected or wrap-table entry, and the failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "PartTesting.h"
#include "text/ContentParagraphs.h"
#include "text/XFE_FontEnquireC.h"

namespace {

using ::testing::ElementsAre;

// A test prepares the lines with wrapInto, converts the entry with convertWrapping and reads the
// rows back through lineRows, pageBreaks or rows. The order matters, because the conversion asks
// the design for the lines while it runs.
class LineWrapExploding : public PartFixture
{
  protected:
    LineWrapExploding()
    {
        std::string const ini = directory.write(
            "fonts.ini",
            "Mono, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf, TTF, "
            "0.8, 0.2, 0.1\n");
        // The font table is global: it is emptied before loading so that just Mono is known, and
        // again in the destructor.
        FontEnquire.reset();
        FontEnquire.loadFontIniFile(StringC::fromUtf8String(ini));
        // WRAP has a fixed design height of 10, while the last argument makes GROW a growing
        // sub-form whose height has to be measured.
        registry.addSubform("form.xdp", "WRAP", 70, 10);
        registry.addSubform("form.xdp", "GROW", 70, 10, true);
        designs.addPage("form.xdp", "P1", 595, 842, {u"BODY"});
        addEntry(u"ITEM", {{u"TEXT", u"long text"}});
    }
    ~LineWrapExploding() override { FontEnquire.reset(); }

    // A laid-out text of one paragraph with one line per word.
    static std::unique_ptr<ContentParagraphs> laidOut(std::vector<char16_t const*> const& lines)
    {
        ContentFont font;
        StringC message;
        // The spans need a real font because its name and size end up in the XHTML of the rows;
        // size 10 becomes "10.0pt".
        font.link.SetID(FontEnquire.getFont(StringC(u"Mono"), false, false, message));
        font.link.SetSize(10);
        auto text = std::make_unique<ContentParagraphs>();
        ContentParagraph& paragraph = text->paragraphs.AddNew();
        for (char16_t const* words : lines) {
            auto span = std::make_unique<ContentSpan>();
            span->setFromString(font, StringC(words), StringC());
            paragraph.lines.AddNew().AddSpan(std::move(span));
        }
        return text;
    }
    // The design lays TEXT out in `lines` lines (and NOTE, when given, in its own).
    void wrapInto(std::vector<char16_t const*> lines, std::vector<char16_t const*> note = {})
    {
        // The number of rows follows the longest text. Three lines of TEXT beside one of NOTE give
        // three rows, the last two with an empty NOTE.
        designs.wrappedLines = static_cast<int>(std::max(lines.size(), note.size()));
        // The lines are captured by value, since the callback runs during the later conversion,
        // when the arguments of this call are gone. It lays the texts out afresh on each call
        // because content takes over ownership of what it is given.
        designs.onWrap = [lines, note](XDesign_PageSubform&, BVFieldList&,
                                       FieldContentAssociationListC& content) {
            content.add(StringC(u"TEXT"), laidOut(lines));
            if (!note.empty())
                content.add(StringC(u"NOTE"), laidOut(note));
        };
    }
    void convertWrapping(std::string const& subform, std::string const& settings,
                         std::string const& more = "")
    {
        // Further definitions go in front of the work item, and the settings land inside the
        // SUBFORM block after LINEWRAP, so they need their own line ends.
        convert(more + "WORKITEM W {\nFIRSTPAGE P1\nPOSITIONS ITEM()\n}\nPOSITION ITEM {\nSUBFORM " +
                subform + " {\nLINEWRAP 1\n" + settings + "}\n}\n");
    }
    std::vector<int> pageBreaks() const
    {
        std::vector<int> marks;
        for (int i = 0; i < part.SubForms.Size(); ++i)
            marks.push_back(part.SubForms[i].pageBreak);
        return marks;
    }
    // Each row's fields as "NAME=text of the line", the XHTML reduced to the text of its spans.
    static std::string lineText(StringC const& xhtml)
    {
        std::string const text = narrow(xhtml);
        std::string out;
        // For each "<span" the text between the end of that tag and the next "<" is appended.
        // Searching on from at + 1 moves past the tag just handled, and a value without spans
        // yields an empty text.
        for (std::size_t at = text.find("<span"); at != std::string::npos; at = text.find("<span", at + 1)) {
            std::size_t const start = text.find('>', at) + 1;
            out += text.substr(start, text.find('<', start) - start);
        }
        return out;
    }
    std::vector<std::string> lineRows() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < part.SubForms.Size(); ++i) {
            SubFormC const& row = part.SubForms[i];
            std::string text = narrow(row.name) + "(";
            for (int f = 0; f < row.fields.count(); ++f)
                text += (f > 0 ? "," : "") + narrow(row.fields[f].Name) + "=" + lineText(row.fields[f].Value);
            out.push_back(text + ")");
        }
        return out;
    }
};

TEST_F(LineWrapExploding, EveryLaidOutLineBecomesARowWithEachFieldsLineAsXHTML)
{
    // NOTE runs out after the first line, yet the field stays in the later rows with an empty
    // value.
    wrapInto({u"one", u"two", u"three"}, {u"note"});
    convertWrapping("WRAP", "HEIGHT 2pt\nPROTECT 0\n");
    EXPECT_THAT(lineRows(),
                ElementsAre("WRAP(TEXT=one,NOTE=note)", "WRAP(TEXT=two,NOTE=)", "WRAP(TEXT=three,NOTE=)"));
    std::string const first = narrow(part.SubForms[0].fields[0].Value);
    // The value is a complete XHTML body per line, carrying the paragraph's alignment and the
    // span's font.
    EXPECT_EQ(first.rfind("<body><p style=\"text-align:left;", 0), 0u) << first;
    EXPECT_NE(first.find("<span style=\"font-family:"), std::string::npos) << first;
    EXPECT_NE(first.find("Mono"), std::string::npos) << first;
    EXPECT_NE(first.find(";font-size:10.0pt;"), std::string::npos) << first;
    // Measured once with the entry's fields, in the width of the first page's first content area and
    // without a height limit.
    EXPECT_EQ(designs.wrapped, 1);
    EXPECT_EQ(designs.measuredAt.x, 100);
    EXPECT_EQ(designs.measuredAt.y, 0);
    EXPECT_EQ(narrow(designs.measuredRowFields.Find(StringC(u"TEXT"))), "long text");
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(part.SubForms[i].height, 2);
}

TEST_F(LineWrapExploding, TheFirstAndLastLinesTakeTheBreaksBeforeAndAfter)
{
    struct Case
    {
        int pageBreak;
        int lines;
        std::vector<int> marks;
    };
    // Read the value as two flags: 1 breaks before the entry and 2 after it. The first line takes
    // the 1 and the last line the 2, so PAGEBREAK 3 over three lines gives 1, 0, 2. A single line
    // is first and last at once and keeps the full 3.
    Case const cases[] = {
        {3, 3, {1, 0, 2}}, {1, 3, {1, 0, 0}}, {2, 3, {0, 0, 2}},
        {0, 3, {0, 0, 0}}, {3, 1, {3}},       {3, 2, {1, 2}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE("PAGEBREAK " + std::to_string(c.pageBreak) + ", lines " + std::to_string(c.lines));
        ResetTCI();
        // The part is shared by the cases, and converting adds to its rows, so the earlier ones
        // are removed first.
        part.SubForms.Flush();
        std::vector<char16_t const*> lines(static_cast<std::size_t>(c.lines), u"x");
        wrapInto(lines);
        convertWrapping("WRAP", "HEIGHT 1\nPROTECT 0\nPAGEBREAK " + std::to_string(c.pageBreak) + "\n");
        EXPECT_EQ(pageBreaks(), c.marks);
    }
}

TEST_F(LineWrapExploding, ProtectedAndWrapTableEntriesKeepTheirLinesInAGroup)
{
    struct Case
    {
        char const* settings;
        int lines;
        char const* rows;
    };
    // Without a table, a group is made when PROTECT is on and there is more than one line.
    // WRAPTABLE makes a group even for one line, and then the table's PROTECT decides: SAFE
    // protects despite PROTECT 0, while LOOSE and AUTO, which sets none, do not protect despite
    // PROTECT 1. For the undefined NOPE the entry's own PROTECT counts again.
    Case const cases[] = {
        {"PROTECT 0\n", 3, "WRAP() WRAP() WRAP()"},
        {"PROTECT 1\n", 3, "WRAP{WRAP()|WRAP()|WRAP()} protected"},
        {"PROTECT 1\n", 1, "WRAP()"},
        {"PROTECT 0\nWRAPTABLE SAFE\n", 1, "WRAP{WRAP()} protected table SAFE"},
        {"PROTECT 1\nWRAPTABLE LOOSE\n", 2, "WRAP{WRAP()|WRAP()} table LOOSE"},
        {"PROTECT 1\nWRAPTABLE AUTO\n", 2, "WRAP{WRAP()|WRAP()} table AUTO"},
        {"PROTECT 1\nWRAPTABLE NOPE\n", 2, "WRAP{WRAP()|WRAP()} protected table NOPE"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.settings);
        ResetTCI();
        part.SubForms.Flush();
        designs.wrappedLines = c.lines;
        // Without the callback the lines have no content, so the rows come out without fields and
        // just the grouping shows.
        designs.onWrap = nullptr;
        convertWrapping("WRAP", std::string("HEIGHT 1\n") + c.settings,
                        "TABLE SAFE {\nPROTECT 1\n}\nTABLE LOOSE {\nPROTECT 0\n}\nTABLE AUTO {\n}\n");
        std::string described;
        for (std::string const& row : rows())
            described += (described.empty() ? "" : " ") + row;
        EXPECT_EQ(described, c.rows);
    }
    EXPECT_NE(catcher.log().find("warning: can't find table 'NOPE'"), std::string::npos);
}

TEST_F(LineWrapExploding, LineHeightsByKind)
{
    struct Case
    {
        char const* subform;
        char const* settings;
        double height;
        int measured;
    };
    // A given HEIGHT wins and is not measured, and an undefined global as HEIGHT gives 0. Without
    // HEIGHT, WRAP takes its design height of 10, and GROW is measured once for each of its two
    // lines. TABLECONTROL 1 leaves the height at 0 and skips the measuring.
    Case const cases[] = {
        {"WRAP", "HEIGHT 3pt\n", 3, 0},
        {"WRAP", "HEIGHT GLOBAL.NONE\n", 0, 0},
        {"WRAP", "", 10, 0},
        {"GROW", "", 42, 2},
        {"GROW", "TABLECONTROL 1\n", 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.subform) + " " + c.settings);
        ResetTCI();
        part.SubForms.Flush();
        // The counter adds up over conversions, so it is cleared to count this case alone.
        designs.measured = 0;
        // Two different texts show which line was measured last: it has to be "second", not the
        // whole entry.
        wrapInto({u"first", u"second"});
        convertWrapping(c.subform, std::string("PROTECT 0\n") + c.settings);
        ASSERT_EQ(part.SubForms.Size(), 2);
        EXPECT_DOUBLE_EQ(part.SubForms[1].height, c.height);
        EXPECT_EQ(designs.measured, c.measured);
        if (c.measured == 0)
            continue;
        // A growing sub-form is measured per line with that line's fields.
        EXPECT_EQ(lineText(designs.measuredRowFields.Find(StringC(u"TEXT"))), "second");
        EXPECT_EQ(designs.measuredAt.x, 100);
        EXPECT_EQ(designs.measuredAt.y, 0);
    }
}

TEST_F(LineWrapExploding, NothingIsMadeWithoutPrintingOrLines)
{
    struct Case
    {
        char const* settings;
        int lines;
        bool warned;
    };
    // The first two cases make no rows because nothing is to be printed, although the design
    // offers two lines. The third prints but gets no lines, which leaves the warning checked after
    // the loop.
    Case const cases[] = {
        {"FIELDS TEXT\n", 2, false}, // a FIELDS list turns DOPRINT 1 into 0
        {"DOPRINT 3\n", 2, false},
        {"", 0, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.settings);
        ResetTCI();
        part.SubForms.Flush();
        designs.wrappedLines = c.lines;
        designs.onWrap = nullptr;
        convertWrapping("WRAP", std::string("HEIGHT 1\n") + c.settings);
        EXPECT_EQ(part.SubForms.Size(), 0);
    }
    EXPECT_NE(catcher.log().find("after line break of subform 'WRAP' is not a single line created"),
              std::string::npos);
}

TEST_F(LineWrapExploding, DesignSubformLookUp)
{
    designs.wrappedLines = 1;
    // The sub-form is looked up without its G_ prefix and so finds WRAP, while the row keeps the
    // full name.
    convertWrapping("G_WRAP", "HEIGHT 1\n");
    EXPECT_THAT(rows(), ElementsAre("G_WRAP()"));
    part.SubForms.Flush();
    ResetTCI();
    // With this setting an undefined sub-form is skipped without rows, where it otherwise ends the
    // run with -3303.
    convertWrapping("NOPE", "", "COMMONSETTINGS {\nIGNOREUNDEFINEDPOSITIONS 1\n}\n");
    EXPECT_EQ(part.SubForms.Size(), 0);
}

TEST_F(LineWrapExploding, Failures)
{
    struct Case
    {
        char const* firstPage;
        char const* subform;
        int code;
        char const* message;
    };
    // For G_NOPE the message names both the full name and the name that was looked up. The page
    // EMPTY has no content area, so there is no width to lay the lines out in, and the height
    // fails with -3301.
    Case const cases[] = {
        {"FIRSTPAGE P1\n", "NOPE", -3303,
         "error determining subform 'NOPE' SubForm or Page 'NOPE' isn't part of design file 'form.xdp'"},
        {"FIRSTPAGE P1\n", "G_NOPE", -3303,
         "error determining subform 'G_NOPE' SubForm or Page 'NOPE' isn't part of design file 'form.xdp'"},
        {"FIRSTPAGE EMPTY\n", "WRAP", -3301, "error determining height of subform 'WRAP'"},
    };
    designs.addPage("form.xdp", "EMPTY", 595, 842);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.message);
        ResetTCI();
        // Reading and SetStatus stay outside expectRunEnds, so that the expected end of the run
        // can come from ConvertPositions alone.
        readMain(std::string("WORKITEM W {\n") + c.firstPage +
                 "POSITIONS ITEM()\n}\nPOSITION ITEM {\nSUBFORM " + c.subform + " {\nLINEWRAP 1\n}\n}\n");
        part.SetStatus(workItem(), form, workItemScopes(), false);
        catcher.expectRunEnds(
            [&] { part.ConvertPositions(workItem(), document.positions, document, form, scopes); }, c.code,
            c.message);
    }
}

} // namespace
