// The JetForm-style command reader: command words and the kinds they give, value lines, options of
// "^job", code-page switches and the settings that change what commands give.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "StatementTesting.h"
#include "core/BytestringC.h"
#include "statements/JFFile.h"

namespace {

using namespace statement_test;

// Holds at most one reader at a time, on a file named after the running test, so tests running
// side by side do not overwrite each other's input.
class JFFileTest : public ::testing::Test
{
  protected:
    // remove() returns false for a file that does not exist, so a test that never calls open()
    // passes through here too.
    void TearDown() override { std::filesystem::remove(path_); }

    // Writes the bytes to a file of this test and opens a reader on it.
    JFFile& open(std::string const& bytes, JFFile::Settings settings = {})
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the reader opens the file. Binary mode keeps line ends and zero bytes as written.
        std::ofstream(path_, std::ios::binary) << bytes;
        // A second open() destroys the earlier reader; a reference returned before must not be
        // used afterwards.
        file_ = std::make_unique<JFFile>(StringC(path_), settings);
        EXPECT_TRUE(file_->is_open());
        return *file_;
    }

    JFStatement next() { return file_->GetNextJFCommand(bytes_); }

    // Leaving out the value still checks that it is empty; qualifier and parameters are not
    // compared.
    void expectCommand(JFStatementTypeE kind, char16_t const* name, char16_t const* value = u"")
    {
        JFStatement command = next();
        EXPECT_EQ(command.type, kind);
        EXPECT_EQ(units(command.name), name);
        EXPECT_EQ(units(command.value), value);
    }

    std::string path_ = ::testing::TempDir() + "jffile_" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dat";
    std::unique_ptr<JFFile> file_;
    BytestringC bytes_;
};

TEST_F(JFFileTest, FieldsAndGlobalsTakeTheFollowingLines)
{
    // The literal is split after \x01 because the hex escape would otherwise swallow the digit 3.
    // The control byte is dropped, giving "line3"; the empty line stays as a line feed, but the
    // value's last line end does not.
    open("text before the first command\n"
         "^field name\r\n"
         "line 1\r\n"
         "\r\n"
         "line\x01"
         "3\twith tab\n"
         "^global Cur\n"
         "EUR\n"
         "^field EMPTY\n"
         "^FIELD last\n"
         "value without line feed");
    expectCommand(jfField, u"NAME", u"line 1\n\nline 3\twith tab");
    expectCommand(jfGlobal, u"CUR", u"EUR");
    expectCommand(jfNone, u"EMPTY"); // an empty value carries nothing
    expectCommand(jfField, u"LAST", u"value without line feed");
    expectCommand(jfNone, u""); // the end of the file
    expectCommand(jfNone, u"");
    // Ten lines are in the file, counting the skipped first one and the last without a line feed;
    // the calls at the end add none.
    EXPECT_EQ(file_->linesRead(), 10);
}

TEST_F(JFFileTest, AValueOfBlanksAtTheEndOfTheFileCarriesNothing)
{
    // Both values are two spaces and a line feed. Only B, which runs into the end of the file,
    // becomes jfNone, and it still reports name and value.
    open("^field A\n  \n\n^field B\n  \n\n");
    expectCommand(jfField, u"A", u"  \n");
    expectCommand(jfNone, u"B", u"  \n");
}

TEST_F(JFFileTest, StartAndEndCommands)
{
    struct Row
    {
        char const* line;
        JFStatementTypeE kind;
        char16_t const* name;
        char16_t const* parameters;
    } const rows[] = {
        {"^item pos  a b ^comment", jfPositionStart, u"POS", u"a b"},
        {"^POSITION p", jfPositionStart, u"P", u""},
        {"^enditem", jfPositionEnd, u"", u""},
        {"^endposition x", jfPositionEnd, u"", u""},
        {"^group g1 x", jfGroupStart, u"G1", u"x"},
        {"^endgroup", jfGroupEnd, u"", u""},
        {"^subposition sub y", jfSubPositionStart, u"SUB", u"y"},
        {"^endsubposition", jfSubPositionEnd, u"", u""},
        {"^ name rest", jfCaretCommand, u"name", u"rest"},
        {"^item", jfPositionStart, u"", u""},
        {"^page 3", jfNone, u"", u""},
    };
    std::string text;
    for (auto const& row : rows)
        text += std::string(row.line) + "\n";
    // All rows share one file, so a line giving no command or two would shift the rows after it.
    open(text);
    for (auto const& row : rows) {
        SCOPED_TRACE(row.line);
        JFStatement command = next();
        EXPECT_EQ(command.type, row.kind);
        EXPECT_EQ(units(command.name), row.name);
        EXPECT_EQ(units(command.parameters), row.parameters);
        EXPECT_EQ(units(command.qualifier), row.kind == jfCaretCommand ? u"^" : u"");
    }
}

TEST_F(JFFileTest, GroupsReadAsPositionsUnderTheCompatibilitySwitch)
{
    open("^group G\n^endgroup\n", JFFile::Settings{.groupsAsPositions = true});
    expectCommand(jfPositionStart, u"G");
    expectCommand(jfPositionEnd, u"");
}

TEST_F(JFFileTest, JobOptionsGivePrinterCodePageAndTokens)
{
    // -z fills the qualifier and -ASS is used up; the other options stay in the parameters in
    // their order, without the text from the caret on.
    open("^job \"INV\" -zLASER1 -copies2 -ASSutf8 -x ^comment\n"
         "^field N\n"
         "\xC3\xA4\n");
    JFStatement job = next();
    EXPECT_EQ(job.type, jfJob);
    EXPECT_EQ(units(job.name), u"INV");
    EXPECT_EQ(units(job.qualifier), u"LASER1");
    EXPECT_EQ(units(job.parameters), u"-copies2 -x");
    EXPECT_EQ(bytes_.getCodePage(), 10) << "-ASS switches the code page of the stream";
    expectCommand(jfField, u"N", u"\u00e4");
}

TEST_F(JFFileTest, SymbolSetSwitchesTheCodePage)
{
    open("^symbolset latin1\n^field A\n\xE4\n");
    // The switch itself takes one call and comes back as jfNone without a name.
    expectCommand(jfNone, u"");
    expectCommand(jfField, u"A", u"\u00e4");
}

TEST_F(JFFileTest, ByteOrderMarksChooseTheEncoding)
{
    open("\xEF\xBB\xBF^field A\n\xC3\xA4\n");
    expectCommand(jfField, u"A", u"\u00e4");

    std::string utf16 = "\xFF\xFE";
    // Writes UTF-16 with the low byte first, as the mark FF FE announces.
    for (char c : std::string("^field B\r\nx\r\n"))
        utf16 += std::string{c, '\0'};
    // The length 4 keeps the final zero byte, where a constructor from a plain C string would
    // stop.
    utf16 += std::string("\x3B\x01\n\0", 4); // U+013B
    open(utf16);
    expectCommand(jfField, u"B", u"x\n\u013B");
}

TEST_F(JFFileTest, EntitiesAreResolvedOnlyWhenSwitchedOn)
{
    open("^field A\nx &amp; y\n");
    expectCommand(jfField, u"A", u"x &amp; y");
    open("^field A\nx &amp; y\n", JFFile::Settings{.resolveEntities = true});
    expectCommand(jfField, u"A", u"x & y");
}

TEST_F(JFFileTest, AFileThatCannotBeOpenedGivesNoCommands)
{
    // Built directly because open() expects the file to open.
    JFFile missing(StringC(u"/nonexistent/jffile.dat"));
    EXPECT_FALSE(missing.is_open());
    BytestringC bytes;
    EXPECT_EQ(missing.GetNextJFCommand(bytes).type, jfNone);
}

} // namespace
