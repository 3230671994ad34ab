#pragma once
// Runs a program the tests read back with (pdftotext, pdfinfo, qpdf, xmllint) from an argument
// vector, without a shell, so that names with quotes or blanks reach it as they are, and collects
// what it writes to standard output.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace test_support {

struct CommandResult
{
    int status = -1; // the exit status; -1 when the program could not be started or did not exit
    std::string output;
};

// `args[0]` is looked up on PATH; standard error joins the output when `withErrors` is set.
inline CommandResult runCommand(const std::vector<std::string>& args, bool withErrors = false)
{
    CommandResult result;
    int pipeEnds[2];
    if (args.empty() || ::pipe(pipeEnds) != 0)
        return result;
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    if (withErrors)
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    if (spawned != 0)
        return result;
    int status = 0;
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// What the program writes to standard output.
inline std::string commandOutput(const std::vector<std::string>& args)
{
    return runCommand(args).output;
}

} // namespace test_support
