// The Lua service and LUACALL over script trees written by the tests.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "CalcTesting.h"
#include "statements/CalcRunSettings.h"
#include "statements/LuaService.h"

using calc_test::CalcFixture;
using calc_test::catchRunEnd;
using calc_test::RunEnd;

namespace {

namespace fs = std::filesystem;

// Runs LUACALL expressions against small script trees that each test writes into its own temporary
// directory. The fixture stores the tree's path here and installs testSettings() as the settings
// provider, which copies the path into the settings it returns. The path sits at file scope
// because the provider is a plain function pointer and cannot see fixture members. Scripts are
// written after ResetLuaService() and are still found, so the service reads the tree when it is
// first needed, not at the reset.
StringC testIniPath;

CalcRunSettings testSettings()
{
    CalcRunSettings settings;
    settings.iniPath = testIniPath;
    return settings;
}

class LuaServiceTest : public CalcFixture
{
  protected:
    // Process id plus test name keep directories apart when several test processes run at once;
    // gtest has set the current test by the time it constructs a fixture.
    LuaServiceTest()
    {
        ini = fs::temp_directory_path() / ("lua-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(ini / "lua");
        // The path handed to the service ends in a slash, and the scripts go into its "lua"
        // subdirectory.
        testIniPath = StringC::fromUtf8String(ini.string() + "/");
        previousProvider = setCalcRunSettingsProvider(&testSettings);
        // Drops an interpreter left by an earlier test, whose globals and loaded scripts would
        // otherwise answer here.
        ResetLuaService();
    }
    ~LuaServiceTest() override
    {
        ResetLuaService();
        setCalcRunSettingsProvider(previousProvider);
        fs::remove_all(ini);
    }

    // Creates missing parent directories, so "sub/deeper/u.lua" works directly. Binary mode and
    // std::string output keep zero bytes, which the precompiled chunk needs, and the temporary
    // stream closes at the end of the statement, so the file is complete before a LUACALL reads
    // it.
    void script(fs::path const& relative, std::string const& text)
    {
        fs::create_directories((ini / "lua" / relative).parent_path());
        std::ofstream(ini / "lua" / relative, std::ios::binary) << text;
    }

    RunEnd runEndOf(char16_t const* expression)
    {
        return catchRunEnd([&] { eval(expression); });
    }

    fs::path ini;
    CalcRunSettingsProvider previousProvider = nullptr;
};

TEST_F(LuaServiceTest, GlobalFunctionsOfEveryScriptInTheTreeAreCalledByName)
{
    script("a.lua", "function f(a, b) return a .. b end\nfunction answer() return 42 end\n");
    script("sub/b.lua", "function g(x) return 'g:' .. x .. ':' .. tostring(select('#', x)) end\n");
    // Only names ending in lower-case ".lua" are loaded: "c.LUA" and "c.lua.bak" are passed over,
    // and their functions count as unknown.
    script("c.LUA", "function upper() return 'loaded' end\n");
    script("c.lua.bak", "function bak() return 'loaded' end\n");
    script("sub/deeper/u.lua", "function utf(x) return x .. '\u00e4' end\n");

    EXPECT_EQ(eval(u"LUACALL('f', 'x', 'y')"), u"xy");
    EXPECT_EQ(eval(u"LUACALL('answer')"), u"42");
    EXPECT_EQ(eval(u"LUACALL('g', ' spaced ')"), u"g: spaced :1");
    // Text crosses into Lua and back as UTF-8: the script appends the bytes of one character to
    // those of another, and two UTF-16 units return.
    EXPECT_EQ(eval(u"LUACALL('utf', '\u20ac')"), u"\u20ac\u00e4");
    RunEnd upper = runEndOf(u"LUACALL('upper')");
    EXPECT_EQ(upper.code, 1);
    EXPECT_EQ(upper.message, "LuaService: Cannot find function \"upper\"");
    EXPECT_EQ(runEndOf(u"LUACALL('bak')").code, 1);
}

TEST_F(LuaServiceTest, GlobalsLiveFromOneCallToTheNext)
{
    // The top-level n = 0 runs when the script is loaded; loading it again for each call would
    // give 1 three times.
    script("count.lua", "n = 0\nfunction tick() n = n + 1 return n end\n");
    EXPECT_EQ(eval(u"LUACALL('tick')"), u"1");
    EXPECT_EQ(eval(u"LUACALL('tick')"), u"2");
    EXPECT_EQ(eval(u"LUACALL('tick')"), u"3");
}

struct FailureCase
{
    char const* script;
    char16_t const* expression;
    char const* messageStart;
};

TEST_F(LuaServiceTest, EveryLuaFailureEndsTheRunWithCodeOne)
{
    // The message names the stage that failed: parsing the file, running its top level, or calling
    // the function. A call also fails when it returns nothing or a table, since neither gives a
    // text.
    FailureCase const cases[] = {
        {"function ok() return 'x' end", u"LUACALL('nosuch')", "LuaService: Cannot find function \"nosuch\""},
        {"function ok() return 'x' end", u"LUACALL()", "LUACALL: bad number of arguments"},
        {"function bad( return end", u"LUACALL('ok')", "LuaService: Cannot load lua script: "},
        {"error('boom %1%')", u"LUACALL('ok')", "LuaService: Cannot execute lua script: "},
        {"function fails() error('inside') end", u"LUACALL('fails')", "LuaService: Cannot call function \"fails\": "},
        {"function none() end", u"LUACALL('none')", "LuaService: Cannot call function \"none\": "},
        {"function tbl() return {} end", u"LUACALL('tbl')", "LuaService: Cannot call function \"tbl\": "},
    };
    for (FailureCase const& c : cases) {
        SCOPED_TRACE(c.script);
        // The cases share s.lua, so the service must forget the previous one before the next call.
        ResetLuaService();
        script("s.lua", c.script);
        RunEnd end = runEndOf(c.expression);
        EXPECT_EQ(end.code, 1);
        // rfind with position 0 can match only at the start, which makes this a prefix test; Lua's
        // own text follows the prefix.
        EXPECT_EQ(end.message.rfind(c.messageStart, 0), 0u) << end.message;
    }
}

TEST_F(LuaServiceTest, ErrorTextsOfLuaAreShownAsWritten)
{
    // "%1%" looks like a format placeholder and must pass through the building of the message
    // unchanged.
    script("s.lua", "error('boom %1%')");
    RunEnd end = runEndOf(u"LUACALL('x')");
    EXPECT_NE(end.message.find("boom %1%"), std::string::npos) << end.message;
}

TEST_F(LuaServiceTest, AMissingScriptDirectoryEndsTheRun)
{
    // The fixture has already created the directory, so it has to be removed again.
    fs::remove_all(ini / "lua");
    RunEnd end = runEndOf(u"LUACALL('f')");
    EXPECT_EQ(end.code, 1);
    EXPECT_EQ(end.message.rfind("LuaService: ", 0), 0u) << end.message;
    EXPECT_EQ(GetLuaService(), nullptr);
}

struct ExecuteCase
{
    char16_t const* expression;
    char16_t const* results; // what os.execute returns, each result through tostring
};

// os.execute is the program's own, and answers as Lua's does.
TEST_F(LuaServiceTest, OsExecuteAnswersAsLuasOwn)
{
    // table.pack records the number of results in n, so a leading nil is kept; tostring then turns
    // it into "nil", because table.concat rejects nil values.
    script("run.lua", "function run(...)\n"
                      "  local results = table.pack(os.execute(...))\n"
                      "  for i = 1, results.n do results[i] = tostring(results[i]) end\n"
                      "  return table.concat(results, ' ', 1, results.n)\n"
                      "end\n");
    // In the kill case $$ is the shell's own process id, so the shell dies of SIGTERM, number 15.
    // Without a command there is a single result, whether a shell exists.
    ExecuteCase const cases[] = {
        {u"LUACALL('run', 'exit 0')", u"true exit 0"},
        {u"LUACALL('run', 'exit 3')", u"nil exit 3"},
        {u"LUACALL('run', 'kill -TERM $$')", u"nil signal 15"},
        {u"LUACALL('run')", u"true"},
    };
    for (ExecuteCase const& c : cases) {
        SCOPED_TRACE(StringC(c.expression).toStdUtf8String());
        EXPECT_EQ(eval(c.expression), c.results);
    }
}

// Precompiled chunks are not verified by Lua; a crafted one can corrupt the interpreter.
TEST_F(LuaServiceTest, PrecompiledChunksAreRefused)
{
    lua_State* state = luaL_newstate();
    ASSERT_EQ(luaL_loadstring(state, "function f() return 'binary' end"), LUA_OK);
    std::string chunk;
    // lua_dump hands over the function on top of the stack in pieces; the writer appends each one
    // and returns 0 to go on.
    lua_dump(
        state,
        [](lua_State*, void const* data, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<char const*>(data), size);
            return 0;
        },
        &chunk, 0);
    lua_close(state);
    script("binary.lua", chunk);

    RunEnd end = runEndOf(u"LUACALL('f')");
    EXPECT_EQ(end.code, 1);
    EXPECT_EQ(end.message.rfind("LuaService: Cannot load lua script: ", 0), 0u) << end.message;
}

} // namespace
