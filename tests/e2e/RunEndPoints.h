#pragma once
// Ends a run of the built program at a point of its own code the way a failed allocation ends it:
// gdb runs the program, stops where asked (as the function is entered, or as it returns; or at a
// file call, as it returns) and calls the program's own EndRunOnFailedAllocation() there, which is
// what the allocator calls when it finds no memory. So a test can end a run between any two steps of
// its end without exhausting memory. It may end it by SIGKILL there instead, or let a file call fail.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "kits/pdfkit/PdfCheck.h"

namespace e2e {

struct EndPoint
{
    const char* function; // as gdb names it: "KeepRun", "OutputFileC::placeNew"
    bool onEntry;         // as it is entered; otherwise as it returns (the first time)
    int passedOver = 0;   // how many times the point is passed before the run is ended there
};

inline constexpr const char* kDebugger = "/usr/bin/gdb";

// The environment the end-to-end runs give the program, with `more` added.
inline std::vector<std::string> runEnvironment(const std::vector<std::string>& more = {})
{
    // A sanitizer build's runtime would refuse a library preloaded before it, and its leak check
    // cannot run in a traced process (a run gdb lets go on to its own end).
    std::vector<std::string> entries = {"LC_ALL=C.UTF-8", "TZ=Europe/Berlin", "PATH=/usr/bin:/bin",
                                        "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

// gdb is there and may run a program here (a container may forbid tracing).
inline bool canEndRunsAtPoints()
{
    static const bool can = [] {
        if (::access(kDebugger, X_OK) != 0)
            return false;
        const pdfcheck::RunResult trial =
            pdfcheck::run({kDebugger, "-q", "-nx", "-batch", "-ex", "run", "--args", "/bin/true"});
        return trial.output.find("exited normally") != std::string::npos;
    }();
    return can;
}

struct EndAtPoint
{
    bool reached = false; // the point was met; otherwise the run went its own way
    int code = 0;         // the program's exit code as a byte, as the shell sees it (-9999 is -15)
    std::string output;   // gdb's and the program's output
};

// The exit code the process ends with for a run's code: its low byte.
inline int exitByte(int code)
{
    return static_cast<signed char>(code & 0xFF);
}

// How a run is ended at its point.
enum class Ending {
    failedAllocation, // by the program's own EndRunOnFailedAllocation(), as the allocator calls it
    kill,             // by SIGKILL: nothing of the program runs any more
    ioError,          // at a file call only, as it returns: the call fails with EIO, and the run goes on
};

// The file calls a FileCallPoint is met at.
enum class FileCall {
    open,   // openat
    remove, // unlink and unlinkat
    rename, // rename, renameat and renameat2, by the file renamed
};

// A file call of the program: the `nth` openat (or removal, or rename) whose path (a rename's first)
// holds a match of `pattern` (a regular expression as Python's re takes it), met as it returns, the
// file created or opened (or removed, or renamed); or, `onEntry`, as it is entered, before the kernel
// does anything of it.
struct FileCallPoint
{
    const char* pattern;
    int nth = 1;
    FileCall call = FileCall::open;
    bool onEntry = false;
};

// Calls into the program at a file call need its registers as x86-64 has them.
inline bool canEndRunsAtFileCalls()
{
#if defined(__x86_64__)
    return canEndRunsAtPoints();
#else
    return false;
#endif
}

// Runs the program in the job's folder with exactly `environment` under gdb, which reads `commands`
// after its own settings; what the run met and how it ended.
inline EndAtPoint runScriptedByDebugger(const E2EJob& job, const std::vector<std::string>& arguments,
                                        const std::string& commands,
                                        const std::vector<std::string>& environment)
{
    const std::string script = job.path() + ".end-at-point.gdb";
    {
        std::ofstream file(script);
        file << "set breakpoint pending off\nset startup-with-shell off\nunset environment\n";
        for (const std::string& entry : environment) {
            const std::size_t equals = entry.find('=');
            file << "set environment " << entry.substr(0, equals) << " " << entry.substr(equals + 1) << "\n";
        }
        file << commands;
    }
    std::vector<std::string> texts = {kDebugger, "-q",   "-nx",    "-batch",
                                      "-x",      script, "--args", BREVANTIS_BINARY};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const std::string outputFile = job.path() + ".end-at-point.out";
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || ::chdir(job.path().c_str()) != 0)
            ::_exit(126);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        char path[] = "PATH=/usr/bin:/bin";
        char* const envp[] = {path, nullptr};
        ::execve(argv[0], argv.data(), envp);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EndAtPoint end;
    end.output = ScratchDirectory::read(outputFile);
    ::unlink(outputFile.c_str());
    ::unlink(script.c_str());
    // "Breakpoint 1,", at a point gdb found in more than one place "Breakpoint 1.2,", and at a
    // file call "Catchpoint 1 (returned from syscall" or, as it is entered, "Catchpoint 1 (call to".
    end.reached =
        std::regex_search(end.output, std::regex("Breakpoint 1[.,]|Catchpoint 1 \\((returned|call to)"));
    // gdb gives the code of a process that exited in octal: "exited with code 0377".
    static const std::regex exited("exited with code 0*([0-7]+)\\]");
    std::smatch match;
    std::string::const_iterator from = end.output.begin();
    int low = 0;
    while (std::regex_search(from, end.output.cend(), match, exited)) {
        low = std::stoi(match[1].str(), nullptr, 8);
        from = match.suffix().first;
    }
    end.code = static_cast<signed char>(low);
    return end;
}

// The gdb commands that end the run where it stands.
inline std::string endingCommands(Ending ending)
{
    switch (ending) {
    case Ending::kill:
        return "kill\n";
    case Ending::ioError:
        return "set $rax = -5\ncontinue\n";
    case Ending::failedAllocation:
        break;
    }
    return "call (void)EndRunOnFailedAllocation()\n";
}

// Runs the program in the job's folder with exactly `environment`, ended at `point`.
inline EndAtPoint runEndingAt(const E2EJob& job, const std::vector<std::string>& arguments,
                              const EndPoint& point, const std::vector<std::string>& environment,
                              Ending ending = Ending::failedAllocation)
{
    std::string commands = std::string("break ") + point.function + "\n";
    if (point.passedOver > 0)
        commands += "ignore 1 " + std::to_string(point.passedOver) + "\n";
    commands += "run\ndelete\n";
    if (!point.onEntry)
        commands += "finish\n";
    return runScriptedByDebugger(job, arguments, commands + endingCommands(ending), environment);
}

// As runEndingAt, at a file call (see canEndRunsAtFileCalls).
inline EndAtPoint runEndingAtFileCall(const E2EJob& job, const std::vector<std::string>& arguments,
                                      const FileCallPoint& call, const std::vector<std::string>& environment,
                                      Ending ending)
{
    // Each call is met twice, as it is entered and as it returns; the path is an argument the
    // kernel leaves in its register (openat's and unlinkat's second, unlink's (87) first; rename's (82)
    // first, renameat's and renameat2's second). The calls that match are counted by the condition itself
    // (gdb checks no condition while it ignores crossings).
    std::string commands;
    switch (call.call) {
    case FileCall::open:
        commands = "set $met = 0\ncatch syscall openat\ncondition 1 $_regex((char*)$rsi, \".*";
        break;
    case FileCall::remove:
        commands = "set $met = 0\ncatch syscall unlink unlinkat\n"
                   "condition 1 $_regex((char*)($orig_rax == 87 ? $rdi : $rsi), \".*";
        break;
    case FileCall::rename:
        commands = "set $met = 0\ncatch syscall rename renameat renameat2\n"
                   "condition 1 $_regex((char*)($orig_rax == 82 ? $rdi : $rsi), \".*";
        break;
    }
    for (const char* c = call.pattern; *c != '\0'; ++c)
        commands += *c == '\\' || *c == '"' ? std::string("\\") + *c : std::string(1, *c);
    commands += "\") && ($met = $met + 1) > " + std::to_string(2 * (call.nth - 1)) + "\n";
    commands += call.onEntry ? "run\ndelete\n" : "run\ncontinue\ndelete\n";
    return runScriptedByDebugger(job, arguments, commands + endingCommands(ending), environment);
}

} // namespace e2e
