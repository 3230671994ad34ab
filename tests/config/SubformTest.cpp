// SUBFORM objects: defaults, every keyword of their bodies with its range and conversion, values
// evaluated per entry, and the failures.
#include "TCITesting.h"

#include "config/FieldOrValue.h"
#include "config/Position.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Reads a POSITION with one sub-form and inspects the FLDSUBFORM that results. Most tests look at
// the stored text through GetValue, which shows defaults, range limits and conversions without a
// document. The tests with expressions and conditions then add fields to the fixture's document,
// build scopes from it and evaluate the same settings against them. Since readSubform takes the
// first entry of the global position list, a test that reads more than once calls ResetTCI in
// between.
class SubformTest : public TCIFixture
{
  protected:
    // Reads a POSITION holding one SUBFORM with `body` and returns the sub-form.
    FLDSUBFORM& readSubform(const std::string& body, const std::string& head = "SUBFORM {")
    {
        readMain("POSITION P {\n" + head + "\n" + body + "}\n}\n");
        // The reference leads into the global list, so it should not be used after the next
        // ResetTCI.
        return GlPositionList[0].steps[0].subforms[0];
    }
    // Goes through Get with scopes of the current document, whereas GetValue shows the stored
    // text.
    StringC evaluated(const FieldOrValue& setting)
    {
        JFStatementListReferenceList scopes(&document);
        BuildDocumentScopes(document, scopes);
        return setting.Get(scopes);
    }

    Document document;
};

TEST_F(SubformTest, DefaultsOfAnEmptyBody)
{
    const FLDSUBFORM& subform = readSubform("");
    struct Row
    {
        // A pointer to member lets each row name the setting it checks, so one loop covers them
        // all.
        FieldOrValue FLDSUBFORM::*setting;
        const char* value;
        const char* why;
    };
    // An unset setting has the empty text, which is not the same as a default of "0": pageBreak
    // has no value, while tableControl has one.
    const Row rows[] = {
        {&FLDSUBFORM::tableControl, "0", "table control"},
        {&FLDSUBFORM::protect, "1", "protect"},
        {&FLDSUBFORM::print, "1", "print"},
        {&FLDSUBFORM::pageBreak, "", "page break unset"},
        {&FLDSUBFORM::topGap, "", "top gap unset"},
        {&FLDSUBFORM::lineWrap, "0", "line wrap"},
        {&FLDSUBFORM::keepIntact, "-1", "keep intact"},
        {&FLDSUBFORM::height, "", "height unset"},
        {&FLDSUBFORM::reserve, "", "reserve unset"},
        {&FLDSUBFORM::table, "", "table unset"},
        {&FLDSUBFORM::label, "", "label unset"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(narrow((subform.*row.setting).GetValue()), row.value);
    }
    EXPECT_FALSE(subform.heightGiven);
    EXPECT_FALSE(subform.IsSubformNoSet());
    // With neither a name in the head nor a NAME line, the sub-form counts as unnamed both by the
    // flag and by its text.
    EXPECT_TRUE(subform.IsSubformNoValueEmpty());
    EXPECT_FALSE(subform.pageTopPosition.IsDefined());
    EXPECT_TRUE(subform.recognition.isEmpty());
}

TEST_F(SubformTest, KeywordsStoreTheirValuesInRange)
{
    struct Row
    {
        const char* line;
        FieldOrValue FLDSUBFORM::*setting;
        const char* value;
        const char* why;
    };
    // A number out of range is neither cut to the nearest limit nor replaced by the default:
    // PROTECT 5 stores 0, although the limit and the default are both 1. A text with an at sign
    // behind other characters is stored as it is, without becoming 0.
    const Row rows[] = {
        // ranges: out of range, negative numbers included, stores 0
        {"PROTECT 5", &FLDSUBFORM::protect, "0", "protect above 1"},
        {"protect 0", &FLDSUBFORM::protect, "0", "keywords in any case"},
        {"DOPRINT 3", &FLDSUBFORM::print, "3", "highest print mode"},
        {"DOPRINT 4", &FLDSUBFORM::print, "0", "print mode above 3"},
        {"DOPRINT -1", &FLDSUBFORM::print, "0", "negative print mode"},
        {"PAGEBREAK -1", &FLDSUBFORM::pageBreak, "0", "negative page break"},
        {"PAGEBREAK 3", &FLDSUBFORM::pageBreak, "3", "highest page break"},
        {"TOPGAP 2", &FLDSUBFORM::topGap, "0", "top gap above 1"},
        {"TOPGAP 1", &FLDSUBFORM::topGap, "1", "top gap"},
        {"TABLECONTROL 1", &FLDSUBFORM::tableControl, "1", "table control"},
        {"TABLECONTROL 7", &FLDSUBFORM::tableControl, "0", "table control above 1"},
        // an at sign not in front keeps the text as a literal
        {"TOPGAP x@y", &FLDSUBFORM::topGap, "x@y", "at sign inside the word"},
        {"PAGEBREAK 1@", &FLDSUBFORM::pageBreak, "1@", "at sign at the end"},
        // lengths: a decimal comma becomes a point
        {"HEIGHT 2,5", &FLDSUBFORM::height, "2.5", "height in centimetres"},
        {"HIGHT 40pt", &FLDSUBFORM::height, "40pt", "old spelling, unit kept"},
        {"RESERVE 1,25mm", &FLDSUBFORM::reserve, "1.25mm", "reserve"},
        // texts
        {"LABEL Mixed Case", &FLDSUBFORM::label, "Mixed", "label as written, one word"},
        {"TABLE tab1", &FLDSUBFORM::table, "TAB1", "table upper-cased"},
        {"WRAPTABLE w", &FLDSUBFORM::wrapTable, "W", "wrap table upper-cased"},
        {"LINEWRAP yes", &FLDSUBFORM::lineWrap, "YES", "line wrap upper-cased"},
        {"KEEPINTACT 3", &FLDSUBFORM::keepIntact, "3", "keep intact"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The reset makes index 0 the sub-form of this row; the reference below lives only inside
        // the loop for the same reason.
        ResetTCI();
        const FLDSUBFORM& subform = readSubform(std::string(row.line) + "\n");
        EXPECT_EQ(narrow((subform.*row.setting).GetValue()), row.value);
        // heightGiven must be true for the rows that store a height, HEIGHT and its spelling
        // HIGHT, and false for the others, RESERVE included.
        EXPECT_EQ(subform.heightGiven,
                  (subform.*row.setting).GetValue().is_used() && row.setting == &FLDSUBFORM::height);
    }
}

TEST_F(SubformTest, ListsAndBlocksAddUp)
{
    // Repeated keywords append. CALC opens its block without a brace, and a word behind it does
    // not matter, so A and B both reach calc, while the empty PAGECALC block adds nothing. Each
    // REC line contributes one condition, which makes two.
    const FLDSUBFORM& subform = readSubform("FIELDS a:2,,b\nFIELDS c:1:9\n"
                                            "DESIGNS  first.xdp\nDESIGNS second.xdp\n"
                                            "CALC\nA = 'x'\n}\nCALC ignored\nB = 'y'\n}\n"
                                            "CONCALC {\nC = 'z'\n}\nPAGECALC\n}\n"
                                            "REC KIND=A\nREC COUNTRY\n"
                                            "PAGETOPPOSITION head\nPAGEBOTTOMPOSITION Foot_1\n");
    ASSERT_EQ(subform.fields.count(), 3);
    // A missing number reads as 0, as for B, and a further part is ignored: c:1:9 gives 1. The
    // empty item between the commas yields no field.
    const std::pair<const char*, int> fields[] = {{"A", 2}, {"B", 0}, {"C", 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(narrow(subform.fields[i].name), fields[i].first);
        EXPECT_EQ(subform.fields[i].number, fields[i].second);
    }
    ASSERT_EQ(subform.designs.count(), 2);
    EXPECT_EQ(narrow(subform.designs[0].GetValue()), " first.xdp"); // the layout trims design names
    EXPECT_EQ(narrow(subform.designs[1].GetValue()), "second.xdp");
    EXPECT_EQ(subform.calc.count(), 2);
    EXPECT_EQ(subform.conCalc.count(), 1);
    EXPECT_EQ(subform.pageCalc.count(), 0);
    EXPECT_EQ(subform.recognition.memberCount(), 2);
    // Position names keep their case, unlike the field names above.
    EXPECT_EQ(narrow(subform.pageTopPosition.name), "head");
    EXPECT_EQ(narrow(subform.pageBottomPosition.name), "Foot_1");
    EXPECT_TRUE(subform.pageBottomPosition.dataPositionName.is_null());
}

TEST_F(SubformTest, RecognitionBlockReplacesEarlierConditions)
{
    const FLDSUBFORM& subform = readSubform("REC A\nREC B\nRECOGNITION {\nISEQUALS(KIND, 'X')\n}\n");
    // The two REC lines had collected a member each; the block starts over, so the count is 1 and
    // not 3.
    EXPECT_EQ(subform.recognition.memberCount(), 1);
    document.AddVarAsFIELD(StringC(u"KIND"), StringC(u"X"));
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    EXPECT_TRUE(subform.recognition.process(scopes));
}

TEST_F(SubformTest, ExpressionsAreEvaluatedPerEntry)
{
    // At this point the document has no fields. The settings keep their expressions, and values
    // come only when they are evaluated further down.
    const FLDSUBFORM& subform = readSubform("NAME @SUB\nPAGEBREAK @PBFLAG\nTOPGAP @IF(GAP,'1','0')\n"
                                            "HEIGHT @CONCATS(H,'pt')\n");
    EXPECT_TRUE(subform.IsSubformNoSet());
    // GetSubformNoValue gives the text of the expression; GetSubformNo, used below with scopes,
    // gives its result.
    EXPECT_EQ(narrow(subform.GetSubformNoValue()), "@SUB");
    EXPECT_TRUE(subform.pageBreak.IsExpression());
    document.AddVarAsFIELD(StringC(u"SUB"), StringC(u"ROW"));
    document.AddVarAsFIELD(StringC(u"PBFLAG"), StringC(u"2"));
    document.AddVarAsFIELD(StringC(u"GAP"), StringC(u"1"));
    document.AddVarAsFIELD(StringC(u"H"), StringC(u"40"));
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    EXPECT_EQ(narrow(subform.GetSubformNo(scopes)), "ROW");
    // The text 2 comes from PBFLAG at evaluation, not from the read, where only the expression was
    // known.
    EXPECT_EQ(narrow(evaluated(subform.pageBreak)), "2");
    // GAP holds 1, so IF chooses its second argument.
    EXPECT_EQ(narrow(evaluated(subform.topGap)), "1");
    // The commas of an expression separate its arguments: they are not taken for decimal commas.
    EXPECT_TRUE(subform.heightGiven);
    // H holds 40, and CONCATS appends the unit. heightGiven was already true before this value
    // could be known.
    EXPECT_EQ(narrow(evaluated(subform.height)), "40pt");
}

TEST_F(SubformTest, NameOfTheHeadLineYieldsToNameInTheBody)
{
    // The name from the head line is used when the body has none, and it keeps its case.
    EXPECT_EQ(narrow(readSubform("", "SUBFORM Head {").GetSubformNoValue()), "Head");
    ResetTCI();
    // NAME in the body is read after the head line and replaces its name.
    EXPECT_EQ(narrow(readSubform("NAME Body\n", "SUBFORM Head {").GetSubformNoValue()), "Body");
}

TEST_F(SubformTest, Failures)
{
    struct Row
    {
        const char* tci;
        int code;
        const char* message;
        const char* why;
    };
    // The message names the sub-form as far as it is known when the bad line is reached, so a NAME
    // further down comes too late. The keyword is reported in upper case, the name as written, and
    // an expression by its text, since there is no document to evaluate it. At an early end the
    // innermost open block reports: with CALC open it is the Calc object, not the sub-form.
    const Row rows[] = {
        {"POSITION P {\nSUBFORM {\nWIDTH 3\n}\n}\n", -104,
         "unexpected key word 'WIDTH' in Subform object at line 3 (<file>)", "no name set"},
        {"POSITION P {\nSUBFORM Head {\nwidth 3\n}\n}\n", -104,
         "unexpected key word 'WIDTH' in Subform object 'Head' at line 3 (<file>)",
         "name from the head line"},
        {"POSITION P {\nSUBFORM {\nNAME @X\nWIDTH 3\n}\n}\n", -104,
         "unexpected key word 'WIDTH' in Subform object '@X' at line 4 (<file>)", "expression text named"},
        {"POSITION P {\nSUBFORM {\nWIDTH 3\nNAME Late\n}\n}\n", -104,
         "unexpected key word 'WIDTH' in Subform object at line 3 (<file>)", "name set only after the line"},
        {"POSITION P {\nSUBFORM {\nHEIGHT 1\n", -105, "unexpected end of Subform object at line 3 (<file>)",
         "end without name"},
        {"POSITION P {\nSUBFORM Row {\n", -105, "unexpected end of Subform object 'Row' at line 2 (<file>)",
         "end with name"},
        {"POSITION P {\nSUBFORM {\nCALC\nA = 'x'\n", -105, "unexpected end of Calc object at line 4 (<file>)",
         "the Calc block reports its own end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Each row starts from an empty configuration, so its message cannot depend on the rows
        // before it.
        ResetTCI();
        expectMainEnds(row.tci, row.code, row.message);
    }
}

} // namespace
