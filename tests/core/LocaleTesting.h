#pragma once
// Environment variables and locales for the tests of the process locale and the local encoding.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "ScratchDirectory.h"

extern char** environ;

// Sets an environment variable for the lifetime of the object and restores the old value.
class ScopedEnv
{
  public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value == nullptr)
            unsetenv(name);
        else
            setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// A locale whose character set is ISO-8859-1, reachable by setlocale while the object lives. The
// machine's own when it has one; else one that localedef compiles from the locale sources into a
// scratch folder which LOCPATH names beside the machine's folder (Debian generates only C.UTF-8
// unless told otherwise). available() is false when neither works, and the tests skip.
class Latin1Locale
{
  public:
    static constexpr const char* kName = "de_DE.ISO-8859-1";

    Latin1Locale()
    {
        if (loads())
            return;
        const std::string compiled = folder_.path(kName);
        if (!compile(compiled))
            return;
        const std::string path = folder_.path().substr(0, folder_.path().size() - 1) + ":" + kMachineLocales;
        locpath_.emplace("LOCPATH", path.c_str());
    }

    bool available() const { return loads(); }

  private:
    // The folder of compiled locales that LOCPATH replaces, C.UTF-8 among them.
    static constexpr const char* kMachineLocales = "/usr/lib/locale";

    static bool loads()
    {
        locale_t locale = ::newlocale(LC_CTYPE_MASK, kName, nullptr);
        if (locale == nullptr)
            return false;
        ::freelocale(locale);
        return true;
    }

    static bool compile(const std::string& target)
    {
        std::string tool = "localedef", input = "-i", language = "de_DE", charmap = "-f", set = "ISO-8859-1";
        std::string output = target;
        char* argv[] = {tool.data(), input.data(),  language.data(), charmap.data(),
                        set.data(),  output.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        ::posix_spawn_file_actions_init(&quiet);
        ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t child = 0;
        const int failed = ::posix_spawnp(&child, tool.c_str(), &quiet, nullptr, argv, environ);
        ::posix_spawn_file_actions_destroy(&quiet);
        int status = 0;
        return failed == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    ScratchDirectory folder_;
    std::optional<ScopedEnv> locpath_;
};
