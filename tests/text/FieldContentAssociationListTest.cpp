// The laid-out texts of a measuring run by field name: switching the recording off keeps what was
// recorded, and a list recorded with every occurrence is folded to one entry per name.
#include "text/ContentParagraphs.h"
#include "text/ContentStyle.h"
#include "text/FieldContentAssociationListC.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A text of `lines` paragraphs of one line each; every line reads `mark` so that a test can tell
// which of several texts of equal length an entry holds.
std::unique_ptr<ContentParagraphs> text(int lines, const std::string& mark)
{
    // Built as a single string first, because setFromString takes the whole text at once and
    // splits it into paragraphs at the newlines.
    std::string written;
    // The newline goes in front of every mark but the first: 3 lines of "a" become "a\na\na", with
    // no empty paragraph at the end. With 0 lines the string stays empty.
    for (int i = 0; i < lines; ++i)
        written += (i > 0 ? "\n" : "") + mark;
    auto paragraphs = std::make_unique<ContentParagraphs>();
    paragraphs->setFromString(ContentParaStyle(), ContentFont(), StringC::fromUtf8String(written), false);
    return paragraphs;
}

// The mark of the text's first line.
std::string markOf(const ContentParagraphs& paragraphs)
{
    // The count is checked first because a text without paragraphs has no element 0; such a text
    // gets the empty mark.
    return paragraphs.paragraphs.count() > 0 ? paragraphs.paragraphs[0].getAsString().toStdUtf8String() : std::string();
}

// One call of add as a test table writes it; the text itself is built from lines and mark at the
// moment it is added.
struct Added
{
    const char16_t* name;
    int lines;
    const char* mark;
};

// What an entry of the list is compared by. The mark is needed beside the line count, since two
// texts of equal length would otherwise look the same.
struct Kept
{
    std::string name;
    int lines;
    std::string mark;

    // Compares member by member, which is what lets EXPECT_EQ compare whole vectors of entries.
    bool operator==(const Kept&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Kept.
// A failed comparison then prints entries as A/3/second.
void PrintTo(const Kept& kept, std::ostream* out)
{
    *out << kept.name << "/" << kept.lines << "/" << kept.mark;
}

std::vector<Kept> entriesOf(const FieldContentAssociationListC& list)
{
    std::vector<Kept> out;
    // Entries are copied in list order, so comparing the result also checks the place of each
    // name.
    for (int i = 0; i < list.count(); ++i)
        out.push_back(Kept{list[i].name.toStdUtf8String(), list[i].paragraphs->printableLines(),
                           markOf(*list[i].paragraphs)});
    return out;
}

} // namespace

// Checks the helpers: the tests below compare line counts and marks, which mean something only if
// text(3, ...) really lays out to 3 lines.
TEST(FieldContentAssociationList, TheTextsMakeTheLinesTheyAreCountedBy)
{
    EXPECT_EQ(text(1, "a")->printableLines(), 1);
    EXPECT_EQ(text(3, "a")->printableLines(), 3);
    EXPECT_EQ(markOf(*text(2, "b")), "b");
}

TEST(FieldContentAssociationList, InitTurnsBothSwitchesOffAndKeepsTheEntries)
{
    FieldContentAssociationListC list;
    list.record = true;
    list.appendAll = true;
    list.add(StringC(u"A"), text(1, "a1"));
    list.add(StringC(u"A"), text(2, "a2"));
    // Both entries named A must survive this call: turning append-all off does not fold what is
    // already there.
    list.init();
    EXPECT_FALSE(list.record);
    EXPECT_FALSE(list.appendAll);
    EXPECT_EQ(entriesOf(list), (std::vector<Kept>{{"A", 1, "a1"}, {"A", 2, "a2"}}));

    // With append-all off again, a name already listed keeps a single entry.
    list.add(StringC(u"B"), text(1, "b1"));
    // The 3 lines of b3 beat the 1 line of b1, so the text is replaced within the one entry for B;
    // the two older A entries stay untouched.
    list.add(StringC(u"B"), text(3, "b3"));
    EXPECT_EQ(entriesOf(list), (std::vector<Kept>{{"A", 1, "a1"}, {"A", 2, "a2"}, {"B", 3, "b3"}}));
}

TEST(FieldContentAssociationList, UncollectLeavesEachNameOnceWithItsLongestText)
{
    struct Case
    {
        const char* what;
        std::vector<Added> added;
        std::vector<Kept> kept;
    } const cases[] = {
        {"empty", {}, {}},
        {"distinct names stay as they are", {{u"A", 2, "a"}, {u"B", 1, "b"}}, {{"A", 2, "a"}, {"B", 1, "b"}}},
        {"a later, longer text wins", {{u"A", 1, "first"}, {u"A", 3, "second"}}, {{"A", 3, "second"}}},
        {"a later, shorter text goes", {{u"A", 3, "first"}, {u"A", 1, "second"}}, {{"A", 3, "first"}}},
        {"the earliest wins a tie", {{u"A", 2, "first"}, {u"A", 2, "second"}, {u"A", 2, "third"}},
         {{"A", 2, "first"}}},
        {"the longest of many, wherever it stands",
         {{u"A", 1, "a1"}, {u"A", 4, "a4"}, {u"A", 2, "a2"}, {u"A", 4, "later a4"}},
         {{"A", 4, "a4"}}},
        {"each name keeps the place of its first entry",
         {{u"B", 1, "b1"}, {u"A", 1, "a1"}, {u"B", 2, "b2"}, {u"C", 1, "c1"}, {u"A", 3, "a3"}},
         {{"B", 2, "b2"}, {"A", 3, "a3"}, {"C", 1, "c1"}}},
        {"names differing in case are different names", {{u"A", 1, "upper"}, {u"a", 2, "lower"}},
         {{"A", 1, "upper"}, {"a", 2, "lower"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldContentAssociationListC list;
        list.appendAll = true;
        for (const Added& added : c.added)
            list.add(StringC(added.name), text(added.lines, added.mark));
        // Fatal on purpose: if add had already folded the names, uncollect would have nothing left
        // to do and the comparison below would prove nothing.
        ASSERT_EQ(list.count(), static_cast<int>(c.added.size())) << "append-all lists every occurrence";
        list.uncollect();
        EXPECT_EQ(entriesOf(list), c.kept);
        // The switches are not the fold's business.
        EXPECT_TRUE(list.appendAll);
        // record was never switched on here, so this shows that uncollect does not turn it on.
        EXPECT_FALSE(list.record);
    }
}

TEST(FieldContentAssociationList, UncollectAnswersAsAddWithoutAppendAllWould)
{
    // By the rule of the longest text, X goes from x2 past the tie with "x2 again" to x3, and Y
    // from y1 to y5. Z adds the edge case of an entry made from an empty string.
    const std::vector<Added> added = {{u"X", 2, "x2"}, {u"Y", 1, "y1"}, {u"X", 2, "x2 again"},
                                      {u"Y", 5, "y5"}, {u"X", 3, "x3"}, {u"Z", 0, ""}};
    FieldContentAssociationListC everyOccurrence;
    everyOccurrence.appendAll = true;
    FieldContentAssociationListC oncePerName;
    for (const Added& entry : added) {
        // Each list gets a text of its own, because add is handed the unique_ptr and one text
        // cannot be in two lists.
        everyOccurrence.add(StringC(entry.name), text(entry.lines, entry.mark));
        oncePerName.add(StringC(entry.name), text(entry.lines, entry.mark));
    }
    everyOccurrence.uncollect();
    EXPECT_EQ(entriesOf(everyOccurrence), entriesOf(oncePerName));
    // The 5 lines of y5, the longest text, must still be found after the fold.
    EXPECT_EQ(everyOccurrence.largestPrintableLines(), 5);
}
