// Files, directories, names, programs and identifiers of the operating system.
#include "core/SystemServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "ScratchDirectory.h"
#include "core/BytestringC.h"

namespace {

using Strings = std::vector<std::string>;

// Lets the tests write names as UTF-8 literals while the functions under test take StringC.
StringC text(const std::string& utf8)
{
    StringC value;
    return value.from_UTF8(BytestringC(utf8));
}

// The way back from text(), so that results compare with plain literals and print readably on
// failure.
std::string utf8(const StringC& value)
{
    return std::string(value.to_UTF8(false));
}

// Enters a directory for the test and goes back afterwards.
class InDirectory
{
  public:
    // The old directory is stored before the change. If the change throws, the destructor does not
    // run and the process is still where it was.
    explicit InDirectory(const std::string& directory) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(directory);
    }
    // Declare this object after the ScratchDirectory it enters: locals are destroyed in reverse
    // order, so the process leaves the folder before that object ends.
    ~InDirectory() { std::filesystem::current_path(previous_); }

  private:
    // An absolute path, so the way back works even if the test changes the directory again in
    // between.
    std::filesystem::path previous_;
};

// --- file names ---------------------------------------------------------------------------------

TEST(SplitFileName, SplitsIntoDirectoryBaseNameAndExtension)
{
    struct Row
    {
        const char* name;
        const char* directory;
        const char* base;
        const char* extension;
        const char* why;
    };
    const Row rows[] = {
        {"dir\\a.txt", "dir/", "a", ".txt", "a backslash separates like a slash"},
        {"/x/y/file.tar.gz", "/x/y/", "file.tar", ".gz", "the extension starts at the last point"},
        {".pdf", "", "", ".pdf", "only a point and an extension"},
        {"name.", "", "name", "", "a point at the end gives no extension and leaves the base without it"},
        {"  a/b  ", "a/", "b", "", "the name is trimmed; no point, no extension"},
        {"a.b/c", "a.b/", "c", "", "a point in the directory is not an extension"},
        {"dir/", "dir/", "", "", "a directory alone"},
        {"", "", "", "", "nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The three results start as "old", so an expected empty part shows that the function
        // cleared it and did not just leave it alone.
        StringC directory(u"old"), base(u"old"), extension(u"old");
        // For "/x/y/file.tar.gz" the last separator ends the directory "/x/y/"; the last point in
        // the remaining "file.tar.gz" then splits off ".gz". Searching for the point after the
        // directory is removed is what keeps "a.b/c" without an extension.
        SplitFileName(text(row.name), directory, base, extension);
        EXPECT_EQ(utf8(directory), row.directory);
        EXPECT_EQ(utf8(base), row.base);
        EXPECT_EQ(utf8(extension), row.extension);
    }
}

// The path gives its directory only to a name that has none. A name with its own directory, even a
// relative one, comes back unchanged, and a path without a directory adds nothing.
TEST(CombinePathAndFileName, PutsABareNameIntoThePathsDirectory)
{
    EXPECT_EQ(utf8(CombinePathAndFileName(text("/jobs/run/job.tci"), text("brevantis.ini"))),
              "/jobs/run/brevantis.ini");
    EXPECT_EQ(utf8(CombinePathAndFileName(text("/jobs/run/job.tci"), text("etc/brevantis.ini"))),
              "etc/brevantis.ini");
    EXPECT_EQ(utf8(CombinePathAndFileName(text("job.tci"), text("brevantis.ini"))), "brevantis.ini");
}

TEST(GetFullFileName, ResolvesTheDirectoryOnly)
{
    ScratchDirectory dir;
    // The scratch path may itself run through a link, so the expected value is resolved in the
    // same way as the function's result.
    const std::string real = std::filesystem::canonical(dir.path()).string() + "/";
    std::filesystem::create_directory(dir.path("Müller"));
    std::filesystem::create_directory_symlink(dir.path("Müller"), dir.path("link"));
    // The relative names below are resolved from the working directory, so it has to be the
    // scratch directory.
    InDirectory inside(dir.path());

    EXPECT_EQ(utf8(GetFullFileName(text("x.ini"))), real + "x.ini")
        << "a bare name lies in the working directory";
    EXPECT_EQ(utf8(GetFullFileName(text("link/x.ini"))), real + "Müller/x.ini")
        << "links resolved, names decoded";
    // The backslashes count as separators here too, so "Müller" and ".." cancel out.
    EXPECT_EQ(utf8(GetFullFileName(text("Müller\\..\\x.ini"))), real + "x.ini");
    // When the directory cannot be resolved the name is returned as given, which means it can
    // still be relative.
    EXPECT_EQ(utf8(GetFullFileName(text("nowhere/x.ini"))), "nowhere/x.ini") << "a missing directory stays";
}

// --- files --------------------------------------------------------------------------------------

TEST(FileExists, NeedsANameThatCanBeOpened)
{
    ScratchDirectory dir;
    dir.write("file.txt", "x");
    EXPECT_TRUE(FileExists(text(dir.path("file.txt"))));
    EXPECT_TRUE(WaitForFileExists(text(dir.path("file.txt")))) << "an existing file needs no waiting";
    EXPECT_FALSE(FileExists(text(dir.path("missing.txt"))));
    EXPECT_FALSE(FileExists(StringC()));
    EXPECT_FALSE(FileExists(text(dir.path()))) << "a name ending with / is never a file";
    // The scratch path ends with '/', which is cut off here. The same directory then counts as
    // existing, so a true result does not prove that the name is a regular file.
    EXPECT_TRUE(FileExists(text(dir.path().substr(0, dir.path().size() - 1)))) << "a directory can be opened";
}

// Zero stands for a missing file, so FileSize alone cannot tell a missing file from an empty one.
TEST(FileSizeAndTime, AreZeroForMissingFiles)
{
    ScratchDirectory dir;
    const std::string file = dir.write("five.txt", "12345");
    EXPECT_EQ(FileSize(text(file)), 5);
    // The time is compared with the clock within a minute, since writing the file and reading the
    // clock happen at different moments.
    EXPECT_NEAR(static_cast<double>(FileLastWriteTime(text(file))), static_cast<double>(::time(nullptr)),
                60.0);
    EXPECT_EQ(FileSize(text(dir.path("missing"))), 0);
    EXPECT_EQ(FileLastWriteTime(text(dir.path("missing"))), 0);
}

TEST(FileCopy, TakesNamesWithBlanksQuotesAndSemicolonsAsNames)
{
    ScratchDirectory dir;
    // The name holds blanks, both kinds of quotes, a semicolon and two forms of command
    // substitution. A shell given it unquoted would run the touch commands instead of copying.
    const std::string odd = "a b 'c' \"d\"; touch pwned; $(touch pwned2) `touch pwned3`.pdf";
    const std::string source = dir.write(odd, "content");
    InDirectory inside(dir.path()); // where an injected command would create its files
    EXPECT_TRUE(FileCopy(text(source), text(dir.path("copy of " + odd))));
    EXPECT_EQ(ScratchDirectory::read(dir.path("copy of " + odd)), "content");
    EXPECT_EQ(ScratchDirectory::read(source), "content") << "the source stays";
    EXPECT_EQ(dir.entries(), (Strings{odd, "copy of " + odd})) << "nothing else ran, nothing else was left";
}

TEST(FileCopy, CopiesIntoADirectoryAndReplacesAnExistingTarget)
{
    ScratchDirectory dir;
    const std::string source = dir.write("in.txt", "new");
    std::filesystem::create_directory(dir.path("sub"));
    // A target that is a directory receives the file under the source's last name part, so "sub"
    // becomes "sub/in.txt".
    EXPECT_TRUE(FileCopy(text(source), text(dir.path("sub"))));
    EXPECT_EQ(ScratchDirectory::read(dir.path("sub/in.txt")), "new");

    // The old content is longer than the new, so a target that was overwritten without being
    // shortened would show leftover characters.
    dir.write("old.txt", "old content");
    EXPECT_TRUE(FileCopy(text(source), text(dir.path("old.txt"))));
    EXPECT_EQ(ScratchDirectory::read(dir.path("old.txt")), "new");
}

// As cp does: through a link into the file it names, into a device or FIFO in place.
TEST(FileCopy, WritesThroughLinksAndIntoDevices)
{
    ScratchDirectory dir;
    const std::string source = dir.write("in.txt", "new");
    dir.write("real.txt", "old");
    // The link's target is relative and is looked up from the link's own directory, not from the
    // working directory.
    std::filesystem::create_symlink("real.txt", dir.path("link.txt"));
    EXPECT_TRUE(FileCopy(text(source), text(dir.path("link.txt"))));
    // Writing a new file and renaming it over the target would turn the link into a regular file
    // and leave real.txt with "old".
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.txt")));
    EXPECT_EQ(ScratchDirectory::read(dir.path("real.txt")), "new");

    EXPECT_TRUE(FileCopy(text(source), text("/dev/null")));
    struct stat info = {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    // The device must still be a character device afterwards; a copy that replaces its target
    // could put a regular file in its place.
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(dir.entries(), (Strings{"in.txt", "link.txt", "real.txt"}));
}

TEST(FileCopy, FailsWithoutLeavingAnything)
{
    ScratchDirectory dir;
    const std::string source = dir.write("in.txt", "data");
    std::filesystem::create_directory(dir.path("sub"));
    EXPECT_FALSE(FileCopy(text(dir.path("missing.txt")), text(dir.path("out.txt"))));
    EXPECT_FALSE(FileCopy(text(source), text(dir.path("missing/out.txt"))));
    EXPECT_FALSE(FileCopy(text(dir.path("sub")), text(dir.path("out")))) << "a directory is not copied";
    // Opening the target for writing would empty the source before it was read, so the same file
    // under both names must be refused first. The content check below confirms that it is intact.
    EXPECT_FALSE(FileCopy(text(source), text(source))) << "a file is not copied onto itself";
    EXPECT_EQ(ScratchDirectory::read(source), "data");
    // The exact listing shows that none of the failed copies left an output or a temporary file
    // behind.
    EXPECT_EQ(dir.entries(), (Strings{"in.txt", "sub"}));
    EXPECT_TRUE(ScratchDirectory::entriesOf(dir.path("sub")).empty());
}

TEST(FileMove, RenamesAndFailsForAMissingSource)
{
    ScratchDirectory dir;
    const std::string source = dir.write("in.txt", "data");
    EXPECT_TRUE(FileMove(text(source), text(dir.path("out.txt"))));
    EXPECT_EQ(dir.entries(), Strings{"out.txt"});
    // The source went away with the first move, so a second one has nothing to rename and returns
    // false.
    EXPECT_FALSE(FileMove(text(source), text(dir.path("again.txt"))));
}

// A rename cannot cross file systems, so the move has to copy the content and then delete the
// source. The test needs two different devices to reach that path and is skipped where /dev/shm
// does not provide one.
TEST(FileMove, CopiesAcrossFileSystems)
{
    ScratchDirectory dir;
    const std::string other_root = "/dev/shm";
    struct stat here = {}, there = {};
    // The device numbers are compared only after both stat calls succeeded, since the structures
    // hold no real values before that.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat(other_root.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev || ::access(other_root.c_str(), W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    // The process number keeps test runs that share /dev/shm from using the same file.
    const std::string source = other_root + "/brevantis-move-" + std::to_string(::getpid());
    {
        // The stream is a temporary and closes at the end of the statement, so the content is
        // written out before the move.
        std::ofstream(source) << "far";
    }
    EXPECT_TRUE(FileMove(text(source), text(dir.path("near.txt"))));
    EXPECT_EQ(ScratchDirectory::read(dir.path("near.txt")), "far");
    EXPECT_FALSE(std::filesystem::exists(source));
}

// With both files present the source is appended and then removed. Without a source the result is
// false, and without a target the source is moved to the target's name.
TEST(FileAppend, AppendsMovesOrRefuses)
{
    ScratchDirectory dir;
    const std::string target = dir.write("target.txt", "head-");
    const std::string source = dir.write("source.txt", "tail");
    EXPECT_TRUE(FileAppend(text(source), text(target)));
    EXPECT_EQ(ScratchDirectory::read(target), "head-tail");
    EXPECT_FALSE(std::filesystem::exists(source));

    EXPECT_FALSE(FileAppend(text(source), text(target))) << "no source";
    dir.write("source.txt", "whole");
    EXPECT_TRUE(FileAppend(text(source), text(dir.path("new.txt")))) << "no target: the source moves";
    EXPECT_EQ(ScratchDirectory::read(dir.path("new.txt")), "whole");
    // source.txt is gone after the append as well as after the move, so a caller cannot use it
    // again in either case.
    EXPECT_EQ(dir.entries(), (Strings{"new.txt", "target.txt"}));
}

// The result tells whether the name is free afterwards, not whether this call removed something.
TEST(FileDelete, IsTrueWhenTheFileIsGone)
{
    ScratchDirectory dir;
    const std::string file = dir.write("doomed.txt", "x");
    EXPECT_TRUE(FileDelete(text(file)));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(FileDelete(text(file))) << "a missing file counts as deleted";
}

TEST(Directories, AreCreatedEnteredAndRemovedUnderLocalNames)
{
    ScratchDirectory dir;
    const std::string name = dir.path("Grüße");
    EXPECT_TRUE(CreateDirctoryI(text(name)));
    // An existing directory makes creation fail, so true means that this call made it.
    EXPECT_FALSE(CreateDirctoryI(text(name)));
    {
        // This guard takes the process back out of the new directory at the end of the block,
        // before the directory is removed.
        InDirectory back(dir.path());
        ASSERT_TRUE(SetCurrentWorkingPath(text(name)));
        // The working path comes back with a closing '/', so a file name can be appended directly.
        EXPECT_EQ(utf8(GetCurrentWorkingPath()), std::filesystem::canonical(name).string() + "/");
    }
    EXPECT_TRUE(RemoveDirectoryI(text(name)));
    EXPECT_FALSE(RemoveDirectoryI(text(name)));
    EXPECT_FALSE(SetCurrentWorkingPath(text(name)));
}

// A folder named in Latin-1 beside its UTF-8 twin: the working directory names the Latin-1 one, and
// a name built from it reaches its files, not the twin's.
TEST(GetCurrentWorkingPath, NamesAFolderThatIsNoUtf8ByItsBytes)
{
    ScratchDirectory dir;
    const std::string latin1 = dir.path("M\xFCller"); // ü in Latin-1: not valid UTF-8
    // The folder is made with a system call on the raw bytes, so no conversion by the tested
    // functions takes part in the setup.
    ASSERT_EQ(::mkdir(latin1.c_str(), 0777), 0);
    ASSERT_EQ(::mkdir(dir.path("Müller").c_str(), 0777), 0);
    dir.write("M\xFCller/here", "");
    StringC path;
    {
        InDirectory inside(latin1);
        // The path is kept beyond this block, so the checks that follow use it from outside the
        // folder.
        path = GetCurrentWorkingPath();
    }
    // A byte that is not valid UTF-8 is held as the unit 0xDC00 plus the byte: FC becomes DCFC.
    // This lone surrogate cannot be mistaken for the real ü, which is the unit 00FC.
    EXPECT_TRUE(path.endsWith(StringC(u"/M\xDCFCller/"))) << LocalFileName(path);
    EXPECT_TRUE(FileExists(path + StringC(u"here")));
    // SetCurrentWorkingPath below changes the directory of the whole process; this guard undoes
    // that when the test ends.
    InDirectory elsewhere(dir.path());
    EXPECT_TRUE(SetCurrentWorkingPath(path));
    EXPECT_EQ(std::filesystem::current_path().string(), latin1);
}

// Each listed name opens its own file: the Latin-1 one is not taken for its UTF-8 twin.
TEST(FindNewDocs, ListsNamesThatAreNoUtf8AsTheirBytes)
{
    ScratchDirectory dir;
    // The literal is split because the 'e' is a hexadecimal digit and would otherwise be read as
    // part of the escape \xDF.
    dir.write("Gr\xFC\xDF"
              "e.pdf",
              "latin1");
    dir.write("Grüße.pdf", "utf8");
    ListT<StringC> found;
    FindNewDocs(text(dir.path()), text("pdf"), found);
    Strings contents;
    // LocalFileName turns a listed name back into the bytes used on disk. If the Latin-1 name were
    // taken for its twin, "utf8" would be read twice.
    for (int i = 0; i < found.count(); ++i)
        contents.push_back(ScratchDirectory::read(LocalFileName(found[i])));
    // The order in which a directory lists its entries is not fixed, so the results are sorted
    // before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (Strings{"latin1", "utf8"}));
}

TEST(FindNewDocs, ListsNamesEndingWithTheExtensionInAnyCase)
{
    ScratchDirectory dir;
    // Three of the names are near misses: "pdf" has no point, "d.pdfa" goes on after the
    // extension, and "e.xpdf" has another letter between the point and "pdf".
    for (const char* name :
         {"a.pdf", "B.PDF", "c.Pdf", ".pdf", "Grüße.pdf", "x.txt", "pdf", "d.pdfa", "e.xpdf"})
        dir.write(name, "");
    // Only the name is matched, so this directory is listed too; a caller has to be ready for an
    // entry that is not a file.
    std::filesystem::create_directory(dir.path("f.pdf"));

    ListT<StringC> found;
    FindNewDocs(text(dir.path()), text("pdf"), found);
    Strings names;
    for (int i = 0; i < found.count(); ++i)
        names.push_back(utf8(found[i]));
    std::sort(names.begin(), names.end());
    // The sort goes by byte value: '.' comes first, then capitals, then small letters.
    EXPECT_EQ(names, (Strings{dir.path(".pdf"), dir.path("B.PDF"), dir.path("Grüße.pdf"), dir.path("a.pdf"),
                              dir.path("c.Pdf"), dir.path("f.pdf")}));

    ListT<StringC> four_letters;
    FindNewDocs(text(dir.path()), text(".pdfa"), four_letters);
    EXPECT_EQ(four_letters.count(), 0) << "only a point and three letters can match";

    ListT<StringC> missing;
    // A directory that cannot be listed adds nothing and raises no exception.
    FindNewDocs(text(dir.path("missing/")), text("pdf"), missing);
    EXPECT_EQ(missing.count(), 0);
}

TEST(FindNewDocs, ListsTheWorkingDirectoryForAnEmptyDirectory)
{
    ScratchDirectory dir;
    dir.write("only.tif", "");
    InDirectory inside(dir.path());
    ListT<StringC> found;
    // An entry is present beforehand to show that the search adds to the list and does not clear
    // it.
    found.Add(text("kept"));
    FindNewDocs(StringC(), text(".TIF"), found);
    ASSERT_EQ(found.count(), 2) << "entries are appended";
    // An empty directory is searched as "./", and that prefix becomes part of the listed name. The
    // extension was given here with its point and in capitals, and matches all the same.
    EXPECT_EQ(utf8(found[1]), "./only.tif");
}

// --- programs -----------------------------------------------------------------------------------

TEST(StartProgram, ReturnsTheExitCodeAndTheStandardOutput)
{
    struct Row
    {
        const char* command;
        int status;
        const char* output;
        const char* why;
    };
    // In the third row the shell's printf receives \374, the octal form of byte FC. That byte is
    // not valid UTF-8, so the output is read as Latin-1 and gives ü. In the last row $$ is the
    // shell's own process number, so the shell itself is killed and there is no exit code to
    // return.
    const Row rows[] = {
        {"  printf 'one\\ntwo\\n'  ", 0, "one\ntwo\n", "two lines, line feeds kept; the command is trimmed"},
        {"echo out; echo err >&2; exit 3", 3, "out\n", "the exit code; standard error is not captured"},
        {"printf 'M\\374ller'", 0, "Müller", "output that is not UTF-8 is read as Latin-1"},
        {"kill -9 $$", -1, "", "ended by a signal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // The old text must be replaced even when the command prints nothing, as in the row that
        // ends by a signal.
        StringC output(u"old");
        EXPECT_EQ(StartProgram(text(row.command), StringC(), output), row.status);
        EXPECT_EQ(utf8(output), row.output);
    }
}

// The command enters its folder itself: the program stays in its own working folder even while
// the command runs, which the command sees as its parent's folder.
TEST(StartProgram, RunsInsideTheGivenDirectoryWhileTheProgramStaysInItsOwn)
{
    ScratchDirectory dir;
    std::filesystem::create_directory(dir.path("sub"));
    // The relative folder "sub" is looked up from here, and this is the folder the program must
    // still be in afterwards.
    const InDirectory inJob(dir.path());
    const std::string job = std::filesystem::canonical(dir.path()).string();
    for (const std::string& folder : {std::string("sub"), dir.path("sub")}) {
        SCOPED_TRACE(folder);
        StringC output;
        // The first output line is the command's own folder; the second is its parent's, read
        // through /proc while the command runs. Checking the working directory only after the call
        // would miss a change that was undone in time.
        EXPECT_EQ(StartProgram(text("pwd; readlink /proc/$PPID/cwd"), text(folder), output), 0);
        EXPECT_EQ(utf8(output), job + "/sub\n" + job + "\n");
        EXPECT_EQ(std::filesystem::current_path().string(), job);
    }
}

TEST(StartProgram, AFolderThatCannotBeEnteredRunsNothing)
{
    ScratchDirectory dir;
    dir.write("file", "");
    // This folder gets mode 0600 below: it can be read and written, but without search permission
    // it cannot be entered.
    std::filesystem::create_directory(dir.path("closed"));
    ::chmod(dir.path("closed").c_str(), 0600);
    const InDirectory inJob(dir.path());
    const struct
    {
        const char* folder;
        bool asRoot; // root enters a folder without search permission
    } rows[] = {{"missing", true}, {"file", true}, {"closed", false}};
    for (const auto& row : rows) {
        // Root can enter the closed folder regardless of its mode, so this row would not fail as
        // expected.
        if (!row.asRoot && ::geteuid() == 0)
            continue;
        SCOPED_TRACE(row.folder);
        StringC output;
        // A folder that cannot be entered is reported by an exception, which keeps it apart from
        // any exit code of the command. Had the command run in the job folder instead, the file
        // "ran" would be there.
        EXPECT_THROW(StartProgram(text("touch ran"), text(row.folder), output), std::runtime_error);
        EXPECT_FALSE(std::filesystem::exists(dir.path("ran")));
    }
}

TEST(p_GetCommandLine, QuotesArgumentsHoldingBlanks)
{
    // The arguments are kept in strings because argv needs writable, null-terminated characters,
    // which literals do not give.
    std::string program = "brevantis", blank = "  two words ", plain = "x.tci", umlaut = "Müller.pdf";
    char* argv[] = {program.data(), blank.data(), plain.data(), umlaut.data()};
    // The argument "  two words " is trimmed before it is quoted, so its outer blanks are lost.
    // The array has no closing null pointer, so the count of 4 is what ends it.
    EXPECT_EQ(utf8(p_GetCommandLine(4, argv)), "brevantis \"two words\" x.tci Müller.pdf");
}

// --- identifiers and numbers --------------------------------------------------------------------

TEST(GetUUID, HasTheVersion4FormAndCountsTheRun)
{
    // The third group must start with the version digit 4 and the fourth with 8, 9, a or b, the
    // variant digits.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::string first = utf8(GetUUID());
    const std::string second = utf8(GetUUID());
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    // The first eight digits are a hexadecimal counter: 0000000a would be followed by 0000000b.
    // They are therefore predictable within a run.
    EXPECT_EQ(std::stoul(second.substr(0, 8), nullptr, 16), std::stoul(first.substr(0, 8), nullptr, 16) + 1);
}

TEST(LongDoubleFunctions, WrapTheMathematicsLibrary)
{
    long double whole = 0;
    // The whole part is the first argument here, the reverse of the C library's modfl. Both parts
    // keep the sign: -2.75 gives -2 and -0.75, whereas floor rounds -2.5 down to -3.
    EXPECT_EQ(p_modfl(whole, -2.75L), -0.75L);
    EXPECT_EQ(whole, -2.0L);
    EXPECT_EQ(p_floorl(-2.5L), -3.0L);
    EXPECT_NEAR(static_cast<double>(p_log10l(1000.0L)), 3.0, 1e-12);
    EXPECT_EQ(p_powl(2.0L, 10.0L), 1024.0L);
    EXPECT_EQ(p_pow10l(3.0L), 1000.0L);
}

} // namespace
