#pragma once
// One run of the program, from the command line to its end through the event log.
//
// The run passes once through its stages: start, options, configuration, input, completion, end.
// Every way out, the normal end included, goes through SysLog's exit, which writes the response
// file and ends the process.
#include <cstdint>

#include "core/EventLogC.h"

class DateTimeC;

// The part of the start that does not depend on the options.
void initApplication();

// Installs the program's implementations of the hooks that lower folders call: the run settings and
// the start point of the Calc language, the files the response file lists, and the three steps of
// the run's end: the take-back of a failed run, the keeping of a successful one, and the release of
// what the run holds when the process ends.
void RegisterRunHooks();
// What the process ends with, whatever its code, once the run has answered: the writers' open files
// abandoned, the sort file, the document store and an unfinished source copy let go, and every kit
// instance of the run gone while the libraries beneath are still whole. It removes no file of the
// run's: the take-back or the keeping did that before the answer.
void ReleaseRun();
// The end of a run that failed, before it answers: its name reservations and temporary files
// removed, the outputs it placed and its order files taken back, and the postage store and the
// insertion-set file given their content from before the run. Allocates nothing. Returns what
// could not be given back or removed.
EventLogC::GiveBackFailures TakeBackRun();
// The end of a run that succeeded, its response written but not yet placed: its working files
// removed and its outputs, order files, postage booking and insertion-set file kept in one step
// that cannot fail. Allocates nothing.
void KeepRun();

// Runs the whole sequence; never returns. A failure that escapes every step as an exception ends
// the run like any other failure (UncaughtFailures.h).
[[noreturn]] void RunBrevantis(int argc, char** argv);

// The seconds since 1970 of a local time, on the absolute time line (so that runs over midnight or a
// change of daylight saving time measure right).
std::int64_t SecondsSinceEpoch(const DateTimeC& time);

// Logs the elapsed time of the run (message kind STA).
void LogElapsedTime(std::int64_t seconds);
