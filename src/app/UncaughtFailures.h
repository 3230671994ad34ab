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
// memory is taken here, and a new-handler installed that gives the reserve back for the run's end
// (its log, response file and cleanup) and ends the run with kUnexpectedFailureExitCode and "out of
// memory". After such an end the process leaves without destroying its static objects. Call it
// once at the start, before the run allocates much.
void EndRunsOnOutOfMemory();

// Ends the run as a failed operator new does, for an allocation of any other kind that found no
// memory (the C library's malloc, calloc and realloc as the allocator reports them): the caller
// never sees the null. Once the end is under way, or written, a failed allocation ends the process
// with the run's code. Never returns.
[[noreturn]] void EndRunOnFailedAllocation();

// Installs the last net under the catch at the top of a run: a throw from where no catch can reach
// (a destructor, a function that promises not to throw) ends the run as EndRunWithUncaughtFailure
// does; one that comes once the run's end is written ends the process with the run's code.
void EndRunsOnTermination();
