// A failed run leaves nothing of what it was writing for itself, whatever ended it: the document
// sort file (DOCUMENTSORTER) and the document store (parked letters) after memory ran out (-9999),
// after the parking file itself outgrew the file-size limit (-4) and after the print file did
// (-9001); the temporary file of an archive PDF (METAPDF, XMLPDF) or of the source copy that
// outgrew the limit. Every such run ends with its code, its response file lists no file, and the
// folders hold nothing new but the run's log, response and counters.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "JobInput.h"
#include "LimitedJob.h"

namespace {

using limited::kAddressSpaceMarginKiB;
using limited::kBytesPerKiB;
using limited::LimitedJob;
using limited::processCodeOf;

// What a failed run may add to its folders: its log, its response file and the counters it drew
// numbers from, which stay drawn.
const std::set<std::string> kRunRecords = {
    "run.log", "brevantis.response", "tNummer.ini", "tNummer.ini.lock", "scNummer.ini", "scNummer.ini.lock",
};

// Ten one-page letters whose pages hold their own text: a print file of them outgrows their
// parking files.
std::string tenLetters()
{
    std::string script = "pdf letters.pdf\n";
    for (int letter = 0; letter < 10; ++letter)
        script += "page\nnote DOCSTART D-" + std::to_string(letter) + "\ntext 72 770 12 Statement D-" +
                  std::to_string(letter) + "\n";
    return script;
}

// The job's folder and every folder in it, as paths below the job's folder.
std::set<std::string> entriesBelow(const E2EJob& job)
{
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(job.path()))
        entries.insert(std::filesystem::relative(entry.path(), job.path()).string());
    return entries;
}

// What a run added to the job's folders beside its records.
std::vector<std::string> leftBehind(const E2EJob& job, const std::set<std::string>& before)
{
    std::vector<std::string> left;
    for (const std::string& entry : entriesBelow(job))
        if (!before.contains(entry) &&
            !kRunRecords.contains(std::filesystem::path(entry).filename().string()))
            left.push_back(entry);
    return left;
}

// Checks what a failed run says of itself: its code in the process status and the response
// file, the start of its message, and no file listed.
void expectFailedWith(const LimitedJob& job, int code, int expected, const std::string& message)
{
    EXPECT_EQ(code, processCodeOf(expected)) << job.output();
    const std::string response = job.read("brevantis.response");
    EXPECT_NE(response.find("<result returnCode=\"" + std::to_string(expected) + "\""), std::string::npos)
        << response;
    EXPECT_NE(response.find("\">" + message), std::string::npos) << response;
    EXPECT_EQ(response.find("<files"), std::string::npos) << response;
}

struct Parking
{
    const char* name;
    const char* tci; // the pass-through job's TCI file with this in front
    const char* ending;
};

const Parking kParkings[] = {
    {"sort file", "DOCUMENTSORTER {\n  ENABLED 1\n  SORTVARS {\n    SORTKEY STRING 1\n  }\n}\n", ".sort"},
    {"document store", "COMMONSETTINGS {\n  SORTALLOUTPUTDOCUMENTS 1\n}\n", ".dsort"},
};

struct FileSizeFailure
{
    const char* what; // the file that reaches the limit
    rlim_t limitKiB;
    int code;
    const char* message; // the start of the response's message
};

// The parking files of the ten letters lie between the first and the last limit, their print file
// above all. At 6 KiB only the parking file's last records, which wait in a buffer until the end
// of the input, pass the limit.
const FileSizeFailure kFileSizeFailures[] = {
    {"the parking file", 4, -4, "error "},
    {"the parking file's end", 6, -4, "error "},
    {"the print file", 16, -9001,
     "internal PDFLib error [1200] end_document: Couldn&apos;t write the PDF output"},
};

std::vector<std::string> parkedJobArguments(const std::string& input)
{
    return {"-RSP", "XML", input, "parked.tci"};
}

} // namespace

TEST(FailedRunLeftoversRun, AParkingFileGoesWhenTheRunMeetsTheFileSizeLimit)
{
    for (const Parking& parking : kParkings)
        for (const FileSizeFailure& failure : kFileSizeFailures) {
            SCOPED_TRACE(std::string(parking.name) + ", " + failure.what + " at the limit");
            LimitedJob job;
            job.write("parked.tci", parking.tci + job.read("job.tci"));
            e2e::JobInput(job.path()).run(tenLetters());
            const std::set<std::string> before = entriesBelow(job);

            const int code = job.runLimited(parkedJobArguments("letters.pdf"), RLIMIT_FSIZE,
                                            failure.limitKiB * kBytesPerKiB);

            expectFailedWith(job, code, failure.code, failure.message);
            if (failure.code == -4)
                EXPECT_NE(job.read("brevantis.response").find(parking.ending), std::string::npos)
                    << "the parking file is named";
            EXPECT_EQ(leftBehind(job, before), std::vector<std::string>{});
        }
}

TEST(FailedRunLeftoversRun, AParkingFileGoesWhenMemoryRunsOut)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve their shadow memory beyond any address-space limit";
#endif
    // The program's size on this machine, from a run of one letter in a folder of its own.
    const LimitedJob measured;
    limited::writeLetters(measured.path("one.pdf"), 1, /*growing=*/false);
    const long peak = measured.peakAddressSpaceKiB(LimitedJob::arguments("one.pdf", "XML"));
    ASSERT_GT(peak, 0) << "the program's size cannot be read here: " << measured.output();
    const rlim_t limit = static_cast<rlim_t>(peak + kAddressSpaceMarginKiB) * kBytesPerKiB;

    for (const Parking& parking : kParkings) {
        SCOPED_TRACE(parking.name);
        LimitedJob job;
        job.write("parked.tci", parking.tci + job.read("job.tci"));
        // The letter that outgrows the limit is printed after every letter is parked.
        limited::writeLetters(job.path("growing.pdf"), 3, /*growing=*/true);
        const std::set<std::string> before = entriesBelow(job);

        const int code = job.runLimited(parkedJobArguments("growing.pdf"), RLIMIT_AS, limit);

        expectFailedWith(job, code, -9999, "unexpected internal failure: out of memory");
        EXPECT_EQ(leftBehind(job, before), std::vector<std::string>{});
    }
}

namespace {

const std::string kArchiveJob = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/archive-files/";

struct UnwritableOutput
{
    const char* name;
    const char* archiveFileType; // of the archive job; nullptr: the source-copy job
    rlim_t limitKiB;
    int code;
    const char* message;
};

// Each limit lies below the one file and above everything the run writes before it.
const UnwritableOutput kUnwritableOutputs[] = {
    {"a document PDF of an archive meta file", "METAPDF", 8, -9001,
     "error creating PDF file &apos;archive/Arc_"},
    {"a document PDF of an archive XML index", "XMLPDF", 8, -9001,
     "error creating PDF file &apos;archive/Arc_"},
    {"the source copy", nullptr, 2, -24, "source copy file &apos;sc/letters_Q1."},
};

// The archive job of tests/e2e/jobs/archive-files with the archive file type, or a job that makes
// only a source copy of the ten letters.
void writeJob(LimitedJob& job, const UnwritableOutput& output)
{
    if (output.archiveFileType == nullptr) {
        job.write("job.tci", "DOCREC {\n  D\n}\nDOCDEF D {\n  SOURCECOPY 1\n}\n");
        e2e::JobInput(job.path()).run(tenLetters());
        std::filesystem::create_directory(job.path("sc"));
        return;
    }
    std::string tci = ScratchDirectory::read(kArchiveJob + "job.tci");
    const std::string setting = "ARCHIVEFILETYPE ARCHIVEFILE";
    tci.replace(tci.find(setting), setting.size(), std::string("ARCHIVEFILETYPE ") + output.archiveFileType);
    job.write("job.tci", tci);
    e2e::JobInput(job.path()).run(ScratchDirectory::read(kArchiveJob + "input.txt"));
    for (const char* folder : {"out", "archive", "tmp"})
        std::filesystem::create_directory(job.path(folder));
}

std::vector<std::string> argumentsOf(const UnwritableOutput& output)
{
    if (output.archiveFileType == nullptr)
        return {"-RSP", "XML", "-ASP", "sc", "letters.pdf", "job.tci"};
    std::vector<std::string> arguments;
    std::istringstream lines(ScratchDirectory::read(kArchiveJob + "arguments"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            arguments.push_back(line);
    return arguments;
}

} // namespace

TEST(FailedRunLeftoversRun, AnOutputThatCannotBeWrittenEndsTheRunAndLeavesNoPartOfIt)
{
    for (const UnwritableOutput& output : kUnwritableOutputs) {
        SCOPED_TRACE(output.name);
        LimitedJob job;
        writeJob(job, output);
        const std::set<std::string> before = entriesBelow(job);

        const int code = job.runLimited(argumentsOf(output), RLIMIT_FSIZE, output.limitKiB * kBytesPerKiB);

        expectFailedWith(job, code, output.code, output.message);
        EXPECT_EQ(leftBehind(job, before), std::vector<std::string>{});
    }
}
