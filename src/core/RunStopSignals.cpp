#include "core/RunStopSignals.h"

#include <csignal>

#include "core/EventLogC.h"

namespace {

// Written by the handler, read by the run's check points.
volatile std::sig_atomic_t noted = 0;
// Every stop signal counts, so that a wait can tell a stop that comes while it waits.
volatile std::sig_atomic_t stopsReceived = 0;

void noteSignal(int signal)
{
    // The first signal names the stop; a further one changes the run's end in nothing but a wait.
    if (noted == 0)
        noted = signal;
    stopsReceived = stopsReceived + 1;
}

// The handler of the write signals: the write that raised the signal fails on its own.
void doNothing(int) {}

const char16_t* nameOf(int signal)
{
    return signal == SIGINT ? u"SIGINT" : u"SIGTERM";
}

// Gives `signal` to `handler`, with interrupted calls going on, unless the process was started
// ignoring it: it stays ignored then, as whoever started the process asked.
void catchUnlessStartedIgnored(int signal, void (*handler)(int))
{
    struct sigaction atStart = {};
    if (sigaction(signal, nullptr, &atStart) == 0 && atStart.sa_handler == SIG_IGN)
        return;
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

} // namespace

void WatchForStopSignals()
{
    for (const int signal : {SIGTERM, SIGINT})
        catchUnlessStartedIgnored(signal, &noteSignal);
}

void CatchWriteSignals()
{
    for (const int signal : {SIGPIPE, SIGXFSZ})
        catchUnlessStartedIgnored(signal, &doNothing);
}

bool RunStopRequested()
{
    return noted != 0;
}

int StopSignalsReceived()
{
    return stopsReceived;
}

void EndRunIfStopped()
{
    if (noted == 0)
        return;
    SysLog.Exit2(kStopSignalExitCode, StringC(u"run cancelled by signal %1%"),
                 StringC(u"Lauf durch das Signal %1% abgebrochen"), StringC(nameOf(noted)), StringC(), StringC(),
                 StringC());
}
