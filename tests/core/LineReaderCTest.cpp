// The control-file line reader: content lines out of files, includes, sections and variables.
#include "core/LineReaderC.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "RunEndCatcher.h"
#include "ScratchDirectory.h"

namespace {

using Strings = std::vector<std::string>;

// Test strings are UTF-8 while the reader works with StringC; this function and utf8 convert at
// that border.
StringC text(const std::string& utf8)
{
    return StringC::fromUtf8String(utf8);
}

std::string utf8(const StringC& value)
{
    return value.toStdUtf8String();
}

class LineReaderCTest : public ::testing::Test
{
  protected:
    // Every content line up to the end of input.
    Strings readAll()
    {
        Strings lines;
        for (;;) {
            // The line is copied into the result before the next read, so the list does not depend
            // on what the reader does with its own line.
            const StringC& line = reader.read_line();
            // Blank lines are skipped by the reader, so a null line can mean the end of input
            // without ambiguity.
            if (line.is_null())
                return lines;
            lines.push_back(utf8(line));
        }
    }
    // Opens the main file, which must exist, and reads it whole.
    Strings readFile(const std::string& name, bool resolveEntities = true)
    {
        // Opening again starts the same reader over, which lets a test read several files or the
        // same file with other settings.
        EXPECT_TRUE(reader.open(text(dir.path(name)), resolveEntities));
        return readAll();
    }
    std::string fullName(const std::string& name) const
    {
        // Positions name files by their resolved path, so a scratch directory reached through a
        // link must be resolved too. The file name is appended afterwards, because canonical fails
        // for a path that does not exist.
        return std::filesystem::canonical(dir.path()).string() + "/" + name;
    }

    // Must be declared before run, which is constructed from it; members are built in this order
    // and destroyed in reverse.
    ScratchDirectory dir;
    RunEndCatcher run{dir};
    LineReaderC reader;
};

// --- the line grammar ---------------------------------------------------------------------------

TEST_F(LineReaderCTest, DeliversTrimmedContentLinesOnly)
{
    // The literal is split after \x01 because a following b would be read as another hex digit of
    // the escape. No other.ini is written, so a directive wrongly acted on would end the run, and
    // the last line has no line break on purpose.
    dir.write("main.ini", "# hash comment\r\n"
                          "* star comment\n"
                          "   \t \n"
                          "  value one \t\r\n"
                          "*Include other.ini\n"    // directives are case-sensitive: a comment
                          "#include other.ini\n"    // only "*include " includes
                          "*include\n"              // the opening needs its blank
                          "   *include other.ini\n" // indented: content
                          "a\x01"
                          "b\n"
                          "last");
    EXPECT_EQ(readFile("main.ini"), (Strings{"value one", "*include other.ini", "a b", "last"}));
    EXPECT_TRUE(reader.eof());
    EXPECT_TRUE(reader.read_line().is_null()) << "reading on past the end stays empty";
}

TEST_F(LineReaderCTest, EndOfInputComesWithTheEmptyLine)
{
    dir.write("main.ini", "only\n");
    ASSERT_TRUE(reader.open(text(dir.path("main.ini")), true));
    EXPECT_FALSE(reader.eof());
    EXPECT_EQ(utf8(reader.read_line()), "only");
    // getLine gives the current line again without moving on.
    EXPECT_EQ(utf8(reader.getLine()), "only");
    EXPECT_TRUE(reader.read_line().is_null());
    EXPECT_TRUE(reader.eof());
    // At the end the position names the main file as it was passed to open, not by its resolved
    // path as during reading.
    EXPECT_EQ(utf8(reader.getPosition()), "EOF (" + dir.path("main.ini") + ")");
}

TEST_F(LineReaderCTest, ResolvesEntitiesOnlyWhenAsked)
{
    dir.write("main.ini", "a &amp; b &#x41;\n");
    // &#x41; is the character reference for A. The flag passed to open stays set in the reader
    // until another open or init changes it.
    EXPECT_EQ(readFile("main.ini"), Strings{"a & b A"});
    EXPECT_EQ(readFile("main.ini", /*resolveEntities=*/false), Strings{"a &amp; b &#x41;"});
    EXPECT_FALSE(reader.getResolveEntities());
    reader.init();
    EXPECT_TRUE(reader.getResolveEntities());
}

TEST_F(LineReaderCTest, ReadsUtf16AndLatin1Files)
{
    // The length 12 is given because the text contains zero bytes, where a plain C string would
    // end: two bytes of byte order mark and five characters of two bytes.
    dir.write("utf16.ini", std::string("\xFF\xFE"
                                       "a\0\xE4\0\r\0\n\0b\0",
                                       12));
    EXPECT_EQ(readFile("utf16.ini"), (Strings{"aä", "b"}));
    // The byte FC does not occur in UTF-8, so the file cannot be taken for it and the fallback
    // applies.
    dir.write("latin1.ini", "M\xFCller\n");
    EXPECT_EQ(readFile("latin1.ini"), Strings{"Müller"}) << "local text that is not UTF-8 reads as Latin-1";
}

TEST_F(LineReaderCTest, AMainFileThatCannotBeOpenedDeliversNothing)
{
    EXPECT_FALSE(reader.open(text(dir.path("missing.ini")), true));
    EXPECT_FALSE(reader.is_open());
    EXPECT_TRUE(reader.fail());
    // After a failed open, reading gives the end of input at once instead of an error, so a
    // caller's read loop still stops.
    EXPECT_TRUE(reader.read_line().is_null());
    EXPECT_TRUE(reader.eof());
    std::filesystem::create_directory(dir.path("adir.ini"));
    EXPECT_FALSE(reader.open(text(dir.path("adir.ini")), true)) << "only a regular file is opened";
}

// --- positions ----------------------------------------------------------------------------------

TEST_F(LineReaderCTest, PositionCountsEveryPhysicalLineOfTheFileBeingRead)
{
    dir.write("main.ini", "first\n*include inc.ini\nafter\n");
    dir.write("inc.ini", "# one\n\nthird\n");
    ASSERT_TRUE(reader.open(text(dir.path("main.ini")), true));
    // Leaves the reader on the first line, so that the position below belongs to it.
    reader.read_line();
    EXPECT_EQ(utf8(reader.getPosition()), "1 (" + fullName("main.ini") + ")");
    EXPECT_EQ(utf8(reader.read_line()), "third");
    EXPECT_EQ(utf8(reader.getPosition()), "3 (" + fullName("inc.ini") + ")");
    EXPECT_FALSE(reader.eof()) << "an include file is open";
    EXPECT_EQ(utf8(reader.read_line()), "after");
    EXPECT_EQ(utf8(reader.getPosition()), "3 (" + fullName("main.ini") + ")");
}

// --- includes -----------------------------------------------------------------------------------

TEST_F(LineReaderCTest, IncludesAreFoundBesideTheIncludingFilesThenInTheIncludeDirectories)
{
    std::filesystem::create_directories(dir.path("job/sub"));
    std::filesystem::create_directories(dir.path("lib"));
    dir.write("job/main.ini", "main 1\n*include job/sub/one.ini\nmain 2\n"); // exists as written
    // Three searches start here: two.ini lies beside this file, three.ini beside the main file one
    // level up the chain, and nowhere/two.ini falls back to its bare name and finds the first one
    // again.
    dir.write("job/sub/one.ini",
              "one 1\n*include two.ini\n*include three.ini\n*include nowhere/two.ini\none 2\n");
    dir.write("job/sub/two.ini", "two, beside the including file\n");
    dir.write("job/three.ini", "three, beside the main file\n*include lib.ini\n");
    dir.write("lib/lib.ini", "lib, in an include directory\n");
    // lib.ini exists in no directory of the including files, so its line can be delivered only
    // through this entry.
    reader.includeDirectories().Add(text(dir.path("lib/")));

    // An include is read to its end before the including file goes on, so "one 2" follows
    // everything that one.ini includes and "main 2" comes last.
    EXPECT_EQ(readFile("job/main.ini"),
              (Strings{"main 1", "one 1", "two, beside the including file", "three, beside the main file",
                       "lib, in an include directory",
                       "two, beside the including file", // a directory that does not exist: searched by name
                       "one 2", "main 2"}));
}

TEST_F(LineReaderCTest, AMainFileIsFoundInTheIncludeDirectories)
{
    std::filesystem::create_directories(dir.path("lib"));
    dir.write("lib/main.ini", "found\n");
    reader.includeDirectories().Add(text(dir.path("lib/")));
    EXPECT_TRUE(reader.open(text("main.ini"), true));
    EXPECT_EQ(readAll(), Strings{"found"});
}

TEST_F(LineReaderCTest, TheSameFileMayBeIncludedTwiceInARow)
{
    // The recursion check concerns files that are still open. The first include is finished before
    // the second starts, so the repeat is allowed.
    dir.write("main.ini", "*include inc.ini\n*include inc.ini\n");
    dir.write("inc.ini", "x\n");
    EXPECT_EQ(readFile("main.ini"), (Strings{"x", "x"}));
}

TEST_F(LineReaderCTest, IncludeVariablesNameFilesAndSectionsInAnyCase)
{
    dir.write("main.ini", "*include @IncFile\n*include @incfile @Sec\n*include @empty\nend\n");
    dir.write("inc.ini", "whole\n*sectionstart A\nin A\n*sectionstop A\n");
    // The names are set and used in different case on purpose; a look-up has to ignore it.
    reader.includeVariables().set(text("incFILE"), text("inc.ini"));
    // The blanks around the value must be trimmed, or section A would not be found.
    reader.includeVariables().set(text("sec"), text("  A "));
    reader.includeVariables().set(text("EMPTY"), StringC());
    // find gives the position in the order of setting, counted from 0, or -1 for an unknown name.
    EXPECT_EQ(reader.includeVariables().find(text("Sec")), 1);
    EXPECT_EQ(reader.includeVariables().find(text("none")), -1);

    // Without a section the whole file is delivered except for its markers; with section A just
    // the line between them. The empty file variable adds nothing.
    EXPECT_EQ(readFile("main.ini"), (Strings{"whole", "in A", "in A", "end"}));
}

// --- sections -----------------------------------------------------------------------------------

TEST_F(LineReaderCTest, ASectionDeliversOnlyItsOwnLines)
{
    // never-read.ini does not exist, so acting on a directive ahead of the section start would end
    // the run. Section B has no stop marker and reaches to the end of the file.
    dir.write("sect.ini", "before\n"
                          "*include never-read.ini\n" // skipped with the lines before the start
                          "*sectionstart A\n"
                          "in A\n"
                          "*sectionstart C\n" // another section's markers change nothing
                          "still A\n"
                          "*sectionstop C\n"
                          "*sectionstop A\n"
                          "after A\n"
                          "*sectionstart B\n"
                          "in B\n");
    dir.write("main.ini", "*include sect.ini A\nmain\n*include sect.ini B\nend\n");
    EXPECT_EQ(readFile("main.ini"), (Strings{"in A", "still A", "main", "in B", "end"}));
}

TEST_F(LineReaderCTest, ASectionThatNeverStartsIsAnErrorAndReadingGoesOn)
{
    // Must come before the reading, because the messages are checked afterwards through run.log().
    run.logToFile();
    dir.write("sect.ini", "*sectionstart A\nin A\n");
    dir.write("main.ini", "*include sect.ini missing\nend\n");
    // Unlike a missing file, a missing section does not stop the reader: the include delivers
    // nothing and the main file goes on.
    EXPECT_EQ(readFile("main.ini"), Strings{"end"});
    const std::string log = run.log();
    EXPECT_NE(log.find("loading include file '" + fullName("sect.ini") + "' section 'missing'"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("section 'missing' not found in file '" + fullName("sect.ini") + "'"),
              std::string::npos)
        << log;
    EXPECT_TRUE(SysLog.isPriorityError());
}

// --- include failures end the run -----------------------------------------------------------------

TEST_F(LineReaderCTest, IncludingAFileOnTheIncludeChainEndsTheRun)
{
    dir.write("a.ini", "a\n*include b.ini\n");
    dir.write("b.ini", "b\n*include a.ini\n");
    ASSERT_TRUE(reader.open(text(dir.path("a.ini")), true));
    EXPECT_EQ(utf8(reader.read_line()), "a");
    EXPECT_EQ(utf8(reader.read_line()), "b");
    // b.ini was opened from a.ini, which is still open, so including it again would never finish.
    // The run ends with code -5 and names the resolved path of the repeated file.
    run.expectRunEnds([&] { reader.read_line(); }, -5,
                      "recursive loop for include file '" + fullName("a.ini") + "'");

    // The shortest loop, a file that includes itself. The reader is reused after the ended run,
    // and open has to drop the old chain.
    dir.write("self.ini", "*include self.ini\n");
    ASSERT_TRUE(reader.open(text(dir.path("self.ini")), true));
    run.expectRunEnds([&] { reader.read_line(); }, -5,
                      "recursive loop for include file '" + fullName("self.ini") + "'");
}

TEST_F(LineReaderCTest, IncludeFailuresEndTheRunWithThePosition)
{
    struct Row
    {
        const char* main;
        int code;
        std::string message;
        const char* why;
    };
    const std::string at = "' called in file '2 (" + fullName("main.ini") + ")'";
    // Code -4 stands for a file that cannot be determined or opened, -5 for a section name that is
    // missing or blank.
    const Row rows[] = {
        {"#\n*include missing.ini\n", -4,
         "error opening include file 'missing.ini' in file '2 (" + fullName("main.ini") + ")'",
         "no such file"},
        {"#\n*include @Nope\n", -4, "include call for a none existing variable 'Nope" + at,
         "no such variable"},
        {"#\n*include inc.ini @Nope\n", -5, "section of include call for a empty variable 'Nope" + at,
         "no such section variable"},
        {"#\n*include inc.ini @blank\n", -5, "section of include call for a empty variable 'blank" + at,
         "a section variable of blanks"},
    };
    dir.write("inc.ini", "x\n");
    // The variable exists but is empty once trimmed, and it is reported like one that was not set.
    reader.includeVariables().set(text("blank"), text("   "));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        dir.write("main.ini", row.main);
        ASSERT_TRUE(reader.open(text(dir.path("main.ini")), true));
        run.expectRunEnds([&] { reader.read_line(); }, row.code, row.message);
    }
}

TEST_F(LineReaderCTest, AnIncludeWithoutAFileDoesNothing)
{
    // Neither a directive followed by blanks nor a file variable set to an empty text names a
    // file, so both are passed over. A variable that was not set ends the run instead.
    dir.write("main.ini", "*include  \n*include @empty\nend\n");
    reader.includeVariables().set(text("empty"), StringC());
    EXPECT_EQ(readFile("main.ini"), Strings{"end"});
}

// --- code pages ---------------------------------------------------------------------------------

class LineReaderCodePageTest : public LineReaderCTest
{
  protected:
    // LineReaderCodePage is shared by all readers, so a value left behind would change how later
    // tests read their files.
    void TearDown() override { LineReaderCodePage = StringC(); }
};

TEST_F(LineReaderCodePageTest, TheControlFilesCodePageAppliesToEveryFile)
{
    dir.write("main.ini", "\x80 main\n*include inc.ini\n");
    dir.write("inc.ini", "\x80 inc\n");
    // In cp1252 the byte 80 is the euro sign. The shared setting covers the main file and its
    // includes alike.
    LineReaderCodePage = text("cp1252");
    EXPECT_EQ(readFile("main.ini"), (Strings{"€ main", "€ inc"}));
}

TEST_F(LineReaderCodePageTest, TheReadersCodePageAppliesToIncludedFilesOnly)
{
    dir.write("main.ini", "\x80 main\n*include inc.ini\n");
    dir.write("inc.ini", "\x80 inc\n");
    // This setting leaves the main file alone: byte 80 is not valid UTF-8 there and falls back to
    // Latin-1, giving U+0080, while the included file gets the euro sign.
    reader.setCodePage(text("cp1252"));
    EXPECT_EQ(readFile("main.ini"), (Strings{"\u0080 main", "€ inc"}))
        << "the main file is local (Latin-1 fallback)";
}

// Plain ASCII lines are read as themselves only where the code page does so; every line, plain or
// not, is blanked and trimmed alike.
TEST_F(LineReaderCodePageTest, EveryLineReadsByItsCodePageWhetherPlainAsciiOrNot)
{
    struct Row
    {
        std::string codePage; // empty: the local code page
        std::string bytes;
        std::string expected;
        const char* why;
    };
    // In the first row the tab and the byte 01 each become a blank, which leaves two blanks before
    // the x, since trimming touches just the ends. The last row shows that a no-break space at the
    // start of a line is not trimmed.
    const std::vector<Row> rows = {
        {"", "  plain\tline \x01x\r\n", "plain line  x", "local, ASCII: controls blanked, then trimmed"},
        {"", "\t#\x7f", "#\x7f", "an indented hash is content; DEL is no control character"},
        {"", "M\xFCller", "M\u00fcller", "local, not UTF-8: Latin-1"},
        {"UTF-8", "a\x02z", "a z", "UTF-8, ASCII"},
        {"UTF-8", "Gr\xC3\xBC\xC3\x9F\t", "Gr\u00fc\u00df", "UTF-8 beyond ASCII"},
        {"cp1252", "\x80 x", "\u20ac x", "Windows code page beyond ASCII"},
        {"cp1252", " ab ", "ab", "Windows code page, ASCII"},
        {"cp37", "\xC1\xC2", "AB", "EBCDIC letters"},
        {"cp37", "AB", "\u00a0\u00e2", "ASCII bytes are no ASCII letters in EBCDIC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Set in each round, so an empty entry brings back the local code page after another one
        // was used.
        LineReaderCodePage = text(row.codePage);
        // The line break added is the byte 0A for every row, so the reader must recognize it under
        // cp37 as well.
        dir.write("main.ini", row.bytes + "\n");
        EXPECT_EQ(readFile("main.ini"), Strings{row.expected});
    }
}

// A control file that is not what its code page says is not guessed at: the run ends with the
// line reader's read error, naming the file and the line, and writes its response file.
TEST_F(LineReaderCodePageTest, MalformedUtf8EndsTheRunNamingFileAndLine)
{
    // Copied into the scratch directory so that the path in the expected message can be built with
    // fullName.
    std::filesystem::copy_file(BREVANTIS_SOURCE_DIR "/tests/fuzz/repro/control/bom-bad-utf8.tci",
                               dir.path("bom.tci"));
    // Opening succeeds; the malformed bytes are reported when the line is read.
    ASSERT_TRUE(reader.open(text(dir.path("bom.tci")), true));
    run.expectRunEnds([&] { reader.read_line(); }, -4,
                      "malformed UTF-8 sequence in line 1 of file '" + fullName("bom.tci") + "'");

    // Under the UTF-8 code page without a mark, in an included file, on a later line.
    dir.write("main.ini", "first\n*include inc.ini\n");
    // E2 82 starts a sequence of three bytes that the line break cuts short. The well-formed line
    // before it shows that reading goes on until the bad line and that the message counts lines
    // within the included file.
    dir.write("inc.ini", "fine \xC3\xA4\nbad \xE2\x82\n");
    // With UTF-8 stated there is no fallback to Latin-1 as for a local file, so the bad bytes have
    // to end the run.
    LineReaderCodePage = text("UTF-8");
    ASSERT_TRUE(reader.open(text(dir.path("main.ini")), true));
    EXPECT_EQ(utf8(reader.read_line()), "first");
    EXPECT_EQ(utf8(reader.read_line()), "fine ä");
    run.expectRunEnds([&] { reader.read_line(); }, -4,
                      "malformed UTF-8 sequence in line 2 of file '" + fullName("inc.ini") + "'");
    // The response file begins with the code of the ended run on a line of its own.
    EXPECT_EQ(ScratchDirectory::read(dir.path("jetform.rsp")).substr(0, 3), "-4\n") << "the response file is written";
}

} // namespace
