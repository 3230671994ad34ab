/*
 * Checks how output files get unique names: the base of the input file name, parts that depend on
 * file kind and settings, and a job number drawn from a counter file. Called with true,
 * BuildNewFileName draws further numbers until nothing stands under the name, then holds it with
 * an empty .reserved file until ReleaseNameReservation removes that. Settings, paths and input
 * name come from shared globals, which the tests set before they build a name. The last test lets
 * two processes draw at once to show that number and reservation hold between them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "OutfilesTesting.h"

namespace {

class FileNameTest : public OutfilesTest
{
  protected:
    FileNameTest()
    {
        // The directory and the extension are dropped and the blank turns into a hyphen, which
        // gives the "Monthly-run" in the expected names.
        FileDescriptorList.InputFileName = text("/data/in/Monthly run.pdf");
        GlCommonSettings.alphaNumJobId = 0;
    }

    // A file of the kind with every name part of the example set.
    static FileDescriptor exampleFile(int kind)
    {
        FileDescriptor file;
        file.FileKind = kind;
        file.Channel = 2;
        file.Qualifier = u"INV";
        file.ProcessQualifier = u"P1";
        file.FileSerialNo = 3;
        // Shows up as the X part, but only where separateCentralSimplex asks for it.
        file.SimplexJob = true;
        return file;
    }
};

TEST_F(FileNameTest, TheNameTellsKindSeparationAndJobNumber)
{
    // These two settings bring in the X and S parts: the first lets SimplexJob appear, the second,
    // a page limit, adds the serial number.
    GlCommonSettings.separateCentralSimplex = 1;
    GlCommonSettings.separateCentralMaximumPages = 500;
    const struct
    {
        int kind;
        const char* name;
    } cases[] = {
        {FileDescriptor::kCentralPrintFile, "Monthly-run_C2_TINV_PQP1_X_S3_Q4711"},
        {FileDescriptor::kIndicantFile, "Monthly-run_C2_TINV_PQP1_X_S3_I_Q4711"},
        {FileDescriptor::kArchiveFile, "Arc_Monthly-run_TINV_Q4711"},
        {FileDescriptor::kDecentralPrintFile, "Monthly-run_Q4711"},
        {FileDescriptor::kXMLOutputFile, "Monthly-run_Q4711"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter holds the last number used, so each row is set back to 4710 to draw 4711
        // again.
        setCounter(record("4710"));
        FileDescriptor file = exampleFile(c.kind);
        file.BuildNewFileName(false);
        EXPECT_EQ(utf8(file.FileName), c.name);
        EXPECT_EQ(utf8(file.JobID), "4711");
    }
}

TEST_F(FileNameTest, SeparationPartsAppearOnlyWhenTheirSettingsAskForThem)
{
    // The first two rows differ only in the document limit and expect the same name. In the last
    // row the part is the prefix PZ followed by the value Z9, hence PZZ9.
    const struct
    {
        int simplexSetting;
        int maximumPages;
        int maximumDocs;
        const char* qualifier2;
        const char* name;
        const char* why;
    } cases[] = {
        {0, 0, 0, "", "Monthly-run_C2_TINV_PQP1_Q1", "no separation settings"},
        {0, 0, 100, "", "Monthly-run_C2_TINV_PQP1_Q1", "a document limit alone adds no serial number"},
        {1, 0, 0, "", "Monthly-run_C2_TINV_PQP1_X_Q1", "the simplex part"},
        {0, 0, 0, "Z9", "Monthly-run_C2_TINV_PQP1_PZZ9_Q1", "the second process qualifier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // All three settings are written for each row, because they are shared and the value of
        // the row before would otherwise remain.
        GlCommonSettings.separateCentralSimplex = c.simplexSetting;
        GlCommonSettings.separateCentralMaximumPages = c.maximumPages;
        GlCommonSettings.separateCentralMaximumDocs = c.maximumDocs;
        // Without a counter file the numbering starts at 1, which is why each name ends in Q1.
        std::filesystem::remove(counterPath());
        FileDescriptor file = exampleFile(FileDescriptor::kCentralPrintFile);
        file.ProcessQualifier2 = text(c.qualifier2);
        file.BuildNewFileName(false);
        EXPECT_EQ(utf8(file.FileName), c.name);
    }
}

TEST_F(FileNameTest, NamePartsFromDocumentDataCannotLeaveTheDirectoryOrCarryControlCharacters)
{
    // Slash and backslash become underscores, control characters are dropped, and the qualifier
    // also loses blanks and characters above 255: " A<tab>B" with a character 256 and C leaves
    // ABC. Dots may stay, since without a separator ".." is just part of one file name. A
    // qualifier of blanks still leaves a bare T, while an empty one, as in the last row, leaves
    // the whole part out.
    const struct
    {
        std::u16string qualifier;
        std::u16string processQualifier;
        const char* name;
        const char* why;
    } cases[] = {
        {u" A\tB\u0100C", u"", "Monthly-run_TABC_Q1",
         "blanks, controls and characters above 255 leave the qualifier"},
        {u"   ", u"", "Monthly-run_T_Q1", "a qualifier of blanks"},
        {u"../x", u"", "Monthly-run_T.._x_Q1", "a separator in the qualifier"},
        {u"a\\b\u0085", u"", "Monthly-run_Ta_b_Q1", "a backslash and a C1 control in the qualifier"},
        {u"", u"P 1/..\\x\ny", "Monthly-run_PQP 1_.._xy_Q1", "the process qualifier keeps blanks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::filesystem::remove(counterPath());
        // Channel keeps its default of 0 here, and the expected names have no C part.
        FileDescriptor file;
        file.FileKind = FileDescriptor::kCentralPrintFile;
        file.Qualifier = StringC(c.qualifier);
        file.ProcessQualifier = StringC(c.processQualifier);
        file.BuildNewFileName(false);
        EXPECT_EQ(utf8(file.FileName), c.name);
    }
    // The archive document type is the archive file's qualifier.
    FileDescriptor archive;
    archive.FileKind = FileDescriptor::kArchiveFile;
    archive.Qualifier = u"INV/2";
    // Draws from the same counter as the last row of the loop, which used 1; hence Q2.
    archive.BuildNewFileName(false);
    EXPECT_EQ(utf8(archive.FileName), "Arc_Monthly-run_TINV_2_Q2");
}

TEST_F(FileNameTest, AlphanumericJobNumbersAreBase36InTheNameAndDecimalInTheCounter)
{
    GlCommonSettings.alphaNumJobId = 1;
    // Chosen for the step in length: 35 is the last value with a single base-36 digit, z, and 36
    // is written as 10. The counter file goes from 35 to 36 in decimal all the while.
    setCounter(record("34"));
    FileDescriptor first;
    first.FileKind = FileDescriptor::kDecentralPrintFile;
    first.BuildNewFileName(false);
    EXPECT_EQ(utf8(first.JobID), "z");
    EXPECT_EQ(utf8(first.FileName), "Monthly-run_Qz");
    EXPECT_EQ(counter(), record("35"));

    FileDescriptor second;
    second.FileKind = FileDescriptor::kDecentralPrintFile;
    second.BuildNewFileName(false);
    EXPECT_EQ(utf8(second.FileName), "Monthly-run_Q10");
    EXPECT_EQ(counter(), record("36"));
}

TEST_F(FileNameTest, AFileWithoutDirectoryIsBuiltInTheTemporaryPath)
{
    // An empty Directory is filled in by the call itself, while a directory that is already set
    // stays. No file is looked for or reserved with false, so neither path has to exist.
    GlOutputInterface.temporaryPath = u"/var/tmp/brevantis/";
    FileDescriptor in_temporary;
    in_temporary.BuildNewFileName(false);
    EXPECT_EQ(utf8(in_temporary.Directory), "/var/tmp/brevantis/");

    FileDescriptor in_output;
    in_output.Directory = u"/srv/out/";
    in_output.BuildNewFileName(false);
    EXPECT_EQ(utf8(in_output.Directory), "/srv/out/");
}

TEST_F(FileNameTest, ATakenNameConsumesAFurtherNumberAndAFreeOneIsReserved)
{
    directory_.write("Monthly-run_Q1.pdf", "a file of an earlier run");
    directory_.write("Monthly-run_Q2.reserved", "");     // a run side by side holds this one
    directory_.write("Monthly-run_Q3.pdf.reserved", ""); // a killed run reserved it by its full name
    FileDescriptor file;
    file.FileKind = FileDescriptor::kDecentralPrintFile;
    file.Directory = text(directory_.path());
    file.Extension = u".pdf";
    // Number 1 is taken by a finished file, 2 and 3 by the two forms of a reservation, so 4 is the
    // first free one. The counter ends at 4 as well: numbers passed over are used up and not given
    // back.
    file.BuildNewFileName(true);
    EXPECT_EQ(utf8(file.FileName), "Monthly-run_Q4");
    EXPECT_EQ(counter(), record("4"));

    const std::string reservation = directory_.path("Monthly-run_Q4.reserved");
    // The reservation leaves out the extension, so one marker covers all the files written under
    // the name.
    EXPECT_EQ(file.ReservedName, reservation);
    struct stat status = {};
    ASSERT_EQ(::stat(reservation.c_str(), &status), 0);
    EXPECT_EQ(status.st_size, 0);
    // Readable and writable for its owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    file.ReleaseNameReservation();
    EXPECT_FALSE(std::filesystem::exists(reservation));
    EXPECT_TRUE(file.ReservedName.empty());
    // Without the check the first name stands and nothing is reserved.
    setCounter(record("0"));
    // The descriptor is copied after its release, so ReservedName is empty from the start.
    // Monthly-run_Q1.pdf still stands in the directory; getting Q1 all the same shows that false
    // skips the search.
    FileDescriptor unchecked = file;
    unchecked.BuildNewFileName(false);
    EXPECT_EQ(utf8(unchecked.FileName), "Monthly-run_Q1");
    EXPECT_TRUE(unchecked.ReservedName.empty());
}

// A name is checked as the set of every file written under it, each in its own folder and under
// its own extension: any of them that stands takes the number for all of them. A print file
// counts under every extension a print file is written with, whatever this run writes, and the
// set is reserved by its name without extension.
TEST_F(FileNameTest, AnyFileOfTheSetTakesTheNumberForTheWholeSet)
{
    GlPDFSettings.profile(StringC(u"CONTAINER")).outputType = 2;
    GlCommonSettings.archiveFileType = CommonSettings::kXmlPdf;
    // Most rows put one file under number 1 and expect the reservation under number 2, in the same
    // folder or, for a document PDF in the temporary folder, in the archive folder. The row with
    // Q10 is the counter-check: its name begins with the text of Q1 but belongs to number 10, so
    // number 1 must be free.
    const struct
    {
        int kind;
        const char* profile;
        const char* standing; // below the job folder
        const char* reservation;
    } cases[] = {
        {FileDescriptor::kCentralPrintFile, "", "out/Monthly-run_Q1.xtf", "out/Monthly-run_Q2"},
        {FileDescriptor::kCentralPrintFile, "", "out/Monthly-run_Q1_docref.vol", "out/Monthly-run_Q2"},
        {FileDescriptor::kCentralPrintFile, "", "out/Monthly-run_Q1.vol", "out/Monthly-run_Q2"},
        {FileDescriptor::kCentralPrintFile, "", "out/Monthly-run_Q1.xml", "out/Monthly-run_Q2"},
        {FileDescriptor::kCentralPrintFile, "", "out/Monthly-run_Q1.mime", "out/Monthly-run_Q2"},
        {FileDescriptor::kCentralPrintFile, "", "out/Monthly-run_Q1.mime.part", "out/Monthly-run_Q2"},
        {FileDescriptor::kCentralPrintFile, "", "out/Monthly-run_Q1.reserved", "out/Monthly-run_Q2"},
        {FileDescriptor::kCentralPrintFile, "CONTAINER", "out/Monthly-run_Q1.xml", "out/Monthly-run_Q2"},
        {FileDescriptor::kCentralPrintFile, "CONTAINER", "out/Monthly-run_Q1.pdf", "out/Monthly-run_Q2"},
        {FileDescriptor::kCentralPrintFile, "CONTAINER", "out/Monthly-run_Q1.pdf.reserved",
         "out/Monthly-run_Q2"},
        {FileDescriptor::kArchiveFile, "", "archive/Arc_Monthly-run_Q1_D0.pdf", "archive/Arc_Monthly-run_Q2"},
        {FileDescriptor::kArchiveFile, "", "archive/Arc_Monthly-run_Q1_D17_P3_B.pdf",
         "archive/Arc_Monthly-run_Q2"},
        {FileDescriptor::kArchiveFile, "", "tmp/Arc_Monthly-run_Q1_D4_P1.pdf", "archive/Arc_Monthly-run_Q2"},
        {FileDescriptor::kArchiveFile, "", "archive/Arc_Monthly-run_Q1.xml", "archive/Arc_Monthly-run_Q2"},
        {FileDescriptor::kArchiveFile, "", "archive/Arc_Monthly-run_Q1.dat", "archive/Arc_Monthly-run_Q2"},
        {FileDescriptor::kArchiveFile, "", "archive/Arc_Monthly-run_Q1.dat.reserved",
         "archive/Arc_Monthly-run_Q2"},
        {FileDescriptor::kArchiveFile, "", "archive/Arc_Monthly-run_Q10_D0.pdf",
         "archive/Arc_Monthly-run_Q1"},
        {FileDescriptor::kXMLOutputFile, "", "archive/Monthly-run_Q1.xml", "archive/Monthly-run_Q2"},
    };
    // Each case a folder of its own: the archive folder is read once per run.
    int folder = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standing);
        const std::string job = "job" + std::to_string(++folder) + "/";
        for (const char* path : {"out", "archive", "tmp"})
            std::filesystem::create_directories(directory_.path(job + path));
        GlOutputInterface.outputPath = text(directory_.path(job + "out/"));
        GlOutputInterface.archivePath = text(directory_.path(job + "archive/"));
        GlOutputInterface.temporaryPath = text(directory_.path(job + "tmp/"));
        // Set back to 0 so that each row tries number 1 first, the one its standing file occupies.
        setCounter(record("0"));
        directory_.write(job + c.standing, "someone else's");
        FileDescriptor file;
        file.FileKind = c.kind;
        // Archive and XML output files start without a directory, and still their reservation is
        // expected in the archive folder, not in the temporary one.
        file.Directory = c.kind == FileDescriptor::kArchiveFile || c.kind == FileDescriptor::kXMLOutputFile
                             ? StringC()
                             : GlOutputInterface.outputPath;
        file.SetPDFProfile(StringC(c.profile));
        file.BuildNewFileName(true);
        EXPECT_EQ(file.ReservedName, directory_.path(job + c.reservation + ".reserved"));
        file.ReleaseNameReservation();
    }
}

// The archive folder's one reading belongs to the run: the next run in the same process reads it
// anew for its own input and finds the document PDFs of that input left alone there.
TEST_F(FileNameTest, EachRunReadsTheArchiveFolderForItsOwnInput)
{
    for (const char* path : {"archive", "tmp"})
        std::filesystem::create_directories(directory_.path(path));
    GlOutputInterface.archivePath = text(directory_.path("archive/"));
    GlOutputInterface.temporaryPath = text(directory_.path("tmp/"));
    // Stands there before the first run begins, so a listing kept from the Monthly run could miss
    // its meaning for Weekly. The second run must notice this file and go on to number 2.
    directory_.write("archive/Arc_Weekly_Q1_D0.pdf", "left alone by a killed run");
    const struct
    {
        const char* input;
        const char* reservation;
    } runs[] = {
        {"/data/in/Monthly run.pdf", "archive/Arc_Monthly-run_Q1.reserved"},
        {"/data/in/Weekly.pdf", "archive/Arc_Weekly_Q2.reserved"},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.input);
        // The reset has to come first, since it also clears InputFileName. It separates the two
        // runs; without it the loop would not stand for two runs in one process.
        FileDescriptorList.reset();
        FileDescriptorList.InputFileName = text(run.input);
        setCounter(record("0"));
        FileDescriptor file;
        file.FileKind = FileDescriptor::kArchiveFile;
        file.BuildNewFileName(true);
        EXPECT_EQ(file.ReservedName, directory_.path(run.reservation));
        file.ReleaseNameReservation();
    }
}

TEST_F(FileNameTest, TheRunEndsWhenNoFreeNameOrNoReservationCanBeHad)
{
    // The folder is filled with exactly as many taken names as one call tries. The call gives up
    // after number 100, and the counter check below shows that it stopped there.
    for (int number = 1; number <= 100; ++number)
        directory_.write("Monthly-run_Q" + std::to_string(number) + ".pdf", "");
    FileDescriptor file;
    file.FileKind = FileDescriptor::kDecentralPrintFile;
    file.Directory = text(directory_.path());
    file.Extension = u".pdf";
    catcher_.expectRunEnds([&] { file.BuildNewFileName(true); }, kJobCounterExitCode,
                           "error creating a new file name");
    EXPECT_EQ(counter(), record("100"));

    // From here on the log goes to a file, because both failures end with the same message and
    // only the log line names the real cause.
    catcher_.logToFile();
    // No file can stand in a missing folder, so number 101 counts as free at the first try. What
    // fails is creating the reservation, and that must end the run too instead of drawing on.
    file.Directory = text(directory_.path("missing/"));
    catcher_.expectRunEnds([&] { file.BuildNewFileName(true); }, kJobCounterExitCode,
                           "error creating a new file name");
    EXPECT_NE(log().find("the output file name '" + directory_.path("missing/Monthly-run_Q101.reserved") +
                         "' cannot be reserved: No such file or directory"),
              std::string::npos)
        << log();
}

TEST_F(FileNameTest, ATicketNameIsTheBaseOfItsPathAndAJobNumber)
{
    // The free function takes just a path and adds the number to its base: 12 in decimal, then 13,
    // which is d in base 36. Both forms draw from the same counter, so switching between them
    // repeats no number.
    setCounter(record("11"));
    EXPECT_EQ(utf8(BuildNewFileName(text("/tmp/in put.pdf"))), "in-put_Q12");
    GlCommonSettings.alphaNumJobId = 1;
    EXPECT_EQ(utf8(BuildNewFileName(text("/tmp/in put.pdf"))), "in-put_Qd");
    EXPECT_EQ(counter(), record("13"));
}

// Two runs side by side draw from one counter into one folder: every name and number is their own.
TEST_F(FileNameTest, TwoRunsSideBySideNeverShareANumberOrAName)
{
    constexpr int kDrawsPerRun = 500;
    // Runs in the child process, whose memory the parent cannot see, so the drawn numbers travel
    // back through a file. No reservation is released here: the markers have to outlive their
    // descriptors to be counted at the end.
    const auto run = [&](const std::string& numbers_file) {
        std::string numbers;
        for (int i = 0; i < kDrawsPerRun; ++i) {
            FileDescriptor file;
            file.FileKind = FileDescriptor::kDecentralPrintFile;
            file.Directory = text(directory_.path());
            file.Extension = u".pdf";
            file.BuildNewFileName(true);
            numbers += utf8(file.JobID) + "\n";
        }
        directory_.write(numbers_file, numbers);
    };
    std::vector<pid_t> runs;
    // Both children are started before either is waited for; waiting inside this loop would make
    // the runs follow one another and test nothing.
    for (const char* numbers_file : {"numbers-1", "numbers-2"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child must not return into the test body, or it would go on as a second test
            // program. So exceptions are turned into an exit code, and _exit ends it without the
            // destructors and exit handlers inherited from the parent.
            int code = 0;
            try {
                run(numbers_file);
            } catch (...) {
                code = 1;
            }
            ::_exit(code);
        }
        runs.push_back(pid);
    }
    for (const pid_t pid : runs) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Checks WIFEXITED first, as the exit code has a meaning only if the child was not ended
        // by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    std::set<std::string> numbers;
    for (const char* numbers_file : {"numbers-1", "numbers-2"}) {
        const std::string drawn = ScratchDirectory::read(directory_.path(numbers_file));
        std::size_t start = 0;
        // Each number is followed by a line break, so the loop picks up the last one too and
        // leaves no rest.
        for (std::size_t end; (end = drawn.find('\n', start)) != std::string::npos; start = end + 1)
            numbers.insert(drawn.substr(start, end - start));
    }
    // The set swallows doubles, so it reaches 1000 entries only if no number was drawn twice,
    // within a run or across both.
    EXPECT_EQ(numbers.size(), 2u * kDrawsPerRun);
    // Together with the 1000 different numbers this shows that none was skipped: each draw found
    // its name free at once.
    EXPECT_EQ(counter(), record(std::to_string(2 * kDrawsPerRun)));
    int reservations = 0;
    for (const std::string& entry : directory_.entries())
        reservations += entry.ends_with(".reserved") ? 1 : 0;
    // One marker for each draw; a name shared by both runs would leave fewer.
    EXPECT_EQ(reservations, 2 * kDrawsPerRun);
}

} // namespace
