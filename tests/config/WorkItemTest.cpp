// Work items: the model and its defaults, the WORKITEM reader with its keywords and messages, the
// POSITIONS list and the page logic, read from TCI files as a job writes them.
#include "TCITestText.h"
#include "TCITesting.h"

#include "config/WorkItem.h"
#include "config/WorkItemPositions.h"
#include "document/Document.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Covers the WorkItem model, the WORKITEM reader, the POSITIONS text and the page logic. Most
// tests call readItem, which wraps a body in a WORKITEM object, reads it as a main TCI file and
// returns the entry from GlWorkItemList. Settings are compared as stored text or, where they are
// expressions, evaluated against the scopes of a Document. Groups, links and lists are turned into
// one line of text first, so that one comparison covers their number, order and content. The lists
// are global, so each reading starts with a reset.
class WorkItemTest : public TCIFixture
{
  protected:
    // Reads one work item of that body from a main TCI file and returns it.
    const WorkItem& readItem(const std::string& body)
    {
        // A test may call this several times. The reset discards the work item returned before, so
        // a reference from an earlier call must not be used any more.
        ResetTCI();
        readMain("WORKITEM W {\n" + body + "}\n");
        EXPECT_EQ(GlWorkItemList.count(), 1);
        return GlWorkItemList[0];
    }
};

// Joins the names with "|"; an empty list gives an empty string, which the tables below use for
// "nothing stored".
std::string names(const ListT<StringC>& list)
{
    std::string joined;
    for (int i = 0; i < list.count(); ++i)
        joined += (i > 0 ? "|" : "") + narrow(list[i]);
    return joined;
}

// "group(sort,+/-,single):LINK>DATA LINK>DATA"
std::string described(const PositionGroup& group)
{
    // A group without name and sort field starts with "(,+,1)". Descending order is stored as 0 in
    // `ascending`, and `single` is printed as the number it holds.
    std::string text = narrow(group.groupName) + "(" + narrow(group.sortField) + "," +
                       (group.ascending != 0 ? "+" : "-") + "," + std::to_string(group.single) + "):";
    for (int i = 0; i < group.links.count(); ++i)
        text +=
            (i > 0 ? " " : "") + narrow(group.links[i].name) + ">" + narrow(group.links[i].dataPositionName);
    return text;
}

std::string described(const ListT<PositionGroup>& groups)
{
    std::string text;
    // Groups are separated by " ; " and the links within a group by one blank, so "A>A B>B" is one
    // group with two links and "A>A ; (,+,1):B>B" belongs to two.
    for (int i = 0; i < groups.count(); ++i)
        text += (i > 0 ? " ; " : "") + described(groups[i]);
    return text;
}

// --- the model -------------------------------------------------------------------------------------

TEST_F(WorkItemTest, ANewWorkItemHasItsDefaults)
{
    // Built directly, without the reader, to separate the model's own defaults from what the
    // reader adds later.
    WorkItem item(StringC(u"Mixed"));
    EXPECT_EQ(narrow(item.name), "Mixed"); // taken unchanged
    EXPECT_EQ(narrow(item.copies.GetValue()), "1");
    EXPECT_EQ(narrow(item.occurrence.GetValue()), "1");
    EXPECT_EQ(narrow(item.archive.GetValue()), "0");
    EXPECT_EQ(narrow(item.duplexFirst.GetValue()), "0");
    EXPECT_EQ(narrow(item.duplexNext.GetValue()), "0");
    EXPECT_EQ(narrow(item.doNotCountPages.GetValue()), "0");
    EXPECT_FALSE(item.firstPage.IsSet()); // the reader gives the first page
    EXPECT_TRUE(item.recognition.isEmpty());
    // Counts cannot be negative, so a sum of zero means that each of the three lists is empty.
    EXPECT_EQ(item.pages.count() + item.positionGroups.count() + item.headerFields.count(), 0);
    EXPECT_EQ(item.envelopeSortSystem.channel, -1);

    // Empty scopes are enough here because no import setting has been given; the results are then
    // 0 and an empty text.
    JFStatementListReferenceList scopes;
    EXPECT_EQ(item.GetPDFImportType(scopes), 0);
    EXPECT_EQ(narrow(item.GetPDFImportDocuments(scopes)), "");

    // init drops the page definitions and the old-logic flags, and keeps the pages order.
    item.pages.AddNew();
    item.pagesOrder.Add(StringC(u"FIRST"));
    item.copies.Set(StringC(u"3"));
    // The three flags are set by hand, so the check after init proves that it clears them rather
    // than that they were never set.
    item.materialFirstGiven = item.materialNextGiven = item.pagesFromOldPageLogic = true;
    item.init();
    EXPECT_EQ(item.pages.count(), 0);
    EXPECT_EQ(names(item.pagesOrder), "FIRST");
    EXPECT_EQ(narrow(item.copies.GetValue()), "1");
    EXPECT_FALSE(item.materialFirstGiven || item.materialNextGiven || item.pagesFromOldPageLogic);
}

TEST_F(WorkItemTest, PdfImportSettingsAreEvaluatedPerDocument)
{
    WorkItem item;
    // A leading "@" makes the setting an expression. Nothing is evaluated at this point: the
    // fields it names are added to the document only afterwards.
    item.SetPDFImportDocuments(StringC(u"@FILES"), StringC(u"7 (x.tci)"));
    item.SetPDFImportType(StringC(u"@KIND"), StringC());
    Document document;
    document.AddVarAsFIELD(StringC(u"FILES"), StringC(u"a.pdf;b.pdf"));
    document.AddVarAsFIELD(StringC(u"KIND"), StringC(u"3 pages"));
    JFStatementListReferenceList scopes(&document);
    // Makes the document's fields reachable for the expressions; the Get calls below look up FILES
    // and KIND through these scopes.
    BuildDocumentScopes(document, scopes);
    EXPECT_EQ(narrow(item.GetPDFImportDocuments(scopes)), "a.pdf;b.pdf");
    // KIND holds "3 pages"; only the leading number counts as the type.
    EXPECT_EQ(item.GetPDFImportType(scopes), 3);
}

TEST_F(WorkItemTest, TheListKeepsEveryWorkItemAndFindsTheFirstOfAName)
{
    EXPECT_EQ(GlWorkItemList.bucketCount(), 16);
    EXPECT_EQ(GlWorkItemList.growthStep(), 5);
    // The second definition ends the run, but both objects have been read and stored by then. Find
    // gives the first with 1 copy, and index 1 holds the second with 2.
    catcher.expectRunEnds([&] { readMain("WORKITEM TWICE {\nCOPY 1\n}\nWORKITEM TWICE {\nCOPY 2\n}\n"); },
                          -312,
                          "TCI file '" + directory.path("main.tci") + "' tryed to redefine WorkItem 'TWICE'");
    ASSERT_EQ(GlWorkItemList.count(), 2);
    EXPECT_EQ(narrow(GlWorkItemList.Find(StringC(u"TWICE"))->copies.GetValue()), "1");
    EXPECT_EQ(narrow(GlWorkItemList[1].copies.GetValue()), "2");
}

// --- reading ---------------------------------------------------------------------------------------

TEST_F(WorkItemTest, TheFixtureJobReadsIntoItsWorkItems)
{
    // Switched on before the reading so that the messages about obsolete keywords can be searched
    // at the end.
    catcher.logToFile();
    StringC name = StringC::fromUtf8String(write("workitems.tci", fixture("workitems.tci")));
    Read_TCI(name);
    ASSERT_EQ(GlWorkItemList.count(), 3);

    const WorkItem& letter = *GlWorkItemList.Find(StringC(u"LETTER"));
    EXPECT_EQ(narrow(letter.formFileName.GetValue()), "Letter.xdp");
    EXPECT_EQ(narrow(letter.copies.GetValue()), "2");
    EXPECT_EQ(narrow(letter.headerWorkItem), "HEADER");
    EXPECT_EQ(names(letter.headerFields), "NAME|STREET");
    // Three pieces without alternatives or sort field: each becomes a group of its own with one
    // link.
    EXPECT_EQ(described(letter.positionGroups), "(,+,1):HEAD>HEAD ; (,+,1):ITEMS>ITEMS ; (,+,1):TAIL>TAIL");
    EXPECT_EQ(letter.recognition.memberCount(), 1);
    EXPECT_EQ(letter.calc.count(), 1);
    ASSERT_EQ(letter.pages.count(), 2);
    EXPECT_EQ(narrow(letter.pages[1].page.GetValue()), "Seite2");
    EXPECT_EQ(names(letter.pagesOrder), "FIRST|NEXT");
    // LETTER has a PAGES object, so its two definitions were read directly and not built from the
    // older keywords.
    EXPECT_FALSE(letter.pagesFromOldPageLogic);
    EXPECT_EQ(narrow(letter.firstPage.GetValue()), "Seite1");
    const EnvelopeSortSystemC& ess = letter.envelopeSortSystem;
    EXPECT_EQ(narrow(ess.type.GetValue()), "KERNGENERIC");
    EXPECT_EQ(ess.channel, 2);
    EXPECT_EQ(narrow(ess.enclosure[0].GetValue()), "1");
    EXPECT_EQ(narrow(ess.enclosureWeight[0].GetValue()), "5G");
    ASSERT_EQ(ess.insertionsTypes.count(), 2);
    EXPECT_EQ(values(ess.insertionsTypes[1].values), "width:210|height:297");
    EXPECT_EQ(values(ess.possibleEnvelopes), "C5|DL");

    const WorkItem& copy = *GlWorkItemList.Find(StringC(u"COPY"));
    // COPY describes its pages with the older keywords; the reader turned them into two page
    // definitions, which are checked like those of a PAGES object.
    EXPECT_TRUE(copy.pagesFromOldPageLogic);
    ASSERT_EQ(copy.pages.count(), 2);
    EXPECT_EQ(narrow(copy.pages[0].page.GetValue()), "Kopie1");
    EXPECT_EQ(narrow(copy.pages[0].duplex.GetValue()), "1");
    EXPECT_EQ(values(copy.pages[0].designs), "a.xdp|b.xdp");
    EXPECT_EQ(narrow(copy.pages[1].page.GetValue()), "Kopie2");
    EXPECT_EQ(narrow(copy.rotateInputToNext.GetValue()), "left");
    // The copy text starts directly behind the keyword, so leading blanks belong to it.
    EXPECT_EQ(narrow(copy.copyText.GetValue()), "  Second copy");

    const WorkItem& header = *GlWorkItemList.Find(StringC(u"HEADER"));
    // The first page is filled in even for a work item that ends up without any page definition.
    EXPECT_EQ(narrow(header.firstPage.GetValue()), "Seite1");
    EXPECT_EQ(header.pages.count(), 0);

    // The obsolete keyword is reported once per work item: the texts name them.
    const std::string log = catcher.log();
    const std::string letter_text = "key word 'PAGELENGTH' in workitem 'LETTER' is obsolete and unsupported";
    EXPECT_NE(log.find(letter_text), std::string::npos);
    EXPECT_NE(log.find("key word 'PAGELENGTH' in workitem 'COPY' is obsolete"), std::string::npos);
}

TEST_F(WorkItemTest, ASupplementaryFileAddsWorkItems)
{
    StringC name = StringC::fromUtf8String(write("workitems.tci", fixture("workitems.tci")));
    // The main file goes first; its three work items stay in the list and the supplementary file
    // adds the fourth.
    Read_TCI(name);
    StringC plus = StringC::fromUtf8String(write("workitems_plus.tci", fixture("workitems_plus.tci")));
    Read_TCI_Plus(plus);
    ASSERT_EQ(GlWorkItemList.count(), 4);
    WorkItem& supplement = *GlWorkItemList.Find(StringC(u"SUPPLEMENT"));
    EXPECT_TRUE(supplement.pdfImportDocuments.IsExpression());
    EXPECT_EQ(narrow(supplement.envelopeSortSystem.type.GetValue()), "PLUS");
    // The type is a plain number here, so it can be evaluated without any document.
    JFStatementListReferenceList scopes;
    EXPECT_EQ(supplement.GetPDFImportType(scopes), 2);

    // COPY was defined by the main file. The check spans all files read in the run, and the
    // message names the file that brought the second definition.
    catcher.expectRunEnds([&] { readSupplementary("WORKITEM COPY {\n}\n", "again.tci"); }, -312,
                          "TCI file '" + directory.path("again.tci") + "' tryed to redefine WorkItem 'COPY'");
}

TEST_F(WorkItemTest, EachSettingKeywordTakesItsValueForm)
{
    struct Row
    {
        const char* line;
        // A pointer to member lets one loop check any setting; a new keyword needs just one more
        // row.
        FieldOrValue WorkItem::*setting;
        const char* value;
    };
    using W = WorkItem;
    // Four value forms appear. Most settings take one word as written, so "Form.xdp x" gives
    // "Form.xdp". DATABIND, JOINBEFORE and DONOTCOUNTPAGES upper-case that word. ARCHIVETEXT, the
    // continuation texts and the PDF import settings take the text without outer blanks but keep
    // inner ones: "Archived  copy" retains both. COPYTEXT keeps everything behind the keyword,
    // including the separating blank. Several keywords share one setting, such as FORMFILENAME and
    // MDFFILENAME.
    const Row rows[] = {
        {"FORMFILENAME Form.xdp x", &W::formFileName, "Form.xdp"},
        {"MDFFILENAME Form.mdf", &W::formFileName, "Form.mdf"},
        {"TPCONTRIBUTIONFILENAME c.x", &W::contributionFileName, "c.x"},
        {"CONTRIBUTIONFILENAME c.y", &W::contributionFileName, "c.y"},
        {"TPRESOURCEFILENAME r.x", &W::resourceFileName, "r.x"},
        {"RESOURCEFILENAME r.y", &W::resourceFileName, "r.y"},
        {"ALIASNAME Alias", &W::aliasName, "Alias"},
        {"LAYOUTELEMENT Element", &W::aliasName, "Element"},
        {"LAYOUT Lay", &W::layout, "Lay"},
        {"OCCURANCE 3", &W::occurrence, "3"},
        {"DATABIND item/Name", &W::dataBind, "ITEM/NAME"},
        {"PDFPROFILE PdfA", &W::pdfProfile, "PdfA"},
        {"ARCPDFPROFILE Arc", &W::archivePdfProfile, "Arc"},
        {"ARCHIVEPDFPROFILE Arc2", &W::archivePdfProfile, "Arc2"},
        {"copy 2", &W::copies, "2"},
        {"PRINTER lp1", &W::printer, "lp1"},
        {"CENTRAL 1", &W::central, "1"},
        {"PRINT yes", &W::print, "yes"},
        {"ARCHIVE 1", &W::archive, "1"},
        {"ARCHIVETEXT  Archived  copy ", &W::archiveText, "Archived  copy"},
        {"COUNTRY de", &W::country, "de"},
        {"CURRENCY eur", &W::currency, "eur"},
        {"FORM f1", &W::form, "f1"},
        {"COMPANY c1", &W::company, "c1"},
        {"CENTRALJOBNAME Central", &W::centralJobName, "Central"},
        {"DECENTRALJOBNAME Local", &W::decentralJobName, "Local"},
        {"COMPELLEDDUPLEXFILL 1", &W::compelledDuplexFill, "1"},
        {"DUPLEXFILLPAGE Empty", &W::duplexFillPage, "Empty"},
        {"PAGEREVERSER 1", &W::pageReverser, "1"},
        {"SUPPRESSENVELOPEMARKS 1", &W::suppressEnvelopeMarks, "1"},
        {"CONTINUATIONTEXTPAGE Page  %1% ", &W::continuationTextPage, "Page  %1%"},
        {"CONTINUATIONTEXTBACKPAGE Back x", &W::continuationTextBackPage, "Back x"},
        {"JOINBEFORE yes", &W::joinBefore, "YES"},
        {"DONOTCOUNTPAGES true", &W::doNotCountPages, "TRUE"},
        {"PDFIMPORTDOCUMENTS a.pdf b.pdf", &W::pdfImportDocuments, "a.pdf b.pdf"},
        {"PDFIMPORTTYPE 2 x", &W::pdfImportType, "2 x"},
        {"COPYTEXT Copy", &W::copyText, " Copy"},
        {"copytext for the Customer", &W::copyText, " for the Customer"},
        {"COPY 1\nCOPY 4", &W::copies, "4"}, // the last line wins
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // The newline is added here, so a row holding two lines needs one only between them.
        const WorkItem& item = readItem(std::string(row.line) + "\n");
        EXPECT_EQ(narrow((item.*row.setting).GetValue()), row.value);
    }
}

TEST_F(WorkItemTest, NamesAndListsTakeTheWordOnly)
{
    // Some lines carry a second word or a blank after a comma on purpose, to show where the word
    // ends.
    const WorkItem& item =
        readItem("TRAILERWORKITEM trailer x\nINDICANTWORKITEM Mark\n"
                 "HEADERFIELDS a,b, c\nHEADERFIELDS A,,B\nTRAILERFIELDS t\n"
                 "INDICANTFIELDS i\nVOLFIELDS v1,v2\nARCVOLFIELDS av\nDOCREFVOLFIELDS dv\n"
                 "SAPREFVOLFIELDS sv\nPDFFIELDS p\nWIFIELDS w\nESSFIELDS e\nARCREFFIELDS x/y\n"
                 "SUBTOTALFIELD sub\nTOTALPOSITION tot\nSTARTPOSITION Item\nSTOPPOSITION Item\n"
                 "JOBPARAMETERS Param x\nJOBPARAMETERS @P\nEMBEDDEDFILES a file.xml\n");
    EXPECT_EQ(narrow(item.trailerWorkItem), "TRAILER");
    EXPECT_EQ(narrow(item.indicantWorkItem), "MARK");
    // The first line ends at the blank, which leaves "a,b," and so A and B. The second line
    // appends its own A and B: repeated names are kept, and the empty piece between the commas is
    // not.
    EXPECT_EQ(names(item.headerFields), "A|B|A|B");
    EXPECT_EQ(names(item.trailerFields), "T");
    EXPECT_EQ(names(item.indicantFields), "I");
    EXPECT_EQ(names(item.volumeFields), "V1|V2");
    EXPECT_EQ(names(item.archiveVolumeFields), "AV");
    EXPECT_EQ(names(item.docRefVolumeFields), "DV");
    EXPECT_EQ(names(item.sapRefVolumeFields), "SV");
    EXPECT_EQ(names(item.pdfFields), "P");
    EXPECT_EQ(names(item.workItemFields), "W");
    EXPECT_EQ(names(item.envelopeSortSystemFields), "E");
    // Only commas separate list entries; the slash is part of the name.
    EXPECT_EQ(names(item.archiveReferenceFields), "X/Y");
    EXPECT_EQ(narrow(item.subtotalField), "SUB");
    EXPECT_EQ(narrow(item.totalPosition), "TOT");
    EXPECT_EQ(narrow(item.startPosition), "ITEM");
    // Both lines of the body say "Item": the start position is upper-cased, the stop position
    // keeps its case.
    EXPECT_EQ(narrow(item.stopPosition), "Item");
    ASSERT_EQ(item.jobParameters.count(), 2);
    EXPECT_EQ(narrow(item.jobParameters[0].GetValue()), "Param");
    // Each JOBPARAMETERS line adds an entry, and each entry is plain text or an expression on its
    // own.
    EXPECT_TRUE(item.jobParameters[1].IsExpression());
    // Takes the whole text and not just a word, so a file name may contain blanks.
    EXPECT_EQ(values(item.embeddedFiles), "a file.xml");
}

TEST_F(WorkItemTest, BlocksOfAWorkItem)
{
    // The calc blocks begin without a brace on the keyword line, while RECOGNITION has one; all of
    // them end at a line with "}". The counts below equal the lines in between, so no closing line
    // was taken as a statement.
    const WorkItem& item = readItem("BEFORECALC\nA = 'x'\nB = 'y'\n}\nAFTERCALC\nC = 'z'\n}\n"
                                    "RECOGNITION {\nTRIMS(KIND)\nTRIMS(OTHER)\n}\n");
    EXPECT_EQ(item.calc.count(), 2);
    EXPECT_EQ(item.afterCalc.count(), 1);
    EXPECT_EQ(item.recognition.memberCount(), 2);

    // The one-line condition is the line after the keyword and one character.
    Document document;
    // The field the conditions are tested against. The document is independent of the TCI lists
    // and survives the resets that readItem makes.
    document.AddVarAsFIELD(StringC(u"KIND"), StringC(u"A"));
    JFStatementListReferenceList scopes(&document);
    BuildDocumentScopes(document, scopes);
    // Each call discards the work item read before, so `item` from the top of the test is no
    // longer valid from here on.
    EXPECT_TRUE(readItem("rec KIND=A\n").recognition.process(scopes));
    EXPECT_FALSE(readItem("REC KIND=B\n").recognition.process(scopes));
    // The word behind the value is not cut off as in a word setting: without OTHER the same
    // condition holds, with it the condition fails.
    EXPECT_FALSE(readItem("REC KIND=A OTHER\n").recognition.process(scopes));
}

TEST_F(WorkItemTest, ReportedKeywordsAreNotStored)
{
    catcher.logToFile();
    // PAGELENGTH appears twice in the same work item to show that it is reported only once.
    readMain("WORKITEM ONE {\nPAGELENGTH 1\nPAGELENGTH 2\nNEXTPOSFIRST 3\nSUBTOTALSTOPFIELD A\n"
             "TOPSUBTOTALPOSITION B\nBOTTOMSUBTOTALPOSITION C\n}\n");
    EXPECT_TRUE(SysLog.isPriorityError());
    const std::string log = catcher.log();
    // Counts the places where a text occurs in the log; each search starts one character behind
    // the last hit, so the loop always moves forward.
    const auto occurrences = [&](const std::string& text) {
        int n = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(occurrences("key word 'PAGELENGTH' in workitem 'ONE' is obsolete and unsupported"), 1);
    EXPECT_EQ(occurrences("key word 'NEXTPOSFIRST' in workitem 'ONE' is obsolete and unsupported"), 1);
    EXPECT_EQ(occurrences("key word SUBTOTALSTOPFIELD is no longer supported - please use tables"), 2);
    EXPECT_EQ(occurrences("key word BOTTOMSUBTOTALPOSITION is no longer supported - please use tables"), 1);
    // An obsolete page keyword does not count as old page logic and creates no page definition.
    EXPECT_EQ(GlWorkItemList[0].pages.count(), 0);
}

TEST_F(WorkItemTest, ReaderFailures)
{
    struct Row
    {
        const char* content;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"WORKITEM W {\nCOPY 1\nCOPIES 2\n}\n", -104,
         "unexpected key word 'COPIES' in WorkItem object 'W' at line 3 (<file>)"},
        {"WORKITEM W {\nEMBEDDEDFILES   \n}\n", -104,
         "unexpected key word 'EMBEDDEDFILES' in WorkItem object 'W' at line 2 (<file>)"},
        {"WORKITEM W {\nPAGES x\n}\n", -104,
         "unexpected key word 'PAGES' in WorkItem object 'W' at line 2 (<file>)"},
        {"WORKITEM W {\nCOPY 1\n", -105, "unexpected end of WorkItem object 'W' at line 2 (<file>)"},
        {"WORKITEM W {\nENVELOPESORTSYSTEM {\nTYPE X\nENCLOSURE13 1\n}\n}\n", -104,
         "unexpected key word 'ENCLOSURE13' in EnvelopeSortSystem object at line 4 (<file>)"},
        {"WORKITEM W {\nFORMFILENAME @NOSUCH(\n}\n", -105, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ResetTCI();
        if (row.message != nullptr) {
            expectMainEnds(row.content, row.code, row.message);
            continue;
        }
        // The run end arrives as an exception that carries its code, so it can be caught directly
        // when the text is not to be compared.
        try {
            readMain(row.content);
            // Reached only if reading returned normally; without this line such a row would pass
            // unnoticed.
            ADD_FAILURE() << "the run did not end";
        } catch (const RunEnded& ended) {
            EXPECT_EQ(ended.code, row.code);
        }
    }
}

// --- the position list -----------------------------------------------------------------------------

TEST_F(WorkItemTest, PositionPiecesGiveTheirGroups)
{
    struct Row
    {
        const char16_t* text;
        const char* groups;
    };
    // Commas separate groups and "|" separates the links of a group; empty pieces are skipped, as
    // in "a,,b,". The data name is the link name cut at "_" or "#": ITEM_2 reads ITEM, and A#X
    // reads A. A sort field in parentheses may end in "+" or "-", and without a sign the order is
    // ascending. `single` becomes 0 when a piece has alternatives or a sort field, so "ITEMS(NR)"
    // gives 0. In "LIST(NR)[A#X|B]" the part before the parenthesis names the group and the square
    // brackets hold its links.
    const Row rows[] = {
        {u"head,items", "(,+,1):HEAD>HEAD ; (,+,1):ITEMS>ITEMS"},
        {u"item_2", "(,+,1):ITEM_2>ITEM"},
        {u"A|B", "(,+,0):A>A B>B"},
        {u"A|B(NR-)", "(NR,-,0):A>A B>B"},
        {u"A|B( nr+ )", "(NR,+,0):A>A B>B"},
        {u"ITEMS(NR)", "(NR,+,0):ITEMS>ITEMS"},
        {u"LIST(NR)[A#X|B]", "LIST(NR,+,0):A#X>A B>B"},
        {u" list [a|b]x)", "(,+,0):LIST [A>LIST [A B]X)>B]X)"}, // no ')' before '[': alternatives
        {u"group)[a|b]", "GROUP)(,+,1):A>A B>B"},               // a bracket form without sort field
        {u"a,,b,", "(,+,1):A>A ; (,+,1):B>B"},
        {u"a|b#c|", "(,+,0):A>A B#C>B"},
        {u"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.text)));
        // A new list for each row, so that the text compared holds the groups of this row alone.
        ListT<PositionGroup> groups;
        AddWorkItemPositions(groups, StringC(row.text));
        EXPECT_EQ(described(groups), row.groups);
    }
}

TEST_F(WorkItemTest, PositionsLinesAreJoinedWithoutSeparator)
{
    // The second line brings its own comma, so the joined text is "HEAD,ITEMS,TAIL" with three
    // pieces.
    EXPECT_EQ(described(readItem("POSITIONS HEAD,ITEMS\nPOSITIONS ,TAIL\n").positionGroups),
              "(,+,1):HEAD>HEAD ; (,+,1):ITEMS>ITEMS ; (,+,1):TAIL>TAIL");
    // Without a comma the lines run together to "HEAD,ITEMSTAIL", which makes two groups. Only the
    // word of a line is joined, so "more" is lost.
    EXPECT_EQ(described(readItem("POSITIONS HEAD,ITEMS\nPOSITIONS TAIL more\n").positionGroups),
              "(,+,1):HEAD>HEAD ; (,+,1):ITEMSTAIL>ITEMSTAIL");
    EXPECT_EQ(readItem("COPY 1\n").positionGroups.count(), 0);
}

// --- the page logic --------------------------------------------------------------------------------

TEST_F(WorkItemTest, OldPageKeywordsBecomePageDefinitions)
{
    struct Row
    {
        const char* body;
        const char* pageNames; // the names of the page definitions, "|"-joined
        const char* pages;     // their page settings
        const char* order;
    };
    // One FIRST keyword is enough to create the page FIRST, with "Seite1" as its page unless
    // FIRSTPAGE names another. NEXTPAGE creates FIRST and NEXT together, whereas DESIGNSNEXT and
    // DUPLEXNEXT without it leave just FIRST. A later PAGESORDER replaces the earlier one, so A
    // and B are gone. A PAGES object keeps its own names and sets no order.
    const Row rows[] = {
        {"COPY 1\n", "", "", ""},
        {"DUPLEXFIRST 1\n", "FIRST", "Seite1", "FIRST"},
        {"FIRSTPAGE P1\nNEXTPAGE P2\n", "FIRST|NEXT", "P1|P2", "FIRST|NEXT"},
        {"NEXTPAGE P2\n", "FIRST|NEXT", "Seite1|P2", "FIRST|NEXT"},
        {"DESIGNSNEXT d.xdp\nDUPLEXNEXT 1\n", "FIRST", "Seite1", "FIRST"},
        {"PAGESORDER A,,b\nPAGESORDER NEXT,FIRST x\n", "", "", "NEXT|FIRST"},
        {"PAGES {\nPAGE ONE {\n}\n}\n", "ONE", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        const WorkItem& item = readItem(row.body);
        std::string page_names, pages;
        // The page settings are joined in the same way as the names, so a definition without a
        // page adds an empty text, as ONE does.
        for (int i = 0; i < item.pages.count(); ++i) {
            page_names += (i > 0 ? "|" : "") + narrow(item.pages[i].name);
            pages += (i > 0 ? "|" : "") + narrow(item.pages[i].page.GetValue());
        }
        EXPECT_EQ(page_names, row.pageNames);
        EXPECT_EQ(pages, row.pages);
        EXPECT_EQ(names(item.pagesOrder), row.order);
        // The expected flag is derived from the names: in this table the rows with old keywords
        // are exactly those whose first definition is FIRST. A new row must keep to that, or this
        // line no longer fits.
        EXPECT_EQ(item.pagesFromOldPageLogic, std::string(row.pageNames).starts_with("FIRST"));
        // The work item has a first page in every row, also where no page definition exists; only
        // a FIRSTPAGE line changes it from "Seite1".
        EXPECT_EQ(narrow(item.firstPage.GetValue()),
                  std::string(row.body).starts_with("FIRSTPAGE") ? "P1" : "Seite1");
    }
}

TEST_F(WorkItemTest, APageDefinitionCopiesEverySettingOfItsSide)
{
    // Each value differs from the others on its side, apart from "left", so a setting copied from
    // the wrong keyword would show.
    const WorkItem& item =
        readItem("FIRSTPAGE @FIRST\nDESIGNSFIRST a\nDESIGNSFIRST b\nARCHIVEDESIGNSFIRST arc\n"
                 "DUPLEXFIRST 1\nPAPERTYPEFIRST plain x\nINTRAYFIRST Tray 1\nOUTTRAYFIRST Out 2\n"
                 "BACKPAGEFIRST Back\nBACKPAGEDESIGNSFIRST bd\nPAGEDESCRIPTORFIRST desc\n"
                 "GUTTERFIRST 5mm\nFINISHINGFIRST staple left\nROTATETOFIRST left\n"
                 "ROTATEINPUTTOFIRST right\nMATERIALFIRST Paper 80g\n"
                 "NEXTPAGE Two\nDUPLEXNEXT 0\nMATERIALNEXT\nGUTTERNEXT 3mm\n");
    ASSERT_EQ(item.pages.count(), 2);
    const TCI_PageC& first = item.pages[0];
    EXPECT_TRUE(first.page.IsExpression()); // the Calc form is copied with the setting
    // Lists are copied with all their entries, in the order of the DESIGNSFIRST lines.
    EXPECT_EQ(values(first.designs), "a|b");
    EXPECT_EQ(values(first.archiveDesigns), "arc");
    EXPECT_EQ(narrow(first.duplex.GetValue()), "1");
    // Word and text forms apply here as in a PAGE object: "plain x" loses its second word, while
    // "Tray 1" and "staple left" stay whole.
    EXPECT_EQ(narrow(first.paperType.GetValue()), "plain");
    EXPECT_EQ(narrow(first.inTray.GetValue()), "Tray 1");
    EXPECT_EQ(narrow(first.outTray.GetValue()), "Out 2");
    EXPECT_EQ(narrow(first.backPage.GetValue()), "Back");
    EXPECT_EQ(values(first.backPageDesigns), "bd");
    EXPECT_EQ(narrow(first.pageDescriptor.GetValue()), "desc");
    EXPECT_EQ(narrow(first.gutter.GetValue()), "5mm");
    EXPECT_EQ(narrow(first.finishing.GetValue()), "staple left");
    EXPECT_EQ(narrow(first.rotateTo.GetValue()), "left");
    EXPECT_EQ(narrow(first.material.GetValue()), "Paper 80g");
    // Says that a material line was present, separately from its value; a page read from a PAGES
    // object leaves it false.
    EXPECT_TRUE(first.materialGiven);
    EXPECT_EQ(narrow(item.rotateInputToFirst.GetValue()), "right"); // stays in the work item

    const TCI_PageC& next = item.pages[1];
    EXPECT_EQ(narrow(next.page.GetValue()), "Two");
    EXPECT_EQ(narrow(next.duplex.GetValue()), "0");
    EXPECT_EQ(narrow(next.gutter.GetValue()), "3mm");
    // What was given for the first side is not carried over to the second.
    EXPECT_EQ(next.designs.count(), 0);
    EXPECT_FALSE(next.material.IsSet());
    EXPECT_TRUE(next.materialGiven); // given, though empty
}

TEST_F(WorkItemTest, OldAndNewPageLogicEndTheRunAfterTheObject)
{
    const std::string message =
        "WorkItem 'W' use old and new style of page logic. Please decide you for one of both.";
    // An empty PAGES object already counts as the new style, so the single DUPLEXFIRST line is
    // enough for the conflict. The check waits for the end of the object, which is why COPY 3 is
    // still stored.
    expectMainEnds("WORKITEM W {\nPAGES {\n}\nDUPLEXFIRST 1\nCOPY 3\n}\nWORKITEM AFTER {\n}\n", -106,
                   message);
    // The object was read to its end, and nothing after it.
    ASSERT_EQ(GlWorkItemList.count(), 1);
    EXPECT_EQ(narrow(GlWorkItemList[0].copies.GetValue()), "3");
    ResetTCI();
    // PAGESORDER belongs to the new style too, even without a PAGES object.
    expectMainEnds("WORKITEM W {\nNEXTPAGE P\nPAGESORDER FIRST\n}\n", -106, message);
}

TEST_F(WorkItemTest, FailuresSpeakTheLanguageOfTheRun)
{
    // Must be set before the first reading. The setting is kept across the ResetTCI calls below,
    // since all later messages are expected in German as well.
    SysLog.setLanguageGER();
    expectMainEnds(
        "WORKITEM W {\nPAGES {\n}\nFIRSTPAGE P\n}\n", -106,
        "Im WorkItem 'W' wurde alte und neue Seitenlogik vermischt. Bitte entscheiden Sie sich fuer "
        "eine von beiden.");
    ResetTCI();
    expectMainEnds("WORKITEM W {\nX\n}\n", -104,
                   "Unerwartetes Schluesselwort 'X' im WorkItem-Objekt 'W' auf Zeile 2 (<file>)");
    ResetTCI();
    // The file ends right after the header line, so that line's number is the one reported.
    expectMainEnds("WORKITEM W {\n", -105,
                   "Unerwartetes Ende des WorkItem-Objektes 'W' auf Zeile 1 (<file>)");
    ResetTCI();
    // An ESS object at base level has a name and the message shows it; the same block inside a
    // work item is reported without one.
    expectMainEnds("ESS E {\nX\n}\n", -104,
                   "Unerwartetes Schluesselwort 'X' im EnvelopeSortSystem-Objekt 'E' auf Zeile 2 (<file>)");
    ResetTCI();
    expectMainEnds("ESS E {\n}\nESS E {\n}\n", -312,
                   "Doppelte Definition des EnvelopeSortSystem 'E' beim Laden der TCI '<file>'");
    ResetTCI();
    expectMainEnds("WORKITEM W {\n}\nWORKITEM W {\n}\n", -312,
                   "Doppelte Definition der WorkItem 'W' beim Laden der TCI '<file>'");
}

} // namespace
