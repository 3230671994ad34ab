// LUACALL: a global function of the job's Lua scripts, called by name with text arguments.
#include "statements/CalcLookupFunctions.h"

#include <string>
#include <vector>

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "statements/CalcCall.h"
#include "statements/LuaService.h"

namespace {

constexpr int kLuaExitCode = 1;
// One text for both languages: log scanners match it as it stands.
constexpr char16_t const* kBadArgumentCount = u"LUACALL: bad number of arguments";

std::string utf8Of(StringC const& text)
{
    BytestringC bytes;
    bytes.encodeUTF8Replacing(text, /*bom=*/false);
    return std::string(bytes.c_str(), static_cast<size_t>(bytes.length()));
}

// The service is created on first use, from the scripts in "lua" beside the job's ini files.
ILuaService& luaService()
{
    if (GetLuaService() == nullptr)
        InitLuaService(DefaultLuaScriptDirectory());
    return *GetLuaService();
}

} // namespace

namespace calc_lookup {

void evalLuaCall(CalcCall& call)
{
    if (call.count() == 0) {
        StringC none;
        SysLog.Exit(kLuaExitCode, StringC(kBadArgumentCount), none, none, none, none);
    }
    std::string name = utf8Of(call.arg(0));
    std::vector<std::string> arguments;
    for (int i = 1; i < call.count(); ++i)
        arguments.push_back(utf8Of(call.arg(i)));
    std::string result = luaService().call(name, arguments);
    bool replaced = false;
    call.result().from_UTF8(BytestringC(result), replaced);
}

} // namespace calc_lookup
