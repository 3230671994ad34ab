// Entry point of the brevantis program: `brevantis [Options] InputFile TCIFile`. The run ends
// through the event log, which writes the response file and ends the process with the exit code;
// SIGTERM and SIGINT end it the same way, and so does a failure that no step of the run catches,
// running out of memory included, whichever allocation finds no memory. A file that grows past
// the process's file-size limit fails its write as a full disk does, and the run ends through that
// failure; a write into a pipe whose reader went away fails too, and the run reports it.
#include "app/BrevantisRun.h"
#include "app/RunServiceRegistry.h"
#include "app/UncaughtFailures.h"
#include "core/EventLogC.h"
#include "core/RunStopSignals.h"

#ifdef BREVANTIS_MIMALLOC
#include <mimalloc.h>

#include <cerrno>
#include <cstddef>
#include <limits>
#include <new>

// Debian's mimalloc is built as C: its operator new cannot see a new-handler, and aborts when
// memory runs out. The program's own operator new takes the memory from mimalloc, which reports a
// request it cannot serve to onAllocatorError below before it returns: the run ends there, for
// operator new as for malloc, and the null below is never seen. Memory from here is given back by
// mimalloc's operator delete and free, which own all of the process's heap.
namespace {

void* allocateOrEnd(void* memory)
{
    if (memory == nullptr)
        EndRunOnFailedAllocation();
    return memory;
}

void* allocateOrFail(std::size_t size)
{
    return allocateOrEnd(mi_malloc(size));
}

void* allocateOrFail(std::size_t size, std::align_val_t alignment)
{
    return allocateOrEnd(mi_malloc_aligned(size, static_cast<std::size_t>(alignment)));
}

template <class... Arguments> void* allocateOrNull(Arguments... arguments) noexcept
{
    return allocateOrFail(arguments...);
}

// mimalloc comes first in the link, so it serves every malloc, calloc and realloc of the process,
// the libraries' among them (RXP, poppler, FreeType, fontconfig, the C library's own). Before an
// allocation that found no memory returns its null, mimalloc calls here, and the run ends as a
// failed operator new ends it: many of the libraries' callers check no null, or take it for a
// failure of their input. A request larger than the address space (EOVERFLOW) is a failed
// allocation all the same.
void onAllocatorError(int error, void*)
{
    if (error == ENOMEM || error == EOVERFLOW)
        EndRunOnFailedAllocation();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocateOrFail(size);
}

void* operator new[](std::size_t size)
{
    return allocateOrFail(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return allocateOrFail(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return allocateOrFail(size, alignment);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size, alignment);
}
#endif

// The handlers of the stop signals (SIGTERM, SIGINT) and the write signals (SIGPIPE, SIGXFSZ) go
// in before anything else of the program runs: before the libraries' start-up code, the program's
// static objects and main. A stop from then on is noted and answered by the run like a later one,
// and a write the signal would answer fails instead, never left to the signal's default, which ends
// the process without log or response. Whether the process was started ignoring a signal is seen
// there as it was started, before any code of the program could change it. Before it only the
// system loads the program and its libraries.
namespace {

void catchSignals()
{
    WatchForStopSignals();
    CatchWriteSignals();
}

} // namespace

[[gnu::used, gnu::section(".preinit_array")]] constexpr void (*catchSignalsFirst)() = &catchSignals;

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
#ifdef BREVANTIS_MIMALLOC
    mi_register_error(&onAllocatorError, nullptr);
    EndRunsOnOutOfMemory(/*allocatorReportsFailures=*/true);
#else
    EndRunsOnOutOfMemory(/*allocatorReportsFailures=*/false);
#endif
    registerRunServices();
    SysLog.holdLines(true);
    RunBrevantis(argc, argv);
}
