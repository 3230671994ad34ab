#pragma once
// Starts tests/tools/validation_service.py for one test and stops it at the end: the stand-in
// validation service on 127.0.0.1, its port and the verdicts it wrote about the requests it got.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class ValidationServiceProcess
{
  public:
    // `folder` ends with "/"; the port and verdict files are written there. `options` are the
    // service's own (--mode, --reply, --status, --requests, --seconds, --expect-body, --tls ...).
    ValidationServiceProcess(const std::string& folder, const std::vector<std::string>& options)
        : portFile_(folder + "service.port"), verdictFile_(folder + "service.verdicts")
    {
        std::filesystem::remove(portFile_);
        std::vector<std::string> texts{
            "python3",        std::string(BREVANTIS_SOURCE_DIR) + "/tests/tools/validation_service.py",
            "--port-file",    portFile_,
            "--verdict-file", verdictFile_};
        texts.insert(texts.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        for (int i = 0; i < 200 && !std::filesystem::exists(portFile_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream(portFile_) >> port_;
    }
    ~ValidationServiceProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ValidationServiceProcess(const ValidationServiceProcess&) = delete;
    ValidationServiceProcess& operator=(const ValidationServiceProcess&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + "/validate";
    }
    // One line per request: "ok" or "bad: <reason>".
    std::string verdicts() const
    {
        std::ifstream in(verdictFile_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

  private:
    std::string portFile_;
    std::string verdictFile_;
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace test_support
