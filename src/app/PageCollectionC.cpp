/*
 * Walks the page selections in order, builds an xStream_Page for each selected page and processes
 * all kept pages together at the end. Globals are gathered before the first page is opened, while
 * a single documentVars list is handed to each page in turn and finally to the document, so the
 * order of the selections matters.
 */
#include "app/PageCollectionC.h"

#include <string>

#include "app/xStream_Document.h"
#include "app/xStream_Page.h"
#include "config/IPDFC.h"
#include "core/EventLogC.h"

namespace {

constexpr int kPageNumberExitCode = -27101;

[[noreturn]] void endPageNumber(int page, StringC const& fileName)
{
    SysLog.Exit2(kPageNumberExitCode, StringC(u"page number '%1%' in '%2%' doesn't exist"),
                 StringC(u"Seite Nummer '%1%' in '%2%' existiert nicht"), StringC(std::to_string(page)), fileName,
                 StringC(), StringC());
}

// The globals of the first selection's file that has any.
void firstGlobals(std::vector<std::unique_ptr<PageSelectionC>> const& selections, JFStatementList& globals)
{
    for (auto const& selection : selections) {
        xStream_File& file = xStream_FileList.open(selection->fileName);
        file.getGlobalVars(globals);
        if (globals.Size() > 0)
            return;
    }
}

} // namespace

void PageCollectionC::process()
{
    JFStatementList globals;
    firstGlobals(selections, globals);
    // The collection's own variables are added after the globals taken from a file.
    globals.AddList(variables);
    JFStatementList documentVars;
    xStream_Document document;
    for (auto const& owned : selections) {
        PageSelectionC& selection = *owned;
        xStream_File& file = xStream_FileList.open(selection.fileName);
        const xStream_FilePin pin(file);
        if (selection.fromPage < 1)
            endPageNumber(selection.fromPage, selection.fileName);
        if (selection.toPage != 0 && selection.toPage > file.PageCount)
            endPageNumber(selection.toPage, selection.fileName);
        // Zero stands for the last page: with fromPage 3 and a file of 5 pages, pages 3, 4 and 5
        // are taken. The resolved number is stored back in the selection.
        if (selection.toPage == 0)
            selection.toPage = file.PageCount;
        for (int i = selection.fromPage; i <= selection.toPage; ++i) {
            file.openDocPage(i);
            auto page = std::make_unique<xStream_Page>(file.pageFileName(), i);
            page->W = static_cast<float>(file.getDocPageWidthPoints());
            page->H = static_cast<float>(file.getDocPageHeightPoints());
            // Only the first page of a range carries the selection's document id.
            if (i == selection.fromPage)
                page->DocID = selection.docID;
            if (file.Kind == xStream_File::kPDF && !selection.suppressPDFReading) {
                readPageVariables(file, *page);
                if (GlIPDF.pageVariables.allow)
                    page->setVarsFromText(file);
            }
            page->setOwnControlVars(selection.variables, i == selection.fromPage);
            page->setFromVars(documentVars);
            // A page marked as Trash is dropped only here, after setFromVars has already run with
            // the shared list.
            if (!page->Trash)
                document.Pages.add(std::move(page));
            file.closeDocPage();
        }
    }
    // When no page was kept, nothing is processed.
    if (document.Pages.count() > 0)
        document.process(globals, documentVars);
}

void ProcessBrevantisFileAsCollection(PageCollectionC& collection)
{
    collection.process();
}
