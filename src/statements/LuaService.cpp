// The Lua service over the Lua 5.4 library.
#include "statements/LuaService.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <lua.hpp>

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "statements/CalcRunSettings.h"

namespace {

// Report level of the service's informational lines ("-LMT STA").
constexpr unsigned kStatusLevel = 0x80;
// Exit code of every Lua failure.
constexpr int kLuaExitCode = 1;
// Scripts are loaded as source text only: Lua does not verify precompiled chunks, and a crafted
// one can corrupt the interpreter.
constexpr char const* kTextChunksOnly = "t";

std::unique_ptr<ILuaService>& programWideService()
{
    static std::unique_ptr<ILuaService> service;
    return service;
}

StringC fromUtf8(std::string const& bytes)
{
    StringC text;
    bool replaced = false; // a script's text is taken as it comes
    text.from_UTF8(BytestringC(bytes), replaced);
    return text;
}

// Lua's os.execute with its command started as PROGRAM starts one. Lua's own runs it through the C
// library's system(), which ignores SIGINT in the run until the command ends: a job system's stop
// in that time would be lost, and the run would go on to print and book what it was told to drop.
// The results are Lua's own, read from the status as its os.execute reads it.
int executeCommand(lua_State* state)
{
    char const* command = luaL_optstring(state, 1, nullptr);
    if (command == nullptr) {
        // Whether there is a shell, as system(NULL) tells it: one that starts and ends well.
        lua_pushboolean(state, RunShellCommand("exit 0") == 0);
        return 1;
    }
    int const status = RunShellCommand(command);
    // luaL_execresult takes a set errno for a command that could not be run; the start and the wait
    // of one that ran may leave it set all the same.
    if (status != -1)
        errno = 0;
    return luaL_execresult(state, status);
}

struct StateCloser
{
    void operator()(lua_State* state) const { lua_close(state); }
};

} // namespace

ILuaService::~ILuaService() = default;

struct LuaService::Impl
{
    std::unique_ptr<lua_State, StateCloser> state;
};

LuaService::LuaService(StringC const& directory) : impl_(std::make_unique<Impl>()), logPrefix(u"LuaService: ")
{
    impl_->state.reset(luaL_newstate());
    if (!impl_->state)
        Terminate("Cannot create the lua state");
    LoadStandardLibraries();
    LoadUserScripts(directory);
}

LuaService::~LuaService() = default;

void LuaService::LoadStandardLibraries()
{
    lua_State* state = impl_->state.get();
    luaL_openlibs(state);
    lua_getglobal(state, "os");
    lua_pushcfunction(state, &executeCommand);
    lua_setfield(state, -2, "execute");
    lua_pop(state, 1);
}

void LuaService::LoadUserScripts(StringC const& directory)
{
    std::string root = directory.toStdUtf8String();
    Log("load user scripts from: " + root);
    namespace fs = std::filesystem;
    BytestringC localRoot = directory.to_local();
    std::error_code error;
    fs::recursive_directory_iterator walk(fs::path(localRoot.c_str()), error);
    // A missing or unreadable script tree would otherwise surface as an exception nobody handles.
    for (; !error && walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        fs::directory_entry const& entry = *walk;
        std::error_code typeError;
        if (entry.path().extension() == ".lua" && entry.is_regular_file(typeError))
            LoadUserScript(entry.path().string());
    }
    if (error)
        Terminate("Cannot read lua script directory: " + root + ": " + error.message());
}

void LuaService::LoadUserScript(std::string const& path)
{
    Log("load " + path);
    lua_State* state = impl_->state.get();
    if (luaL_loadfilex(state, path.c_str(), kTextChunksOnly) != LUA_OK)
        Terminate("Cannot load lua script: " + PopStringFromLuaStack());
    if (lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK)
        Terminate("Cannot execute lua script: " + PopStringFromLuaStack());
    lua_settop(state, 0);
}

std::string LuaService::call(std::string const& functionName, std::vector<std::string> const& arguments)
{
    lua_State* state = impl_->state.get();
    lua_settop(state, 0);
    if (lua_getglobal(state, functionName.c_str()) != LUA_TFUNCTION)
        Terminate("Cannot find function \"" + functionName + "\"");
    for (std::string const& argument : arguments)
        lua_pushstring(state, argument.c_str()); // up to the first zero byte
    if (lua_pcall(state, static_cast<int>(arguments.size()), 1, 0) != LUA_OK)
        Terminate("Cannot call function \"" + functionName + "\": " + PopStringFromLuaStack());
    int type = lua_type(state, -1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        Terminate("Cannot call function \"" + functionName + "\": its result has no text form (" +
                  lua_typename(state, type) + ")");
    return PopStringFromLuaStack();
}

void LuaService::Log(std::string const& message) const
{
    StringC none;
    SysLog.Log(kStatusLevel, logPrefix + u"%1%", fromUtf8(message), none, none, none);
}

void LuaService::Terminate(std::string const& message) const
{
    StringC none;
    // The message travels as an argument so that "%1%" inside a Lua error text or a path stays as
    // written.
    SysLog.Exit(kLuaExitCode, logPrefix + u"%1%", fromUtf8(message), none, none, none);
}

std::string LuaService::PopStringFromLuaStack()
{
    lua_State* state = impl_->state.get();
    size_t length = 0;
    char const* text = lua_tolstring(state, -1, &length);
    std::string value = text ? std::string(text, length) : std::string();
    lua_pop(state, 1);
    return value;
}

void InitLuaService(StringC const& directory)
{
    programWideService() = std::make_unique<LuaService>(directory);
}

ILuaService* GetLuaService()
{
    return programWideService().get();
}

StringC DefaultLuaScriptDirectory()
{
    return currentCalcRunSettings().iniPath + u"lua";
}

void ResetLuaService()
{
    programWideService().reset();
}
