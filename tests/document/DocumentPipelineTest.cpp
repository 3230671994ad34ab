// The document pipeline in-process: recognition, the document settings and work list, the two passes
// over the work items with a recording layout, embedded files, and the ways the run ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "DocumentTesting.h"
#include "FakeDesignRegistry.h"
#include "FakeLayout.h"
#include "config/DocumentRec.h"
#include "config/DocumentVal.h"
#include "config/JobData.h"
#include "config/OutputInterfaceC.h"
#include "document/Document.h"
#include "document/DocumentRun.h"

namespace {

using ::testing::ElementsAre;

// Runs a Document through ProcessSortedDataStream in one process and checks what comes out of it.
// A test reads a TCI text, gives the document its fields or preprinted pages, runs it, then
// compares the layout's call log, the completion list, the parts and the log file. A run that ends
// early surfaces as a RunEnded exception, which run() reports as a failure and expectRunEnds
// demands. DocumentRun, the command line variables and the job data are globals shared by the
// tests, so each test starts from cleared ones.
class DocumentPipelineTest : public TCIFixture
{
  protected:
    DocumentPipelineTest()
    {
        DocumentRun.reset();
        CommandLineVars.FlushAll();
        JobData.FlushAll();
        catcher.logToFile();
    }
    ~DocumentPipelineTest() override
    {
        // This body runs before the members are destroyed, so the fakes are still registered while
        // the globals are cleared.
        DocumentRun.reset();
        CommandLineVars.FlushAll();
    }

    void field(char16_t const* name, char16_t const* value)
    {
        document.AddVarAsFIELD(StringC(name), StringC(value));
    }
    // Runs the document through the pipeline, which must not end the run.
    void run()
    {
        // ADD_FAILURE does not leave the test, so the expectations after run() are still evaluated
        // and add to the picture.
        try {
            document.ProcessSortedDataStream();
        } catch (RunEnded const& ended) {
            ADD_FAILURE() << "the run ended with " << ended.code << ": " << catcher.finalMessage();
        }
    }
    std::vector<std::string> const& completed() const { return FakeCompletion::completed(); }

    // The registry installs itself globally in its constructor and withdraws in its destructor.
    // Members are destroyed in reverse order, so the document goes before the fakes it works with.
    FakeDesignRegistry designs;
    FakeLayout layout;
    FakeCompletion completion;
    Document document;
};

TEST_F(DocumentPipelineTest, AnUnrecognisedDocumentIsDumpedAndEndsTheRun)
{
    // The DOCREC entry asks for KIND=INVOICE while the field set below is LETTER, so no entry
    // fits.
    readMain("DOCREC {\nINVOICE KIND=INVOICE\n}\nDOCDEF INVOICE {\n}\n");
    std::filesystem::create_directory(directory.path("sc"));
    // The path ends in a slash because the dump's file name is expected directly behind it.
    GlOutputInterface.sourceCopyPath = StringC::fromUtf8String(directory.path("sc/"));
    field(u"KIND", u"LETTER");
    catcher.expectRunEnds([&] { document.ProcessSortedDataStream(); }, -24,
                          "document recognition for document '1' failed in docrec");
    // The dump is looked for after the run has ended: the document's fields must be on disk by
    // then.
    std::string const dump = directory.path("sc/document_dump.ext");
    EXPECT_NE(ScratchDirectory::read(dump).find("LETTER"), std::string::npos);
    EXPECT_NE(catcher.log().find("the unknown document '1' was saved for analysis to '" + dump + "'"),
              std::string::npos);
}

TEST_F(DocumentPipelineTest, RecognitionPassesOverADocDefWhoseOwnConditionFails)
{
    // Neither DOCREC entry has a condition, so the first would win, but FIRST has its own REC
    // KIND=A and the document holds B. FIRST also lists a work item W that does not exist, so
    // choosing it by mistake could not pass unnoticed.
    readMain("DOCREC {\nFIRST\nSECOND\n}\n"
             "DOCDEF FIRST {\nREC KIND=A\nWORKLIST W\n}\n"
             "DOCDEF SECOND {\nDOCREF @NR\n}\n");
    field(u"KIND", u"B");
    // DOCREF takes the reference from this field. The blanks and the line break around it are
    // dropped, which gives "4711" in the completion entry.
    field(u"NR", u"  4711 \n");
    // Recognition is called once directly and again inside run(). DocNumber is still 1 afterwards,
    // so recognising alone does not count a document.
    EXPECT_EQ(narrow(document.Recognition(GlDocumentRecList)), "SECOND");
    run();
    EXPECT_THAT(completed(), ElementsAre("4711:0"));
    EXPECT_EQ(DocumentRun.DocNumber, 1);
    EXPECT_NE(catcher.log().find("doc 'SECOND' was recognized for document '1'"), std::string::npos);
}

TEST_F(DocumentPipelineTest, ADocRecEntryWithoutItsDocDefEndsTheRun)
{
    // The code is the same -24 as for a failed recognition, so the message is what tells the two
    // cases apart.
    readMain("DOCREC {\nMISSING\n}\n");
    catcher.expectRunEnds([&] { document.ProcessSortedDataStream(); }, -24,
                          "recognized doc 'MISSING' for document '1' not found");
}

TEST_F(DocumentPipelineTest, DataBindEntriesTimesOccurrences)
{
    // Three ITEM positions times OCCURANCE 2 give six builds. NONE binds to a position name the
    // document does not have, so it yields no build and no log line.
    readMain("DOCREC {\nD\n}\nDOCDEF D {\nWORKLIST ITEMS,NONE\n}\n"
             "WORKITEM ITEMS {\nDATABIND ITEM\nOCCURANCE 2\n}\n"
             "WORKITEM NONE {\nDATABIND NOTHING\n}\n");
    for (char16_t const* n : {u"0", u"1", u"2"})
        document.positions.AddNew(StringC(u"ITEM")).AddVarAsFIELD(StringC(u"N"), StringC(n));
    run();
    // Entries form the outer loop and occurrences the inner one: 0, 0, 1, 1, 2, 2.
    EXPECT_THAT(layout.calls("BuildTables"),
                ElementsAre("BuildTables ITEMS entry 0 rows 0 form ''", "BuildTables ITEMS entry 0 rows 0 form ''",
                            "BuildTables ITEMS entry 1 rows 0 form ''", "BuildTables ITEMS entry 1 rows 0 form ''",
                            "BuildTables ITEMS entry 2 rows 0 form ''", "BuildTables ITEMS entry 2 rows 0 form ''"));
    EXPECT_THAT(completed(), ElementsAre("1:6"));
    EXPECT_EQ(catcher.log().find("'NONE'"), std::string::npos);
}

TEST_F(DocumentPipelineTest, LayoutElementsAreBuiltFirstAndTheOthersAfterThem)
{
    // ELEMENT is the item with an ALIASNAME and is built first although it stands second in the
    // work list. PLAIN names no form and falls back to the DOCDEF's doc.xdp. SKIPPED demands
    // KIND=X while the document has LETTER.
    readMain("DOCREC {\nD\n}\nDOCDEF D {\nFORMFILENAME doc.xdp\nWORKLIST PLAIN,ELEMENT,SKIPPED\n}\n"
             "WORKITEM PLAIN {\nHEADERFIELDS KIND\n}\n"
             "WORKITEM ELEMENT {\nALIASNAME e\nFORMFILENAME e.xdp\nAFTERCALC {\nAFTER = 'E'\n}\n}\n"
             "WORKITEM SKIPPED {\nREC KIND=X\n}\n");
    field(u"KIND", u"LETTER");
    // The alias step is replaced by one that returns no selection list, so the run gets past it
    // without alias output.
    DocumentSteps.startGeneratingAlias = [](Document&, DocumentVal&) -> OutSelectionListType* {
        return nullptr;
    };
    run();
    std::vector<std::string> const expected = {
        "BuildTables ELEMENT rows 0 form 'e.xdp'", "CalcPageBreaksWithWhiteSpace ELEMENT rows 0",
        "BuildTables PLAIN rows 0 form 'doc.xdp'", "CalcPageBreaksWithWhiteSpace PLAIN rows 0"};
    // The whole log is compared, not one kind of call, because the page breaks of an item must
    // follow its own tables and precede the next item's.
    EXPECT_EQ(layout.log, expected);
    // Two parts for three work items, since the omitted one leaves none. This is an ASSERT because
    // the lines below index the list. The parts stand in build order, so part 0 is ELEMENT.
    ASSERT_EQ(document.parts.count(), 2);
    EXPECT_EQ(narrow(document.parts[0].AliasName), "E");
    EXPECT_EQ(narrow(document.parts[1].HeaderData.FindField(StringC(u"KIND"))), "LETTER");
    // The field comes from ELEMENT's AFTERCALC block, whose result is visible in the document's
    // own fields.
    EXPECT_EQ(narrow(document.FindField(StringC(u"AFTER"))), "E");
    std::string const messages = catcher.log();
    EXPECT_NE(messages.find("workitem 'SKIPPED' for doc 'D' omitted"), std::string::npos);
    EXPECT_NE(messages.find("workitem 'PLAIN' for doc 'D' processed"), std::string::npos);
}

TEST_F(DocumentPipelineTest, PreprintedPagesAreUsedByWorkItemsWithoutADesign)
{
    // PAGES names no form and takes the preprinted page; DESIGNED has a form and is built as
    // usual. Both name an archive text, but only PAGES sets ARCHIVE 1.
    readMain("DOCREC {\nD\n}\nDOCDEF D {\nWORKLIST PAGES,DESIGNED\n}\n"
             "WORKITEM PAGES {\nARCHIVE 1\nARCHIVETEXT kept\n}\nWORKITEM DESIGNED {\nFORMFILENAME x.xdp\nARCHIVETEXT not kept\n}\n");
    document.preprintedPages.pages.AddNew();
    run();
    EXPECT_THAT(layout.calls("CalcPreprintedPageBreaks"), ElementsAre("CalcPreprintedPageBreaks PAGES rows 0 1"));
    EXPECT_THAT(layout.calls("BuildTables"), ElementsAre("BuildTables DESIGNED rows 0 form 'x.xdp'"));
    // TASKARCHIVE is on by default: the archived part gets its archive index.
    ASSERT_EQ(document.parts.count(), 2);
    EXPECT_EQ(narrow(document.parts[0].ArchiveText), "kept");
    // Without ARCHIVE 1 the text of the work item does not reach the part.
    EXPECT_EQ(narrow(document.parts[1].ArchiveText), "");
    // A preprinted part needs no design.
    EXPECT_EQ(designs.loads, 1);
}

// The materials preprinted pages name are their sheets' materials: the pages take them, and the
// letter gets no insertion for them.
TEST_F(DocumentPipelineTest, MaterialsOfPreprintedPagesAreNoInsertions)
{
    readMain("DOCREC {\nD\n}\nDOCDEF D {\nWORKLIST PAGES\n}\nWORKITEM PAGES {\n}\n");
    document.preprintedPages.pages.AddNew();
    // An empty name, a bare one and one in the keyed M:, F:, W: notation. A name taken for an
    // insertion would show in the count checked at the end.
    layout.materialsToName = {StringC(), StringC(u"A4"), StringC(u"M:LETTERHEAD F:A4 W:5g")};
    run();
    EXPECT_THAT(layout.calls("CalcPreprintedPageBreaks"),
                ElementsAre("CalcPreprintedPageBreaks PAGES rows 0 1"));
    EXPECT_EQ(document.envelopeInfo.materials.insertions.count(), 0);
}

TEST_F(DocumentPipelineTest, StepsThatAreNotBuiltYetEndTheRunByName)
{
    // The text of a row is appended to an opened DOCDEF D, so it has to close that block itself
    // before it may open a WORKITEM or a variant.
    struct Row
    {
        std::string tci;
        bool withLayout;
        int code;
        std::string message;
    };
    // The last two rows differ in what is missing: -301 when the variant does not exist, -302 when
    // it exists but its KIND=X fits no field, the document having none. Names written in lower
    // case appear upper-cased in the messages.
    Row const rows[] = {
        {"WORKLIST W\n}\nWORKITEM W {\n}\n", false, -110,
         "table building of work item 'W' is not supported yet"},
        {"WORKLIST W\n}\nWORKITEM W {\nLAYOUT gaspel_t99\n}\n", true, -410,
         "unknown Gaspel mixing type '99'"},
        {"WORKLIST W\n}\n", true, -311, "workitem 'W' not found"},
        {"POSITIONING {\nA B\n}\n}\n", true, -110,
         "the step 'POSITIONING' of document '1' is not supported yet"},
        {"SOURCECOPY 1\n}\n", true, -110, "the step 'SOURCECOPY' of document '1' is not supported yet"},
        {"WORKLISTVARIANT v\n}\n", true, -301, "error worklistvariant 'V' not found"},
        {"WORKLISTVARIANT v\n}\nWORKLISTVARIANT V {\nKIND=X (A)\n}\n", true, -302,
         "worklist recognition in worklistvariant 'V' has failed"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.message);
        // Each row defines D anew, so the definitions of the row before must be gone first.
        ResetTCI();
        DocumentRun.reset();
        readMain("DOCREC {\nD\n}\nDOCDEF D {\n" + row.tci);
        // A null layout takes away the one in place, which gives the first row its -110. The later
        // rows put the fake back.
        SetDocumentLayout(row.withLayout ? &layout : nullptr);
        // A new document per row, so that nothing an aborted run left behind reaches the next one.
        Document fresh;
        catcher.expectRunEnds([&] { fresh.ProcessSortedDataStream(); }, row.code, row.message);
    }
}

TEST_F(DocumentPipelineTest, TheDocumentSettingsOfTheDocDef)
{
    // The two WORKLIST lines add up and empty names are skipped: "a," from the field FIRST gives
    // A, "b,,c," gives B and C, three in total. The bare WORKITEMS line adds nothing.
    readMain("DOCREC {\nD\n}\nDOCDEF D {\nPRINTER @P\nCOPY 0\nPRINT 0\nMATERIALEXCHANGESET mx\n"
             "SUPPLEMENTWORKITEM sup\nWORKLIST @FIRST\nWORKLIST b,,c,\nWORKITEMS\n}\n"
             "WORKLISTVARIANT V {\nKIND=X (A)\n}\n");
    field(u"P", u"lp1");
    field(u"FIRST", u"a,");
    DocumentVal& docDef = *GlDocumentList.Find(StringC(u"D"));
    document.SetStatus(docDef);
    EXPECT_EQ(narrow(document.printer), "lp1");
    EXPECT_EQ(document.copies, 0);
    EXPECT_EQ(document.print, 0);
    // The DOCDEF says nothing about archiving, so this is the default, next to the two settings it
    // turns to 0.
    EXPECT_EQ(document.archive, 1);
    EXPECT_EQ(narrow(document.materialExchangeSet), "MX");
    EXPECT_EQ(narrow(document.supplementWorkItem), "SUP");
    ASSERT_EQ(document.workList.count(), 3);
    EXPECT_EQ(narrow(document.workList[0]), "A");
    EXPECT_EQ(narrow(document.workList[2]), "C");

    // The second text is read on top of the first, so variant V is still known. A negative COPY
    // results in 1, whereas the 0 above was kept.
    readMain("DOCDEF E {\nCOPY -2\nWORKLISTVARIANT v\n}\n", "second.tci");
    field(u"KIND", u"X");
    // The same document gets its status a second time. One work item afterwards shows that the
    // list is replaced, not extended.
    document.SetStatus(*GlDocumentList.Find(StringC(u"E")));
    EXPECT_EQ(document.copies, 1);
    ASSERT_EQ(document.workList.count(), 1);
    EXPECT_EQ(narrow(document.workList[0]), "A");
}

TEST_F(DocumentPipelineTest, EmbeddedFilesFromTheDocDef)
{
    // Semicolons separate files; commas separate file name, comment and the name of the field
    // holding the content. Four files are listed and three remain, because d.xml names the field
    // EMPTY, which the document lacks. Files without a content field, such as a.xml, stay in the
    // list.
    readMain("DOCREC {\nD\n}\nDOCDEF D {\nEMBEDDEDFILES a.xml\n"
             "EMBEDDEDFILES @CONCATS('b.xml, the invoice ; c.xml,described,CONTENT;d.xml,,EMPTY')\n}\n");
    field(u"CONTENT", u"<x/>");
    run();
    ASSERT_EQ(document.embeddedFiles.count(), 3);
    EXPECT_EQ(narrow(document.embeddedFiles[0].Filename), "a.xml");
    EXPECT_EQ(narrow(document.embeddedFiles[1].Filename), "b.xml");
    EXPECT_EQ(narrow(document.embeddedFiles[1].Comment), "the invoice");
    EXPECT_EQ(narrow(document.embeddedFiles[2].Comment), "described");
    EXPECT_EQ(std::string(document.embeddedFiles[2].Content.c_str()), "<x/>");
    EXPECT_NE(catcher.log().find(
                  "Field 'EMPTY', specified under EmbeddedFiles, has no content and will be omitted"),
              std::string::npos);
}

TEST_F(DocumentPipelineTest, CommandLineVariablesBecomeGlobalsAndXmlIsTaken)
{
    // CALC copies OPTION into SEEN, so the command line variable must already be a field of the
    // document when the calculation runs.
    readMain("DOCREC {\nD\n}\nDOCDEF D {\nXMLOUTPUT before\nCALC {\nSEEN = OPTION\n}\n}\n");
    CommandLineVars.AddVarAsFIELD(StringC(u"OPTION"), StringC(u"on"));
    run();
    EXPECT_TRUE(document.FieldExists(StringC(u"OPTION"), true));
    EXPECT_EQ(narrow(document.FindField(StringC(u"SEEN"))), "on");
    EXPECT_EQ(document.xmlOutputMode, 1);
    EXPECT_NE(narrow(document.xmlText).find("OPTION"), std::string::npos);
    // A search with an empty name has to give an empty text rather than some field.
    EXPECT_EQ(narrow(document.FindField(StringC(), JFStatementListReferenceList(&document))), "");
}

} // namespace
