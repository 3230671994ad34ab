#include "core/RunStopSignals.h"

#include <csignal>

#include "core/EventLogC.h"

namespace {

// Written by the handler, read by the run's check points.
volatile std::sig_atomic_t noted = 0;

void noteSignal(int signal)
{
    // The first signal names the stop; a second one while the run ends changes nothing.
    if (noted == 0)
        noted = signal;
}

const char16_t* nameOf(int signal)
{
    return signal == SIGINT ? u"SIGINT" : u"SIGTERM";
}

} // namespace

void WatchForStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = &noteSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction atStart = {};
        if (sigaction(signal, nullptr, &atStart) == 0 && atStart.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

bool RunStopRequested()
{
    return noted != 0;
}

void EndRunIfStopped()
{
    if (noted == 0)
        return;
    SysLog.Exit2(kStopSignalExitCode, StringC(u"run cancelled by signal %1%"),
                 StringC(u"Lauf durch das Signal %1% abgebrochen"), StringC(nameOf(noted)), StringC(), StringC(),
                 StringC());
}
