// The paper and finishing consumption texts of a document.
#include <gtest/gtest.h>

#include <string>

#include "config/CommonSettings.h"
#include "inserter/ConsumptionReports.h"

namespace {

std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

// includeDescriptionInPaperConsumption is a global that two of the tests switch off. The
// destructor sets it back to true even when a test stops early, so the next test again starts with
// descriptions on.
class ConsumptionReportsTest : public testing::Test
{
  protected:
    ~ConsumptionReportsTest() override { includeDescriptionInPaperConsumption = true; }
};

// Pieces with the same kind, name, description and quoting share one entry, which keeps the place
// where it was first met. FLYER7 is added quoted with 2 and later with 3, so the second entry
// reads 5I, while the unquoted FLYER7 comes last with its own 1I.
TEST_F(ConsumptionReportsTest, PaperTextInTheOrderFirstMet)
{
    PaperConsumptionReportC report;
    EXPECT_EQ(utf8(report.toString()), "");
    for (int i = 0; i < 3; ++i)
        report.addSheet(text("A4"), text("Standard paper"), false, 1);
    report.addInsertation(text("FLYER7"), StringC(), 2, false);
    report.addSheet(text("A4"), text("Standard paper"), true, 1); // simplex: an entry of its own
    report.addEnvelope(text("C5"), StringC());
    report.addEnvelope(text("DINLANG"), text("  ")); // one envelope, the last one named
    report.addInsertation(text("5"), text("Coupon"), 1, true);
    report.addInsertation(text("FLYER7"), StringC(), 1, true); // unquoted: an entry of its own
    report.addInsertation(text("FLYER7"), StringC(), 3, false);
    EXPECT_EQ(utf8(report.toString()),
              "3D(\"A4\",\"Standard paper\"):5I(\"FLYER7\"):1S(\"A4\",\"Standard paper\"):"
              "1E(\"DINLANG\"):1I(5,\"Coupon\"):1I(FLYER7)");

    // The switch is read when the text is built, not when pieces are added, so the same report
    // gives both forms.
    includeDescriptionInPaperConsumption = false;
    EXPECT_EQ(utf8(report.toString()),
              "3D(\"A4\"):5I(\"FLYER7\"):1S(\"A4\"):1E(\"DINLANG\"):1I(5):1I(FLYER7)");
}

// Characters that would clash with the report's own punctuation are dropped or replaced. Quotes,
// apostrophes, commas and semicolons vanish, brackets and colons become question marks, and a line
// break or tab becomes one blank. Without a name the description is left out too, and just count
// and letter remain.
TEST_F(ConsumptionReportsTest, NamesAndDescriptionsAreMadeReadable)
{
    struct Case
    {
        char const* name;
        char const* description;
        bool unquoted;
        char const* written;
    } const cases[] = {
        {"O'Neil, Ltd.", "", false, "1I(\"ONeil Ltd.\")"},
        {"X", "(draft: final)", false, "1I(\"X\",\"?draft? final?\")"},
        {"X", "say \"hi\", it's", false, "1I(\"X\",\"say hi its\")"},
        {"A;B", "line\r\none\ttab", false, "1I(\"AB\",\"line one tab\")"},
        {"5", "", true, "1I(5)"},
        {"", "ignored", false, "1I"},
    };
    for (Case const& c : cases) {
        PaperConsumptionReportC report;
        report.addInsertation(text(c.name), text(c.description), 1, c.unquoted);
        EXPECT_EQ(utf8(report.toString()), c.written) << c.name;
    }
}

TEST_F(ConsumptionReportsTest, EntriesWithoutPiecesAreLeftOut)
{
    PaperConsumptionReportC report;
    report.addSheet(text("A4"), StringC(), true, 0);
    report.addInsertation(text("X"), StringC(), -2, false);
    EXPECT_EQ(utf8(report.toString()), "");
    // The entries without pieces must not leave a stray colon before this one.
    report.addInsertation(text("Y"), StringC(), 2, false);
    EXPECT_EQ(utf8(report.toString()), "2I(\"Y\")");

    FinishingConsumptionReportC finishing;
    finishing.add(text("Z"), StringC(), 0);
    EXPECT_EQ(utf8(finishing.toString()), "");
}

TEST_F(ConsumptionReportsTest, FinishingText)
{
    FinishingConsumptionReportC finishing;
    finishing.add(text("STAPLE"), StringC(), 1);
    finishing.add(text("PUNCH"), text("two: holes"), 1);
    finishing.add(text("STAPLE"), StringC(), 1);
    // A finishing without a name is written as its bare count, without the F, whereas a nameless
    // insertion keeps its I.
    finishing.add(StringC(), StringC(), 1);
    EXPECT_EQ(utf8(finishing.toString()), "2F(\"STAPLE\"):1F(\"PUNCH\",\"two? holes\"):1");
    includeDescriptionInPaperConsumption = false;
    EXPECT_EQ(utf8(finishing.toString()), "2F(\"STAPLE\"):1F(\"PUNCH\"):1");
}

} // namespace
