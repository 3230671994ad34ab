// Programs, the command line, identifiers, sleeping and long double mathematics.
//
// StartProgram runs a command line that a control file states on purpose (running it is the
// job), so it goes to the shell, but through posix_spawn with an argument vector: the command is
// the single argument of "sh -c" and nothing else is ever pasted into it.
#include <ctime>
#include "core/SystemServices.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/BytestringC.h"
#include "core/SystemServices_local.h"

extern char** environ;

namespace {

// The exit status reported for a command that could not be started at all.
constexpr int notStartedStatus = -255;
// The exit status reported for a command ended by a signal (or whose status is lost).
constexpr int signalledStatus = -1;
// Read size for a command's standard output; any size gives the same text.
constexpr std::size_t outputChunkBytes = 4096;

// The shell that runs command lines.
constexpr const char* shellPath = "/bin/sh";

// Identifier generator state of the run: the identifiers count from 1, and the process text's
// hash and one random number tell runs apart.
struct UuidState
{
    bool started = false;
    unsigned counter = 0;
    unsigned upper_half = 0;
    unsigned process_hash = 0;
    unsigned process_random = 0;
};

UuidState& uuidState()
{
    static UuidState state;
    return state;
}

// The folder a command is to run in, in the form the system takes; empty for the program's own.
// The command enters it itself, as it starts: the program never leaves its working folder, so
// that an end of the run while the command runs (out of memory, a stop) answers where the job
// system looks. Whether it can be entered is asked here, so that a folder that cannot be entered
// is told apart from a command that cannot be started. Throws std::runtime_error for such a folder.
std::string commandFolder(const StringC& directory)
{
    if (directory.is_null())
        return std::string();
    std::string folder = LocalFileName(directory);
    struct stat status = {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        ::faccessat(AT_FDCWD, folder.c_str(), X_OK, AT_EACCESS) != 0)
        throw std::runtime_error("cannot change current working directory");
    return folder;
}

// Starts "sh -c command" with the file actions (none: on the program's own descriptors); the
// child's id, or -1 with errno telling why.
pid_t startShell(const std::string& command, const posix_spawn_file_actions_t* actions)
{
    // The command gets the signal handling the run was started with: the run catches the signals
    // it must survive (CatchWriteSignals), and the exec gives a caught signal its default back. The
    // run's own handlers stay as they are while it waits, so that a stop that comes meanwhile is
    // noted, as system() would not: it ignores SIGINT in the caller until the command ends.
    std::string arg0 = "sh", arg1 = "-c", arg2 = command;
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
    pid_t child = -1;
    const int failed = posix_spawn(&child, shellPath, actions, nullptr, argv, environ);
    if (failed != 0) {
        errno = failed;
        return -1;
    }
    return child;
}

// Starts "sh -c command" in folder (the program's own when empty) with its standard output on
// the write end of a pipe; returns the child's id, or -1.
pid_t spawnShell(const std::string& command, const std::string& folder, int output_fd, int unused_fd)
{
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawn_file_actions_adddup2(&actions, output_fd, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, unused_fd);
    // Run elsewhere than asked, the command might act on the wrong files: not run at all then.
    if (!folder.empty() && posix_spawn_file_actions_addchdir_np(&actions, folder.c_str()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    const pid_t child = startShell(command, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

std::string readAll(int fd)
{
    std::string bytes;
    std::array<char, outputChunkBytes> chunk;
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return bytes;
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

// The child's status as waitpid gives it; a wait that a signal interrupts (a stop being noted) goes
// on. -1, errno telling why, when the status is lost.
int waitStatusOf(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

int statusOf(pid_t child)
{
    const int status = waitStatusOf(child);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : signalledStatus;
}

// Runs the command and collects its output bytes; the status as StartProgram reports it.
int runShell(const std::string& command, const std::string& folder, std::string& output)
{
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return notStartedStatus;
    const pid_t child = spawnShell(command, folder, pipe_fds[1], pipe_fds[0]);
    ::close(pipe_fds[1]);
    if (child < 0) {
        ::close(pipe_fds[0]);
        return notStartedStatus;
    }
    output = readAll(pipe_fds[0]);
    ::close(pipe_fds[0]);
    return statusOf(child);
}

StringC quotedArgument(StringC argument)
{
    argument.trim();
    if (!argument.contains(u' '))
        return argument;
    return StringC(u"\"") + argument + StringC(u"\"");
}

StringC decimal(long long value)
{
    return StringC(std::to_string(value));
}

} // namespace

int StartProgram(const StringC& command, const StringC& directory, StringC& output)
{
    StringC command_line = command;
    command_line.trim();
    output = StringC();
    const std::string folder = commandFolder(directory);
    std::string output_bytes;
    const int status = runShell(std::string(command_line.to_local()), folder, output_bytes);
    BytestringC local(output_bytes.data(), static_cast<int>(output_bytes.size()));
    bool replaced = false; // a program's output is taken as it comes
    output.from_Bytestring(local, replaced);
    return status;
}

int RunShellCommand(const std::string& command)
{
    const pid_t child = startShell(command, nullptr);
    return child < 0 ? -1 : waitStatusOf(child);
}

StringC p_GetCommandLine(int argc, char** argv)
{
    StringC line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            line.append(u' ');
        line.append(quotedArgument(FileNameOfLocal(argv[i])));
    }
    return line;
}

StringC GetUUID()
{
    UuidState& state = uuidState();
    timeval now = {};
    ::gettimeofday(&now, nullptr);
    if (!state.started) {
        const StringC process_text = decimal(now.tv_sec) + decimal(::getpid());
        state.process_hash = static_cast<unsigned>(process_text.get_hashindex());
        state.process_random = static_cast<unsigned>(std::rand());
        state.started = true;
    }
    ++state.counter;
    state.upper_half = state.counter >> 16;
    const unsigned r1 = static_cast<unsigned>(std::rand());
    const unsigned r2 = static_cast<unsigned>(std::rand());
    const unsigned r3 = static_cast<unsigned>(std::rand());
    const auto low16 = [](unsigned value) { return static_cast<unsigned short>(value & 0xFFFF); };
    char text[40];
    std::snprintf(text, sizeof text, "%04hx%04hx-%04hx-%04hx-%04hx-%04hx%04hx%04hx", low16(state.upper_half),
                  low16(state.counter), low16(r3), low16((r2 & 0xFFF) | 0x4000), low16((r1 % 16383) + 0x8000),
                  low16(state.process_hash), low16(state.process_random),
                  low16(static_cast<unsigned>(now.tv_usec)));
    return StringC(std::string(text));
}

void DoSleep(int seconds)
{
    if (seconds > 0)
        ::sleep(static_cast<unsigned>(seconds));
}

void PauseWholly(int seconds)
{
    struct timespec left = {seconds, 0};
    while (left.tv_sec > 0 || left.tv_nsec > 0) {
        struct timespec rest = {};
        if (::nanosleep(&left, &rest) == 0 || errno != EINTR)
            return;
        left = rest;
    }
}

long double p_modfl(long double& whole, long double x)
{
    return std::modf(x, &whole);
}

long double p_floorl(long double x)
{
    return std::floor(x);
}

long double p_log10l(long double x)
{
    return std::log10(x);
}

long double p_powl(long double base, long double exponent)
{
    return std::pow(base, exponent);
}

long double p_pow10l(long double exponent)
{
    return std::pow(10.0L, exponent);
}
