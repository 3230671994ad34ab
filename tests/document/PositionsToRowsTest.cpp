// Positions to sub-form rows: which entries the work item's positions print and in which order, how
// a SUBFORM definition fills and measures its rows, and how rows are exploded by lines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartTesting.h"
#include "config/PDFSettingsC.h"
#include "outdoc/BVField.h"

namespace {

using ::testing::ElementsAre;

// The tests add entries to the document, let convert() read the TCI text and run ConvertPositions
// for work item W, and compare part.SubForms as text through rows(). Tests that expect the run to
// end, or that convert a second time, call ConvertPositions themselves.
class PositionsToRows : public PartFixture
{
  protected:
    // One test switches this global setting on, and a failed ASSERT there would leave before
    // switching it off again; the destructor restores it in that case too.
    ~PositionsToRows() override { GlPDFSettings.estimateWidthForPageBreak = false; }
};

// --- which entries, in which order -----------------------------------------------------------------

TEST_F(PositionsToRows, EntriesWithAMatchValueComeSortedAndTheOthersAfterThem)
{
    addEntry(u"ITEM", {{u"N", u"a"}, {u"PRICE", u"3"}});
    addEntry(u"ITEM", {{u"N", u"b"}});
    addEntry(u"OTHER", {{u"N", u"x"}, {u"PRICE", u"1"}});
    addEntry(u"ITEM", {{u"N", u"c"}, {u"PRICE", u"10"}});
    convert("WORKITEM W {\nPOSITIONS ITEM(PRICE-)\n}\n"
            "POSITION ITEM {\nSUBFORM ROW {\nHEIGHT 1\nFIELDS N\n}\n}\n");
    // The minus in PRICE- sorts downwards and by number, so 10 comes before 3. The entry b has no
    // PRICE and follows the sorted ones. OTHER has a PRICE, but no link names it, so it gives no
    // row.
    EXPECT_THAT(rows(), ElementsAre("ROW(N=c)", "ROW(N=a)", "ROW(N=b)"));
}

TEST_F(PositionsToRows, NumbersSortBeforeTextsAndByValue)
{
    for (char16_t const* match : {u"B1", u"10", u"9"})
        addEntry(u"ITEM", {{u"NR", match}});
    convert("WORKITEM W {\nPOSITIONS ITEM(NR)\n}\nPOSITION ITEM {\nSUBFORM ROW {\nHEIGHT 1\n}\n}\n");
    // Compared as texts, "10" would come before "9"; both are numbers here, so 9 comes first, and
    // B1 follows as the only text.
    EXPECT_THAT(rows(), ElementsAre("ROW(NR=9)", "ROW(NR=10)", "ROW(NR=B1)"));
}

TEST_F(PositionsToRows, UnsortedEntriesGoThroughEveryLinkThatNamesThem)
{
    addEntry(u"A", {{u"N", u"1"}});
    addEntry(u"B", {{u"N", u"2"}});
    addEntry(u"C", {{u"N", u"3"}});
    // "A" is named twice: an entry without match value is printed once per link.
    convert("WORKITEM W {\nPOSITIONS A|B|A\n}\n"
            "POSITION A {\nSUBFORM RA {\nHEIGHT 1\n}\n}\nPOSITION B {\nSUBFORM RB {\nHEIGHT 1\n}\n}\n");
    // The walk goes entry by entry and not link by link: A passes through its two links before B
    // has its turn, hence RA, RA, RB. C is named by no link and is not printed.
    EXPECT_THAT(rows(), ElementsAre("RA(N=1)", "RA(N=1)", "RB(N=2)"));
}

TEST_F(PositionsToRows, AStarLinkTakesThePositionNamedLikeTheEntryForThisWorkItemFirst)
{
    addEntry(u"X", {{u"N", u"1"}});
    addEntry(u"Y", {{u"N", u"2"}});
    // The star finds POSITION X for the entry X. For Y both Y and Y#W exist, and the one with the
    // work item's name behind the # wins.
    convert("WORKITEM W {\nPOSITIONS *|NONE\n}\n"
            "POSITION X {\nSUBFORM RX {\nHEIGHT 1\n}\n}\nPOSITION Y {\nSUBFORM RY {\nHEIGHT 1\n}\n}\n"
            "POSITION Y#W {\nSUBFORM RYW {\nHEIGHT 1\n}\n}\n");
    EXPECT_THAT(rows(), ElementsAre("RX(N=1)", "RYW(N=2)"));
}

TEST_F(PositionsToRows, APlainNamePrintsItsPositionOnceWithoutData)
{
    addEntry(u"HEAD", {{u"N", u"1"}});
    addEntry(u"HEAD", {{u"N", u"2"}});
    convert("WORKITEM W {\nPOSITIONS HEAD\n}\nPOSITION HEAD {\nSUBFORM TOP {\nHEIGHT 1\n}\n}\n");
    // Two HEAD entries exist, yet there is one row and it has no fields: a single bare name does
    // not look at the entries. The parentheses, as in ITEM(), make a link go through them.
    EXPECT_THAT(rows(), ElementsAre("TOP()"));
}

TEST_F(PositionsToRows, SubPositionsCalcStepsAndRecognition)
{
    JFStatementList& order = addEntry(u"ORDER", {{u"NR", u"7"}});
    addEntry(u"LINE", {{u"N", u"1"}}, &order.positions);
    addEntry(u"LINE", {{u"N", u"2"}, {u"SKIP", u"1"}}, &order.positions);
    addEntry(u"LINE", {{u"N", u"3"}}, &order.positions);
    // ORDER prints its own row first and then goes down into its LINE entries. REC SKIP= accepts a
    // line whose SKIP is empty or absent, so the second one is dropped. The CALC step writes NR
    // into the document global DONE, which is read back below.
    convert("WORKITEM W {\nPOSITIONS ORDER()\n}\n"
            "POSITION ORDER {\nSUBFORM OHEAD {\nHEIGHT 1\nFIELDS NR\n}\nSUBPOSITIONS LINE()\n"
            "CALC {\nGLOBAL.DONE = NR\n}\n}\n"
            "POSITION LINE {\nREC SKIP=\nSUBFORM OLINE {\nHEIGHT 1\nFIELDS N\n}\n}\n");
    EXPECT_THAT(rows(), ElementsAre("OHEAD(NR=7)", "OLINE(N=1)", "OLINE(N=3)"));
    EXPECT_EQ(narrow(document.FindField(StringC(u"DONE"))), "7");
}

TEST_F(PositionsToRows, GroupsAreSortedByTheFirstEntryThatHasTheMatchField)
{
    auto group = [&](char16_t const* name, char16_t const* nr) -> PositionsType& {
        PositionsType& added = document.groups.AddNew();
        added.name = StringC(name);
        // OTHER stands first and has no NR, so the sort value of a group has to come from its
        // second entry.
        addEntry(u"OTHER", {{u"N", u"-"}}, &added);
        addEntry(u"A", {{u"N", nr}, {u"NR", nr}}, &added);
        return added;
    };
    group(u"G", u"1");
    group(u"H", u"5");
    group(u"G", u"3");
    document.groups.AddNew().name = StringC(u"G");
    // G(NR-) selects the groups named G and sorts them downwards by NR, 3 before 1; [A] limits the
    // rows to their A entries. H has the wrong name, and the last G is still empty and adds
    // nothing.
    convert("WORKITEM W {\nPOSITIONS G(NR-)[A]\n}\nPOSITION A {\nSUBFORM RA {\nHEIGHT 1\nFIELDS N\n}\n}\n");
    EXPECT_THAT(rows(), ElementsAre("RA(N=3)", "RA(N=1)"));

    // ConvertPositions appends to SubForms, so the rows of the first conversion have to go before
    // the second.
    part.SubForms.Flush();
    addEntry(u"A", {{u"N", u"none"}}, &document.groups[3]);
    readSupplementary("WORKITEM V {\nPOSITIONS *()[*]\n}\nPOSITION OTHER {\nSUBFORM RO {\nHEIGHT 1\n}\n}\n",
                      "plus.tci");
    // *()[*] names no sort field, so the groups come in document order, 1, 5, 3, and then the one
    // whose entry has no NR. POSITION A is still known from the first text, because the second one
    // was read as a supplement.
    part.ConvertPositions(workItem(u"V"), document.positions, document, form, workItemScopes());
    EXPECT_THAT(rows(),
                ElementsAre("RO(N=-)", "RA(N=1)", "RO(N=-)", "RA(N=5)", "RO(N=-)", "RA(N=3)", "RA(N=none)"));
}

// --- what a sub-form definition prints ------------------------------------------------------------

TEST_F(PositionsToRows, PrintModesAndFieldLists)
{
    struct Row
    {
        std::string definition;
        std::vector<std::string> expected;
        std::string why;
    };
    // Without DOPRINT, leaving out FIELDS prints every field, whereas an explicit DOPRINT 0
    // without FIELDS prints nothing. An empty result means no row at all, which differs from
    // "ROW()", a row without fields.
    Row const cases[] = {
        {"", {"ROW(TEXT1=a,TEXT2=b,OTHER=c)"}, "no FIELDS and no DOPRINT print every field"},
        {"DOPRINT 1\nFIELDS OTHER", {"ROW(OTHER=c)"}, "DOPRINT 1 with FIELDS prints the FIELDS"},
        {"DOPRINT 3\nFIELDS OTHER", {"ROW()"}, "DOPRINT 3 prints the sub-form without fields"},
        {"DOPRINT 2", {}, "DOPRINT 2 prints nothing"},
        {"DOPRINT 3\nREC KIND=X", {}, "a recognition that fails prints nothing"},
        {"DOPRINT 0", {}, "DOPRINT 0 without FIELDS prints nothing"},
        {"FIELDS A,B", {}, "FIELDS that name nothing give no row"},
        {"FIELDS OTHER,TEXT1:5", {"ROW(OTHER=c,TEXT1=a)"}, "FIELDS in their order"},
        {"FIELDS GLOBAL.SUM,OTHER", {"ROW(SUM=9,OTHER=c)"}, "a document global under GLOBAL."},
        {"FIELDS *", {}, "an empty prefix prints nothing"},
        {"FIELDS TEXT*",
         {"ROW(TEXT=a)", "ROW(TEXT=b)"},
         "a prefix gives a row per field, named by the prefix"},
        {"FIELDS GLOBAL.S*", {"ROW(SUM=9)"}, "a prefix reaches the document globals"},
    };
    for (Row const& row : cases) {
        SCOPED_TRACE(row.why);
        ResetTCI();
        // Printing changes the document: it consumes globals and renames fields matched by a
        // prefix. Each case therefore starts from an emptied document and adds SUM and ITEM anew.
        document.FlushAll();
        part.SubForms.Flush();
        document.AddVarAsGLOBAL(StringC(u"SUM"), StringC(u"9"));
        addEntry(u"ITEM", {{u"TEXT1", u"a"}, {u"TEXT2", u"b"}, {u"OTHER", u"c"}});
        convert("WORKITEM W {\nPOSITIONS ITEM()\n}\nPOSITION ITEM {\nSUBFORM ROW {\nHEIGHT 1\n" +
                row.definition + "\n}\n}\n");
        EXPECT_EQ(rows(), row.expected);
    }
}

TEST_F(PositionsToRows, PrintedGlobalsAreConsumedAndPrefixedFieldsRenamed)
{
    document.AddVarAsGLOBAL(StringC(u"SUM"), StringC(u"9"));
    document.AddVarAsGLOBAL(StringC(u"KEPT"), StringC(u"1"));
    addEntry(u"ITEM", {{u"TEXT1", u"a"}, {u"TEXT2", u"b"}});
    convert("WORKITEM W {\nPOSITIONS ITEM()\n}\nPOSITION ITEM {\nSUBFORM ROW {\nHEIGHT 1\nFIELDS TEXT*\n}\n"
            "SUBFORM SUMS {\nHEIGHT 1\nFIELDS GLOBAL.SUM\n}\n}\n");
    // The SUMS row printed SUM and thereby cleared its active flag; KEPT was in no field list and
    // stays active.
    EXPECT_EQ(document.FindData(StringC(u"SUM"), 0)->active, 0);
    EXPECT_EQ(document.FindData(StringC(u"KEPT"), 0)->active, 1);
    // Kept as stored files expect: the entry's own fields now carry the prefix as their name.
    EXPECT_EQ(narrow(document.positions[0][1].name), "TEXT");
    EXPECT_NE(document.positions[0].FindData(StringC(u"TEXT"), 1), nullptr);

    BVFieldList fields;
    // The list leaves out SUM, which is no longer active. The returned 2 is therefore not the
    // number of listed fields.
    EXPECT_EQ(DocumentPart::BuildBVFieldList(document, fields), 2);
    ASSERT_EQ(fields.count(), 1);
    EXPECT_EQ(narrow(fields[0].Name), "KEPT");
}

// --- filling and measuring a row ------------------------------------------------------------------

TEST_F(PositionsToRows, SettingsOfTheRow)
{
    addEntry(u"ITEM", {{u"B", u"2"}});
    // A plain HEIGHT is in centimetres and may have a decimal comma: 2,54 gives 72 points, the
    // same as 72pt. PAGEBREAK @B takes its value from the field B of the entry, here 2. The
    // DESIGNS lines add up, each with a semicolon in front, and the blank one adds nothing.
    convert("WORKITEM W {\nPOSITIONS ITEM()\n}\nPOSITION ITEM {\nSUBFORM ROW {\nHEIGHT 2,54\nRESERVE 72pt\n"
            "PAGEBREAK @B\nPROTECT 0\nTOPGAP 1\nLABEL lab\nTABLE t:on\nDESIGNS d1\nDESIGNS  \nDESIGNS d2\n}\n"
            "SUBFORM CTRL {\nTABLECONTROL 1\nHEIGHT 3\n}\n}\n");
    ASSERT_EQ(part.SubForms.Size(), 2);
    SubFormC const& row = part.SubForms[0];
    EXPECT_NEAR(row.height, 72, 0.01);
    EXPECT_NEAR(row.reserve, 72, 0.01);
    EXPECT_EQ(row.pageBreak, 2);
    EXPECT_EQ(row.protect, 0);
    EXPECT_EQ(row.topGap, 1);
    EXPECT_EQ(narrow(row.label), "lab");
    EXPECT_EQ(narrow(row.tableCommand), "T:ON");
    EXPECT_EQ(narrow(row.designs), ";d1;d2");
    EXPECT_NE(row.subformDef, nullptr);
    // A table control row takes no room, so its HEIGHT 3 is ignored.
    EXPECT_EQ(part.SubForms[1].height, 0);
    EXPECT_EQ(part.SubForms[1].tableControl, 1);
}

TEST_F(PositionsToRows, SubformsOfTheDesignGiveHeightAndWidth)
{
    registry.addSubform("form.xdp", "FIXED", 80, 30);
    registry.addSubform("form.xdp", "ROW", 90, 20);
    // The last argument marks a subform that grows with its content. Its height of 10 is not used;
    // the height comes from measuring, for which the fake answers 55.
    XDesign_PageSubform& growing = registry.addSubform("form.xdp", "GROW", 70, 10, true);
    designs.addPage("form.xdp", "P1", 595, 842, {u"BODY"});
    designs.measuredHeight = 55;
    document.AddVarAsFIELD(StringC(u"DOCFIELD"), StringC(u"1"));
    addEntry(u"ITEM", {{u"V", u"x"}});
    GlPDFSettings.estimateWidthForPageBreak = true;
    convert("WORKITEM W {\nFIRSTPAGE P1\nPOSITIONS ITEM()\n}\n"
            "POSITION ITEM {\nSUBFORM FIXED {\n}\nSUBFORM G_ROW {\n}\nSUBFORM GROW {\n}\n}\n");
    ASSERT_EQ(part.SubForms.Size(), 3);
    EXPECT_EQ(part.SubForms[0].height, 30);
    EXPECT_EQ(part.SubForms[0].width, 80);
    // "G_ROW" is not in the design: "ROW" stands for it, and the row keeps its name.
    EXPECT_EQ(narrow(part.SubForms[1].name), "G_ROW");
    EXPECT_EQ(part.SubForms[1].height, 20);
    EXPECT_EQ(part.SubForms[2].height, 55);
    EXPECT_EQ(part.SubForms[2].width, 70); // its least width
    EXPECT_EQ(part.SubForms[2].pageSubform, &growing);
    // Measured in the first content area (100 x 200), made 60 points lower.
    EXPECT_EQ(designs.measured, 1);
    EXPECT_EQ(designs.measuredAt.x, 100);
    EXPECT_EQ(designs.measuredAt.y, 140);
    EXPECT_EQ(designs.measuredDocumentFields, 1);
    ASSERT_EQ(designs.measuredRowFields.count(), 1);
    EXPECT_EQ(narrow(designs.measuredRowFields[0].Value), "x");

    // With the setting off the heights are still found, but the width stays 0.
    GlPDFSettings.estimateWidthForPageBreak = false;
    part.SubForms.Flush();
    part.ConvertPositions(workItem(), document.positions, document, form, scopes);
    EXPECT_EQ(part.SubForms[0].width, 0);
}

TEST_F(PositionsToRows, SubformsThatCannotBeMeasured)
{
    struct Row
    {
        std::string workItem;
        std::string subform;
        int code;
        std::string message;
    };
    // For G_NOPE the message names the subform as written and then NOPE, the name tried last,
    // without its G_ prefix. GROW exists but needs a content area to be measured in: the third
    // case has no FIRSTPAGE, and in the last one the page EMPTY has no content area.
    Row const cases[] = {
        {"", "NOPE", -3300,
         "error determining height of subform 'NOPE' SubForm or Page 'NOPE' isn't part of design file "
         "'form.xdp'"},
        {"", "G_NOPE", -3300,
         "error determining height of subform 'G_NOPE' SubForm or Page 'NOPE' isn't part of design file "
         "'form.xdp'"},
        {"", "GROW", -3301, "error determining height of subform 'GROW'"},
        {"FIRSTPAGE EMPTY\n", "GROW", -3301, "error determining height of subform 'GROW'"},
    };
    registry.addSubform("form.xdp", "GROW", 70, 10, true);
    designs.addPage("form.xdp", "EMPTY", 595, 842);
    addEntry(u"ITEM", {{u"V", u"x"}});
    for (Row const& row : cases) {
        SCOPED_TRACE(row.message);
        ResetTCI();
        part.SubForms.Flush();
        readMain("WORKITEM W {\n" + row.workItem + "POSITIONS ITEM()\n}\nPOSITION ITEM {\nSUBFORM " + row.subform +
                 " {\n}\n}\n");
        // convert() is not used here, because only ConvertPositions may end the run; reading and
        // SetStatus stay outside the expectation.
        part.SetStatus(workItem(), form, workItemScopes(), false);
        catcher.expectRunEnds(
            [&] { part.ConvertPositions(workItem(), document.positions, document, form, scopes); }, row.code,
            row.message);
    }
}

TEST_F(PositionsToRows, MeasuringWithoutTheTemplateModelIsNotSupportedYet)
{
    registry.addSubform("form.xdp", "GROW", 70, 10, true);
    designs.addPage("form.xdp", "P1", 595, 842, {u"BODY"});
    addEntry(u"ITEM", {{u"V", u"x"}});
    readMain("WORKITEM W {\nFIRSTPAGE P1\nPOSITIONS ITEM()\n}\nPOSITION ITEM {\nSUBFORM GROW {\n}\n}\n");
    part.SetStatus(workItem(), form, workItemScopes(), false);
    SetDocumentDesigns(nullptr);
    catcher.expectRunEnds(
        [&] { part.ConvertPositions(workItem(), document.positions, document, form, scopes); }, -110,
        "measuring subforms in the template model is not supported yet");
    // The designs are put back before the registry is taken away, so that the second failure can
    // come only from the missing registry.
    SetDocumentDesigns(&designs);
    SetDesignRegistry(nullptr);
    catcher.expectRunEnds(
        [&] { part.ConvertPositions(workItem(), document.positions, document, form, scopes); }, -110,
        "looking up design subforms is not supported yet");
    SetDesignRegistry(&registry);
}

TEST_F(PositionsToRows, UndefinedSubformsAreDroppedWhenTheSettingsSaySo)
{
    addEntry(u"ITEM", {{u"V", u"x"}});
    // NOPE has neither a HEIGHT nor a design subform, which otherwise ends the run with -3300.
    // With this setting the conversion goes on, and after KillEmptySubForms only KEPT is left.
    convert("COMMONSETTINGS {\nIGNOREUNDEFINEDPOSITIONS 1\n}\nWORKITEM W {\nPOSITIONS ITEM()\n}\n"
            "POSITION ITEM {\nSUBFORM NOPE {\n}\nSUBFORM KEPT {\nHEIGHT 1\n}\n}\n");
    part.KillEmptySubForms();
    EXPECT_THAT(rows(), ElementsAre("KEPT(V=x)"));
}

// --- exploding rows by lines ----------------------------------------------------------------------

TEST_F(PositionsToRows, RowsAreExplodedByTheLinesOfTheirFields)
{
    struct Row
    {
        std::string definition;
        std::vector<std::string> expected;
        std::string why;
    };
    // PAGEBREAK 3 combines 1, a break before, and 2, a break after, so the lines get /pb1 and /pb2
    // at the two ends. With NAME:5, "one two three" is cut at its blanks into three lines. A field
    // whose text is used up is missing from the later rows, as SHORT is, and an empty one is
    // missing from the start.
    Row const cases[] = {
        {"FIELDS TEXT:10",
         {"ROW{ROW(TEXT=l1)|ROW(TEXT=l2)|ROW(TEXT=l3)} protected"},
         "a protected row becomes a group of its lines"},
        {"FIELDS TEXT:10\nPROTECT 0",
         {"ROW(TEXT=l1)", "ROW(TEXT=l2)", "ROW(TEXT=l3)"},
         "an unprotected row becomes its lines"},
        {"FIELDS TEXT:10\nPROTECT 0\nPAGEBREAK 3",
         {"ROW(TEXT=l1)/pb1", "ROW(TEXT=l2)", "ROW(TEXT=l3)/pb2"},
         "the first line breaks before, the last after"},
        {"FIELDS TEXT\nPAGEBREAK 3",
         {"ROW(TEXT=l1\nl2\nl3)/pb3"},
         "a field without line length is not broken"},
        {"FIELDS TEXT:10,NAME:5\nPROTECT 0",
         {"ROW(TEXT=l1,NAME=one)", "ROW(TEXT=l2,NAME=two)", "ROW(TEXT=l3,NAME=three)"},
         "every field is broken by its own length"},
        {"FIELDS SHORT:10,NAME:5\nPROTECT 0",
         {"ROW(SHORT=ok,NAME=one)", "ROW(NAME=two)", "ROW(NAME=three)"},
         "a long second field is broken although the first fits"},
        {"FIELDS SHORT:10,EMPTY:4\nWRAPTABLE T",
         {"ROW{ROW(SHORT=ok)} protected table T"},
         "a wrap table makes a group, protected as the table says"},
        {"FIELDS SHORT:10\nWRAPTABLE U",
         {"ROW{ROW(SHORT=ok)} protected table U"},
         "a table without PROTECT is protected as AUTOPROTECTTABLES says"},
        {"FIELDS SHORT:10\nWRAPTABLE MISSING\nPROTECT 0",
         {"ROW{ROW(SHORT=ok)} table MISSING"},
         "an unknown table keeps the row's protection"},
    };
    for (Row const& row : cases) {
        SCOPED_TRACE(row.why);
        ResetTCI();
        document.FlushAll();
        part.SubForms.Flush();
        addEntry(u"ITEM",
                 {{u"TEXT", u"l1\nl2\nl3"}, {u"NAME", u"one two three"}, {u"SHORT", u"ok"}, {u"EMPTY", u""}});
        convert("COMMONSETTINGS {\nAUTOPROTECTTABLES 1\n}\nTABLE T {\nPROTECT 1\n}\nTABLE U {\n}\n"
                "WORKITEM W {\nPOSITIONS ITEM()\n}\nPOSITION ITEM {\nSUBFORM ROW {\nHEIGHT 1\n" +
                row.definition + "\n}\n}\n");
        EXPECT_EQ(rows(), row.expected);
    }
    // T is defined in the TCI text, so the log must hold no warning about it; MISSING is not, and
    // its row is still printed as a group.
    EXPECT_EQ(std::string::npos, catcher.log().find("can't find table 'T'"));
    std::string const log = catcher.log();
    size_t const first = log.find("warning: can't find table 'MISSING'");
    EXPECT_NE(first, std::string::npos);
}

TEST_F(PositionsToRows, BreakLine)
{
    struct Row
    {
        std::u16string text;
        int length;
        std::string line;
        std::string rest;
    };
    // In the first case the limit of 5 falls into "abc d"; the last blank before it is at index 3,
    // so the line is "abc" and the rest begins behind the blank. In the fifth case the cut comes
    // before the line feed, which stays in the rest for the next call.
    Row const cases[] = {
        {u"abc def ghi", 5, "abc", "def ghi"}, // back to the last blank
        {u"abc def ghi", 3, "abc", "def ghi"}, // the blank sits at the length
        {u"abcdefgh", 3, "abc", "defgh"},      // no blank: cut at the length
        {u"ab\ncdef", 3, "ab", "cdef"},        // a line feed within the length
        {u"abcd\nef", 2, "ab", "cd\nef"},      // a line feed beyond it
        {u"abc", 0, "abc", ""},                // no limit
        {u"abc", 5, "abc", ""},                // fits
        {u"a b  \n  ", 4, "a b", ""},          // trailing white space is no line
        {u" abcdef", 3, " ab", "cdef"},        // a blank at the front is no place to break
        {u"abc  \t def", 3, "abc", "def"},     // white space after the line goes
        {u"abc", -2, "abc", ""},               // a negative length sets no limit
    };
    for (Row const& row : cases) {
        StringC text(row.text);
        SCOPED_TRACE(narrow(text));
        // BreakLine returns the first line and shortens its argument to the rest, so the text must
        // be checked after the call.
        EXPECT_EQ(narrow(DocumentPart::BreakLine(text, row.length)), row.line);
        EXPECT_EQ(narrow(text), row.rest);
    }
}

TEST_F(PositionsToRows, BreakNessesaryExaminesEveryFieldWithAWrapPosition)
{
    struct Row
    {
        std::u16string first;
        std::u16string second;
        bool needed;
        std::string firstAfter;
        std::string why;
    };
    // With a wrap position of 3, "abcd" has a printable character at index 3 and needs breaking,
    // while "abc" ends there. In the fourth case only white space follows, so the answer is false,
    // but the value itself is cut to "abc".
    Row const cases[] = {
        {u"abc", u"xyz", false, "abc", "both fit"},
        {u"abcd", u"xyz", true, "abcd", "a printable character at the wrap position"},
        {u"ab\nc", u"xyz", true, "ab\nc", "a line feed within the wrap position"},
        {u"abc  \n ", u"xyz", false, "abc", "only blanks and controls after it: cut"},
        {u"abc", u"wxyz", true, "abc", "the second field needs breaking"},
    };
    for (Row const& row : cases) {
        SCOPED_TRACE(row.why);
        SubFormC subform;
        subform.fields.AddField(StringC(u"A"), StringC(row.first), 3);
        // A wrap position of 0 sets no limit, so this long text must not count as needing a break.
        subform.fields.AddField(StringC(u"N"), StringC(u"no limit at all"), 0);
        subform.fields.AddField(StringC(u"B"), StringC(row.second), 3);
        EXPECT_EQ(BreakNessesary(subform), row.needed);
        EXPECT_EQ(narrow(subform.fields[0].Value), row.firstAfter);
    }
}

} // namespace
