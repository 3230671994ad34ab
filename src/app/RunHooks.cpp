// The hooks through which lower folders reach what the driver owns: the paths and switches of the
// run for the Calc language, the run's start point, the files the response file lists, the
// debug-PDF switch of the TransPromo readers, and what the run holds when the process ends.
#include <memory>

#include "app/BrevantisRun.h"
#include "app/RunServices.h"
#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/OutputFileC.h"
#include "core/RunScratchFiles.h"
#include "core/SystemServices.h"
#include "document/DocumentSortFile.h"
#include "document/RunGlobals.h"
#include "document/SourceCopy.h"
#include "outfiles/FileDescriptorListType.h"
#include "postage/OrderFiles.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/InsertionSetFileLock.h"
#include "statements/CalcRunSettings.h"
#include "statements/CalcStartPoint.h"
#include "text/XFE_FontEnquireC.h"
#include "transpromo/TP_XmlReading.h"
#include "xfa/render/SubformMeasuring.h"

namespace {

CalcRunSettings runSettingsForCalc()
{
    CalcRunSettings settings;
    settings.iniPath = GlOutputInterface.iniPath;
    for (int i = 0; i < GlOutputInterface.searchPaths.count(); ++i)
        settings.searchPaths.push_back(GlOutputInterface.searchPaths[i]);
    settings.resolveEntities = GlCommonSettings.resolveEntities != 0;
    settings.outputPath = GlOutputInterface.outputPath;
    return settings;
}

DateTimeC runStartPoint()
{
    return RunSettings.StartPoint;
}

bool debugPdfOn()
{
    return RunSettings.DebugPDF != 0;
}

void reportRunFiles(EventLogStatisticC& statistic)
{
    if (RunServices.reportFiles)
        RunServices.reportFiles(statistic);
}

} // namespace

void RegisterRunHooks()
{
    setCalcRunSettingsProvider(&runSettingsForCalc);
    setCalcStartPointSource(&runStartPoint);
    EventLogC::setFileReporterFunction(&reportRunFiles);
    EventLogC::setRunTakeBackFunction(&TakeBackRun);
    EventLogC::setRunCommitFunction(&KeepRun);
    EventLogC::setRunEndFunction(&ReleaseRun);
    setTransPromoDebugSwitch(&debugPdfOn);
}

// Every file of the run goes here, before the run answers; nothing is left for the release. The
// working files (the reservations of the outputs' names among them) and the outputs go first, then
// the stores: a run killed in between leaves numbers booked that no file shows, never a file whose
// numbers the next run would hand out again. The order files go back to their working names
// before the store is given back and are removed only after it, so that a kill at any point leaves
// each order either beside a store that shows it billed (the README's rule finishes it) or none.
EventLogC::GiveBackFailures TakeBackRun()
{
    EventLogC::GiveBackFailures failures;
    RemoveRunScratchFiles(failures);
    OutputFileC::discardAllUncommitted();
    OutputFileC::takeBackPlaced(failures);
    GlOrderFiles.moveBack();
    const EventLogC::GiveBackFailure postageStore =
        RunServices.takeBackPostageStore ? RunServices.takeBackPostageStore() : EventLogC::GiveBackFailure{};
    failures.add(postageStore);
    failures.add(TakeBackInsertionSetFile());
    // A store that still shows the statements billed keeps their orders, under their working names,
    // which finish them.
    if (postageStore.message == nullptr)
        GlOrderFiles.discard(failures);
    return failures;
}

void KeepRun()
{
    RemoveRunScratchFiles();
    OutputFileC::discardAllUncommitted();
    OutputFileC::keepPlaced();
    GlOrderFiles.keep();
    if (RunServices.keepPostageStore != nullptr)
        RunServices.keepPostageStore();
    KeepInsertionSetFile();
}

// A kit instance left to static destruction may outlive what its libraries keep in statics of
// their own (QPDF tears down a document through one), so every instance goes here, while the
// process is still whole.
//
// It removes no file: the run's working files went before it answered (the take-back of a failed
// run, the keeping of a successful one), which also emptied their names, so what the writers
// release here closes descriptors and frees memory.
void ReleaseRun()
{
    FileDescriptorList.AbandonOpenFiles();
    RemoveDocumentSortFile();
    BVDocManager.removeStoreFiles();
    SourceCopyFile.abandon();
    resetMeasuringFiles();
    FontEnquire.reset();
}
