// Documents that go to archive files, and the XML output texts of documents. Archive files are
// not built yet: a run that produces them ends with "not supported yet" naming the document, so no
// archive document is dropped silently. XML texts go to the run's XML output file.
#include <memory>

#include "core/EventLogC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptorListType.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

constexpr int kNotSupportedExitCode = -110;

[[noreturn]] void outputNotSupported(const char16_t* english, const char16_t* german, const StringC& name)
{
    SysLog.Exit2(kNotSupportedExitCode, StringC(english), StringC(german), name, StringC(), StringC(),
                 StringC());
}

} // namespace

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

void BVDocument::AssignArchive2FileDescriptors(FileDescriptorListType&)
{
    outputNotSupported(u"archive files (document '%1%') are not supported yet",
                       u"Archivdateien (Dokument '%1%') werden noch nicht unterstuetzt", DocRef);
}
