/*
 * Pins two opposite movements through a ticket tree. optimize() works from the leaves upwards and
 * moves a value shared by children into their parent; getDeductedContainer() gathers for one
 * container what it inherits from the root downwards. The optimise tests compare the whole written
 * text, for small trees and for thousands of children, or look at the containers directly. The
 * deduction tests also watch a list of page counters that is handed to each call and keeps one
 * position per file between calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "XtfTesting.h"
#include "outfiles/XTF_FilePageCountersC.h"

namespace {

using Container = XTF_ContainerC;

class XtfOptimizeTest : public XtfTest
{
  protected:
    // The first container of the ticket text, optimised, as ticket text.
    std::string optimized(const std::string& xml)
    {
        // Reading replaces the ticket of the previous call, so each case starts from a fresh tree.
        file_ = readWhole(xml);
        // A job element is the root itself. Any other outermost element is read as a child of the
        // root, so the text must hold at least one container.
        Container& top = file_->root.type == Container::job ? file_->root : file_->root.containers[0];
        top.optimize();
        return ticketText(top);
    }

    std::unique_ptr<XTF_FileC> file_;
};

TEST_F(XtfOptimizeTest, ASharedValueMovesUpWhenTwoChildrenOrTheOnlyChildHoldIt)
{
    // A property moves up when each child gives it and its most frequent value occurs at least
    // twice, or when there is just one child. Children holding that value lose it and the others
    // keep theirs: A4, A4, A3 puts A4 on the channel and leaves A3 on the third sheet. If one
    // child lacks the property nothing moves, since that child would then inherit a value it never
    // had.
    const struct
    {
        std::string tree;
        // The parent's own value can be overwritten without changing a child, because a value
        // moves only when each child gives its own and so inherits none. For a tie, as with trays
        // A, A, B, B, the result depends on how the list sorts, so another sort would change this
        // text.
        std::string expected;
        const char* why;
    } cases[] = {
        {"<channel><sheet paperType=\"A4\"/><sheet paperType=\"A4\"/><sheet paperType=\"A3\"/></channel>",
         "<channel paperType=\"A4\">\n <sheet/>\n <sheet/>\n <sheet paperType=\"A3\"/>\n</channel>\n",
         "two of three: the others keep theirs"},
        {"<channel><sheet paperType=\"A4\"/><sheet paperType=\"A3\"/></channel>",
         "<channel>\n <sheet paperType=\"A4\"/>\n <sheet paperType=\"A3\"/>\n</channel>\n", "counts 1 and 1"},
        {"<channel><sheet paperType=\"A4\"/></channel>", "<channel paperType=\"A4\">\n <sheet/>\n</channel>\n",
         "a single child always hands its value up"},
        {"<channel><sheet paperType=\"A4\"/><sheet/><sheet paperType=\"A4\"/></channel>",
         "<channel>\n <sheet paperType=\"A4\"/>\n <sheet/>\n <sheet paperType=\"A4\"/>\n</channel>\n",
         "a child without the property stops it"},
        {"<channel paperType=\"A3\"><sheet paperType=\"A4\"/><sheet paperType=\"A4\"/></channel>",
         "<channel paperType=\"A4\">\n <sheet/>\n <sheet/>\n</channel>\n", "the parent's own value is replaced"},
        {"<channel><sheet trayIn=\"A\"/><sheet trayIn=\"A\"/><sheet trayIn=\"B\"/><sheet trayIn=\"B\"/></channel>",
         "<channel trayIn=\"B\">\n <sheet trayIn=\"A\"/>\n <sheet trayIn=\"A\"/>\n <sheet/>\n <sheet/>\n</channel>\n",
         "a tie goes to the value the list's quicksort puts first"},
        {"<channel><sheet trayOut=\"\"/><sheet trayOut=\"\"/></channel>",
         "<channel trayOut=\"\">\n <sheet/>\n <sheet/>\n</channel>\n", "values given empty count too"},
        {"<channel><sheet duplex=\"short\"/><sheet duplex=\"short\"/></channel>",
         "<channel duplex=\"short\">\n <sheet/>\n <sheet/>\n</channel>\n", "duplex"},
        {"<channel><sheet duplex=\"short\"/><sheet/></channel>",
         "<channel>\n <sheet duplex=\"short\"/>\n <sheet/>\n</channel>\n", "duplex 0 does not give a mode"},
        {"<sheet><page pageName=\"P\" href=\"a.pdf\"/><page pageName=\"P\" href=\"a.pdf\"/></sheet>",
         "<sheet href=\"a.pdf\">\n <page pageName=\"P\"/>\n <page pageName=\"P\"/>\n</sheet>\n",
         "pages hand only href and variables to their sheet"},
        {"<doc><channel><envelope material=\"E\"/><insertionSet/></channel><channel><envelope material=\"E\"/>"
         "<insertionSet/></channel></doc>",
         "<doc>\n <channel>\n  <envelope material=\"E\"/>\n  <insertionSet/>\n </channel>\n <channel>\n"
         "  <envelope material=\"E\"/>\n  <insertionSet/>\n </channel>\n</doc>\n",
         "envelopes and insertions move only into a group or the job"},
        {"<job><doc><envelope material=\"E\"/><insertionSet><insertion material=\"I1\"/><insertion material=\"I2\"/>"
         "</insertionSet></doc><doc><envelope material=\"E\"/><insertionSet><insertion material=\"I1\"/>"
         "<insertion material=\"I2\"/></insertionSet></doc></job>",
         "<job>\n <envelope material=\"E\"/>\n <insertionSet>\n  <insertion material=\"I1\"/>\n"
         "  <insertion material=\"I2\"/>\n </insertionSet>\n <doc/>\n <doc/>\n</job>\n",
         "documents hand their envelope and insertions to the job"},
        {"<group><doc><insertionSet/></doc><doc><insertionSet/></doc></group>",
         "<group>\n <insertionSet/>\n <doc/>\n <doc/>\n</group>\n", "an insertion set given empty"},
        {"<job><doc><channel><sheet paperType=\"A4\" href=\"a.pdf\"><page/></sheet><sheet paperType=\"A4\">"
         "<page/></sheet></channel></doc></job>",
         "<job paperType=\"A4\">\n <doc>\n  <channel>\n   <sheet href=\"a.pdf\">\n    <page/>\n   </sheet>\n"
         "   <sheet>\n    <page/>\n   </sheet>\n  </channel>\n </doc>\n</job>\n",
         "from the leaves upwards a value travels several levels in one call"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // In the last case A4 goes from two sheets to the channel, and from there to the doc and
        // the job, each of which has a single child. The href stays on its sheet because the other
        // sheet gives none.
        EXPECT_EQ(optimized(c.tree), c.expected);
    }
}

TEST_F(XtfOptimizeTest, ManyChildrenAreCountedAlike)
{
    // Beyond a few children repeated values are found through a hash table.
    std::string distinct = "<channel>";
    std::string expectedDistinct = "<channel>\n";
    // Twenty different values each count 1, so the text comes back with its values where they
    // were.
    for (int i = 0; i < 20; ++i) {
        distinct += "<sheet paperType=\"P" + std::to_string(i) + "\"/>";
        expectedDistinct += " <sheet paperType=\"P" + std::to_string(i) + "\"/>\n";
    }
    EXPECT_EQ(optimized(distinct + "</channel>"), expectedDistinct + "</channel>\n");

    std::string repeated = "<channel>";
    std::string expectedRepeated = "<channel paperType=\"A4\">\n";
    for (int i = 0; i < 20; ++i) {
        // The two equal values lie far apart, so they are found only if counting does not depend
        // on neighbours. Two of twenty are enough to move; the other eighteen sheets keep their
        // own.
        const bool shared = i == 3 || i == 17;
        repeated += shared ? "<sheet paperType=\"A4\"/>" : "<sheet paperType=\"P" + std::to_string(i) + "\"/>";
        expectedRepeated += shared ? " <sheet/>\n" : " <sheet paperType=\"P" + std::to_string(i) + "\"/>\n";
    }
    EXPECT_EQ(optimized(repeated + "</channel>"), expectedRepeated + "</channel>\n");
}

// Beyond some thousands of children every property is tallied in one pass over them; the result
// is the one a pass per property gives (these goldens, the cases above at that size), ties and the
// order of the moved variables included.
constexpr int kManyChildren = 10000;

std::string times(int n, const std::string& text)
{
    std::string repeated;
    for (int i = 0; i < n; ++i)
        repeated += text;
    return repeated;
}

// Where two long texts part, with some text of each around it.
std::string firstDifference(const std::string& actual, const std::string& expected)
{
    // The first range is cut to the shorter length because this form of mismatch reads as far into
    // the second text as the first range reaches. If one text is the beginning of the other, the
    // result is the shorter length.
    const auto at = static_cast<std::size_t>(
        std::mismatch(actual.begin(),
                      actual.begin() + static_cast<long>(std::min(actual.size(), expected.size())),
                      expected.begin())
            .first -
        actual.begin());
    // The check keeps the unsigned subtraction from wrapping round. A difference at 200 shows
    // characters 140 to 259 of both texts; one at 60 or less shows them from the start.
    const std::size_t from = at > 60 ? at - 60 : 0;
    return "at " + std::to_string(at) + ": \"" + actual.substr(from, 120) + "\" instead of \"" +
           expected.substr(from, 120) + "\"";
}

TEST_F(XtfOptimizeTest, ManyChildrenMoveValuesAsFewDo)
{
    const int n = kManyChildren;
    // Builds a page as ticket input, on one line; shownPage below builds the same kind of page as
    // it is written out, indented under its sheet.
    const auto page = [](const std::string& vars) {
        return "<page><varSet type=\"metaData\">" + vars + "</varSet></page>";
    };
    const auto var = [](const std::string& name, const std::string& value) {
        return "<var name=\"" + name + "\">" + value + "</var>";
    };
    const auto shownPage = [](const std::string& name, const std::string& value) {
        return " <page>\n  <varSet type=\"metaData\">\n   <var name=\"" + name + "\">" + value +
               "</var>\n  </varSet>\n </page>\n";
    };
    std::string distinctPages;
    std::string shownDistinctPages;
    // Starts at 1 because page 0 is written separately in the case that uses these texts, with its
    // variables in another order.
    for (int i = 1; i < n; ++i) {
        // A and B are the same on each page and can move up. N differs on each page and has to
        // stay.
        distinctPages += page(var("A", "1") + var("B", "1") + var("N", std::to_string(i)));
        shownDistinctPages += shownPage("N", std::to_string(i));
    }
    // Three cases depend on the first or last child. Page 0 names B before A and the rest A before
    // B, so the sheet lists B first. Where page 0 lacks B, it stays on the other 9999 pages while
    // A moves up. And the last doc keeps envelope F and its empty insertion set, as both differ
    // from what the other docs share.
    const struct
    {
        std::string tree;
        std::string expected;
        const char* why;
    } cases[] = {
        {"<channel>" + times(n / 2, "<sheet trayIn=\"A\"/>") + times(n / 2, "<sheet trayIn=\"B\"/>") +
             "</channel>",
         "<channel trayIn=\"B\">\n" + times(n / 2, " <sheet trayIn=\"A\"/>\n") + times(n / 2, " <sheet/>\n") +
             "</channel>\n",
         "a tie goes to the value the list's quicksort puts first"},
        {"<channel>" + times(n, "<sheet trayOut=\"\"/>") + "</channel>",
         "<channel trayOut=\"\">\n" + times(n, " <sheet/>\n") + "</channel>\n",
         "values given empty count too"},
        {"<channel>" + times(n - 1, "<sheet paperType=\"A4\"/>") + "<sheet/></channel>",
         "<channel>\n" + times(n - 1, " <sheet paperType=\"A4\"/>\n") + " <sheet/>\n</channel>\n",
         "a child without the property stops it"},
        {"<channel paperType=\"A3\">" + times(n, "<sheet paperType=\"A4\"/>") + "</channel>",
         "<channel paperType=\"A4\">\n" + times(n, " <sheet/>\n") + "</channel>\n",
         "the parent's own value is replaced"},
        {"<sheet>" + page(var("N", "0") + var("B", "1") + var("A", "1")) + distinctPages + "</sheet>",
         "<sheet>\n <varSet type=\"metaData\">\n  <var name=\"B\">1</var>\n  <var name=\"A\">1</var>\n"
         " </varSet>\n" +
             shownPage("N", "0") + shownDistinctPages + "</sheet>\n",
         "shared variables move in the order the first child names them"},
        {"<sheet>" + page(var("A", "1")) + times(n - 1, page(var("A", "1") + var("B", "1"))) + "</sheet>",
         "<sheet>\n <varSet type=\"metaData\">\n  <var name=\"A\">1</var>\n </varSet>\n <page/>\n" +
             times(n - 1, shownPage("B", "1")) + "</sheet>\n",
         "a variable the first child lacks stays"},
        {"<job>" +
             times(n - 1, "<doc><envelope material=\"E\"/><insertionSet><insertion "
                          "material=\"I1\"/></insertionSet></doc>") +
             "<doc><envelope material=\"F\"/><insertionSet/></doc></job>",
         "<job>\n <envelope material=\"E\"/>\n <insertionSet>\n  <insertion material=\"I1\"/>\n "
         "</insertionSet>\n" +
             times(n - 1, " <doc/>\n") +
             " <doc>\n  <envelope material=\"F\"/>\n  <insertionSet/>\n </doc>\n</job>\n",
         "documents hand their envelope and insertions to the job"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string actual = optimized(c.tree);
        // EXPECT_EQ would put both texts, tens of thousands of characters each, into the failure
        // message, so the comparison is a plain one and the message shows just the place where
        // they part.
        EXPECT_TRUE(actual == c.expected) << firstDifference(actual, c.expected);
    }
}

TEST_F(XtfOptimizeTest, TheMovedValueIsTheOneCountedFirst)
{
    // Values that differ only in `present` beside a value are equal; the parent takes the first
    // child's, with few children and with many.
    for (int children : {2, kManyChildren}) {
        SCOPED_TRACE(children);
        // Built in memory so that present can be set for each child separately from the value.
        Container channel;
        channel.type = Container::channel;
        for (int i = 0; i < children; ++i) {
            XTF_VarC& tray = channel.addContainer(u"", Container::sheet)->attributes.trayIn;
            tray.value = u"1";
            // Beside the value 1 the flag does not count for equality, so all the children share
            // one value and it moves up.
            tray.present = i == 0;
        }
        channel.optimize();
        EXPECT_EQ(utf8(channel.attributes.trayIn.value), "1");
        // True here shows that the parent got the first child's variable; one taken from a later
        // child would have the flag off.
        EXPECT_TRUE(channel.attributes.trayIn.present);
        // The last child is checked because it is not the one whose variable was moved: each child
        // with an equal value must lose it.
        EXPECT_FALSE(channel.containers[children - 1].attributes.trayIn.is_used());
    }
}

TEST_F(XtfOptimizeTest, VariablesMoveByTypeAndUpperCasedName)
{
    // Variables are matched by the type of their set and by name, not by their place in the set:
    // DOARCHIVE comes first on one page and second on the other and still moves, while N stays
    // with a and b. The name is looked up in upper case, so a name stored as lower is missed on
    // both pages although the values agree.
    const struct
    {
        std::string tree;
        std::string expected;
        const char* why;
    } cases[] = {
        {"<sheet><page><varSet type=\"metaData\"><var name=\"PAGE_LABEL\">1</var></varSet></page>"
         "<page><varSet type=\"metaData\"><var name=\"PAGE_LABEL\">2</var></varSet></page></sheet>",
         "<sheet>\n <page>\n  <varSet type=\"metaData\">\n   <var name=\"PAGE_LABEL\">1</var>\n  </varSet>\n </page>\n"
         " <page>\n  <varSet type=\"metaData\">\n   <var name=\"PAGE_LABEL\">2</var>\n  </varSet>\n </page>\n</sheet>\n",
         "different values stay"},
        {"<sheet><page><varSet type=\"archive\"><var name=\"DOARCHIVE\">1</var><var name=\"N\">a</var></varSet></page>"
         "<page><varSet type=\"archive\"><var name=\"N\">b</var><var name=\"DOARCHIVE\">1</var></varSet></page></sheet>",
         "<sheet>\n <varSet type=\"archive\">\n  <var name=\"DOARCHIVE\">1</var>\n </varSet>\n"
         " <page>\n  <varSet type=\"archive\">\n   <var name=\"N\">a</var>\n  </varSet>\n </page>\n"
         " <page>\n  <varSet type=\"archive\">\n   <var name=\"N\">b</var>\n  </varSet>\n </page>\n</sheet>\n",
         "a shared value moves into a set of its type"},
        {"<sheet><page><varSet><var name=\"lower\">1</var></varSet></page>"
         "<page><varSet><var name=\"lower\">1</var></varSet></page></sheet>",
         "<sheet>\n <page>\n  <varSet>\n   <var name=\"lower\">1</var>\n  </varSet>\n </page>\n"
         " <page>\n  <varSet>\n   <var name=\"lower\">1</var>\n  </varSet>\n </page>\n</sheet>\n",
         "a name read in lower case is never found and never moves"},
        {"<sheet><page><varSet type=\"a\"><var name=\"X\">1</var></varSet></page>"
         "<page><varSet type=\"b\"><var name=\"X\">1</var></varSet></page></sheet>",
         "<sheet>\n <page>\n  <varSet type=\"a\">\n   <var name=\"X\">1</var>\n  </varSet>\n </page>\n"
         " <page>\n  <varSet type=\"b\">\n   <var name=\"X\">1</var>\n  </varSet>\n </page>\n</sheet>\n",
         "sets of another type do not count"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(optimized(c.tree), c.expected);
    }
}

TEST_F(XtfOptimizeTest, OptimisingLinksEveryVisitedChildToItsParent)
{
    Container channel;
    channel.type = Container::channel;
    Container* sheet = channel.addContainer(u"", Container::sheet);
    sheet->addContainer(u"", Container::page);
    // The copy is the only tree to be optimised; channel stays alive, so the old links in the copy
    // still point at existing containers.
    Container copy = channel; // the copies still name the source's containers
    // There is no value to move in this tree, so the links are set by the visit itself and do not
    // depend on a value changing place.
    copy.optimize();
    EXPECT_EQ(copy.containers[0].parent, &copy);
    EXPECT_EQ(copy.containers[0].containers[0].parent, &copy.containers[0]);
}

// ---- deduction

class XtfDeduceTest : public XtfTest
{
  protected:
    // The container at the path of child indexes below the root of the ticket read.
    const Container& at(std::initializer_list<int> path)
    {
        // An empty path gives the root, and 0, 0, 1 gives the second child of the first child of
        // the first child. The indexes are not checked here, so a path has to fit the ticket that
        // was read.
        const Container* container = &file_->root;
        for (int index : path)
            container = &container->containers[index];
        return *container;
    }

    // References returned by at() point into this ticket and end with it when another one is read.
    std::unique_ptr<XTF_FileC> file_;
    // Positions carry over from one deduction to the next within a test. Each test gets a new
    // fixture and so begins with an empty list.
    XTF_FilePageCountersC counters_;
};

TEST_F(XtfDeduceTest, PageRangesComeFromTheElementOrItsAncestors)
{
    // The href stands on the job alone, so the containers in these cases inherit a.pdf and share
    // one counter.
    file_ = readWhole("<job name=\"J\" href=\"a.pdf\"><doc from=\"1\" to=\"4\"><sheet><page no=\"5\"/></sheet></doc>"
                      "<doc from=\"3\"><sheet><page/><page/></sheet></doc>"
                      "<doc from=\"3\" to=\"6\"><sheet from=\"-1\" to=\"4\"/><sheet from=\"5\" to=\"2\"/></doc></job>");
    const struct
    {
        std::initializer_list<int> path;
        int from;
        int to;
        // In these rows a given from sets the position to one less: page 5 gives 4. A page without
        // a number adds one, so the doc's from 3 sets 2 and the page makes it 3. That start is set
        // anew in each deduction, which is why the second page also ends at 3 and not at 4.
        int position;
        const char* why;
    } cases[] = {
        {{0, 0, 0}, 5, 5, 4, "the page's own number"},
        {{1, 0, 0}, 3, 3, 3, "a page without number takes the doc's; the position rises by one"},
        {{1, 0, 1}, 3, 3, 3, "every deduction starts again from the doc's from"},
        {{2, 0}, 3, 4, 2, "a negative from keeps the inherited one"},
        {{2, 1}, 5, 6, 4, "a to below from is not taken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The result is new for each row, while the counters are kept on purpose, to show that a
        // deduction does not build on the position left by the one before.
        Container result;
        at(c.path).getDeductedContainer(result, counters_, true, true);
        EXPECT_EQ(result.from, c.from);
        EXPECT_EQ(result.to, c.to);
        ASSERT_EQ(counters_.count(), 1);
        EXPECT_EQ(counters_[0].position, c.position);
    }
    // Each file has its own position.
    Container root;
    file_->root.getDeductedContainer(root, counters_, true, true);
    EXPECT_EQ(counters_.count(), 1); // the root's own deduction does not touch them
    // A file not seen before gets a counter at 0. Asking again returns the same object, and the
    // position of a.pdf stays at the 4 left by the last row.
    XTF_FilePageCounterC& other = counters_.findOrCreate(u"b.pdf");
    EXPECT_EQ(other.position, 0);
    EXPECT_EQ(counters_.count(), 2);
    EXPECT_EQ(&counters_.findOrCreate(u"b.pdf"), &other);
    EXPECT_EQ(counters_.Find(u"a.pdf")->position, 4);
}

TEST_F(XtfDeduceTest, EachLevelOverridesWhatItGivesItself)
{
    file_ = readWhole("<job name=\"J\" trayIn=\"job\" duplex=\"on\"><envelope material=\"E0\"/>"
                      "<varSet type=\"metaData\"><var name=\"A\">1</var><var name=\"B\">1</var></varSet>"
                      "<doc name=\"D\" trayIn=\"doc\" href=\"d.pdf\"><insertionSet><insertion material=\"I1\"/>"
                      "</insertionSet><varSet type=\"metaData\"><var name=\"B\">2</var></varSet>"
                      "<varSet type=\"archive\"><var name=\"X\">1</var></varSet>"
                      "<sheet trayIn=\"sheet\" paperType=\"A4\" duplex=\"short\">"
                      "<page name=\"P1\"><varSet type=\"metaData\"><var name=\"A\">3</var><var name=\"C\">4</var>"
                      "</varSet></page>"
                      "<page trayIn=\"page\" paperType=\"\"><envelope material=\"E2\"/><insertionSet/></page>"
                      "</sheet></doc></job>");
    Container first;
    // trayIn is given by job, doc and sheet, and the nearest, the sheet, wins. Variables are
    // merged one by one: A goes from 1 to 3 on the page, B from 1 to 2 on the doc, and C is added.
    // What the page and sheet do not give comes from further up: the envelope from the job, the
    // href and the insertion from the doc.
    at({0, 0, 0}).getDeductedContainer(first, counters_, true, true);
    EXPECT_EQ(ticketText(first), "<page name=\"P1\" href=\"d.pdf\" duplex=\"short\" trayIn=\"sheet\" paperType=\"A4\">\n"
                                 " <varSet type=\"metaData\">\n"
                                 "  <var name=\"A\">3</var>\n"
                                 "  <var name=\"B\">2</var>\n"
                                 "  <var name=\"C\">4</var>\n"
                                 " </varSet>\n"
                                 " <varSet type=\"archive\">\n"
                                 "  <var name=\"X\">1</var>\n"
                                 " </varSet>\n"
                                 " <envelope material=\"E0\"/>\n"
                                 " <insertionSet>\n"
                                 "  <insertion material=\"I1\"/>\n"
                                 " </insertionSet>\n"
                                 "</page>\n");
    // The result describes one container: the children of the containers it was gathered from are
    // not taken along.
    EXPECT_EQ(first.containers.count(), 0);
    EXPECT_EQ(first.parent, nullptr); // the root's copy names no parent

    Container second;
    // With both flags off, name and variables stay as the root gave them: J, and A and B at 1,
    // although the doc sets B to 2. Other values are still overridden. An empty paperType replaces
    // A4 and an empty insertion set replaces I1, because given empty counts as given.
    at({0, 0, 1}).getDeductedContainer(second, counters_, /*withVariables=*/false, /*withName=*/false);
    EXPECT_EQ(ticketText(second), "<page name=\"J\" href=\"d.pdf\" duplex=\"short\" trayIn=\"page\" paperType=\"\">\n"
                                  " <varSet type=\"metaData\">\n"
                                  "  <var name=\"A\">1</var>\n"
                                  "  <var name=\"B\">1</var>\n"
                                  " </varSet>\n"
                                  " <envelope material=\"E2\"/>\n"
                                  " <insertionSet/>\n"
                                  "</page>\n");
}

TEST_F(XtfDeduceTest, TheRootIsCopiedWhateverTheFlagsSay)
{
    file_ = readWhole("<job name=\"J\" from=\"2\"><varSet><var name=\"V\">1</var></varSet><doc/></job>");
    Container result;
    // Both flags are off, yet the name and the variable appear, since the flags act on the levels
    // below the root. The doc is left out because children are not copied.
    file_->root.getDeductedContainer(result, counters_, false, false);
    EXPECT_EQ(ticketText(result), "<job name=\"J\" from=\"2\">\n <varSet>\n  <var name=\"V\">1</var>\n </varSet>\n</job>\n");
    // No counter is created either, although the job gives a from.
    EXPECT_EQ(counters_.count(), 0);
}

} // namespace
