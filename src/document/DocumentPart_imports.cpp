// Imported PDF pages of a document part: the pages of the files that PDFIMPORTDOCUMENTS names are
// counted before the part's pages are built (the page building reserves pages for them) and laid
// under those pages as background PDF pages once all pages stand.
#include "config/WorkItem.h"
#include "core/EventLogC.h"
#include "core/RelativeNames.h"
#include "document/DocumentPart.h"
#include "document/PDFImportDocReminderListC.h"
#include "pdfout/PDFDesignPages.h"

namespace {

constexpr int kImportFileExitCode = -1201;

// A name that came out of the document's data may only name a file in the design search paths; a
// name the operator wrote into the TCI file is taken as written.
void requireNameInsideSearchPaths(StringC const& fileName, StringC const& workItemName)
{
    if (!climbsOrIsAbsolute(fileName.view()))
        return;
    SysLog.Exit2(
        kImportFileExitCode,
        StringC(u"PDF import file name '%1%' of work item '%2%' comes from document data and is outside "
                u"the design search paths"),
        StringC(u"Der PDF-Import-Dateiname '%1%' des WorkItems '%2%' stammt aus den Dokumentdaten und "
                u"liegt ausserhalb der Design-Suchpfade"),
        fileName, workItemName, StringC(), StringC());
}

// The file's entry of the run, measured on its first mention.
PDFImportDocReminderC& measuredFile(StringC const& fileName)
{
    PDFImportDocReminderListC& files = PDFImportDocReminders();
    if (PDFImportDocReminderC* known = files.Find(fileName))
        return *known;
    auto added = std::make_unique<PDFImportDocReminderC>();
    added->FileName = fileName;
    StringC name(fileName);
    GetNoOfImportPages(name, added->Pages);
    return files[files.AddAsPointer(std::move(added))];
}

int pagesNamed(PDFImportDimensionsNamesC const& pages, StringC const& selector)
{
    int found = 0;
    for (int i = 0; i < pages.count(); ++i)
        if (pages[i].page_name == selector)
            ++found;
    return found;
}

} // namespace

void DocumentPart::CalcPDFImportPages(WorkItem& item, JFStatementListReferenceList& scopes)
{
    PDFImportDocuments = item.GetPDFImportDocuments(scopes);
    if (PDFImportDocuments.is_null())
        return;
    bool const fromData = item.pdfImportDocuments.IsExpression();
    for (PDFImportEntryC const& entry : SplitPDFImportList(PDFImportDocuments)) {
        if (fromData)
            requireNameInsideSearchPaths(entry.FileName, Name);
        PDFImportDimensionsNamesC const& pages = measuredFile(entry.FileName).Pages;
        if (entry.Selector.is_null()) {
            for (int i = 0; i < pages.count(); ++i)
                PDFImportPages.Add(pages[i]);
            continue;
        }
        int const before = PDFImportPages.count();
        for (int i = 0; i < pages.count(); ++i)
            if (pages[i].page_name == entry.Selector)
                PDFImportPages.Add(pages[i]);
        if (PDFImportPages.count() == before)
            SysLog.Warn2(
                StringC(u"page '%1%' of PDF import file '%2%' does not exist: work item '%3%' imports "
                        u"no page for it"),
                StringC(u"Die Seite '%1%' der PDF-Importdatei '%2%' existiert nicht: das WorkItem "
                        u"'%3%' importiert dafuer keine Seite"),
                entry.Selector, entry.FileName, Name, StringC());
    }
}

void DocumentPart::FillUpPDFImportPages()
{
    if (PDFImportDocuments.is_null())
        return;
    int page = PDFImportStart;
    for (PDFImportEntryC const& entry : SplitPDFImportList(PDFImportDocuments)) {
        PDFImportDocReminderC const* file = PDFImportDocReminders().Find(entry.FileName);
        if (file == nullptr)
            continue;
        if (entry.Selector.is_used()) {
            // A selector that matched no page got no page reserved; giving it one would shift every
            // later import a page off.
            if (pagesNamed(file->Pages, entry.Selector) == 0)
                continue;
            if (page < 0 || page >= Pages.count())
                return;
            Pages[page++].BackroundPDFPage = entry.Entry;
            continue;
        }
        for (int i = 0; i < file->Pages.count(); ++i) {
            if (page < 0 || page >= Pages.count())
                return;
            Pages[page++].BackroundPDFPage = entry.FileName + StringC(u'|') + file->Pages[i].page_name;
        }
    }
}
