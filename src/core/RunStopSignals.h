#pragma once
// A run stopped from outside: SIGTERM or SIGINT, from a job system or a terminal.
//
// Nothing but noting the signal is safe inside a handler: it cannot remove files, take the log's
// lock or write the response file. So the handler notes the signal, and the run looks at the note
// at its check points (each input document, each page it starts, the end of its input, and last
// the moment before its output files get their final names). There it ends as a failed run ends:
// the log's last line names the signal, the response file carries kStopSignalExitCode, the run end
// removes its temporary and parking files, and the process ends with that code. The job numbers
// it drew stay used, as after any failed run, so that no later run takes them again.
//
// A signal that comes after the last check point lets the run finish: its files are then whole
// and in place, and the response file says so.

// The exit code of a run stopped by SIGTERM or SIGINT; the shell sees its low byte, 84.
inline constexpr int kStopSignalExitCode = -9900;

// Installs the handlers of SIGTERM and SIGINT. Calls that the kernel restarts (SA_RESTART) go on as
// if the signal had not come, so that a stop never turns into the failure of a read or write; a
// sleep, a poll or a wait for a lock returns early, and the run looks at the note then. A signal
// the process was started ignoring stays ignored, as whoever started it asked: a shell script
// starts a job in the background ("cmd &", "nohup cmd &") with SIGINT ignored, so that a Ctrl-C
// at the terminal that started the job system does not reach the job.
void WatchForStopSignals();

// Makes a write that SIGPIPE or SIGXFSZ would answer fail instead, with EPIPE (its reader went
// away: the job system gave up on standard output, the log or a pipe at the response's name) or
// EFBIG (past the file-size limit). The run reports the failed write and goes on to its own end,
// with its log, response and clean-up; the signal's default would kill it half-way, and a kept run
// killed so would be run again, its letters printed and franked twice.
//
// The signals are caught by a handler that does nothing, not ignored: an exec gives a caught signal
// its default back and keeps an ignored one ignored, so that every program the run starts (PROGRAM,
// a command of Lua's os.execute or io.popen, one a library starts) gets the handling the run was
// started with. A signal the process was started ignoring stays ignored, for the run and for the
// programs it starts, as for the stop signals. Calls that the kernel restarts go on (SA_RESTART).
void CatchWriteSignals();

// Ends the run when a stop signal has come; returns at once otherwise.
void EndRunIfStopped();

// Whether a stop signal has come: for a wait (a lock another run holds) that must close what it
// holds before it ends the run with EndRunIfStopped.
bool RunStopRequested();

// How many stop signals have come so far: a wait that a stop must end, whether or not the run was
// stopped before it began (the answer's wait for a pipe's reader), ends once this changes.
int StopSignalsReceived();
