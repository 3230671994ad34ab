// The completion of a document: its parts' pages copied into output selections, the archive and
// print documents made of them, embedded files, keys, and what the post-processor is handed.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DocumentTesting.h"
#include "config/CommonSettings.h"
#include "config/DocumentVal.h"
#include "config/OutputInterfaceC.h"
#include "config/WorkItem.h"
#include "document/Document.h"
#include "document/DocumentOutput.h"
#include "outdoc/BVDocument.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The output hooks installed by the fixture fill these lists, and the tests read them once
// finshDocument has returned. The hooks receive a raw BVDocument pointer and wrap it in a
// unique_ptr here, so a delivered document lives until its list is cleared. A test that checks the
// output of a second document must clear the list first, unless the first document delivered
// nothing.
std::vector<std::unique_ptr<BVDocument>> printed;
std::vector<std::unique_ptr<BVDocument>> archived;
std::vector<std::string> xmlTexts;
// One line per page of every selection, taken when the selections are complete (the channel
// selection step), or "not called".
std::vector<std::string> pagesAtStep13;
// Tells a run that never reached the channel selection step from one that reached it without
// pages; pagesAtStep13 is empty in both cases.
bool step13Called = false;

// The quotes keep two cases apart: a page whose COPYTEXT field is empty gives '' while a page
// without that field gives none. The first field of that name decides.
std::string copyTextOf(DocPage const& page)
{
    for (int i = 0; i < page.PageSubForm.fields.count(); ++i)
        if (page.PageSubForm.fields[i].Name == u"COPYTEXT")
            return "'" + narrow(page.PageSubForm.fields[i].Value) + "'";
    return "none";
}

// Installed as the channel selection hook, because the selections can only be looked at during the
// run: finshDocument leaves document.outSelections empty. The old lines are dropped first, so
// after two runs only the second is seen. A line such as "0 a1 c1 i0 end ''" reads: selection 0,
// page a1, CopyIndex 1, PartIndex 0, last page of its part, empty copy text. Flags that are not
// set leave no trace in the line.
void snapshot(Document& document)
{
    step13Called = true;
    pagesAtStep13.clear();
    for (int s = 0; s < document.outSelections.count(); ++s) {
        OutSelection const& selection = document.outSelections[s];
        for (int p = 0; p < selection.count(); ++p) {
            DocPage const& page = selection[p];
            pagesAtStep13.push_back(std::to_string(s) + " " + narrow(page.PageName) + " c" +
                                    std::to_string(page.CopyIndex) + " i" + std::to_string(page.PartIndex) +
                                    (page.StartWithNewPage ? " new" : "") + (page.PartEnd ? " end" : "") +
                                    (page.DoPrint ? "" : " noprint") + (page.DoArchive ? " archive" : "") +
                                    (page.ArchiveInfo.count() > 0 ? " info" : "") + " " + copyTextOf(page));
        }
    }
}

// The page names of an output document, selection by selection ("|" between selections).
std::string pageNames(BVDocument const& document)
{
    // Three selections with the pages a0 and b0, then c0, then d0 give "a0 b0|c0|d0". A selection
    // without pages still gets its bar, so the number of bars is the number of selections less
    // one.
    std::string names;
    for (int s = 0; s < document.OutSelections.count(); ++s) {
        if (s > 0)
            names += "|";
        BVOutSelection const& selection = document.OutSelections[s];
        for (int p = 0; p < selection.count(); ++p)
            names += (p > 0 ? " " : "") + narrow(selection[p].PageName);
    }
    return names;
}

// Returns "missing" when no global has the name, so a global that is present but empty can be told
// from an absent one. The loop does not stop at a hit, so with duplicate names the last value
// wins.
std::string globalOf(BVDocument const& document, char16_t const* name)
{
    std::string value = "missing";
    for (int i = 0; i < document.Globals.count(); ++i)
        if (document.Globals[i].Name == name)
            value = narrow(document.Globals[i].Value);
    return value;
}

// Completes a document in memory and catches what would leave it. The tests add parts with part(),
// adjust the public settings, call complete() and then compare the caught documents, the page
// snapshot and the log.
class DocumentCompletionTest : public TCIFixture
{
  protected:
    DocumentCompletionTest() : docDef(StringC(u"D"))
    {
        printed.clear();
        archived.clear();
        xmlTexts.clear();
        pagesAtStep13.clear();
        step13Called = false;
        // Settings and hooks are global, so both are reset before this test installs its own;
        // otherwise a value such as the archive file type set by an earlier test would change the
        // result here.
        GlCommonSettings.reset();
        DocumentOutput.reset();
        DocumentOutput.supplyDocument = [](BVDocument* d) { printed.emplace_back(d); };
        DocumentOutput.supplyArchiveDocument = [](BVDocument* d) { archived.emplace_back(d); };
        DocumentOutput.supplyXMLOutput = [](StringC const& xml) { xmlTexts.push_back(narrow(xml)); };
        DocumentOutput.calulateChannelSelection = snapshot;
        // The common starting point is a printed, unarchived document with one copy and a printer.
        // Tests change only the settings they are about, and the printer matters to nearly all of
        // them: without it a part turns central.
        document.print = 1;
        document.archive = 0;
        document.copies = 1;
        document.printer = StringC(u"PRN");
        catcher.logToFile();
    }
    // GlOutputInterface is reset only here and not in the constructor, so this is what removes the
    // search paths added by the embedded files test. The hooks go too, so that no later code
    // delivers into these lists.
    ~DocumentCompletionTest() override
    {
        DocumentOutput.reset();
        GlCommonSettings.reset();
        GlOutputInterface.reset();
        printed.clear();
        archived.clear();
    }

    // The work items sit behind unique_ptr, so the returned reference and the pointers kept in the
    // parts stay valid while the vector grows. The channel decides which output selection the
    // part's pages join.
    WorkItem& item(int channel = -1)
    {
        items.push_back(std::make_unique<WorkItem>(StringC(u"W")));
        items.back()->envelopeSortSystem.channel = channel;
        return *items.back();
    }
    // A part of `pages` pages named <prefix>0, <prefix>1, ...
    DocumentPart& part(std::string const& prefix, int pages, WorkItem* workItem = nullptr)
    {
        // Without a work item the part gets a new one with channel -1. Page names count from 0, so
        // part("a", 2) has the pages a0 and a1.
        DocumentPart& added = document.parts.AddNew();
        added.Item = workItem != nullptr ? workItem : &item();
        added.Doc = &document;
        for (int p = 0; p < pages; ++p)
            added.Pages.AddNew().PageName = StringC::fromUtf8String(prefix + std::to_string(p));
        return added;
    }
    void complete() { document.finshDocument(docDef, document.transPromoHits); }

    // Declared before the document on purpose of lifetime: members are destroyed in reverse order,
    // so the document and its parts, which hold raw pointers to these items, go first.
    std::vector<std::unique_ptr<WorkItem>> items;
    DocumentVal docDef;
    Document document;
};

// Two document copies times three part copies times two pages make twelve pages, all in selection
// 0. The document copy is the outer loop, and each run of the part marks its first page as new and
// its last page as end.
TEST_F(DocumentCompletionTest, EachDocumentCopyTakesEveryPartCopyInOrder)
{
    document.copies = 2;
    DocumentPart& only = part("a", 2);
    only.Copies = 3;
    for (int p = 0; p < 2; ++p)
        only.Pages[p].CopyText = StringC(u"Kopie %C von %P");
    complete();

    std::vector<std::string> expected;
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 3; ++k) {
            // With more than one document copy, %C is the index of the document copy and %P that
            // index plus one. The part copy k does not show in the text: all three runs of copy 1
            // read "Kopie 1 von 2".
            std::string const text = c == 0 ? "'Kopie 0 von 1'" : "'Kopie 1 von 2'";
            expected.push_back("0 a0 c" + std::to_string(c) + " i0 new " + text);
            expected.push_back("0 a1 c" + std::to_string(c) + " i0 end " + text);
        }
    EXPECT_EQ(pagesAtStep13, expected);
    EXPECT_EQ(only.Pages.count(), 0); // the last run took the part's own pages
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(pageNames(*printed[0]), "a0 a1 a0 a1 a0 a1 a0 a1 a0 a1 a0 a1");
    // The selections are gone after the run, which is why the page details above come from the
    // snapshot and not from the document.
    EXPECT_EQ(document.outSelections.count(), 0);

    // One document copy: the part copies count.
    Document single;
    single.print = 1;
    single.printer = StringC(u"PRN");
    DocumentPart& again = single.parts.AddNew();
    again.Item = &item();
    again.Copies = 3;
    again.Pages.AddNew().CopyText = StringC(u"Kopie %C von %P");
    single.finshDocument(docDef, single.transPromoHits);
    // One page times three part copies; the lines of the first document were dropped by the
    // snapshot of this run. With a single document copy the texts count the part copies instead,
    // from "Kopie 0 von 1" to "Kopie 2 von 3".
    ASSERT_EQ(pagesAtStep13.size(), 3u);
    EXPECT_THAT(pagesAtStep13[0], HasSubstr("'Kopie 0 von 1'"));
    EXPECT_THAT(pagesAtStep13[1], HasSubstr("'Kopie 1 von 2'"));
    EXPECT_THAT(pagesAtStep13[2], HasSubstr("'Kopie 2 von 3'"));
}

// Parts a and b have different work items but the same printer and channel -1, so they share a
// selection. Part c differs by being central on channel 1 and part d by its printer, and each
// opens a selection of its own. The selections keep the order in which the parts first needed
// them.
TEST_F(DocumentCompletionTest, PartsShareTheSelectionOfTheirPrinterAndChannel)
{
    part("a", 1);
    part("b", 1);
    DocumentPart& central = part("c", 1, &item(1));
    central.Central = 1;
    DocumentPart& other = part("d", 1);
    other.Printer = StringC(u"OTHER");
    complete();
    ASSERT_EQ(printed.size(), 1u);
    BVDocument const& out = *printed[0];
    EXPECT_EQ(pageNames(out), "a0 b0|c0|d0");
    ASSERT_EQ(out.OutSelections.count(), 3);
    EXPECT_EQ(narrow(out.OutSelections[0].Printer), "PRN");
    EXPECT_EQ(out.OutSelections[0].Channel, -1);
    EXPECT_EQ(out.OutSelections[1].Central, 1);
    EXPECT_EQ(out.OutSelections[1].Channel, 1);
    EXPECT_EQ(narrow(out.OutSelections[2].Printer), "OTHER");
}

TEST_F(DocumentCompletionTest, APartWithoutPrinterBecomesCentralWithOneWarning)
{
    // Neither the document nor the parts name a printer now. Channel 2 is chosen because a central
    // selection is kept only on channel 1 or 2; with another channel the next step would reset it,
    // as the following test shows.
    document.printer = StringC();
    part("a", 1, &item(2));
    part("b", 1, &item(2));
    complete();
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(printed[0]->OutSelections.count(), 1);
    EXPECT_EQ(printed[0]->OutSelections[0].Central, 1);
    EXPECT_EQ(printed[0]->OutSelections[0].Channel, 2);
    std::string const log = catcher.log();
    std::string const warning = "WorkItem with no printer was converted to central";
    ASSERT_NE(log.find(warning), std::string::npos);
    // The first and the last place of the text are the same, so it was logged exactly once
    // although two parts were converted.
    EXPECT_EQ(log.find(warning), log.rfind(warning));
}

TEST_F(DocumentCompletionTest, ACentralSelectionWithoutInserterChannelIsReset)
{
    // Channel 3 is the smallest number above the two that a central selection may have. The
    // selection is still delivered, but as non-central and with channel -1.
    DocumentPart& central = part("a", 1, &item(3));
    central.Central = 1;
    complete();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0]->OutSelections[0].Central, 0);
    EXPECT_EQ(printed[0]->OutSelections[0].Channel, -1);
    std::string const log = catcher.log();
    std::string const message =
        "An OutSelection was found that was on CENTRAL but did not have a Channel 1 or 2. CENTRAL was reset";
    ASSERT_NE(log.find(message), std::string::npos);
    EXPECT_EQ(log.find(message), log.rfind(message));
}

TEST_F(DocumentCompletionTest, PagesNeitherPrintedNorArchivedGoNowhere)
{
    DocumentPart& hidden = part("a", 2);
    hidden.Print = 0;
    hidden.Archive = 0;
    complete();
    // With no page to put out, the run ends before the channel selection step, so neither a print
    // document nor an archive document is made, not even an empty one.
    EXPECT_FALSE(step13Called);
    EXPECT_TRUE(printed.empty());
    EXPECT_TRUE(archived.empty());

    // Beside a printed part only the printed pages go out.
    Document mixed;
    mixed.print = 1;
    mixed.printer = StringC(u"PRN");
    for (char16_t const* name : {u"x", u"y"}) {
        DocumentPart& added = mixed.parts.AddNew();
        added.Item = &item();
        added.Pages.AddNew().PageName = StringC(name);
    }
    // Parts start with Print 1 and Archive 0, so clearing Print is enough to make x go nowhere,
    // while y keeps its default and is printed.
    mixed.parts[0].Print = 0;
    mixed.finshDocument(docDef, mixed.transPromoHits);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(pageNames(*printed[0]), "y");
}

TEST_F(DocumentCompletionTest, OnlyTheFirstRunOfAnArchivedPartIsArchived)
{
    document.archive = 1;
    document.copies = 2;
    DocumentPart& kept = part("a", 2);
    kept.Archive = 1;
    kept.ArchiveIndex.AddVarAsFIELD(StringC(u"KUNDE"), StringC(u"4711"));
    kept.ArchiveText = StringC(u"Rechnung");
    complete();
    // Two pages in two document copies give four lines. Both pages of copy 0 are marked for the
    // archive, but only the first carries the index, shown as info. The copy text is present and
    // empty, hence '' and not none.
    EXPECT_THAT(pagesAtStep13, ElementsAre("0 a0 c0 i0 new archive info ''", "0 a1 c0 i0 end archive ''",
                                           "0 a0 c1 i0 new ''", "0 a1 c1 i0 end ''"));

    // The archive pages leave as an archive document with the index and text; all pages are printed.
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(pageNames(*archived[0]), "a0 a1");
    EXPECT_EQ(narrow(archived[0]->ArchivInfo[0].Value), "4711");
    EXPECT_EQ(globalOf(*archived[0], u"ARCHIVETEXT"), "Rechnung");
    EXPECT_TRUE(archived[0]->OutSelections[0].containsArchiveDocuments);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(pageNames(*printed[0]), "a0 a1 a0 a1");
    // The print document carries the archive index of the last archive document, no archive text.
    ASSERT_EQ(printed[0]->ArchivInfo.count(), 1);
    // An empty value, not "missing": the print document does have the global ARCHIVETEXT, but the
    // text "Rechnung" belongs to the archive document alone.
    EXPECT_EQ(globalOf(*printed[0], u"ARCHIVETEXT"), "");
    EXPECT_FALSE(printed[0]->OutSelections[0].containsArchiveDocuments);
}

TEST_F(DocumentCompletionTest, WithPrintFileArchivingTheArchivedPagesStayInThePrintDocument)
{
    // This file type keeps archived pages inside the print document, marked by DoArchive, so no
    // separate archive document is expected.
    GlCommonSettings.archiveFileType = CommonSettings::kPrintFile;
    document.archive = 1;
    DocumentPart& kept = part("a", 1);
    kept.Archive = 1;
    complete();
    EXPECT_TRUE(archived.empty());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0]->OutSelections[0][0].DoArchive);

    // An archived part that is not printed needs its own archive document.
    printed.clear();
    Document unprinted;
    unprinted.print = 1;
    unprinted.archive = 1;
    unprinted.printer = StringC(u"PRN");
    DocumentPart& added = unprinted.parts.AddNew();
    added.Item = &item();
    added.Archive = 1;
    added.Print = 0;
    added.Pages.AddNew().PageName = StringC(u"u");
    unprinted.finshDocument(docDef, unprinted.transPromoHits);
    ASSERT_EQ(archived.size(), 1u);
    EXPECT_EQ(pageNames(*archived[0]), "u");
    EXPECT_TRUE(printed.empty()); // nothing left to print
}

TEST_F(DocumentCompletionTest, LayoutElementPartsMakeArchiveDocumentsOfTheirOwn)
{
    document.archive = 1;
    ListT<StringC> arcRefFields;
    arcRefFields.Add(StringC(u"KUNDE"));
    for (int i = 0; i < 3; ++i) {
        DocumentPart& element = part(std::string(1, static_cast<char>('e' + i)), 1);
        element.AliasName = StringC(u"ALIAS");
        element.Archive = 1;
        element.ArchiveText = StringC::fromUtf8String("text " + std::to_string(i));
        // The middle element f gets no reference fields and so opens no archive document of its
        // own: its page joins that of e. Element g has them again and starts the second document,
        // which gives "e0 f0" and "g0". The text "text 1" of f appears nowhere, since a document
        // takes the text of the element that opened it.
        if (i != 1) {
            element.ArcRefFields = &arcRefFields;
            element.ArchiveIndex.AddVarAsFIELD(StringC(u"KUNDE"), StringC::fromUtf8String(std::to_string(i)));
        }
    }
    complete();
    ASSERT_EQ(archived.size(), 2u);
    EXPECT_EQ(pageNames(*archived[0]), "e0 f0");
    EXPECT_EQ(globalOf(*archived[0], u"ARCHIVETEXT"), "text 0");
    EXPECT_EQ(narrow(archived[0]->ArchivInfo[0].Value), "0");
    EXPECT_EQ(pageNames(*archived[1]), "g0");
    EXPECT_EQ(globalOf(*archived[1], u"ARCHIVETEXT"), "text 2");
    EXPECT_EQ(narrow(archived[1]->ArchivInfo[0].Value), "2");
    // Layout elements are never printed themselves.
    EXPECT_TRUE(printed.empty());
    // The archive text of an element is set for its archive document only and must not remain as a
    // variable of the document.
    EXPECT_EQ(document.JFStatementList::FindField(StringC(u"ARCHIVETEXT")), StringC());

    // A document that defines ARCHIVETEXT keeps it for every archive document.
    archived.clear();
    Document defined;
    defined.archive = 1;
    defined.AddVarAsGLOBAL(StringC(u"ARCHIVETEXT"), StringC(u"own"));
    for (int i = 0; i < 2; ++i) {
        DocumentPart& element = defined.parts.AddNew();
        element.Item = &item();
        element.AliasName = StringC(u"ALIAS");
        element.Archive = 1;
        // The reference fields alone make each element open its own document; no archive index is
        // filled here. Both part texts give way to the document's value "own".
        element.ArcRefFields = &arcRefFields;
        element.ArchiveText = StringC(u"part text");
        element.Pages.AddNew();
    }
    defined.finshDocument(docDef, defined.transPromoHits);
    ASSERT_EQ(archived.size(), 2u);
    EXPECT_EQ(globalOf(*archived[0], u"ARCHIVETEXT"), "own");
    EXPECT_EQ(globalOf(*archived[1], u"ARCHIVETEXT"), "own");
}

TEST_F(DocumentCompletionTest, EmbeddedFilesGoToEverySelectionOncePerUse)
{
    std::filesystem::create_directories(directory.path("one"));
    std::filesystem::create_directories(directory.path("two"));
    std::filesystem::create_directories(directory.path("three"));
    // Only the last of the three search paths holds found.txt, so the search has to pass the first
    // two. The file secret.txt lies in their parent folder, where "../secret.txt" would reach it
    // from one/.
    write("three/found.txt", "found in three");
    write("secret.txt", "outside");
    for (char const* folder : {"one/", "two/", "three/"})
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(directory.path(folder)));

    document.copies = 2;
    DocumentPart& first = part("a", 1);
    // Content given in memory is embedded as it is, and no such file exists on disk. The folder in
    // the name is dropped, so the attachment is called invoice.xml.
    DocumentFileLinkC& inline_file = first.EmbeddedFiles.AddNew();
    inline_file.Filename = StringC(u"dir/invoice.xml");
    inline_file.Content = BytestringC("<x/>");
    inline_file.Comment = StringC(u"e-invoice");
    DocumentFileLinkC& searched = first.EmbeddedFiles.AddNew();
    searched.Filename = StringC(u"somewhere/found.txt");
    part("b", 1).EmbeddedFiles.AddNew().Filename = StringC(u"missing.txt");
    // Names from document data stay inside the search paths.
    DocumentFileLinkC& climbing = document.embeddedFiles.AddNew();
    climbing.Filename = StringC(u"../secret.txt");
    climbing.FromData = true;
    DocumentFileLinkC& absolute = document.embeddedFiles.AddNew();
    absolute.Filename = StringC::fromUtf8String(directory.path("secret.txt"));
    absolute.FromData = true;
    DocumentFileLinkC& fromData = document.embeddedFiles.AddNew();
    fromData.Filename = StringC(u"found.txt");
    fromData.FromData = true;
    complete();

    ASSERT_EQ(printed.size(), 1u);
    BVFiles const& files = printed[0]->OutSelections[0].Files;
    std::vector<std::string> names;
    for (int i = 0; i < files.count(); ++i)
        names.push_back(narrow(files[i].Filename) + "=" +
                        std::string(files[i].Content.c_str(), static_cast<size_t>(files[i].Content.length())));
    // Part a is run once per document copy, so its two files come twice. The files of the document
    // itself are added once, after those of the parts, which gives the fifth entry; the two
    // refused names add nothing.
    EXPECT_THAT(names, ElementsAre("invoice.xml=<x/>", "found.txt=found in three", "invoice.xml=<x/>",
                                   "found.txt=found in three", "found.txt=found in three"));
    EXPECT_EQ(narrow(files[0].Comment), "e-invoice");
    std::string const log = catcher.log();
    // The missing file once per use, the refused names once each.
    std::size_t missing = 0;
    for (std::size_t at = log.find("unable to embed file 'missing.txt'"); at != std::string::npos;
         at = log.find("unable to embed file 'missing.txt'", at + 1))
        ++missing;
    // One missing file in one part times two document copies. The search moves on by one character
    // after each hit, so it ends when no further message is found.
    EXPECT_EQ(missing, 2u);
    EXPECT_THAT(log, HasSubstr("unable to embed file '../secret.txt'"));
    EXPECT_THAT(log, HasSubstr("unable to embed file '" + directory.path("secret.txt") + "'"));
}

TEST_F(DocumentCompletionTest, KeysReferenceFieldsAndVariablesGoWithTheOutputDocument)
{
    GlCommonSettings.separateCentralQualifiers = 1;
    document.AddVarAsFIELD(StringC(u"KEY"), StringC(u"k1"));
    document.AddVarAsFIELD(StringC(u"KUNDE"), StringC(u"4711"));
    document.AddVarAsGLOBAL(StringC(u"G"), StringC(u"g"));
    document.AddVarAsGLOBAL(StringC(u"CONSUMED"), StringC(u"c"));
    // Size() - 1 is the statement added last, so this line must directly follow the one that adds
    // CONSUMED. An inactive statement is not handed to the output document.
    document[document.Size() - 1].active = 0;
    document.docName = StringC(u"DOC-1");
    docDef.sortKey.Set(u"@KEY");
    docDef.joinKey.Set(u"J");
    // The qualifier loses the characters a document name may not hold: colon, blank, slash and dot
    // go, and "Q: 1/2.x" becomes "Q12x". The sort key shows the other rule, where @KEY is replaced
    // by the value of that field, and a key without @ such as J is taken literally.
    docDef.qualifier.Set(u"Q: 1/2.x");
    docDef.docRefFields.Add(StringC(u"KUNDE"));
    docDef.docRefFields.Add(StringC(u"EMPTY"));
    part("a", 1);
    complete();
    ASSERT_EQ(printed.size(), 1u);
    BVDocument const& out = *printed[0];
    EXPECT_EQ(narrow(out.SortKey), "k1");
    EXPECT_EQ(narrow(out.JoinKey), "J");
    EXPECT_EQ(narrow(out.Qualifier), "Q12x");
    EXPECT_EQ(narrow(out.DocRef), "DOC-1");
    EXPECT_EQ(narrow(out.DocRefFields.name), "1");
    // Two reference fields are asked for, but the document has no value for EMPTY, so only KUNDE
    // is passed on.
    EXPECT_EQ(out.DocRefFields.Size(), 1);
    EXPECT_EQ(narrow(out.DocRefFields.FindField(StringC(u"KUNDE"))), "4711");
    EXPECT_EQ(globalOf(out, u"G"), "g");
    EXPECT_EQ(globalOf(out, u"CONSUMED"), "missing");
    EXPECT_EQ(globalOf(out, u"KEY"), "k1");
}

TEST_F(DocumentCompletionTest, TheXmlTextIsHandedOnAndUnbuiltOutputsEndTheRun)
{
    document.xmlText = StringC(u"<doc/>");
    part("a", 1);
    complete();
    EXPECT_THAT(xmlTexts, ElementsAre("<doc/>"));

    // Without a hook for the XML text the run must end with an error that names the step and the
    // document, instead of dropping the text silently. This document has no parts, so the XML text
    // alone leads there.
    DocumentOutput.supplyXMLOutput = nullptr;
    Document other;
    other.docName = StringC(u"D7");
    other.xmlText = StringC(u"<doc/>");
    catcher.expectRunEnds([&] { other.finshDocument(docDef, other.transPromoHits); }, -110,
                          "the step 'XMLOUTPUT' of document 'D7' is not supported yet");
}

} // namespace
