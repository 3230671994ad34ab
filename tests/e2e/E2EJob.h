#pragma once
// Runs the built program the way a job system does: in a fresh folder of its own, with arguments,
// and then reads what it left there: the exit code, standard output, the log file with the time
// in front of each line stripped, and the response files. Every run must leave its XML well-formed
// (WrittenXmlCheck.h).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "WrittenXmlCheck.h"
#include "core/ScratchDirectory.h"

struct ProgramEnd
{
    int code;             // the exit code as the program gave it (negative codes included)
    std::string output;   // standard output and standard error
    long cpuMilliseconds; // processor time of the program, user and system
};

class E2EJob
{
  public:
    // The folder of the job, with a trailing '/'.
    std::string path(const std::string& name = std::string()) const { return directory_.path(name); }

    // Writes a file of the job, with the folders its name holds.
    std::string write(const std::string& name, const std::string& content) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        return directory_.write(name, content);
    }
    std::string read(const std::string& name) const { return ScratchDirectory::read(path(name)); }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

    // A file the job's runs leave malformed on purpose, which the check after each run passes by.
    void keepsMalformedXml(const std::string& name, const std::string& reason)
    {
        malformed_on_purpose_.push_back({name, reason});
    }

    // Notes what the folder holds now, so that what runs write after can be checked; `run` does it
    // itself, a test that starts and waits for the program on its own does it around its runs.
    WrittenXmlCheck writtenXmlCheck() const { return WrittenXmlCheck(path(), malformed_on_purpose_); }

    // Starts the program in the job's folder and returns at once with its process id; standard
    // output and standard error go to `output_file`.
    pid_t start(const std::vector<std::string>& arguments, const std::string& output_file = "/dev/null") const
    {
        return spawn(arguments, nullptr, output_file);
    }

    // As start, with exactly the given environment ("NAME=value" entries) instead of the test's:
    // an empty one starts the program as `env -i` does, without LANG or LC_CTYPE.
    pid_t startWithEnvironment(const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::string& output_file = "/dev/null") const
    {
        std::vector<std::string> entries = environment;
        return spawn(arguments, envpOf(entries).data(), output_file);
    }

    // As start, after `prepare` has run in the program's process before it starts (a limit set on
    // it, a tracer asked for).
    pid_t startPrepared(const std::vector<std::string>& arguments, const std::string& output_file,
                        const std::function<void()>& prepare) const
    {
        return spawn(arguments, nullptr, output_file, prepare);
    }

    // Waits for a started program: its exit code as the program gave it (negative codes included),
    // 1000 when a signal ended it.
    static int finish(pid_t child, rusage* usage = nullptr)
    {
        int status = 0;
        rusage ignored{};
        ::wait4(child, &status, 0, usage != nullptr ? usage : &ignored);
        return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : 1000;
    }

    // Runs the program in the job's folder.
    ProgramEnd run(const std::vector<std::string>& arguments) const { return runWith(arguments, nullptr); }

    // As run, with exactly the given environment, as startWithEnvironment.
    ProgramEnd runWithEnvironment(const std::vector<std::string>& arguments,
                                  const std::vector<std::string>& environment) const
    {
        std::vector<std::string> entries = environment;
        return runWith(arguments, envpOf(entries).data());
    }

    // The lines of a log file without the time in front; the program's path reads "brevantis", the
    // date of the run "<date>" and the elapsed seconds "<n>" (a run may cross a second's end).
    std::vector<std::string> logLines(const std::string& name) const
    {
        static const std::regex time_prefix("^\\d\\d:\\d\\d:\\d\\d ");
        static const std::regex date("^(today is |Heute ist ).*$");
        static const std::regex elapsed("^(elapsed time: |benoetigte Zeit: )\\d+ .*$");
        std::vector<std::string> lines;
        const std::string text = read(name);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = std::regex_replace(text.substr(start, end - start), time_prefix, "");
            line = std::regex_replace(line, date, "$1<date>");
            line = std::regex_replace(line, elapsed, "$1<n>");
            if (line.rfind(BREVANTIS_BINARY, 0) == 0)
                line = "brevantis" + line.substr(std::string(BREVANTIS_BINARY).size());
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    // An XML response file with what differs from run to run masked: the elapsed time and the
    // rates per minute.
    std::string maskedResponse(const std::string& name) const
    {
        static const std::regex varying(
            "(<variable name=\"(ELAPSEDTIME|DOCUMENTSPERMINUTE|PAGESPERMINUTE)\">)[^<]*(</variable>)");
        return std::regex_replace(read(name), varying, "$1*$3");
    }

  private:
    // The entries as execve takes them; they must outlive the result.
    static std::vector<char*> envpOf(std::vector<std::string>& entries)
    {
        std::vector<char*> envp;
        for (std::string& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        return envp;
    }

    // Without `envp` the program gets the test's own environment.
    ProgramEnd runWith(const std::vector<std::string>& arguments, char* const* envp) const
    {
        // Beside the job's folder, so that the job sees only its own files.
        const std::string output_file = path().substr(0, path().size() - 1) + ".out";
        const WrittenXmlCheck written = writtenXmlCheck();
        rusage usage{};
        const int code = finish(spawn(arguments, envp, output_file), &usage);
        constexpr long kMicrosecondsPerMillisecond = 1000;
        const long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / kMicrosecondsPerMillisecond;
        ProgramEnd end{code, ScratchDirectory::read(output_file), cpu};
        std::filesystem::remove(output_file);
        written.expectWellFormed();
        return end;
    }

    // Without `envp` the program gets the test's own environment.
    pid_t spawn(const std::vector<std::string>& arguments, char* const* envp, const std::string& output_file,
                const std::function<void()>& prepare = {}) const
    {
        std::vector<std::string> texts = {BREVANTIS_BINARY};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || ::chdir(path().c_str()) != 0)
                ::_exit(126);
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
            if (prepare)
                prepare();
            if (envp != nullptr)
                ::execve(argv[0], argv.data(), envp);
            else
                ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return child;
    }

    ScratchDirectory directory_;
    std::vector<MalformedOnPurpose> malformed_on_purpose_;
};
