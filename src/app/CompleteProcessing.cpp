#include "app/CompleteProcessing.h"

#include <string>

#include "app/RunServices.h"
#include "app/xStream_File.h"
#include "config/CommonSettings.h"
#include "core/EventLogC.h"
#include "core/ProfilerC.h"
#include "core/RunStopSignals.h"
#include "document/DocumentRun.h"
#include "document/DocumentSortFile.h"
#include "document/RunGlobals.h"
#include "document/SourceCopy.h"
#include "outfiles/FileDescriptorListType.h"
#include "postage/OrderFiles.h"
#include "postproc/BrevantisDocumentManager.h"

namespace {

// Message kind of the run's statistics lines ("-LMT STA").
constexpr unsigned kStatisticsKind = 0x80;

void logDocumentCount(std::int32_t count)
{
    if (count == 0)
        SysLog.Log2(kStatisticsKind, StringC(u"no documents processed"),
                    StringC(u"Es wurde kein Beleg verarbeitet"), StringC(), StringC(), StringC(), StringC());
    else if (count == 1)
        SysLog.Log2(kStatisticsKind, StringC(u"one document completed"),
                    StringC(u"Es wurde ein Beleg verarbeitet"), StringC(), StringC(), StringC(), StringC());
    else
        SysLog.Log2(kStatisticsKind, StringC(u"%1% documents completed"),
                    StringC(u"Es wurden %1% Belege verarbeitet"), StringC(std::to_string(count)), StringC(),
                    StringC(), StringC());
}

// Postage is booked, and the order files that announce it take their names, before any output file
// takes its own: a run that fails from here to its end takes all of them back together, and a run
// killed in between leaves numbers booked that no file shows, never a file whose numbers the next
// run would hand out again. The run keeps them all in one step as it ends.
void bookPostage()
{
    if (GlCommonSettings.postalService != 0 && RunServices.writePostageStore != nullptr)
        RunServices.writePostageStore();
    GlOrderFiles.publish();
}

} // namespace

void CompleteProcessing()
{
    int const timing = Profiler.start(StringC(u"CompleteProcessing"));
    // The parked documents, in sort order, before the rest of the documents' completion.
    ProcessDocumentSortList();
    CloseAllBrevantisFiles();
    if (RunServices.completeDocuments)
        RunServices.completeDocuments();
    CloseSourceCopyFile();
    logDocumentCount(DocumentRun.DocNumber);
    DocumentRun.DocNumber = 0;
    FileDescriptorList.CopyPostalIDs();
    FileDescriptorList.BuildHeaderAndTrailerPages();
    // Send-out gives the output files their final names: past it a stop would leave them in place
    // with a response file saying the run failed, so the run finishes instead.
    EndRunIfStopped();
    bookPostage();
    if (RunServices.sendOutFiles)
        RunServices.sendOutFiles();
    // After the output files, so that the response lists the order files behind them.
    GlOrderFiles.registerInResponse();
    RemoveDocumentSortFile();
    BVDocManager.removeStoreFiles();
    Profiler.stop(timing);
}
