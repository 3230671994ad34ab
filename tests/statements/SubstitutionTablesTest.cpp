// SUBSTITUTE over the TCI's objects and CONVERTVARSINFILE over table files written by the tests.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "CalcTesting.h"
#include "app/RunServiceRegistry.h"
#include "config/Substitute.h"
#include "core/EventLogC.h"
#include "core/ListT.h"
#include "core/SystemServices.h"
#include "statements/CalcRunSettings.h"
#include "statements/SubTableListC.h"

using calc_test::CalcFixture;
using calc_test::narrow;

namespace {

namespace fs = std::filesystem;

struct Case
{
    char16_t const* expression;
    char16_t const* expected;
};

// The ini path and search path the provider hands out in these tests.
StringC testIniPath;
StringC testSearchPath;

// The provider is a plain function and cannot reach the fixture, so it reads the two paths from
// file-level variables that the fixture's constructor sets. The ini path also leads the search
// paths, ahead of the search directory.
CalcRunSettings testSettings()
{
    CalcRunSettings settings;
    settings.iniPath = testIniPath;
    settings.searchPaths = {testIniPath, testSearchPath};
    return settings;
}

// Gives each test its own directory tree and empty global lists of tables and objects. Both lists
// outlive a test, so they are cleared before and after it; otherwise a table or object from one
// test could answer a look-up in the next.
class SubstitutionTest : public CalcFixture
{
  protected:
    SubstitutionTest()
    {
        // Process id and test name together keep test processes that run at the same time out of
        // each other's files.
        directory = fs::temp_directory_path() /
                    ("subst-test-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(directory / "ini");
        fs::create_directories(directory / "search");
        testIniPath = StringC::fromUtf8String((directory / "ini").string() + "/");
        testSearchPath = StringC::fromUtf8String((directory / "search").string() + "/");
        // SUBSTITUTE reaches the TCI's objects through the run's services.
        registerRunServices();
        // The former provider is kept so that the destructor can put it back.
        previousProvider = setCalcRunSettingsProvider(&testSettings);
        GlSubTableList.reset();
        GlSubstituteList.Flush();
        // "blue car" serves both as a key, where only the first word BLUE counts, and as the value
        // that "@CODE" fetches.
        setField(u"CODE", u"blue car");
    }
    ~SubstitutionTest() override
    {
        GlSubTableList.reset();
        GlSubstituteList.Flush();
        setCalcRunSettingsProvider(previousProvider);
        fs::remove_all(directory);
    }

    void check(std::initializer_list<Case> cases)
    {
        for (Case const& c : cases) {
            SCOPED_TRACE(narrow(StringC(c.expression)));
            EXPECT_EQ(eval(c.expression), c.expected);
        }
    }

    // Writes a table file and returns its full name.
    std::string writeTable(fs::path const& path, std::string const& content)
    {
        // The temporary stream is closed at the end of this statement, so the content is in the
        // file before the name is returned. Binary mode keeps line ends and raw bytes as given,
        // which the "\r\n" and encoding tests depend on.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return path.string();
    }

    // Adds an empty object to the global list and returns it by its position as last element, for
    // the test to fill.
    Substitute& addObject(char16_t const* name)
    {
        GlSubstituteList.AddAsPointer(std::make_unique<Substitute>(StringC(name), StringC(u"tci.tci(3)")));
        return GlSubstituteList[GlSubstituteList.count() - 1];
    }

    fs::path directory;
    CalcRunSettingsProvider previousProvider = nullptr;
};

// --- substitution objects -----------------------------------------------------------------------------

TEST_F(SubstitutionTest, ObjectsAreSearchedByTheFirstUpperCaseWordOfNameAndKey)
{
    Substitute& colors = addObject(u"COLORS");
    colors.Add(StringC(u"red"), StringC(u"never"));  // keys are compared exactly: lower case never matches
    colors.Add(StringC(u"RED"), StringC(u"Rot"));
    // A second entry with the same key is never reached: the first RED answers with "Rot".
    colors.Add(StringC(u"RED"), StringC(u"second"));
    // "@input" answers with the word that was looked up, in upper case: 'echo this' gives "ECHO".
    // The blanks around it do not matter.
    colors.Add(StringC(u"ECHO"), StringC(u" @input "));
    // The value is an expression evaluated at look-up: 'b' and 'lau' are joined to "blau".
    colors.Add(StringC(u"BLUE"), StringC(u"@CALC(CONCATS('b', 'lau'))"));
    colors.Add(StringC(u"CAR"), StringC(u"@CODE"));
    colors.SetDefault(StringC(u"unknown"));
    // This object has no default, so a key it lacks gives the empty text rather than "unknown".
    Substitute& empty = addObject(u"EMPTY");
    empty.Add(StringC(u"A"), StringC(u"a"));

    check({
        {u"SUBSTITUTE('colors', ' red  car')", u"Rot"},
        {u"GETSUBSTITUTE(' Colors x', 'RED')", u"Rot"},
        {u"SUBSTITUTE('colors', 'echo this')", u"ECHO"},
        {u"SUBSTITUTE('colors', CODE)", u"blau"},
        {u"SUBSTITUTE('colors', 'car')", u"blue car"},
        {u"SUBSTITUTE('colors', 'green')", u"unknown"},
        {u"SUBSTITUTE('empty', 'B')", u""},
        // Fewer than two arguments answer the empty text without a look-up.
        {u"SUBSTITUTE('colors')", u""},
    });
}

TEST_F(SubstitutionTest, AnUnknownObjectIsReportedOncePerText)
{
    // With the channel set to OUT the log's messages reach standard output, where the test
    // captures them.
    SysLog.setOutputChannel(StringC(u"OUT"));
    testing::internal::CaptureStdout();
    EXPECT_EQ(eval(u"SUBSTITUTE('nosuch', 'A')"), u"");
    EXPECT_EQ(eval(u"SUBSTITUTE('nosuch', 'B')"), u"");
    EXPECT_EQ(eval(u"SUBSTITUTE('other', 'B')"), u"");
    std::string out = testing::internal::GetCapturedStdout();
    // Equal first and last positions mean there is at most one occurrence. They would also be
    // equal if the message were missing altogether, which is why the next check is needed.
    EXPECT_EQ(out.find("substitution table 'nosuch' not found"), out.rfind("substitution table 'nosuch' not found"));
    EXPECT_NE(out.find("substitution table 'nosuch' not found"), std::string::npos);
    EXPECT_NE(out.find("substitution table 'other' not found"), std::string::npos);
}

// --- table files ------------------------------------------------------------------------------------------

TEST_F(SubstitutionTest, TheBestFittingLineGivesTheValue)
{
    // The first column is the value and the others are compared with the keys in order. Columns
    // beyond the keys given are ignored: with 'DE' alone, "B;DE;X" weighs 1 just like "A;DE". With
    // 'DE' and 'X' its second column adds 2, making 3. The number after @ counts keys from zero.
    std::string table = writeTable(directory / "t.txt", "A;DE\r\nB;DE;X\n\n   \nC ; FR ; * ;  ; Y\n@1;IT;X\n@2;ES\n@-1;PT\n@;AT\n");
    setField(u"TABLE", StringC::fromUtf8String(table).wc_str());
    check({
        {u"CONVERTVARSINFILE(TABLE, 'DE', 'X')", u"B"},  // weight 3 over 1
        {u"CONVERTVARSINFILE(TABLE, 'DE')", u"B"},       // both weigh 1: the later line wins
        {u"CONVERTVARSINFILE(TABLE, 'NL')", u""},        // no line fits
        {u"CONVERTVARSINFILE(TABLE, ' FR ', 'Q', 'Z', 'Y')", u"C"}, // "*" and empty columns pass
        {u"CONVERTVARSINFILE(TABLE, 'FR', '', '', 'N')", u""},
        {u"CONVERTVARSINFILE(TABLE, 'de')", u""},        // case matters
        {u"CONVERTVARSINFILE(TABLE, 'IT', 'X')", u"X"},  // @1 names the second key
        {u"CONVERTVARSINFILE(TABLE, 'ES', 'X')", u""},   // @2 beyond the keys
        {u"CONVERTVARSINFILE(TABLE, 'PT', 'X')", u""},
        {u"CONVERTVARSINFILE(TABLE, 'AT')", u"@"},
        {u"CONVERTVARSINFILE(TABLE)", u""},
        {u"CONVERTVARSINFILE('nosuch.txt', 'DE')", u""},
    });
}

// For 'FR' the two DE lines do not fit, and "fallback" fits with weight 0 but has no value, so the
// answer is empty. For 'DE', 'X' line B weighs 3 and wins over that 0.
TEST_F(SubstitutionTest, ALineWithoutSeparatorFitsWhenNothingWeighsMore)
{
    std::string table = writeTable(directory / "t.txt", "A;DE\nB;DE;X\nfallback");
    setField(u"TABLE", StringC::fromUtf8String(table).wc_str());
    check({
        {u"CONVERTVARSINFILE(TABLE, 'FR')", u""}, // the last line has neither value nor keys
        {u"CONVERTVARSINFILE(TABLE, 'DE', 'X')", u"B"},
    });
    ListT<StringC> keys;
    keys.Add(StringC(u"FR"));
    // Reading the file directly gives the table's index in the global list, so the test can look
    // at single lines.
    int index = GlSubTableList.ReadSubTableFile(StringC::fromUtf8String(table));
    ASSERT_GE(index, 0);
    ASSERT_EQ(GlSubTableList[index].lines.count(), 3);
    SubLine const& last = GlSubTableList[index].lines[2];
    EXPECT_EQ(last.Wigth(keys), 0);
    EXPECT_TRUE(last.value.is_null());
    // A mismatch gives kNoFit, which must stay distinct from 0, the weight of a line that fits
    // without any matching column.
    EXPECT_EQ(GlSubTableList[index].lines[0].Wigth(keys), SubLine::kNoFit);
}

TEST_F(SubstitutionTest, ColumnsPastTheSixtyFourthMustFitButAddNoWeight)
{
    SubLine line;
    ListT<StringC> keys;
    for (int i = 0; i < 70; ++i) {
        // Only index 65, the sixty-sixth column, holds a key; the empty columns pass for any key.
        // A match there leaves the weight at 0, yet a different key still rules the line out.
        line.columns.Add(i == 65 ? StringC(u"K") : StringC());
        keys.Add(StringC(u"K"));
    }
    EXPECT_EQ(line.Wigth(keys), 0);
    keys[65] = StringC(u"other");
    EXPECT_EQ(line.Wigth(keys), SubLine::kNoFit);
}

TEST_F(SubstitutionTest, AByteOrderMarkDecidesTheEncodingOfTheWholeFile)
{
    std::u16string text = u"\uFEFF\u00c4;\u00d6\n\u00dc;X\n";
    std::string bytes;
    for (char16_t c : text) {
        // The low byte goes first, so the mark U+FEFF becomes the bytes FF FE, little-endian
        // UTF-16. The second line has no mark of its own and must be decoded the same way.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    std::string table = writeTable(directory / "utf16.txt", bytes);
    setField(u"TABLE", StringC::fromUtf8String(table).wc_str());
    check({
        {u"CONVERTVARSINFILE(TABLE, '\u00d6')", u"\u00c4"},
        {u"CONVERTVARSINFILE(TABLE, 'X')", u"\u00dc"},
    });
}

// A table after a UTF-8 mark whose bytes are not UTF-8: the bad sequence reads as U+FFFD and the
// file is reported once, however many lines are bad.
TEST_F(SubstitutionTest, MalformedUtf8ReadsAsReplacementReportedOncePerFile)
{
    std::ifstream in(BREVANTIS_SOURCE_DIR "/tests/fuzz/repro/subtable/bom-bad-utf8-table.sub", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened would also read as empty, so this stops the test before it
    // checks the wrong content.
    ASSERT_FALSE(bytes.empty());
    // E2 82 begins a three-byte sequence that the line feed cuts short. This adds another bad
    // line, so the file has more than one place that could be reported.
    bytes += "other;x\xE2\x82\n";
    std::string table = writeTable(directory / "bad.sub", bytes);
    setField(u"TABLE", StringC::fromUtf8String(table).wc_str());
    SysLog.setOutputChannel(StringC(u"OUT"));
    ::testing::internal::CaptureStdout();
    const std::u16string value = eval(u"CONVERTVARSINFILE(TABLE, '\uFFFD')");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(value, u"value");
    const std::string message = "malformed UTF-8 in line 1 of file '" + table + "'";
    EXPECT_NE(log.find(message), std::string::npos) << log;
    // The search starts one character past the beginning of the first message, so it skips that
    // message and finds any further report.
    EXPECT_EQ(log.find("malformed UTF-8", log.find(message) + 1), std::string::npos) << "once per file";
}

TEST_F(SubstitutionTest, PlainNamesAreFoundInTheIniPathAndReReadWhenEdited)
{
    writeTable(directory / "ini" / "plain.txt", "A;DE\n");
    // The blanks around the file name are trimmed before the look-up.
    EXPECT_EQ(eval(u"CONVERTVARSINFILE(' plain.txt ', 'DE')"), u"A");
    // The same size would leave the file looking unchanged within one second; the size differs.
    writeTable(directory / "ini" / "plain.txt", "Neu;DE\n");
    EXPECT_EQ(eval(u"CONVERTVARSINFILE('plain.txt', 'DE')"), u"Neu");
    // The edited file replaced its table in the list instead of adding another one.
    EXPECT_EQ(GlSubTableList.count(), 1);
    fs::remove(directory / "ini" / "plain.txt");
    // Once the file is gone, the table read earlier must not answer any more.
    EXPECT_EQ(eval(u"CONVERTVARSINFILE('plain.txt', 'DE')"), u"");
}

// Had one of these calls evaluated LUACALL(), the run would have ended. Too few arguments are
// noticed before the first is evaluated, and a table that can't be found gives the empty text
// before the keys are looked at.
TEST_F(SubstitutionTest, ArgumentsThatAreNotNeededAreNotEvaluated)
{
    // LUACALL() ends the run whenever it is evaluated.
    check({
        {u"SUBSTITUTE(LUACALL())", u""},
        {u"CONVERTVARSINFILE(LUACALL())", u""},
        {u"CONVERTVARSINFILE('nosuch.txt', LUACALL())", u""},
    });
}

TEST_F(SubstitutionTest, TheWorkingDirectoryComesBeforeTheIniPathAndTheSearchPaths)
{
    fs::create_directories(directory / "cwd");
    fs::path previous = fs::current_path();
    fs::current_path(directory / "cwd");
    // Each name exists in a different set of directories: both.txt in the working directory and
    // the ini path, ini.txt in the ini and search paths, search.txt in the search path alone. The
    // content names its directory, so the value shows which file was taken.
    writeTable(directory / "cwd" / "both.txt", "cwd;K\n");
    writeTable(directory / "ini" / "both.txt", "ini;K\n");
    writeTable(directory / "ini" / "ini.txt", "ini;K\n");
    writeTable(directory / "search" / "ini.txt", "search;K\n");
    writeTable(directory / "search" / "search.txt", "search;K\n");
    EXPECT_EQ(eval(u"CONVERTVARSINFILE('both.txt', 'K')"), u"cwd");
    EXPECT_EQ(eval(u"CONVERTVARSINFILE('ini.txt', 'K')"), u"ini");
    EXPECT_EQ(eval(u"CONVERTVARSINFILE('search.txt', 'K')"), u"search");
    // The working directory belongs to the whole process, and the destructor deletes the one used
    // here, so it has to be left first.
    fs::current_path(previous);
}

TEST_F(SubstitutionTest, ANameWithADirectoryIsNeverLookedForInTheDirectoryList)
{
    writeTable(directory / "ini" / "plain.txt", "A;DE\n");
    // This directory stays empty, so the full name points to no file although the ini path holds
    // one with the same last part.
    fs::create_directories(directory / "elsewhere");
    setField(u"NAME", StringC::fromUtf8String((directory / "elsewhere" / "plain.txt").string()).wc_str());
    EXPECT_EQ(eval(u"CONVERTVARSINFILE(NAME, 'DE')"), u"");
    // The plain name finds the table, which shows that the empty answer above came from the
    // directory in the name and not from a missing ini file.
    EXPECT_EQ(eval(u"CONVERTVARSINFILE('plain.txt', 'DE')"), u"A");
}

} // namespace
