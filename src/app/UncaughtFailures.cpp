// The end of a run whose failure no step caught.
#include "app/UncaughtFailures.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/EventLogMessages.h"
#include "core/StringC.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFlibAdapter.h"

namespace {

constexpr LogMessage kUnexpectedFailure{u"unexpected internal failure: %1%",
                                        u"unerwarteter interner Fehler: %1%"};
constexpr LogMessage kUnknownKind{u"unexpected internal failure: an exception of unknown kind",
                                  u"unerwarteter interner Fehler: eine Ausnahme unbekannter Art"};
constexpr LogMessage kTerminated{u"unexpected internal failure: the program was told to terminate",
                                 u"unerwarteter interner Fehler: das Programm sollte sich beenden"};

// Enough for the end of a run that ran out of memory: its last log lines, the response file's
// document with the run's file list, and the names of the files it removes.
constexpr std::size_t kMemoryReserveBytes = 4 * 1024 * 1024;

void* memoryReserve = nullptr;

void releaseMemoryReserve() noexcept
{
    std::free(memoryReserve);
    memoryReserve = nullptr;
}

// A library's message need not be UTF-8; what is not comes out as U+FFFD rather than not at all.
StringC textOf(const char* message)
{
    const std::string bytes = message != nullptr ? message : "";
    StringC text;
    bool replaced = false;
    text.from_UTF8(BytestringC(bytes.data(), static_cast<int>(bytes.size())), replaced);
    return text;
}

// Through a placeholder: the message is a finished text, not one to substitute in.
[[noreturn]] void exitWith(int code, const StringC& message)
{
    SysLog.Exit(code, StringC(u"%1%"), message, StringC(), StringC(), StringC());
}

[[noreturn]] void exitUnexpected(const LogMessage& message, const StringC& detail = StringC())
{
    SysLog.Exit2(kUnexpectedFailureExitCode, StringC(message.english), StringC(message.german), detail,
                 StringC(), StringC(), StringC());
}

// The last way out of an end that failed itself: what the end had begun is finished without
// allocating, and the run answers with its code, or as out of memory when it had none yet.
[[noreturn]] void leaveWithRunCode()
{
    SysLog.leaveAnswered();
}

// Set once a failed allocation has begun to end the run.
bool endingOutOfMemory = false;

// How the process ended before the run ran out of memory.
EventLogC::ProcessExitFunction exitOfProcess = nullptr;

// The process leaves once the run is released and has answered, with what the C library buffers
// written, but without destroying its static objects: a failed allocation may have left some
// half-changed, and their destructors would crash over them after the response file says how the
// run ended.
void leaveWithoutDestruction(int code)
{
    if (exitOfProcess != nullptr)
        exitOfProcess(code);
    std::fflush(nullptr);
    std::_Exit(code);
}

// Ends the run as out of memory, with the reserve given back for its end: the log, the response
// file and the cleanup.
[[noreturn]] void exitOutOfMemory()
{
    if (!std::exchange(endingOutOfMemory, true)) {
        releaseMemoryReserve();
        exitOfProcess = EventLogC::setProcessExitFunction(&leaveWithoutDestruction);
    }
    exitUnexpected(eventlog_messages::outOfMemory);
}

// The same from within an allocation, which nothing may leave but the end of the process.
[[noreturn]] void endOutOfMemory()
{
    try {
        exitOutOfMemory();
    } catch (...) {
        // The end itself failed: the process still ends with a code and not in an abort.
    }
    leaveWithRunCode();
}

[[noreturn]] void endOnTermination()
{
    static bool entered = false;
    if (!entered && !SysLog.endHasBegun()) {
        entered = true;
        try {
            EndRunWithUncaughtFailure(std::current_exception());
        } catch (...) {
            // The end itself failed: the process still ends with a code and not in an abort.
        }
    }
    leaveWithRunCode();
}

} // namespace

void EndRunWithUncaughtFailure(std::exception_ptr failure)
{
    if (!failure)
        exitUnexpected(kTerminated);
    try {
        std::rethrow_exception(failure);
    } catch (const EventLogExceptionC& error) {
        exitWith(error.getErrnum(), error.getErrmsg());
    } catch (const XFE_FontExceptionC& error) {
        exitWith(error.getCode(), error.getMessage());
    } catch (const pdfkit::KitError& error) {
        ExitWithKitError(error);
    } catch (const std::bad_alloc&) {
        // Memory may have run out without operator new (a mapping the system refused): the end
        // needs the reserve all the same.
        exitOutOfMemory();
    } catch (const std::exception& error) {
        exitUnexpected(kUnexpectedFailure, textOf(error.what()));
    } catch (...) {
        exitUnexpected(kUnknownKind);
    }
}

void EndRunOnFailedAllocation()
{
    if (endingOutOfMemory || SysLog.endHasBegun())
        leaveWithRunCode();
    endOutOfMemory();
}

void EndRunsOnOutOfMemory(bool allocatorReportsFailures)
{
    memoryReserve = std::malloc(kMemoryReserveBytes);
    // The run ends right where the allocation failed: a std::bad_alloc thrown instead would meet
    // the catches on its way up (of the program's steps and of the libraries) that take any
    // exception for a failure of their own input, and with the reserve gone the run would go on
    // from there with a wrong result.
    if (!allocatorReportsFailures)
        std::set_new_handler(&EndRunOnFailedAllocation);
}

void EndRunsOnTermination()
{
    std::set_terminate(&endOnTermination);
}
