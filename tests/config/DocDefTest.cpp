// DOCDEF objects: the defaults, how a line's value is taken, the blocks they hold, the keywords that
// accumulate, and the failures.
#include "TCITesting.h"

#include "config/CONF_RecordC.h"
#include "config/DocumentVal.h"
#include "config/MaterialExchangeSetC.h"
#include "config/TableSubforms.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Feeds DOCDEF text to the TCI reader and checks the DocumentVal objects that arrive in
// GlDocumentList. readDefinition() wraps a body into a definition and hands back a reference into
// that global list; value() evaluates a setting against the fixture's document, while GetValue()
// shows the text as stored. The list outlives a single read, so a test that reads a second main
// file calls ResetTCI() first and no longer relies on references taken before.
class DocDefTest : public TCIFixture
{
  protected:
    // The one definition of a main file holding only `body` in a DOCDEF named D.
    const DocumentVal& readDefinition(const std::string& body)
    {
        // The name is written as "d" and looked up as "D", so these tests also depend on names
        // being upper-cased. The closing brace follows `body` directly, so a body that isn't empty
        // has to end in a newline.
        readMain("DOCDEF d {\n" + body + "}\n");
        const DocumentVal* definition = GlDocumentList.Find(StringC(u"D"));
        // A throw, because GoogleTest's ASSERT macros return without a value and can't be used in
        // a function that returns a reference.
        if (definition == nullptr)
            throw std::runtime_error("no DOCDEF D");
        return *definition;
    }
    std::string value(const FieldOrValue& setting)
    {
        // The scopes are built at each call, so fields added to `document` after the definition
        // was read still count in the result.
        JFStatementListReferenceList scopes(&document);
        BuildDocumentScopes(document, scopes);
        return narrow(setting.Get(scopes));
    }

    // GoogleTest makes a new fixture object for each test, so fields added here don't reach the
    // next one.
    Document document;
};

TEST_F(DocDefTest, ADefinitionWithoutLinesHasTheDefaults)
{
    const DocumentVal& definition = readDefinition("");
    EXPECT_EQ(narrow(definition.name), "D");
    struct Row
    {
        // Refers to the setting inside the listed definition, so the rows hold only as long as
        // that definition stays in GlDocumentList.
        const FieldOrValue& setting;
        const char* expected;
    };
    const Row rows[] = {
        {definition.copies, "1"},
        {definition.print, "1"},
        {definition.archive, "1"},
        {definition.sourceCopy, "0"},
        {definition.xmlOutput, "0"},
        {definition.autoPositioning, "0"},
        {definition.materialExchangeSet, "DEFAULT"},
        {definition.printer, ""},
        {definition.designFile, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        // With an expression ruled out, GetValue() below is the default itself and not the text of
        // something still to be evaluated.
        EXPECT_FALSE(row.setting.IsExpression());
        EXPECT_EQ(narrow(row.setting.GetValue()), row.expected);
    }
    EXPECT_EQ(definition.taskPrint, 1);
    EXPECT_EQ(definition.taskArchive, 1);
    EXPECT_EQ(definition.taskARep, 0);
    EXPECT_EQ(definition.workItems.count(), 0);
    EXPECT_TRUE(definition.recognition.isEmpty());
    // Recognition without members accepts a document: process() gives true although `document` has
    // no fields.
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    EXPECT_TRUE(definition.recognition.process(scopes));
}

TEST_F(DocDefTest, AValueIsOneWordUnlessItIsAnExpression)
{
    document.AddVarAsFIELD(StringC(u"TRAY"), StringC(u"t1"));
    // Keywords are found in either case, as `printer2` shows. A plain PRINTER value ends at the
    // first blank, so "lp0 second words" gives "lp0"; an expression takes the rest of its line.
    const DocumentVal& definition = readDefinition("PRINTER lp0 second words\n"
                                                   "printer2 @CONCATS(TRAY, ' x')  \n"
                                                   "COPY 3\nCOPY 4\n"
                                                   "FORMFILENAME letter.xdp\n"
                                                   "WORKLISTVARIANT variantA more\n"
                                                   "TASKARCHIVE 0\nTASKAREP 2x\n"
                                                   "XMLOUTPUT after\nUSERFIELD u\nPROCESS p\n");
    EXPECT_EQ(narrow(definition.printer.GetValue()), "lp0");
    ASSERT_TRUE(definition.printer2.IsExpression());
    EXPECT_EQ(value(definition.printer2), "t1 x");        // the blank inside the expression is kept
    EXPECT_EQ(narrow(definition.copies.GetValue()), "4"); // a later line replaces an earlier one
    EXPECT_EQ(narrow(definition.designFile.GetValue()), "letter.xdp");
    EXPECT_EQ(narrow(definition.workListVariant), "variantA"); // as written
    EXPECT_EQ(definition.taskArchive, 0);
    // The number is taken from the leading digits: "2x" gives 2.
    EXPECT_EQ(definition.taskARep, 2);
    EXPECT_EQ(narrow(definition.xmlOutput.GetValue()), "after");
    EXPECT_EQ(narrow(definition.userField), "u");
    EXPECT_EQ(narrow(definition.process), "p");
}

TEST_F(DocDefTest, WorkItemsEmbeddedFilesAndReferenceFieldsAccumulate)
{
    // Repeated lines add up in two ways. A WORKLIST or EMBEDDEDFILES line makes one entry with its
    // commas kept, while DOCREFFIELDS is split at commas, drops empty parts and upper-cases the
    // names: "name,,customer.id" and "zip" make three entries.
    const DocumentVal& definition = readDefinition("WORKLIST letter,copy\n"
                                                   "WORKITEMS archive\n"
                                                   "DOCREFFIELDS name,,customer.id\n"
                                                   "DOCREFFIELDS zip\n"
                                                   "EMBEDDEDFILES  inv.xml, invoice ,XML  \n"
                                                   "EMBEDDEDFILES @CONCATS('a', ',b,', 'C')\n");
    ASSERT_EQ(definition.workItems.count(), 2);
    EXPECT_EQ(narrow(definition.workItems[0].GetValue()), "letter,copy");
    EXPECT_EQ(narrow(definition.workItems[1].GetValue()), "archive");
    ASSERT_EQ(definition.docRefFields.count(), 3);
    EXPECT_EQ(narrow(definition.docRefFields[0]), "NAME");
    EXPECT_EQ(narrow(definition.docRefFields[1]), "CUSTOMER.ID");
    EXPECT_EQ(narrow(definition.docRefFields[2]), "ZIP");
    ASSERT_EQ(definition.embeddedFiles.count(), 2);
    EXPECT_EQ(narrow(definition.embeddedFiles[0].GetValue()), "inv.xml, invoice ,XML"); // the whole rest
    // The commas in the quoted text belong to the result, 'a' + ',b,' + 'C', and split nothing.
    EXPECT_EQ(value(definition.embeddedFiles[1]), "a,b,C");
}

TEST_F(DocDefTest, CalcBlocksOfOneKindRunAsOneBlock)
{
    // CALC and BEFORECALC both fill beforeCalc, and AFTERCALC fills afterCalc. Words between the
    // keyword and its brace are passed over.
    const DocumentVal& definition = readDefinition("CALC {\nA = 'a'\n}\n"
                                                   "AFTERCALC ignored words {\nC = 'c'\n}\n"
                                                   "BEFORECALC {\nB = CONCATS(A, 'b')\n}\n");
    ASSERT_EQ(definition.beforeCalc.count(), 2);
    ASSERT_EQ(definition.afterCalc.count(), 1);
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    // B is "ab" only if A = 'a' from the first block has run before it in the same scopes. C stays
    // empty because afterCalc isn't processed here.
    definition.beforeCalc.Process(scopes);
    EXPECT_EQ(narrow(document.FindField(StringC(u"B"))), "ab");
    EXPECT_EQ(narrow(document.FindField(StringC(u"C"))), "");
}

TEST_F(DocDefTest, RecognitionPositioningAndGroupingBlocks)
{
    // REC takes its condition on the keyword's own line; the RECOGNITION block at the end of the
    // test puts it between braces.
    const DocumentVal& definition =
        readDefinition("REC KIND=INVOICE\n"
                       "POSITIONING {\nitem ITEMS\ntotal TOTALS\n}\n"
                       "GROUPING {\nTARGET tree\nGROUP g {\nSTARTPOS ITEMS\n}\n}\n");
    EXPECT_EQ(definition.recognition.memberCount(), 1);
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    // Without a field KIND the condition fails. Once the field is added the same `scopes` object
    // gives true, so it sees later changes to the document.
    EXPECT_FALSE(definition.recognition.process(scopes));
    document.AddVarAsFIELD(StringC(u"KIND"), StringC(u"INVOICE"));
    EXPECT_TRUE(definition.recognition.process(scopes));
    ASSERT_EQ(definition.positioning.pairs.count(), 2);
    EXPECT_EQ(narrow(definition.positioning.pairs[1].startField), "TOTAL");
    EXPECT_EQ(definition.grouping.target, GroupingC::kTreeForm);
    ASSERT_EQ(definition.grouping.groups.count(), 1);
    EXPECT_EQ(narrow(definition.grouping.groups[0].name), "G");

    // Drops the first D, since a second one would count as a redefinition. `definition` isn't used
    // from here on.
    ResetTCI();
    const DocumentVal& block = readDefinition("RECOGNITION {\nISEQUALS(KIND, 'X')\n}\n");
    EXPECT_EQ(block.recognition.memberCount(), 1);
}

TEST_F(DocDefTest, IsolationTypeIsReportedOncePerRun)
{
    // Has to come before the read, so that the message is in the log that catcher.log() returns.
    catcher.logToFile();
    readMain("DOCDEF A {\nISOLATIONTYPE 1\n}\nDOCDEF B {\nISOLATIONTYPE 2\n}\n");
    const std::string log = catcher.log();
    const std::string text = "key word ISOLATIONTYPE is no longer supported";
    // The second search starts one character after the first hit, so it would find a message for B
    // as well.
    const std::size_t first = log.find(text);
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find(text, first + 1), std::string::npos);
    EXPECT_EQ(GlDocumentList.count(), 2);
    // The message raises the priority to error, yet reading goes on: both definitions are in the
    // list.
    EXPECT_EQ(SysLog.GetPriority(), EventLogC::error);
}

TEST_F(DocDefTest, Failures)
{
    struct Row
    {
        const char* content;
        int code;
        const char* message;
    };
    // The line numbers count from the DOCDEF line as 1. A block keyword without its brace, or
    // GROUPING with a word before it, is reported as an unexpected keyword, in upper case however
    // it was written. A missing closing brace is reported at the last line, here 2.
    const Row rows[] = {
        {"DOCDEF D {\nEMBEDDEDFILES\n}\n", -104,
         "unexpected key word 'EMBEDDEDFILES' in DocDef object 'D' at line 2 (<file>)"},
        {"DOCDEF D {\nPOSITIONING\nA B\n}\n", -104,
         "unexpected key word 'POSITIONING' in DocDef object 'D' at line 2 (<file>)"},
        {"DOCDEF D {\ngrouping x {\n}\n", -104,
         "unexpected key word 'GROUPING' in DocDef object 'D' at line 2 (<file>)"},
        {"DOCDEF D {\nCOPIES 2\n}\n", -104,
         "unexpected key word 'COPIES' in DocDef object 'D' at line 2 (<file>)"},
        {"DOCDEF D {\nPRINT 1\n", -105, "unexpected end of DocDef object 'D' at line 2 (<file>)"},
        {"DOCDEF D {\nPRINT @NOSUCH(1)\n}\n", -105,
         "unknown function \"NOSUCH\" at line 2 (<file>): @NOSUCH(1)"},
        {"DOCDEF D {\n}\nDOCDEF D {\n}\n", -312, "TCI file '<file>' tryed to redefine DocDef 'D'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        // Most rows define D, so a definition left from the row before would end the run with -312
        // instead of the expected code.
        ResetTCI();
        expectMainEnds(row.content, row.code, row.message);
    }
}

TEST_F(DocDefTest, ASupplementaryFileAddsDefinitionsButMayNotRepeatOne)
{
    readMain("DOCDEF MAIN {\n}\n");
    readSupplementary("DOCDEF extra {\nPRINT 0\n}\n", "extra.tci");
    ASSERT_NE(GlDocumentList.Find(StringC(u"EXTRA")), nullptr);
    EXPECT_EQ(narrow(GlDocumentList.Find(StringC(u"EXTRA"))->print.GetValue()), "0");
    // "main" clashes with MAIN from the main file: names are compared after upper-casing and
    // across files, and the message names the later file.
    catcher.expectRunEnds([&] { readSupplementary("DOCDEF main {\n}\n", "again.tci"); }, -312,
                          "TCI file '" + directory.path("again.tci") + "' tryed to redefine DocDef 'MAIN'");
}

TEST_F(DocDefTest, TheDocumentFixtureReadsIntoTheModel)
{
    // The fixture's text is written under the test's own directory and read from there.
    StringC name = StringC::fromUtf8String(write(
        "documents.tci", ScratchDirectory::read(std::string(BREVANTIS_TEST_DATA) + "/tci/documents.tci")));
    Read_TCI(name);

    ASSERT_EQ(GlDocumentList.count(), 2);
    const DocumentVal* invoice = GlDocumentList.Find(StringC(u"INVOICE"));
    ASSERT_NE(invoice, nullptr);
    // Added after the read, in time for value(): documentReference becomes "C1 42" from these two
    // fields.
    document.AddVarAsFIELD(StringC(u"CUSTOMER"), StringC(u"C1"));
    document.AddVarAsFIELD(StringC(u"NUMBER"), StringC(u"42"));
    EXPECT_EQ(value(invoice->copies), "2");
    EXPECT_EQ(value(invoice->documentReference), "C1 42");
    EXPECT_EQ(value(invoice->materialExchangeSet), "papers");
    EXPECT_EQ(narrow(invoice->workListVariant), "byCountry");
    EXPECT_EQ(invoice->positioning.pairs.count(), 2);
    EXPECT_EQ(invoice->grouping.groups.count(), 1);
    EXPECT_EQ(invoice->beforeCalc.count(), 1);
    EXPECT_EQ(invoice->afterCalc.count(), 1);
    EXPECT_EQ(invoice->docRefFields.count(), 2);
    EXPECT_EQ(invoice->embeddedFiles.count(), 1);
    EXPECT_NE(GlDocumentList.Find(StringC(u"LETTER")), nullptr);

    const TableSubforms* table = GlTableSubformsList.Find(StringC(u"ITEMS"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(narrow(table->headerSubform.GetSubformNoValue()), "ITEMHEAD");
    EXPECT_EQ(narrow(table->pageBottomSubform.GetSubformNoValue()), "carried");

    EXPECT_EQ(GlMaterialExchangeSets.count(), 2);
    const int papers = GlMaterialExchangeSets.find(invoice->materialExchangeSet.GetValue());
    // Guards the index used in the next line; the set named by the invoice is the second of the
    // two.
    ASSERT_EQ(papers, 1);
    EXPECT_EQ(narrow(GlMaterialExchangeSets[papers].exchanges[0].outPaperType.GetValue()), "recycled");

    ASSERT_EQ(GlRecordFormat.count(), 2);
    EXPECT_EQ(GlRecordFormat.Find(StringC(u"HEAD"))->fields.count(), 3);
    EXPECT_EQ(GlRecordFormat.Find(StringC(u"ITEM"))->fields.count(), 2);
}

} // namespace
