/*
 * Pins the in-memory ticket model: variables and their look-ups, counters, insertion lists and the
 * container tree. The variable tests turn on one distinction: find and set on a variable set
 * upper-case the name they are given, while addVar and setVar on that set keep it as it is. The
 * container tests build trees through addContainer, which links each child to its parent, and then
 * check what is derived by following those links. Parent links are plain pointers, so a copied
 * tree points into its source until setParentRecursive() is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "XtfTesting.h"
#include "outfiles/XTF_ContainerC.h"
#include "outfiles/XTF_VarCountersC.h"

namespace {

using Container = XTF_ContainerC;

XTF_VarC var(const char16_t* name, const char16_t* value, bool present = false)
{
    // The fields are filled directly because XTF_VarC::set() would upper-case the name, and the
    // cases below need names in lower case too.
    XTF_VarC v;
    v.name = StringC(name);
    v.value = StringC(value);
    v.present = present;
    return v;
}

std::vector<std::string> namesAndValues(const XTF_VarsC& set)
{
    // One comparison of this list checks names, values, case and order together. The present flag
    // does not show in it.
    std::vector<std::string> out;
    for (int i = 0; i < set.count(); ++i)
        out.push_back(utf8(set[i].name) + "=" + utf8(set[i].value));
    return out;
}

// ---- variables and the two name look-ups

TEST(XtfVars, TheUpperCasingLookupsNeverFindANameReadInLowerCase)
{
    XTF_VarsC set;
    set.addVar(u"kunde", u"0"); // as the ticket reader stores a name: case kept
    // The look-up searches for KUNDE and compares exactly, so it misses the stored kunde even when
    // asked for that very spelling.
    EXPECT_EQ(set.find(u"kunde"), -1);
    // set() misses the lower-case entry in the same way and appends KUNDE; the second call further
    // down then finds that entry and replaces its value.
    set.set(u"kunde", u"1");
    EXPECT_EQ(namesAndValues(set), (std::vector<std::string>{"kunde=0", "KUNDE=1"}));
    EXPECT_EQ(set.find(u"Kunde"), 1);
    set.set(u"kunde", u"2");
    EXPECT_EQ(namesAndValues(set), (std::vector<std::string>{"kunde=0", "KUNDE=2"}));
}

TEST(XtfVars, SetVarComparesNamesExactlyAndKeepsTheirCase)
{
    XTF_VarsC set;
    set.addVar(u"Kunde", u"1");
    set.addVar(u"KUNDE", u"1");
    // Kunde and KUNDE are two variables here, and the one spelled exactly alike is changed.
    set.setVar(u"Kunde", u"2");
    EXPECT_EQ(namesAndValues(set), (std::vector<std::string>{"Kunde=2", "KUNDE=1"}));

    XTF_VarsC upperOnly;
    upperOnly.addVar(u"KUNDE", u"1");
    XTF_VarC& added = upperOnly.setVar(u"Kunde", u"2");
    // The returned reference is the element stored in the set, not a copy, so a caller can go on
    // changing it.
    EXPECT_EQ(&added, &upperOnly[1]);
    EXPECT_EQ(namesAndValues(upperOnly), (std::vector<std::string>{"KUNDE=1", "Kunde=2"}));
}

TEST(XtfVars, SetUpperCasesTheNameAndLeavesPresentAlone)
{
    XTF_VarC v;
    v.present = true;
    v.set(u"kunde", u"Hauptweg");
    EXPECT_EQ(utf8(v.name), "KUNDE");
    EXPECT_EQ(utf8(v.value), "Hauptweg");
    EXPECT_TRUE(v.present);
    // Upper-casing reaches beyond ASCII: the small a umlaut becomes the capital one.
    v.set(u"\u00e4nderung", u"");
    EXPECT_EQ(v.name, StringC(u"\u00c4NDERUNG"));
}

TEST(XtfVars, ListLookupsSearchOnlyTheFirstSetOfTheirType)
{
    XTF_VarsListC list;
    list[list.findOrCreate(u"metaData")].addVar(u"X", u"1");
    list[list.findOrCreate(u"archive")].addVar(u"Y", u"2");
    // The type exists already, so its index comes back and no second set is added.
    EXPECT_EQ(list.findOrCreate(u"metaData"), 0);
    EXPECT_EQ(list.find(u"MetaData"), -1); // types compare exactly
    // X exists in metaData, but the search stays within the named type. A missing variable and a
    // missing type both give a null pointer, so callers must check before using the result.
    EXPECT_EQ(list.findVar(u"archive", u"x"), nullptr);
    ASSERT_NE(list.findVar(u"metaData", u"x"), nullptr);
    EXPECT_EQ(utf8(list.findVar(u"metaData", u"x")->value), "1");
    EXPECT_EQ(list.findVar(u"transPromo", u"x"), nullptr);

    list.killVar(u"archive", u"x"); // no such variable: nothing happens
    EXPECT_EQ(list[1].count(), 1);
    // The name is upper-cased here too, so x removes X. The emptied set stays in the list, which
    // is why the count below is 3 after one more type is added.
    list.killVar(u"metaData", u"x");
    EXPECT_EQ(list[0].count(), 0);

    list.setVar(u"transPromo", u"offer", u"A");
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(utf8(list[2].type), "transPromo");
    EXPECT_EQ(namesAndValues(list[2]), (std::vector<std::string>{"OFFER=A"}));
}

TEST(XtfVars, EqualityLooksAtPresentOnlyForAnEmptyValue)
{
    const struct
    {
        XTF_VarC a;
        XTF_VarC b;
        bool equal;
        const char* why;
    } cases[] = {
        {var(u"A", u"1"), var(u"A", u"1"), true, "same name and value"},
        {var(u"A", u"1", true), var(u"A", u"1", false), true, "a value makes present irrelevant"},
        {var(u"A", u"", true), var(u"A", u"", false), false, "an empty value compares present"},
        {var(u"A", u"", true), var(u"A", u"", true), true, "both given empty"},
        {var(u"A", u"1"), var(u"a", u"1"), false, "names compare exactly"},
        {var(u"A", u"x"), var(u"A", u"X"), false, "values compare exactly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Both operators are checked on each row so that they cannot drift apart.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(XtfVars, CountersCountEqualValuesInOneEntry)
{
    XTF_VarCountersC counters;
    // Six calls give four entries, in the order in which each key was first seen. The keys follow
    // the equality of variables: present matters for an empty value and is ignored beside a value.
    counters.count(var(u"A", u"1"));
    counters.count(var(u"A", u"", true));
    counters.count(var(u"A", u"", false));
    counters.count(var(u"A", u"1", true));
    counters.count(var(u"A", u"", true));
    counters.count(var(u"B", u"1"));
    const ListT<XTF_VarCounterC>& entries = counters.entries();
    ASSERT_EQ(entries.count(), 4);
    EXPECT_EQ(entries[0].count, 2); // "1", present or not
    EXPECT_EQ(entries[1].count, 2); // empty and present
    EXPECT_TRUE(entries[1].present);
    EXPECT_EQ(entries[2].count, 1); // empty and not present
    EXPECT_EQ(entries[3].count, 1); // another name
    // A name that ends where the value begins is still another key.
    counters.Flush();
    // Both pairs run together to ABC, so a key that merely joined name and value would give one
    // entry. The flush has dropped the four entries from before; otherwise there would be six.
    counters.count(var(u"AB", u"C"));
    counters.count(var(u"A", u"BC"));
    EXPECT_EQ(counters.entries().count(), 2);
}

TEST(XtfVars, InsertionsJoinWithLineFeedsAndSplitWithoutEmptyPieces)
{
    XTF_InsertionsC insertions;
    EXPECT_EQ(utf8(insertions.toString()), "");
    insertions.Add(u"A");
    insertions.Add(u"B");
    EXPECT_EQ(utf8(insertions.toString()), "A\nB");
    // The new text replaces A and B. Splitting at the line feeds gives five pieces, three of them
    // empty, and just X and Y are kept.
    insertions.fromString(u"\nX\n\nY\n");
    ASSERT_EQ(insertions.count(), 2);
    EXPECT_EQ(utf8(insertions.toString()), "X\nY");
    insertions.fromString(u"");
    EXPECT_EQ(insertions.count(), 0);
}

// ---- containers

// job > doc "D1" > channel > group > sheet > two pages
struct SmallTree
{
    // The job owns the whole tree and the pointers below refer to containers inside it. A copied
    // SmallTree would still point into the first one.
    Container job;
    Container* doc;
    Container* channel;
    Container* group;
    Container* sheet;
    Container* page1;
    Container* page2;

    SmallTree()
    {
        job.type = Container::job;
        doc = job.addContainer(u"D1", Container::doc);
        channel = doc->addContainer(u"C", Container::channel);
        group = channel->addContainer(u"", Container::group);
        sheet = group->addContainer(u"", Container::sheet);
        // page1 stays in use after page2 is added to the same sheet, so the tests rely on a child
        // keeping its address when a sibling follows.
        page1 = sheet->addContainer(u"", Container::page);
        page2 = sheet->addContainer(u"", Container::page);
    }
};

TEST(XtfContainer, ANewContainerIsAnEmptyGroupWithoutParent)
{
    Container c;
    EXPECT_EQ(c.type, Container::group);
    EXPECT_EQ(c.parent, nullptr);
    c.type = Container::sheet;
    c.from = 3;
    c.attributes.duplex = XTF_DuplexShort;
    c.envelope.present = true;
    c.addContainer(u"p", Container::page);
    c.varSets.setVar(u"t", u"n", u"v");
    // init() has to undo each kind of content set above, so a container can be filled again
    // without leftovers from its earlier use.
    c.init();
    EXPECT_EQ(ticketText(c), "<group/>\n");
    EXPECT_EQ(c.containers.count(), 0);
    EXPECT_EQ(c.varSets.count(), 0);
    EXPECT_FALSE(c.envelope.present);
}

TEST(XtfContainer, AddContainerLinksTheChild)
{
    SmallTree tree;
    EXPECT_EQ(tree.doc->parent, &tree.job);
    EXPECT_EQ(utf8(tree.doc->name.value), "D1");
    // addContainer fills in the value of the name but does not mark it as present.
    EXPECT_FALSE(tree.doc->name.present);
    EXPECT_EQ(tree.page2->parent, tree.sheet);
    // getLast() goes down through the last child of each level until a container has none; such a
    // container returns itself.
    EXPECT_EQ(tree.job.getLast(), tree.page2);
    EXPECT_EQ(tree.page2->getLast(), tree.page2);
}

TEST(XtfContainer, ParentDocNamePatentTypeAndPageCount)
{
    SmallTree tree;
    EXPECT_EQ(utf8(tree.page1->getParentDocName()), "D1");
    // The search begins at the container itself, so a doc answers with its own name. The job lies
    // above the doc and gets an empty name.
    EXPECT_EQ(utf8(tree.doc->getParentDocName()), "D1");
    EXPECT_EQ(utf8(tree.job.getParentDocName()), "");

    EXPECT_EQ(tree.sheet->getPatentType(), Container::channel); // the group is skipped
    EXPECT_EQ(tree.group->getPatentType(), Container::channel);
    EXPECT_EQ(tree.page1->getPatentType(), Container::sheet);
    EXPECT_EQ(tree.job.getPatentType(), Container::group); // no parent
    Container lone;
    Container* inGroup = lone.addContainer(u"", Container::doc);
    EXPECT_EQ(inGroup->getPatentType(), Container::group); // only groups above

    // This counts the pages in the subtree, the container itself included. It is not a position:
    // page1 gives 1 because it is one page, the sheet gives 2.
    EXPECT_EQ(tree.page1->getPageNo(), 1);
    EXPECT_EQ(tree.sheet->getPageNo(), 2);
    EXPECT_EQ(tree.job.getPageNo(), 2);
    Container emptyDoc;
    emptyDoc.type = Container::doc;
    emptyDoc.addContainer(u"", Container::channel);
    EXPECT_EQ(emptyDoc.getPageNo(), 0);
}

TEST(XtfContainer, CopyWithoutChildsKeepsTheParentButNotTheChildren)
{
    SmallTree tree;
    tree.sheet->attributes.paperType.value = u"A4";
    tree.sheet->varSets.setVar(u"metaData", u"x", u"1");
    tree.sheet->insertions.Add(u"M:I1");
    tree.sheet->from = 2;
    Container copy;
    // An old child in the target shows that copying clears what was there before.
    copy.addContainer(u"old", Container::page);
    copy.copyWithoutChilds(*tree.sheet);
    EXPECT_EQ(copy.containers.count(), 0);
    // The link goes one way: the copy names the group as its parent, but the group does not list
    // the copy among its children.
    EXPECT_EQ(copy.parent, tree.group);
    EXPECT_EQ(copy.type, Container::sheet);
    EXPECT_EQ(ticketText(copy), "<sheet from=\"2\" paperType=\"A4\">\n"
                                " <varSet type=\"metaData\">\n"
                                "  <var name=\"X\">1</var>\n"
                                " </varSet>\n"
                                " <insertionSet>\n"
                                "  <insertion material=\"M:I1\"/>\n"
                                " </insertionSet>\n"
                                "</sheet>\n");
    EXPECT_EQ(tree.group->containers.count(), 1); // not attached to the parent
}

TEST(XtfContainer, CopyAssignmentIsDeepAndKeepsTheSourcesParentLinks)
{
    SmallTree tree;
    tree.page1->varSets.setVar(u"t", u"a", u"1");
    Container copy;
    copy = *tree.channel;
    EXPECT_EQ(ticketText(copy), ticketText(*tree.channel));
    EXPECT_EQ(copy.parent, tree.doc);
    // Copied children still name the containers they were copied from.
    EXPECT_EQ(copy.containers[0].parent, tree.channel);
    EXPECT_EQ(copy.containers[0].containers[0].containers[0].parent, tree.sheet);

    // The argument becomes the parent of the copy itself. Below it each container is linked to the
    // one that really holds it, so nothing points into the source any more.
    copy.setParentRecursive(nullptr);
    EXPECT_EQ(copy.parent, nullptr);
    EXPECT_EQ(copy.containers[0].parent, &copy);
    EXPECT_EQ(copy.containers[0].containers[0].containers[1].parent, &copy.containers[0].containers[0]);

    // The copy is independent of its source.
    tree.page1->varSets.setVar(u"t", u"a", u"2");
    EXPECT_EQ(utf8(copy.containers[0].containers[0].containers[0].varSets.findVar(u"t", u"a")->value), "1");
}

TEST(XtfContainer, CorrectPageNoFollowsTheReferenceInForce)
{
    // channel > sheet href=a.pdf (pages 1, 2), sheet (pages 3, 0), sheet href=b.pdf (page 1), sheet (page 5)
    Container channel;
    channel.type = Container::channel;
    const struct
    {
        const char16_t* href;
        int first;
        int second;
    } sheets[] = {{u"a.pdf", 1, 2}, {u"", 3, 0}, {u"b.pdf", 1, 0}, {u"", 5, 0}};
    for (const auto& s : sheets) {
        Container* sheet = channel.addContainer(u"", Container::sheet);
        sheet->href = StringC(s.href);
        // Each sheet gets two pages; a 0 stands for a page without a number.
        for (int number : {s.first, s.second}) {
            Container* page = sheet->addContainer(u"", Container::page);
            page->from = page->to = number;
        }
    }
    StringC current;
    // The offset 10 applies while a.pdf is the reference in force. The second sheet names none and
    // so continues a.pdf: 3 becomes 13. The third switches to b.pdf, so its 1 stays, and the
    // fourth continues b.pdf, so its 5 stays as well.
    channel.correctPageNo(u"a.pdf", 10, current);
    EXPECT_EQ(utf8(current), "b.pdf"); // the caller's reference is updated in place
    const int expected[][2] = {{11, 12}, {13, 0}, {1, 0}, {5, 0}};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(channel.containers[s].containers[0].from, expected[s][0]);
        EXPECT_EQ(channel.containers[s].containers[0].to, expected[s][0]);
        EXPECT_EQ(channel.containers[s].containers[1].from, expected[s][1]); // 0 stays 0
    }
    // A reference given by the caller counts until a container names its own.
    Container sheet;
    sheet.type = Container::sheet;
    Container* page = sheet.addContainer(u"", Container::page);
    page->from = 4;
    page->to = 0;
    StringC given(u"c.pdf");
    // from and to are corrected separately: 4 becomes 3, while the 0 in to means no number and is
    // not turned into -1.
    sheet.correctPageNo(u"c.pdf", -1, given);
    EXPECT_EQ(page->from, 3);
    EXPECT_EQ(page->to, 0);
}

} // namespace
