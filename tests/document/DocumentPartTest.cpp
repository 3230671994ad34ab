// The document part: taking over the work item, its page definitions and design check, embedded
// files, the archive index, the removal of empty rows, the page total, the header, trailer and
// volume fields and the steps of a header or trailer document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PartTesting.h"
#include "document/PageBreaking.h"

namespace {

using ::testing::ElementsAre;

// Reads small work item definitions as configuration text, hands them to a DocumentPart and checks
// the members it filled. Values written with @ or listed by name are looked up in the test's
// document, so field() and addEntry() have to run before setStatus() or the call under test.
class DocumentPartTest : public PartFixture
{
  protected:
    // The closing brace is appended directly, so the body has to end with a line break. A test
    // that defines the work item W again calls ResetTCI() first.
    void setStatus(std::string const& body, bool preprinted = false)
    {
        readMain("WORKITEM W {\n" + body + "}\n");
        part.SetStatus(workItem(), form, workItemScopes(), preprinted);
    }
    void field(char16_t const* name, char16_t const* value)
    {
        document.AddVarAsFIELD(StringC(name), StringC(value));
    }
    // Name=value of every statement of the list, in order.
    static std::vector<std::string> values(JFStatementList const& list)
    {
        // A statement that is not a global gets a trailing "!", so an expected text such as "H=h"
        // checks the type along with name and value.
        std::vector<std::string> out;
        for (int i = 0; i < list.Size(); ++i)
            out.push_back(narrow(list[i].name) + "=" + narrow(list[i].value) +
                          (list[i].type == jfGlobal ? "" : "!"));
        return out;
    }
};

TEST_F(DocumentPartTest, SetStatusTakesOverTheWorkItem)
{
    // The blanks around b test the trimming. The three JOBPARAMETERS lines are joined with a blank
    // before each value, and @NOTHING, which has no value, adds neither text nor blank: the result
    // is " a b".
    field(u"JP", u"  b ");
    part.Printer = u"before";
    setStatus(
        "ALIASNAME el\nLAYOUT up\nCONTINUATIONTEXTPAGE more %1\nCONTINUATIONTEXTBACKPAGE back\n"
        "PDFIMPORTTYPE 2\nCOPYTEXT copy\nPDFPROFILE prof\nARCPDFPROFILE arc\nCOPY 2\nDONOTCOUNTPAGES 1\n"
        "JOINBEFORE 1\nPRINT 0\nCENTRAL 1\nCENTRALJOBNAME cj\nDECENTRALJOBNAME dj\n"
        "JOBPARAMETERS a\nJOBPARAMETERS @JP\nJOBPARAMETERS @NOTHING\nARCHIVE 1\nARCREFFIELDS X\n"
        "COMPELLEDDUPLEXFILL 1\nDUPLEXFILLPAGE fill\nPAGEREVERSER 1\nSUPPRESSENVELOPEMARKS 1\n");
    EXPECT_EQ(part.Item, &workItem());
    // Alias name and layout are turned into upper case, while texts such as the continuation text
    // keep their spelling.
    EXPECT_EQ(narrow(part.AliasName), "EL");
    EXPECT_EQ(narrow(part.Layout), "UP");
    EXPECT_EQ(narrow(part.ContinuationTextPage), "more %1");
    EXPECT_EQ(narrow(part.ContinuationTextBackPage), "back");
    EXPECT_EQ(part.PDFImportType, 2);
    EXPECT_EQ(narrow(StringC(part.CopyText).trim()), "copy");
    EXPECT_EQ(narrow(part.GetPDFProfile()), "prof");
    EXPECT_EQ(narrow(part.ArcPDFProfile), "arc");
    EXPECT_EQ(part.Copies, 2);
    // Without their own settings the TransPromo files are the form file.
    EXPECT_EQ(narrow(part.TPContributionFileName), "form.xdp");
    EXPECT_EQ(narrow(part.TPResourceFileName), "form.xdp");
    EXPECT_TRUE(part.DoNotCountPages);
    EXPECT_TRUE(part.JoinBefore);
    EXPECT_EQ(narrow(part.Printer), "before"); // an empty PRINTER keeps what the part has
    EXPECT_EQ(part.Print, 0);
    EXPECT_EQ(part.Central, 1);
    EXPECT_EQ(narrow(part.CentralJobName), "cj");
    EXPECT_EQ(narrow(part.DecentralJobName), "dj");
    EXPECT_EQ(narrow(part.JobParameters), " a b");
    EXPECT_EQ(part.Archive, 1);
    // The part points to the list inside the work item and holds no copy, so the work item must
    // outlive the part.
    EXPECT_EQ(part.ArcRefFields, &workItem().archiveReferenceFields);
    EXPECT_EQ(part.CompelledDuplexFill, 1);
    EXPECT_EQ(narrow(part.DuplexFillPage), "fill");
    EXPECT_EQ(part.PageReverser, 1);
    EXPECT_EQ(part.SuppressEnvelopeMarks, 1);
    // No page definition names a design page here, so the form file is loaded once to find the
    // page order. The next test shows the opposite case with no load at all.
    EXPECT_EQ(registry.loads, 1);

    DocumentPart defaults(StringC(u"NAMED"));
    EXPECT_EQ(narrow(defaults.Name), "NAMED");
    EXPECT_EQ(defaults.Copies, 1);
    EXPECT_EQ(defaults.Print, 1);
    EXPECT_EQ(defaults.Archive, 0);
    EXPECT_FALSE(defaults.JoinBefore);
    ResetTCI();
    // The same part is filled again: PRINT was 0 and a value that is not a number brings it back
    // to 1. A PRINTER that is given replaces the old one, unlike the empty one above.
    setStatus("PRINT x\nPRINTER lp2\nTPCONTRIBUTIONFILENAME c.xml\nRESOURCEFILENAME r.xml\n");
    EXPECT_EQ(part.Print, 1);
    EXPECT_EQ(narrow(part.Printer), "lp2");
    EXPECT_EQ(narrow(part.TPContributionFileName), "c.xml");
    EXPECT_EQ(narrow(part.TPResourceFileName), "r.xml");
}

TEST_F(DocumentPartTest, PageDefinitionsAndTheDesignThatDefinesThePageOrder)
{
    // The design has two pages, yet the following pages must not move on to P2 when only FIRSTPAGE
    // is given; they repeat P1 with its duplex and paper settings.
    XDesign_PageSubform& first = designs.addPage("form.xdp", "P1", 595, 842);
    XDesign_PageSubform& next = designs.addPage("form.xdp", "P2", 595, 842);
    setStatus("FIRSTPAGE P1\nDUPLEXFIRST 1\nPAPERTYPEFIRST white\n");
    EXPECT_EQ(part.FirstPage.DesignPage, &first);
    // One page: the following pages are defined like the first in all settings.
    EXPECT_EQ(part.NextPage.DesignPage, &first);
    EXPECT_EQ(narrow(part.NextPage.PageName), "P1");
    EXPECT_EQ(part.NextPage.Duplex, 1);
    EXPECT_EQ(narrow(part.NextPage.PaperType), "white");
    EXPECT_EQ(registry.loads, 0); // pages name the design pages: no check of the page order

    ResetTCI();
    DocumentPart two;
    readMain("WORKITEM W {\nFIRSTPAGE P1\nNEXTPAGE P2\nDUPLEXNEXT 2\n}\n");
    two.SetStatus(workItem(), form, workItemScopes(), false);
    EXPECT_EQ(two.FirstPage.DesignPage, &first);
    EXPECT_EQ(two.NextPage.DesignPage, &next);
    EXPECT_EQ(two.NextPage.Duplex, 2);

    ResetTCI();
    // From here on a load of the form file fails, so the preprinted part can only pass by not
    // loading it. The same call without the preprinted flag has to load it for the page order and
    // ends the run.
    registry.unloadable.insert("form.xdp");
    readMain("WORKITEM W {\n}\n");
    DocumentPart preprinted;
    preprinted.SetStatus(workItem(), form, workItemScopes(), true); // preprinted parts use no design
    catcher.expectRunEnds([&] { DocumentPart().SetStatus(workItem(), form, workItemScopes(), false); }, -3304,
                          "error loading design file for defining page order: cannot open 'form.xdp'");
}

TEST_F(DocumentPartTest, EmbeddedFilesWithCommentsAndContent)
{
    field(u"XML", u"<invoice/>");
    // Semicolons separate the files and commas the name, comment and content field of one file;
    // blanks around them are dropped, and so is the empty piece after the last semicolon. The
    // field EMPTY has no value, so c.xml is left out entirely and two files remain. For b.pdf no
    // field is named, so it stays with empty content.
    setStatus("EMBEDDEDFILES a.xml, the invoice ,XML; b.pdf ;\nEMBEDDEDFILES c.xml,,EMPTY\n");
    ASSERT_EQ(part.EmbeddedFiles.count(), 2);
    EXPECT_EQ(narrow(part.EmbeddedFiles[0].Filename), "a.xml");
    EXPECT_EQ(narrow(part.EmbeddedFiles[0].Comment), "the invoice");
    EXPECT_EQ(std::string(part.EmbeddedFiles[0].Content.c_str()), "<invoice/>");
    EXPECT_EQ(narrow(part.EmbeddedFiles[1].Filename), "b.pdf");
    EXPECT_EQ(narrow(part.EmbeddedFiles[1].Comment), "");
    EXPECT_EQ(part.EmbeddedFiles[1].Content.length(), 0);

    // The message about an empty field comes once per run.
    part.SetStatus(workItem(), form, scopes, false);
    std::string const log = catcher.log();
    std::string const message =
        "Field 'EMPTY', specified under EmbeddedFiles, has no content and will be omitted";
    size_t const at = log.find(message);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(log.find(message, at + 1), std::string::npos);
}

// A field that holds the escaped byte of a file name still gives a UTF-8 attachment.
TEST_F(DocumentPartTest, EmbeddedFileContentStaysUtf8)
{
    // The value holds a lone low surrogate, which has no UTF-8 form of its own and becomes the
    // three bytes EF BF BD, the replacement character. Both literals are split before the e
    // because it would otherwise be read as another hex digit of the escape.
    field(u"NAME", u"Gr\xDCFC"
                   u"e");
    setStatus("EMBEDDEDFILES n.txt,,NAME\n");
    ASSERT_EQ(part.EmbeddedFiles.count(), 1);
    EXPECT_EQ(std::string(part.EmbeddedFiles[0].Content.c_str()), "Gr\xEF\xBF\xBD"
                                                                  "e");
}

TEST_F(DocumentPartTest, TheArchiveIndexTakesItsValuesCleaned)
{
    field(u"NETTO", u"n");
    field(u"NAME", u"  Smith \n ");
    field(u"ADDRESS", u"  Main St\n 1 \n");
    field(u"EMPTY", u"");
    addEntry(u"ITEMS", {{u"NR", u"1"}});
    addEntry(u"ITEMS", {{u"NR", u"2"}});
    setStatus("ARCHIVE 1\nARCREFFIELDS ANF=NETTO,NAME,ADDRESS,EMPTY,ITEMS[1].NR\nARCHIVETEXT arc @NAME\n");
    // A leftover entry that must be gone afterwards: setArchiveIndex builds the list anew.
    part.ArchiveIndex.AddVarAsGLOBAL(StringC(u"OLD"), StringC(u"x"));
    part.setArchiveIndex(scopes);
    // NETTO does not take the field value "n" but the result of GetAllNettoFields(). NAME is
    // trimmed at both ends, whereas ADDRESS keeps its leading blanks and inner line break and
    // loses only the end. EMPTY is left out, and ITEMS[1] counts from 0, so NR is 2.
    EXPECT_THAT(values(part.ArchiveIndex), ElementsAre("NETTO=" + narrow(document.GetAllNettoFields()),
                                                       "NAME=Smith", "ADDRESS=  Main St\n 1", "NR=2"));
    EXPECT_EQ(narrow(part.ArchiveText), "arc @NAME");
}

TEST_F(DocumentPartTest, KillEmptySubFormsKeepsNamedControlAndGroupRows)
{
    // Empty rows stand at the start, in the middle and at the end, so a removal that skips the row
    // after a deleted one or misses an end would show. The child inside the group row is empty
    // too, but it stays.
    part.SubForms.AddNew();
    part.SubForms.AddNew().name = u"NAMED";
    part.SubForms.AddNew();
    part.SubForms.AddNew().tableControl = 1;
    part.SubForms.AddNew().subForms.AddNew();
    part.SubForms.AddNew();
    part.KillEmptySubForms();
    EXPECT_THAT(rows(), ElementsAre("NAMED()", "()", "{()}"));
}

TEST_F(DocumentPartTest, TotalPageNo)
{
    // The total is pages times copies but at least 1: no pages give 1 even with two copies, five
    // pages with two copies give 10, and zero copies give 1 again.
    EXPECT_EQ(part.TotalPageNo(), 1);
    part.Copies = 2;
    EXPECT_EQ(part.TotalPageNo(), 1);
    for (int i = 0; i < 5; ++i)
        part.Pages.AddNew();
    EXPECT_EQ(part.TotalPageNo(), 10);
    part.Copies = 0;
    EXPECT_EQ(part.TotalPageNo(), 1);
}

TEST_F(DocumentPartTest, HeaderTrailerAndVolumeFieldsAreAppendedAsGlobals)
{
    field(u"H", u"h");
    field(u"EMPTY", u"");
    addEntry(u"ITEMS", {{u"PRICE", u"1"}});
    addEntry(u"ITEMS", {{u"PRICE", u"2"}});
    readMain("WORKITEM W {\nHEADERFIELDS ITEMS[1].PRICE,MISSING,EMPTY\nTRAILERFIELDS H\nINDICANTFIELDS H\n"
             "VOLFIELDS H\nARCVOLFIELDS H\nDOCREFVOLFIELDS H\nSAPREFVOLFIELDS H\nPDFFIELDS H\nWIFIELDS H\n"
             "ESSFIELDS H,ITEMS[0].PRICE\n}\n");
    part.SetHeaderTrailerFields(workItem(), workItemScopes());
    // MISSING and EMPTY have no value and are left out. An entry path is stored under its last
    // name, so ITEMS[1].PRICE becomes PRICE with the value of the second entry.
    EXPECT_THAT(values(part.HeaderData), ElementsAre("PRICE=2"));
    for (JFStatementList const* list :
         {&part.TrailerData, &part.IndicantData, &part.VolumeData.volVars, &part.VolumeData.arcVolVars,
          &part.VolumeData.docRefVolVars, &part.VolumeData.sapRefVolVars, &part.PDFData, &part.WorkItemData})
        EXPECT_THAT(values(*list), ElementsAre("H=h"));
    EXPECT_THAT(values(part.ESSData), ElementsAre("H=h", "PRICE=1"));

    // Run on top of the filled lists, this call adds the volume and PDF fields a second time,
    // which shows that it appends and does not replace. The archive volume and trailer lists stay
    // as they were.
    part.SetHeaderTrailerFieldsHT(workItem(), scopes, true);
    EXPECT_THAT(values(part.VolumeData.volVars), ElementsAre("H=h", "H=h"));
    EXPECT_THAT(values(part.VolumeData.arcVolVars), ElementsAre("H=h"));
    EXPECT_THAT(values(part.PDFData), ElementsAre("H=h", "H=h"));
    EXPECT_THAT(values(part.TrailerData), ElementsAre("H=h"));
}

TEST_F(DocumentPartTest, AHeaderDocumentRunsItsShorterSequence)
{
    // Only an indicant takes its header, trailer, indicant and volume fields before the positions; a
    // header or trailer takes the volume fields after them, with the PDF fields.
    struct Case
    {
        bool indicant;
        std::vector<std::string> headerData;
        std::vector<std::string> pdfData;
        std::vector<std::string> volumeData;
    };
    Case const cases[] = {
        {false, {}, {"STAMP=late"}, {"STAMP=late"}},
        {true, {"STAMP=early"}, {"STAMP=early", "STAMP=late"}, {"STAMP=early"}},
    };
    // STAMP works as a clock: it is "early" until the position LINE sets it to "late", so each
    // copied value tells whether its list was filled before or after the positions. The indicant's
    // PDF list holds both values because it is filled at both times. CALC has to run before the
    // form file name is resolved, or FILE would still be "out1".
    readMain("WORKITEM HEAD {\nFORMFILENAME @FILE\nCALC {\nFILE = CONCATS(FILE, '.xdp')\n}\n"
             "PDFFIELDS STAMP\nHEADERFIELDS STAMP\nVOLFIELDS STAMP\nPOSITIONS LINE()\n"
             "AFTERCALC {\nAFTER = 'done'\n}\n}\n"
             "POSITION LINE {\nSUBFORM ROW {\nHEIGHT 1\n}\nCALC {\nGLOBAL.STAMP = 'late'\n}\n}\n");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.indicant ? "indicant" : "header");
        layout.log.clear();
        // The data is built anew for each case, since a run changes FILE and STAMP in it. The same
        // list serves as global and local scope, so what the position writes to GLOBAL.STAMP is
        // what a plain STAMP reads later.
        JFStatementList data;
        data.AddVarAsFIELD(StringC(u"FILE"), StringC(u"out1"));
        data.positions.AddNew(StringC(u"LINE")).AddVarAsFIELD(StringC(u"N"), StringC(u"1"));
        data.AddVarAsFIELD(StringC(u"STAMP"), StringC(u"early"));
        JFStatementList ess;
        ess.AddVarAsGLOBAL(StringC(u"ESSVAR"), StringC(u"e"));
        JFStatementListReferenceList dataScopes(nullptr);
        dataScopes.AddAsRefernce(StringC(xGLOBALs), &data, true);
        dataScopes.AddAsRefernce(StringC(xLOCALs), &data, false);
        DocumentPart header(StringC(u"HEAD"));
        PagesSpaceUsageC usage;
        header.RunHeaderTrailerSteps(workItem(u"HEAD"), data, dataScopes, ess, c.indicant, usage);

        // One LINE entry gives one row. The tables must be built before the page breaks are
        // calculated, and the log shows both steps in that order.
        EXPECT_THAT(layout.log,
                    ElementsAre("BuildTables HEAD rows 1 form 'out1.xdp'", "CalcPageBreaks HEAD rows 1"));
        EXPECT_EQ(narrow(header.TPResourceFileName), "out1.xdp");
        EXPECT_EQ(values(header.HeaderData), c.headerData);
        EXPECT_EQ(values(header.PDFData), c.pdfData);
        EXPECT_EQ(values(header.VolumeData.volVars), c.volumeData);
        EXPECT_THAT(values(header.ESSData), ElementsAre("ESSVAR=e"));
        // The result of AFTERCALC lands in the caller's data, not in the part.
        EXPECT_EQ(narrow(data.FindField(StringC(u"AFTER"))), "done");
    }
}

} // namespace
