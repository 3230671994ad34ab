// Entry point of the brevantis program: `brevantis [Options] InputFile TCIFile`. The run ends
// through the event log, which writes the response file and ends the process with the exit code;
// SIGTERM and SIGINT end it the same way, and so does a failure that no step of the run catches.
#include "app/BrevantisRun.h"
#include "app/RunServiceRegistry.h"
#include "app/UncaughtFailures.h"
#include "core/EventLogC.h"
#include "core/RunStopSignals.h"

#ifdef BREVANTIS_MIMALLOC
#include <mimalloc.h>

#include <limits>
#endif

int main(int argc, char** argv)
{
#ifdef BREVANTIS_MIMALLOC
    // A run's heap stays near its peak from the first documents on. Handing freed pages back to
    // the system only to fault them in again for the next document costs a run several page faults
    // per page, and with many runs side by side those faults contend in the kernel.
#if MI_MALLOC_VERSION >= 210
    mi_option_set(mi_option_purge_delay, -1);
#else
    // The first part of the heap is made before main, with decommitting allowed: it is the delay
    // that keeps its pages.
    mi_option_disable(mi_option_allow_decommit);
    mi_option_set(mi_option_decommit_delay, std::numeric_limits<long>::max() / 2);
#endif
#endif
    EndRunsOnTermination();
    registerRunServices();
    SysLog.holdLines(true);
    WatchForStopSignals();
    RunBrevantis(argc, argv);
}
