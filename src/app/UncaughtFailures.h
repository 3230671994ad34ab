#pragma once
// A failure that no step of a run catches ends the run the way every failure does: through the
// event log, with its code and message in the log and the response file, and with what the run
// holds released (name reservations, raw tickets, spool files). No run ends in an abort, which
// would leave the job system without a response file and the output folder with half-made files.
#include <exception>

// The exit code of a failure the program has no code of its own for: an exception of a library or
// of the language (running out of memory among them) that reaches the top of a run, or an end of
// the process that the C++ runtime asks for.
inline constexpr int kUnexpectedFailureExitCode = -9999;

// Ends the run with the failure that reached its top: the program's own exceptions with their code
// and message (a PDF kit error as -9001), any other with kUnexpectedFailureExitCode and what it
// tells of itself. A null failure stands for an end asked for without an exception. Never returns.
[[noreturn]] void EndRunWithUncaughtFailure(std::exception_ptr failure);

// Makes running out of memory end the run as any failure does, wherever it happens: a reserve of
// memory is taken here that EndRunOnFailedAllocation gives back for the run's end (its log,
// response file and cleanup). An allocator that reports its failures itself (the program's
// allocator calls EndRunOnFailedAllocation for every allocation it cannot serve, new and malloc
// alike) needs nothing more; otherwise a new-handler is installed that does the same for operator
// new. Call it once at the start, before the run allocates much.
void EndRunsOnOutOfMemory(bool allocatorReportsFailures);

// The one end of an allocation that found no memory: the caller never sees a null or an
// exception. The run ends with kUnexpectedFailureExitCode and "out of memory", and the process
// leaves without destroying its static objects. Once the end is under way, a failed allocation
// finishes it without allocating (SysLog.leaveAnswered): the run is taken back or kept as far as
// the end had come, and answers with its code. Never returns.
[[noreturn]] void EndRunOnFailedAllocation();

// Installs the last net under the catch at the top of a run: a throw from where no catch can reach
// (a destructor, a function that promises not to throw) ends the run as EndRunWithUncaughtFailure
// does; one that comes once the run's end is written ends the process with the run's code.
void EndRunsOnTermination();
