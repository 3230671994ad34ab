// Variable files: the list's name rules, the file format written and read back, the Calc functions
// that move values between the document and the files, and file occurrences of manual sets with
// their existence cache.
#include "CalcDocumentTesting.h"

#include <filesystem>
#include <fstream>
#include "statements/FileOccurrenceListC.h"
#include "statements/VarListC.h"

using calc_test::CalcDocumentFixture;
using calc_test::units;

namespace {

// The three bytes expected at the head of each written file. File contents are compared as raw
// bytes, so the mark has to be spelled out in front of the first record.
std::string const kBom = "\xEF\xBB\xBF";

class VariableFileTest : public CalcDocumentFixture
{
  protected:
    // Reads a file of the scratch directory into a fresh list, so nothing an earlier write left in
    // memory can pass for something read. The call's own result is not looked at; a missing file
    // shows as an empty list.
    VarListC readBack(std::string const& name)
    {
        VarListC vars;
        vars.ReadVarsFromFile(StringC::fromUtf8String(scratch.path(name)));
        return vars;
    }
};

TEST_F(VariableFileTest, EmptyValuesAreLeftOutAndNoLineFeedEndsTheFile)
{
    VarListC vars;
    vars.SetVar(StringC(u"A"), StringC(u"1"));
    // B is in the list but has no value, so the writer gives it no record at all, not even its
    // ^field line.
    vars.SetVar(StringC(u"B"), StringC(u""));
    ASSERT_TRUE(vars.WriteVarsToFile(StringC::fromUtf8String(scratch.path("v.txt"))));
    EXPECT_EQ(content(scratch.path("v.txt")), kBom + "^field A\n1");

    // A value keeps its own line feeds in the file, so x and y take two lines. The line feed
    // between records appears only when another record follows, which is why the 1 that ended the
    // file before is now followed by one.
    vars.SetVar(StringC(u"C"), StringC(u"x\ny"));
    ASSERT_TRUE(vars.WriteVarsToFile(StringC::fromUtf8String(scratch.path("v.txt"))));
    EXPECT_EQ(content(scratch.path("v.txt")), kBom + "^field A\n1\n^field C\nx\ny");
}

// Values are text from outside: an unpaired surrogate is written as U+FFFD. A link at the file's
// name stays a link, the file it names gets the variables.
TEST_F(VariableFileTest, LoneSurrogatesAndLinks)
{
    VarListC vars;
    vars.SetVar(StringC(u"S"), StringC(u"a\xDC00"));
    // The target does not exist yet, so the write has to create real.txt through the link. A
    // writer that put a fresh file in place of the name would turn v.txt into a regular file and
    // fail the is_symlink check.
    std::filesystem::create_symlink("real.txt", scratch.path("v.txt"));
    ASSERT_TRUE(vars.WriteVarsToFile(StringC::fromUtf8String(scratch.path("v.txt"))));
    EXPECT_TRUE(std::filesystem::is_symlink(scratch.path("v.txt")));
    EXPECT_EQ(content(scratch.path("real.txt")), kBom + "^field S\na\xEF\xBF\xBD");
    // A device is accepted as the target as well; the write must not depend on the name being a
    // regular file.
    EXPECT_TRUE(vars.WriteVarsToFile(StringC::fromUtf8String("/dev/null")));
}

// Malformed UTF-8 after a byte-order mark reads as U+FFFD; the file is reported once.
TEST_F(VariableFileTest, MalformedUtf8ReadsAsReplacementReportedOncePerFile)
{
    std::string bytes = content(BREVANTIS_SOURCE_DIR "/tests/fuzz/repro/datafile/bom-bad-utf8-data.txt");
    ASSERT_FALSE(bytes.empty());
    // A second fault in the same file: C3 opens a two-byte sequence, but a line feed follows
    // instead of the continuation byte. The line feed still ends the line, so B reads as x and one
    // replacement character.
    bytes += "^field B\nx\xC3\n";
    std::ofstream(scratch.path("bad.txt"), std::ios::binary) << bytes;
    // The log goes to the channel OUT so that the capture of stdout sees it, and the capture has
    // to start before the read that reports the fault.
    SysLog.setOutputChannel(StringC(u"OUT"));
    ::testing::internal::CaptureStdout();
    VarListC vars = readBack("bad.txt");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(units(vars.GetVar(StringC(u"A"))), u"\uFFFD");
    EXPECT_EQ(units(vars.GetVar(StringC(u"B"))), u"x\uFFFD");
    const std::string message = "malformed UTF-8 in line 2 of file '" + scratch.path("bad.txt") + "'";
    EXPECT_NE(log.find(message), std::string::npos) << log;
    // The second search starts one character past the first hit, so it would find a further report
    // whatever line it named. The fault in field B must therefore stay silent.
    EXPECT_EQ(log.find("malformed UTF-8", log.find(message) + 1), std::string::npos) << "once per file";
}

TEST_F(VariableFileTest, ValuesReadBackAsWrittenUpToALineBeginningWithACaret)
{
    VarListC vars;
    vars.SetVar(StringC(u"TWO"), StringC(u"first\nsecond"));
    // Values are written without any escaping, so a value line that begins with a caret is taken
    // for a command when read back. CUT ends at "kept", while the record UML behind it still reads
    // correctly.
    vars.SetVar(StringC(u"CUT"), StringC(u"kept\n^lost"));
    vars.SetVar(StringC(u"UML"), StringC(u"\u00c4rger \u20ac"));
    ASSERT_TRUE(vars.WriteVarsToFile(StringC::fromUtf8String(scratch.path("v.txt"))));

    VarListC back = readBack("v.txt");
    EXPECT_EQ(units(back.GetVar(StringC(u"TWO"))), u"first\nsecond");
    EXPECT_EQ(units(back.GetVar(StringC(u"CUT"))), u"kept");
    EXPECT_EQ(units(back.GetVar(StringC(u"UML"))), u"\u00c4rger \u20ac");
}

TEST_F(VariableFileTest, ReadingSkipsFreeTextAndOtherCommandsAndLaterRecordsWin)
{
    // Free text before the first command and the ^job line give nothing, and ^global is read just
    // like ^field. Since a and A are one name, the value of A goes from 1 to 3 while its place in
    // front of B stays. EMPTY has no value and gets no entry, which leaves two.
    scratch.write("v.txt", "free text\nmore\n^job JOB1\n^field a\n1\n^global B\n2\n^field A\n3\n^field EMPTY\n");
    VarListC back = readBack("v.txt");
    ASSERT_EQ(back.vars.count(), 2);
    EXPECT_EQ(units(back.vars[0].name), u"A");
    EXPECT_EQ(units(back.vars[0].value), u"3");
    EXPECT_EQ(units(back.vars[1].name), u"B");

    // A file that is not there gives an empty list.
    EXPECT_EQ(readBack("missing.txt").vars.count(), 0);
}

TEST_F(VariableFileTest, NamesAreMatchedUpperCasedAndDollarValuesNameOtherVariables)
{
    VarListC vars;
    vars.SetVar(StringC(u"A"), StringC(u"1"));
    vars.SetVar(StringC(u"a"), StringC(u"2")); // the upper-cased key finds A
    EXPECT_EQ(vars.vars.count(), 1);
    // The key is cleaned before the lookup: leading blanks and the dollar sign are dropped, the
    // name ends at the next blank and is upper-cased, so this asks for A.
    EXPECT_EQ(units(vars.GetVar(StringC(u"  $a more"))), u"2");

    vars.SetVar(StringC(u"low"), StringC(u"x")); // appended as written, never found again by name
    // SetVar looks for LOW, which does not match the stored low, so this call appends once more.
    // One entry for A and two for low make three.
    vars.SetVar(StringC(u"low"), StringC(u"y"));
    EXPECT_EQ(vars.vars.count(), 3);

    // A value that begins with a dollar sign is followed when it is read: C gives the current
    // value of A, which is 2. D names a variable that is not in the list and gives an empty text,
    // not the text $NONE.
    vars.SetVar(StringC(u"C"), StringC(u"$A"));
    vars.SetVar(StringC(u"D"), StringC(u"$NONE"));
    EXPECT_EQ(units(vars.GetVar(StringC(u"C"))), u"2");
    EXPECT_EQ(units(vars.GetVar(StringC(u"D"))), u"");

    // DelVar upper-cases its key too, so c removes C. Asking for a removed name gives an empty
    // text.
    vars.DelVar(StringC(u"c"));
    EXPECT_EQ(units(vars.GetVar(StringC(u"C"))), u"");
}

TEST_F(VariableFileTest, EntitiesAreResolvedWhenTheTciFileAsksForIt)
{
    // The ampersand is escaped twice so that the number of passes can be seen: &amp;amp; becomes
    // &amp; in the first pass and & in the second. A single pass would give x&amp;y, and without
    // the setting the text stays as it is in the file.
    scratch.write("v.txt", "^field A\nx&amp;amp;y\n");
    EXPECT_EQ(units(readBack("v.txt").GetVar(StringC(u"A"))), u"x&amp;amp;y");
    runSettings().resolveEntities = true;
    // The reader resolves once and the list once more.
    EXPECT_EQ(units(readBack("v.txt").GetVar(StringC(u"A"))), u"x&y");
}

// --- the Calc functions ------------------------------------------------------------------------------

TEST_F(VariableFileTest, WritingAllGlobalsGoesToTheIniPathAndUpdatesOrStartsAfresh)
{
    runSettings().iniPath = StringC::fromUtf8String(scratch.path());
    // The expressions name the file without a directory. With the working directory at the root,
    // only iniPath can lead them into the scratch directory.
    std::filesystem::current_path("/");
    // OLD is known to the file alone, G to both sides. Without a mode word the file is read first,
    // so OLD survives, G gets its new value in its old place and F is appended.
    scratch.write("vars.txt", kBom + "^field OLD\nkept\n^field G\nold");
    doc.AddVarAsGLOBAL(StringC(u"G"), StringC(u"new"));
    doc.AddVarAsFIELD(StringC(u"F"), StringC(u"f"));
    scopes.SetField(StringC(u"ITEM[0].P"), StringC(u"p"), false); // entries are not written

    // The blanks around the file name are trimmed. F was added as a field, yet it is written along
    // with the global G.
    EXPECT_EQ(eval(u"WRITEALLGLOBALVARSTOFILE(' vars.txt ')"), u"");
    EXPECT_EQ(content(scratch.path("vars.txt")), kBom + "^field OLD\nkept\n^field G\nnew\n^field F\nf");

    // In this mode the old records are not carried over, so OLD is gone and the rest is what the
    // document holds. The mode word may be in lower case.
    eval(u"WRITEALLGLOBALVARSTOFILE('vars.txt', 'new')");
    EXPECT_EQ(content(scratch.path("vars.txt")), kBom + "^field G\nnew\n^field F\nf");
}

TEST_F(VariableFileTest, WritingNamedValuesReadsThemThroughLocationPaths)
{
    set(u"ITEM[0].PRICE", u"9");
    set(u"A", u"a");
    set(u"REF", u"$A");
    // Names are trimmed and upper-cased, so ' a ' is written as A and 'item[0].price' as
    // ITEM[0].PRICE. MISSING has no value and gets no record. REF holds $A and is written with the
    // value this leads to, not with the reference.
    eval(u"WRITELOCALVARSTOFILE('n.txt', 'NEW', ' a ', 'item[0].price', 'MISSING', 'REF')");
    EXPECT_EQ(content(scratch.path("n.txt")), kBom + "^field A\na\n^field ITEM[0].PRICE\n9\n^field REF\na");

    // With only the file and mode the file is read and written back, or emptied.
    eval(u"WRITELOCALVARSTOFILE('n.txt', 'UPDATE')");
    EXPECT_EQ(content(scratch.path("n.txt")), kBom + "^field A\na\n^field ITEM[0].PRICE\n9\n^field REF\na");
    // With the mode X the old records are dropped, and no names are given to replace them, so only
    // the byte-order mark remains.
    eval(u"WRITELOCALVARSTOFILE('n.txt', 'X')");
    EXPECT_EQ(content(scratch.path("n.txt")), kBom);
}

TEST_F(VariableFileTest, ReadingStoresGlobalsOrFieldsByTheScopeWord)
{
    scratch.write("r.txt", "^field A\n1\n^field ITEM[0].PRICE\n5\n");
    eval(u"READVARSFROMFILE('r.txt', 'global')");
    ASSERT_NE(doc.FindData(StringC(u"A"), 0), nullptr);
    EXPECT_EQ(doc.FindData(StringC(u"A"), 0)->type, jfGlobal);
    EXPECT_EQ(get(u"ITEM[0].PRICE"), u"5");

    // The document is emptied first; otherwise the A found below could still be the global from
    // the first read.
    doc.FlushAll();
    // X is not the word for globals, and the values then become fields.
    eval(u"READVARSFROMFILE('r.txt', 'X')");
    ASSERT_NE(doc.FindData(StringC(u"A"), 0), nullptr);
    EXPECT_EQ(doc.FindData(StringC(u"A"), 0)->type, jfField);
}

TEST_F(VariableFileTest, AFileThatCannotBeWrittenIsLoggedByName)
{
    set(u"A", u"1");
    std::string log;
    // The directories do not exist and are not created, so the write fails. The message quotes the
    // name as the expression gave it, not the path it was resolved to.
    evalLogged(u"WRITEALLLOCALVARSTOFILE('no/such/dir/v.txt')", log);
    EXPECT_NE(log.find("error writing variable file 'no/such/dir/v.txt'"), std::string::npos) << log;
    EXPECT_TRUE(SysLog.isPriorityError());

    // A file that does not exist yet is no error when reading.
    evalLogged(u"READVARSFROMFILE('none.txt')", log);
    // This also relies on evalLogged replacing the text in log, as the error from the first call
    // is no longer there.
    EXPECT_EQ(log, "");
}

// --- file occurrences --------------------------------------------------------------------------------

TEST_F(VariableFileTest, ManualSetsParseIntoOccurrences)
{
    struct Row
    {
        char16_t const* text;
        char16_t const* parsed;
        char const* why;
    };
    Row const rows[] = {
        {u"a.pdf,2;;b.pdf", u"a.pdf,2;b.pdf,1", "empty pieces are skipped, the count defaults to 1"},
        {u"c.pdf,0;d.pdf", u"d.pdf,1", "a count of 0 drops the entry"},
        {u",3", u"3,1", "the empty piece before the comma is skipped"},
        {u" /forms/x.pdf ,4,9", u"/forms/x.pdf,4", "the directory is split off, further pieces ignored"},
        {u"", u"", "an empty set"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        // to_String writes each entry with its count and puts directory and file name together
        // again, so a default count shows as ",1" and a split path comes back whole. In the row
        // ",3" the 3 is the first piece with content and becomes the file name.
        EXPECT_EQ(units(FileOccurrenceListC(StringC(row.text)).to_String()), row.parsed);
    }
    FileOccurrenceC occurrence(StringC(u"dir/a.pdf"));
    // The directory keeps its closing slash, so directory and file name can be joined without
    // adding one.
    EXPECT_EQ(units(occurrence.directory), u"dir/");
    EXPECT_EQ(units(occurrence.fileName), u"a.pdf");
}

TEST_F(VariableFileTest, ExistenceIsLookedForAlongTheSearchPathsOnceAndRemembered)
{
    std::filesystem::create_directory(scratch.path("forms"));
    scratch.write("forms/a.pdf", "x");
    // The empty path leaves the name as it is and is tried first. a.pdf lies only under forms/, so
    // the hit has to come from the second path.
    runSettings().searchPaths.push_back(StringC());
    runSettings().searchPaths.push_back(StringC::fromUtf8String(scratch.path("forms/")));

    FileOccurrenceListC cache;
    FileOccurrenceC a(StringC(u"a.pdf"));
    EXPECT_TRUE(cache.ExistsFile(a));
    // ExistsFile also writes to its argument: the directory is set to the search path where the
    // file was found.
    EXPECT_EQ(a.directory, StringC::fromUtf8String(scratch.path("forms/")));

    // The second question is answered from the list, even naming another directory, even after
    // the file is gone.
    std::filesystem::remove(scratch.path("forms/a.pdf"));
    FileOccurrenceC again(StringC(u"elsewhere/a.pdf"));
    EXPECT_TRUE(cache.ExistsFile(again));
    EXPECT_EQ(again.directory, StringC::fromUtf8String(scratch.path("forms/")));

    FileOccurrenceC missing(StringC(u"m.pdf"));
    EXPECT_FALSE(cache.ExistsFile(missing));
    // A miss is remembered just like a hit. The file is created after the first question, yet the
    // answer stays false.
    scratch.write("m.pdf", "x");
    EXPECT_FALSE(cache.ExistsFile(missing));
    // Entries go by file name alone: a.pdf, asked for under two directories, takes one, and m.pdf
    // the other.
    EXPECT_EQ(cache.count(), 2);
}

} // namespace
