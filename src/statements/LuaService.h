#pragma once
// The Lua call-out of the Calc language: one Lua state with the standard libraries, into which every
// ".lua" file of a script tree is loaded once; LUACALL then calls the scripts' global functions by
// name with text arguments and takes one text back. The state keeps its globals for the whole run,
// so scripts may carry data from one call to the next.
//
// Any Lua failure ends the run (exit code 1, message "LuaService: ..."): a script that does not
// load or run, a missing function, an error raised by the function, and a result without a text.
#include <memory>
#include <string>
#include <vector>

#include "core/StringC.h"

class ILuaService
{
  public:
    virtual ~ILuaService();
    // Calls the global function of that name (UTF-8) with the arguments (UTF-8) and returns its
    // result as UTF-8.
    virtual std::string call(std::string const& functionName, std::vector<std::string> const& arguments) = 0;
};

class LuaService : public ILuaService
{
  public:
    // Opens a state with the standard libraries and loads every script under directory.
    explicit LuaService(StringC const& directory);
    ~LuaService() override;
    LuaService(LuaService const&) = delete;
    LuaService& operator=(LuaService const&) = delete;

    std::string call(std::string const& functionName, std::vector<std::string> const& arguments) override;

  private:
    struct Impl;

    void LoadStandardLibraries();
    void LoadUserScripts(StringC const& directory);
    void LoadUserScript(std::string const& path);
    void Log(std::string const& message) const;
    [[noreturn]] void Terminate(std::string const& message) const;
    std::string PopStringFromLuaStack();

    std::unique_ptr<Impl> impl_;
    StringC logPrefix;
};

// Creates the service over the scripts under directory and makes it the program-wide one.
void InitLuaService(StringC const& directory);
// The program-wide service; null before InitLuaService.
ILuaService* GetLuaService();
// The directory the service is created from on first use: "lua" in the ini path.
StringC DefaultLuaScriptDirectory();
// Drops the program-wide service (its state is closed). For tests.
void ResetLuaService();
