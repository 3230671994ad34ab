// Documents that go to archive files, and the XML output texts of documents: an archive document
// with pages is completed and appended to its archive file; XML texts go to the run's XML output
// file.
#include <memory>

#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptorListType.h"
#include "postproc/BrevantisPostProcessor.h"

void BrevantisPostProcessor::SupplyArchiveDocument(BVDocument* doc)
{
    std::unique_ptr<BVDocument> owned(doc);
    owned->OutSelections.removeEmptySelections();
    if (owned->OutSelections.count() > 0)
        ProcessArchiveDocument(*owned);
}

void BrevantisPostProcessor::ProcessArchiveDocument(BVDocument& doc)
{
    for (int i = 0; i < doc.OutSelections.count(); ++i) {
        BVOutSelection& selection = doc.OutSelections[i];
        if (selection.CompelledDuplexFill != 0)
            selection.FillUpDuplexPages(selection.DuplexFillPage);
        selection.SetGeneratedSheetNo();
    }
    doc.CopyGlobalsToRefPageGlobals();
    doc.AssignArchive2FileDescriptors(FileDescriptorList);
}

void BrevantisPostProcessor::SupplyXMLOutput(const StringC& xmlText)
{
    FileDescriptorList.AssignXMLOutput(xmlText);
}
