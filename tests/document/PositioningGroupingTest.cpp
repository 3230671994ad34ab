// Positioning a document's flat statements into entries (by POSITIONING pairs and by the subforms of
// the design) and grouping the entries (GROUPING), with blocks read from DOCDEF objects.
#include <gtest/gtest.h>

#include <string>

#include "DocumentTesting.h"
#include "FakeDesignRegistry.h"
#include "FakeLayout.h"
#include "document/DocumentRun.h"
#include "config/DocumentVal.h"
#include "config/OutputInterfaceC.h"
#include "document/Document.h"
#include "document/DocumentPositioning.h"
#include "xfa/template/XDesign_FormFileList.h"

namespace {

// "NAME{...}" per entry: its fields, then its entries, separated by blanks; fields plain.
std::string describe(JFStatementList const& list)
{
    // Plain statements come first and the entries after them, so the text does not tell how the
    // two were interleaved; an entry without content shows as NAME{}.
    std::string text;
    auto add = [&](std::string const& part) {
        if (!text.empty())
            text += " ";
        text += part;
    };
    for (int i = 0; i < list.Size(); ++i)
        add(narrow(list[i].name));
    for (int i = 0; i < list.positions.Size(); ++i)
        add(narrow(list.positions[i].name) + "{" + describe(list.positions[i]) + "}");
    return text;
}

// A test fills a document with statements() or entry(), reads a DOCDEF block through docDef(),
// hands its POSITIONING or GROUPING part to the document, and compares the outcome as text:
// describe() for statements and positions, groups() for grouped entries, entries() for what
// stayed.
class PositioningGroupingTest : public TCIFixture
{
  protected:
    // Automatic positioning depends on global state: a test adds its directory to the search paths
    // of GlOutputInterface. The reset keeps that path and the form file list away from the next
    // test.
    ~PositioningGroupingTest() override
    {
        GlXDesign_FormFileList.reset();
        GlOutputInterface.reset();
    }
    // The body must end with a line feed, since the closing brace is put directly behind it. Tests
    // that read several blocks call ResetTCI() before each one, so that D stands for the block
    // just read.
    DocumentVal& docDef(std::string const& body)
    {
        readMain("DOCDEF D {\n" + body + "}\n");
        return *GlDocumentList.Find(StringC(u"D"));
    }
    // Fields named by the blank-separated words, each a global when written "g:NAME".
    void statements(Document& document, std::string const& names)
    {
        std::size_t at = 0;
        while (at < names.size()) {
            std::size_t end = names.find(' ', at);
            if (end == std::string::npos)
                end = names.size();
            std::string name = names.substr(at, end - at);
            // rfind with start 0 can match only at the front, so this asks whether the word begins
            // with "g:". A global gets the value "v" while a field K gets "Kv", so the value tells
            // how a statement was added.
            if (name.rfind("g:", 0) == 0)
                document.AddVarAsGLOBAL(StringC::fromUtf8String(name.substr(2)), StringC(u"v"));
            else
                document.AddVarAsFIELD(StringC::fromUtf8String(name), StringC::fromUtf8String(name + "v"));
            at = end + 1;
        }
    }
    // An entry named `name` at the end of the document's positions, holding KIND=kind.
    static void entry(Document& document, char16_t const* name, char16_t const* kind = u"")
    {
        // KIND is added even when its value is empty, which is why an entry made here shows as
        // NAME{KIND} in describe().
        JFStatementList& added = document.positions.AddNew(StringC(name));
        added.AddVarAsFIELD(StringC(u"KIND"), StringC(kind));
    }
    static std::string entries(PositionsType const& positions)
    {
        std::string text;
        for (int i = 0; i < positions.Size(); ++i)
            text += (i > 0 ? " " : "") + narrow(positions[i].name);
        return text;
    }
    static std::string groups(Document const& document)
    {
        std::string text;
        for (int g = 0; g < document.groups.count(); ++g)
            text += (g > 0 ? " " : "") + narrow(document.groups[g].name) + "[" + entries(document.groups[g]) + "]";
        return text;
    }

    Document document;
};

TEST_F(PositioningGroupingTest, ManualPairsCutTheStatementsIntoEntries)
{
    struct Row
    {
        const char* pairs;
        const char* statements;
        const char* expected;
    };
    // In the first row X precedes K and stays; K opens P1 and L joins it; M opens P2 and N joins
    // that.
    const Row rows[] = {
        {"K P1\nM P2\n", "X K L M N", "X P1{K L} P2{M N}"},
        // Statements before the first start field stay; every one after it joins the last entry.
        {"K P1\n", "A B K C K D", "A B P1{K C} P1{K D}"},
        // The first pair that names the field decides.
        {"K P1\nK P2\n", "K L", "P1{K L}"},
        // No start field in the document: nothing changes.
        {"K P1\n", "A B", "A B"},
        // The pair lines are upper-cased, statement names compare exactly.
        {"k p1\n", "k K", "k P1{K}"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.statements);
        ResetTCI();
        Document fresh;
        statements(fresh, row.statements);
        fresh.Positioning(docDef(std::string("POSITIONING {\n") + row.pairs + "}\n").positioning);
        EXPECT_EQ(describe(fresh), row.expected);
    }
}

TEST_F(PositioningGroupingTest, MovedStatementsBecomeFieldsAndNewEntriesGoFirst)
{
    // OLD exists before the cut, so the expected text shows that P1 is put in front of it and not
    // appended.
    entry(document, u"OLD");
    statements(document, "X g:K g:L");
    document.Positioning(docDef("POSITIONING {\nK P1\n}\n").positioning);
    EXPECT_EQ(describe(document), "X P1{K L} OLD{KIND}");
    JFStatementList const& p1 = document.positions[0];
    // K and L were added as globals; inside the entry both must have the type jfField, and L keeps
    // its value "v".
    EXPECT_EQ(p1[0].type, jfField);
    EXPECT_EQ(p1[1].type, jfField);
    EXPECT_EQ(narrow(p1[1].value), "v");
    // The by-name look-ups see the new entries.
    EXPECT_EQ(document.positions.FindEntryIndex(StringC(u"OLD"), 0), 1);
    EXPECT_EQ(narrow(document.FindField(StringC(u"P1.L"))), "v");
}

TEST_F(PositioningGroupingTest, AnEmptyBlockChangesNothing)
{
    statements(document, "X K");
    // The same empty PositioningC does cut statements in the automatic test below, where
    // autoPositioning is 1; here the flag is left alone.
    document.Positioning(PositioningC());
    document.Grouping(GroupingC());
    EXPECT_EQ(describe(document), "X K");
}

// A design whose first page holds HEAD and whose subforms ITEM and TOTAL hold their fields.
std::string const kDesign = R"(<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/"><template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="form1">
  <pageSet><pageArea name="Page1"><field name="HEAD"/></pageArea></pageSet>
  <subform name="ITEM"><field name="ARTNO"/><field name="PRICE"/></subform>
  <subform name="TOTAL"><field name="SUM"/><field name="PRICE"/></subform>
</subform></template></xdp:xdp>
)";

TEST_F(PositioningGroupingTest, AutomaticPositioningFollowsTheSubformsOfTheDesign)
{
    // The file is auto.xdp while the document names just "auto", so the look-up through the search
    // path has to cope with the missing extension.
    write("auto.xdp", kDesign);
    GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(directory.path()));
    struct Row
    {
        const char* statements;
        const char* expected;
    };
    // In the first row the second ARTNO is already in the open entry and starts another ITEM; SUM
    // is no field of ITEM and opens TOTAL. In the last row the second PRICE joins TOTAL, because
    // the current subform is asked before the first one that has the field.
    const Row rows[] = {
        // A repeated field of the current subform starts its second entry.
        {"X ARTNO PRICE ARTNO PRICE SUM", "X ITEM{ARTNO PRICE} ITEM{ARTNO PRICE} TOTAL{SUM}"},
        // A field of the first page stays in the document without ending the entry.
        {"ARTNO HEAD PRICE", "HEAD ITEM{ARTNO PRICE}"},
        // A field the design does not know stays; PRICE belongs to ITEM, the first subform with it.
        {"UNKNOWN PRICE SUM PRICE", "UNKNOWN ITEM{PRICE} TOTAL{SUM PRICE}"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.statements);
        Document fresh;
        fresh.autoPositioning = 1;
        fresh.formFileName = StringC(u"auto");
        statements(fresh, row.statements);
        fresh.Positioning(PositioningC());
        EXPECT_EQ(describe(fresh), row.expected);
    }
}

TEST_F(PositioningGroupingTest, AutomaticPositioningWithoutItsDesignEndsTheRun)
{
    document.autoPositioning = 1;
    document.formFileName = StringC(u"missing");
    statements(document, "X");
    catcher.expectRunEnds([&] { document.Positioning(PositioningC()); }, -3304,
                          "error loading design file for auto positioning: can not find a design file for "
                          "file name 'missing'");
}

TEST_F(PositioningGroupingTest, GroupsStartAndStopByTheirRules)
{
    struct Row
    {
        const char* group;
        const char* entries; // name or name:KIND
        const char* groups;
        const char* left;
    };
    // STOPAFTERPOS takes the matching entry into the group and STOPBEFOREPOS leaves it out. In the
    // third row the second P1 ends one group and at once starts the next. Names in the rules
    // ignore case, so p1 finds P1, but values do not: KIND=A rejects "a".
    const Row rows[] = {
        {"STARTPOS P1\nSTOPAFTERPOS P3\n", "P1 P2 P3 P4", "G[P1 P2 P3]", "P4"},
        {"STARTPOS P1\nSTOPBEFOREPOS P3\n", "P1 P2 P3 P4", "G[P1 P2]", "P3 P4"},
        {"STARTPOS P1\nSTOPBEFOREPOS P1\n", "X P1 P2 P1 P3", "G[P1 P2] G[P1 P3]", "X"},
        // The start entry is never tested for the end: a group holds at least one entry.
        {"STARTPOS P1\nSTOPAFTERPOS *\n", "P1 P2 P3", "G[P1 P2]", "P3"},
        {"STARTPOS p1(KIND=A)\n", "P1:B P1:A P2", "G[P1 P2]", "P1"},
        {"STARTPOS p1(KIND=A)\n", "P1:a", "", "P1"},
        {"STARTPOS *\nSTOPBEFOREPOS *\n", "P1 P2", "G[P1] G[P2]", ""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.group) + row.entries);
        ResetTCI();
        Document fresh;
        std::string const names = row.entries;
        for (std::size_t at = 0; at < names.size();) {
            std::size_t end = names.find(' ', at);
            if (end == std::string::npos)
                end = names.size();
            std::string word = names.substr(at, end - at);
            std::size_t colon = word.find(':');
            std::string kind = colon == std::string::npos ? "" : word.substr(colon + 1);
            fresh.positions.AddNew(StringC::fromUtf8String(word.substr(0, colon)))
                .AddVarAsFIELD(StringC(u"KIND"), StringC::fromUtf8String(kind));
            at = end + 1;
        }
        fresh.Grouping(docDef(std::string("GROUPING {\nGROUP g {\n") + row.group + "}\n}\n").grouping);
        EXPECT_EQ(groups(fresh), row.groups);
        EXPECT_EQ(entries(fresh.positions), row.left);
    }
}

TEST_F(PositioningGroupingTest, TheFirstGroupWhoseStartAcceptsDecides)
{
    GroupingC const& grouping = docDef("GROUPING {\nGROUP a {\nSTARTPOS P1(KIND=A)\n}\n"
                                       "GROUP b {\nSTARTPOS *\nSTOPBEFOREPOS *\n}\n}\n")
                                    .grouping;
    JFStatementList p1;
    p1.name = StringC(u"p1");
    p1.AddVarAsFIELD(StringC(u"KIND"), StringC(u"A"));
    // Group a is asked first and wants KIND=A, so the result is index 0; with KIND=B its start
    // fails and the star of group b accepts, which gives 1.
    EXPECT_EQ(GetAGroupNoForThisPosition(p1, grouping), 0);
    p1[0].value = StringC(u"B");
    EXPECT_EQ(GetAGroupNoForThisPosition(p1, grouping), 1);
    // Group a has no stop rule, so 0 lets it go on; STOPBEFOREPOS * of group b gives -1, and the
    // group ends in front of this entry.
    EXPECT_EQ(LastPosOfGroup(p1, grouping.groups[0]), 0);
    EXPECT_EQ(LastPosOfGroup(p1, grouping.groups[1]), -1);

    entry(document, u"P1", u"A");
    entry(document, u"P2");
    entry(document, u"P3");
    // The start of group b would accept P2 and P3, yet they join A: an open group keeps taking
    // entries until its own stop rule matches, and group a has none.
    document.Grouping(grouping);
    EXPECT_EQ(groups(document), "A[P1 P2 P3]");
}

TEST_F(PositioningGroupingTest, TheTreeTargetMakesGroupNodes)
{
    struct Row
    {
        const char* nodes;
        const char* expected;
    };
    // X and Y match no start. P1 opens a group that P2 joins, Y stops it, and the last P1 opens
    // the second one. Ungrouped entries stand in front of the group nodes unless NONEGROUPEDNODE
    // collects them in a node at the end.
    const Row rows[] = {
        {"", "X{KIND} Y{KIND} G{P1{KIND} P2{KIND}} G{P1{KIND}}"},
        {"GROUPEDNODE all\n", "X{KIND} Y{KIND} ALL{G{P1{KIND} P2{KIND}} G{P1{KIND}}}"},
        {"NONEGROUPEDNODE rest\n", "G{P1{KIND} P2{KIND}} G{P1{KIND}} REST{X{KIND} Y{KIND}}"},
        {"GROUPEDNODE all\nNONEGROUPEDNODE rest\n", "ALL{G{P1{KIND} P2{KIND}} G{P1{KIND}}} REST{X{KIND} Y{KIND}}"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.nodes);
        ResetTCI();
        Document fresh;
        for (char16_t const* name : {u"X", u"P1", u"P2", u"Y", u"P1"})
            entry(fresh, name);
        fresh.Grouping(docDef(std::string("GROUPING {\nTARGET TREE\n") + row.nodes +
                              "GROUP g {\nSTARTPOS P1\nSTOPBEFOREPOS Y,P1\n}\n}\n")
                           .grouping);
        EXPECT_EQ(describe(fresh), row.expected);
        // With TARGET TREE the groups become nodes in the positions, so document.groups stays
        // empty.
        EXPECT_EQ(fresh.groups.count(), 0);
    }
}

TEST_F(PositioningGroupingTest, TheTreeTargetWithoutUngroupedEntriesMakesNoUngroupedNode)
{
    entry(document, u"P1");
    document.Grouping(docDef("GROUPING {\nTARGET TREE\nNONEGROUPEDNODE rest\nGROUP g {\nSTARTPOS P1\n}\n}\n").grouping);
    EXPECT_EQ(describe(document), "G{P1{KIND}}");
}

TEST_F(PositioningGroupingTest, ThePipelinePositionsThenGroupsBeforeTheWorkItemsRun)
{
    DocumentRun.reset();
    FakeDesignRegistry designs;
    FakeLayout layout;
    FakeCompletion completion;
    DocumentSteps.positioning = DocumentPositioningStep;
    DocumentSteps.grouping = DocumentGroupingStep;
    readMain("DOCREC {\nD\n}\nDOCDEF D {\nXMLOUTPUT after\nWORKLIST W\n"
             "POSITIONING {\nNR ITEM\n}\n"
             "GROUPING {\nGROUP items {\nSTARTPOS item\n}\n}\n}\n"
             "WORKITEM W {\nDATABIND ITEM\n}\n");
    statements(document, "TITLE NR TEXT NR TEXT");
    // A run end arrives as the exception RunEnded; catching it here reports its code and message,
    // and the checks below still execute.
    try {
        document.ProcessSortedDataStream();
    } catch (RunEnded const& ended) {
        ADD_FAILURE() << "the run ended with " << ended.code << ": " << catcher.finalMessage();
    }
    // Each NR opens an ITEM that the following TEXT joins; both entries then go into one group,
    // since items has no stop rule. Only TITLE stays behind.
    EXPECT_EQ(describe(document), "TITLE");
    EXPECT_EQ(groups(document), "ITEMS[ITEM ITEM]");
    // The XML taken after grouping shows the groups; the work item found no ITEM left in the positions.
    EXPECT_NE(narrow(document.xmlText).find("ITEMS"), std::string::npos);
    EXPECT_TRUE(layout.calls("BuildTables").empty());
}

} // namespace
