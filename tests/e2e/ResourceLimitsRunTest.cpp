// Runs that meet a limit the system sets on the process: the address space (RLIMIT_AS) and the
// size of a file (RLIMIT_FSIZE), set in the program's process before it starts. Either ends as a
// failed run ends: its own exit code in the response file too, the log's last lines naming the
// failure, and no temporary, reservation or half-written file left.
#include <sys/resource.h>

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <filesystem>
#include <string>
#include <vector>

#include "LimitedJob.h"
#include "kits/pdfkit/PdfCheck.h"

using limited::deflatedRepetition;
using limited::kAddressSpaceMarginKiB;
using limited::kBytesPerKiB;
using limited::kDecodedStreamBytes;
using limited::kExamples;
using limited::LimitedJob;
using limited::processCodeOf;
using limited::writeLetters;

TEST(ResourceLimitsRun, MemoryThatRunsOutEndsTheRunAsOutOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve their shadow memory beyond any address-space limit";
#endif
    // The program's size on this machine, from a run of one letter in a folder of its own.
    const LimitedJob measured;
    writeLetters(measured.path("one.pdf"), 1, /*growing=*/false);
    const long peak = measured.peakAddressSpaceKiB(LimitedJob::arguments("one.pdf", "XML"));
    ASSERT_GT(peak, 0) << "the program's size cannot be read here: " << measured.output();
    ASSERT_EQ(measured.read("run.log").find("canceled"), std::string::npos) << measured.read("run.log");

    LimitedJob job;
    writeLetters(job.path("growing.pdf"), 3, /*growing=*/true);
    const rlim_t limit = static_cast<rlim_t>(peak + kAddressSpaceMarginKiB) * kBytesPerKiB;
    const int code = job.runLimited(LimitedJob::arguments("growing.pdf", "XML"), RLIMIT_AS, limit);

    EXPECT_EQ(code, processCodeOf(-9999)) << job.output() << job.read("run.log");
    const std::string response = job.read("brevantis.response");
    EXPECT_NE(
        response.find("<result returnCode=\"-9999\" priority=\"fatal\" locale=\"en_US\">unexpected internal "
                      "failure: out of memory</result>"),
        std::string::npos)
        << response;
    const std::vector<std::string> log = job.logLines("run.log");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "unexpected internal failure: out of memory");
    EXPECT_EQ(log.back(), "operation canceled, an error has occurred");
    EXPECT_EQ(
        job.filesEndingIn({".tmp", ".xtfraw", ".heads", ".bodies", ".reserved", ".part", ".sort", ".dsort"}),
        std::vector<std::string>{});
    EXPECT_EQ(job.filesEndingIn({".pdf", ".xtf"}), std::vector<std::string>{"growing.pdf"})
        << "no output under a final name";
}

namespace {

struct ResponseOfType
{
    const char* type; // -RSP
    const char* file;
    const char* result; // what it says of the failure
};

const ResponseOfType kResponses[] = {
    {"XML", "brevantis.response",
     "<result returnCode=\"-9001\" priority=\"fatal\" locale=\"en_US\">internal PDFLib error [1200] "
     "end_document: "
     "Couldn&apos;t write the PDF output (File too large)</result>"},
    {"JETFORM", "jetform.rsp",
     "-9001\ninternal PDFLib error [1200] end_document: Couldn't write the PDF output (File too large)"},
};

} // namespace

TEST(ResourceLimitsRun, AFileThatOutgrowsTheFileSizeLimitEndsTheRunAsAFullDisk)
{
    // The print file passes the limit; the log and the ticket stay below it.
    constexpr int kLetters = 1000;
    constexpr rlim_t kFileSizeLimit = 384 * kBytesPerKiB;
    for (const ResponseOfType& response : kResponses) {
        SCOPED_TRACE(std::string("-RSP ") + response.type);
        LimitedJob job;
        writeLetters(job.path("in.pdf"), kLetters, /*growing=*/false);
        const int code =
            job.runLimited(LimitedJob::arguments("in.pdf", response.type), RLIMIT_FSIZE, kFileSizeLimit);

        EXPECT_EQ(code, processCodeOf(-9001)) << "not killed by SIGXFSZ: " << job.output();
        EXPECT_NE(job.read(response.file).find(response.result), std::string::npos)
            << job.read(response.file);
        const std::vector<std::string> log = job.logLines("run.log");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "operation canceled, an error has occurred");
        EXPECT_EQ(job.filesEndingIn({".tmp", ".xtfraw", ".heads", ".bodies", ".reserved", ".part"}),
                  std::vector<std::string>{});
        EXPECT_EQ(job.filesEndingIn({".pdf", ".xtf"}), std::vector<std::string>{"in.pdf"})
            << "no output under a final name";
    }
}

namespace {

// What a run may leave behind only while it runs.
const std::vector<std::string> kTemporaryEndings = {".tmp",      ".xtfraw", ".heads", ".bodies",
                                                    ".reserved", ".part",   ".sort",  ".dsort"};

// The address space of the program as it starts, in KiB: the VmPeak of a run that only names its
// version.
long startUpKiB()
{
    const LimitedJob job;
    return job.peakAddressSpaceKiB({"-V"});
}

// How a run under a limit ended, as the job system sees it: its exit code (1000 for a signal), the
// response file's return code and what it left.
struct LimitedEnd
{
    int code;
    std::string response;
    std::vector<std::string> temporaries;
    std::string log;
};

LimitedEnd runUnderAddressLimit(LimitedJob& job, const std::vector<std::string>& arguments, long limitKiB)
{
    std::filesystem::remove(job.path("brevantis.response"));
    std::filesystem::remove(job.path("run.log"));
    const int code = job.runLimited(arguments, RLIMIT_AS, static_cast<rlim_t>(limitKiB) * kBytesPerKiB);
    return {code, job.exists("brevantis.response") ? job.read("brevantis.response") : std::string(),
            job.filesEndingIn(kTemporaryEndings),
            job.exists("run.log") ? job.read("run.log") : std::string()};
}

// A run that ran out of memory ended as the README says: -9999 "out of memory" in the response too,
// and nothing of it left. One that did not ran to its end.
void expectEndedCleanly(const LimitedEnd& end, const std::string& output)
{
    ASSERT_TRUE(end.code == 0 || end.code == processCodeOf(-9999))
        << "exit code " << end.code << " (1000: ended by a signal)\n"
        << output << end.log.substr(end.log.size() > 2000 ? end.log.size() - 2000 : 0);
    const std::string result = end.code == 0
                                   ? "<result returnCode=\"0\" priority=\"info\" locale=\"en_US\">ok</result>"
                                   : "<result returnCode=\"-9999\" priority=\"fatal\" locale=\"en_US\">"
                                     "unexpected internal failure: out of memory</result>";
    EXPECT_NE(end.response.find(result), std::string::npos) << end.response;
    EXPECT_EQ(end.temporaries, std::vector<std::string>{});
}

const std::vector<std::string> kSampleFiles = {"brevantis.ini", "sample-job.tci", "sample-design.xdp",
                                               "letterhead.pdf"};

// The print file and the ticket of the sample job over in.pdf, whatever its job number.
std::vector<std::string> sampleOutputs(const LimitedJob& job)
{
    std::vector<std::string> found;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.starts_with("in_C1_Q"))
            found.push_back(file);
    return found;
}

std::vector<std::string> sampleArguments()
{
    return {"-ALL", "run.log", "-RSP", "XML", "-XTF", "M", "in.pdf", "sample-job.tci"};
}

// The sample's input with its three documents repeated `times`; with `growing`, the second page of
// the last repetition's first document joins two content streams that decode to kDecodedStreamBytes
// each, which the program reads whole to print the page (and which recognition, reading only the
// documents' first pages, does not spend its time on).
void writeSampleInput(const LimitedJob& job, int times, bool growing)
{
    std::vector<std::string> command = {"qpdf", "--empty", "--pages"};
    for (int i = 0; i < times; ++i)
        command.push_back(kExamples + "sample-job.pdf");
    const std::string joined = job.path(growing ? "joined.pdf" : "in.pdf");
    command.insert(command.end(), {"--", joined});
    const pdfcheck::RunResult made = pdfcheck::run(command);
    ASSERT_EQ(made.exit_code, 0) << made.output;
    if (!growing)
        return;
    QPDF pdf;
    pdf.processFile(joined.c_str());
    // The sample's five pages: its first document's three, then one each of the other two.
    constexpr std::size_t kGrowingFromEnd = 4;
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFPageObjectHelper& growing = pages[pages.size() - kGrowingFromEnd];
    const std::string deflated = deflatedRepetition(kDecodedStreamBytes);
    for (int i = 0; i < 2; ++i) {
        QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf);
        stream.replaceStreamData(deflated, QPDFObjectHandle::newName("/FlateDecode"),
                                 QPDFObjectHandle::newNull());
        growing.addPageContents(stream, /*first=*/false);
    }
    QPDFWriter writer(pdf, job.path("in.pdf").c_str());
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size())
        ++count;
    return count;
}

} // namespace

// Out of memory at any point of a composed job, from the program's start through its fonts, its
// design and its pages, ends the run -9999 with its response and cleanup, and no later crash (in
// the process's exit) turns that end, or a run that came through, into a signal.
TEST(ResourceLimitsRun, AComposedJobShortOfMemoryEndsAsOutOfMemoryAndNeverBySignal)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve their shadow memory beyond any address-space limit";
#endif
    // Long enough for a run to take its fonts, design and letterhead and print a few hundred pages.
    constexpr int kSampleTimes = 150;
    constexpr long kSweepStepKiB = 64;
    constexpr long kSweepKiB = 1600;
    const long startUp = startUpKiB();
    ASSERT_GT(startUp, 0) << "the program's size cannot be read here";

    LimitedJob job(kExamples, kSampleFiles);
    writeSampleInput(job, kSampleTimes, /*growing=*/false);
    int outOfMemory = 0;
    for (long limit = startUp; limit <= startUp + kSweepKiB; limit += kSweepStepKiB) {
        SCOPED_TRACE("address space " + std::to_string(limit) + " KiB, start-up " + std::to_string(startUp));
        const LimitedEnd end = runUnderAddressLimit(job, sampleArguments(), limit);
        expectEndedCleanly(end, job.output());
        if (end.code != 0) {
            ++outOfMemory;
            EXPECT_EQ(sampleOutputs(job), std::vector<std::string>{}) << "no output under a final name";
        }
        for (const std::string& file : sampleOutputs(job))
            std::filesystem::remove(job.path(file));
    }
    EXPECT_GT(outOfMemory, 0) << "memory ran out in none of the runs";
}

TEST(ResourceLimitsRun, AComposedJobThatRunsOutMidJobEndsAsOutOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve their shadow memory beyond any address-space limit";
#endif
    constexpr int kSampleTimes = 20;
    const LimitedJob measured(kExamples, kSampleFiles);
    writeSampleInput(measured, kSampleTimes, /*growing=*/false);
    const long peak = measured.peakAddressSpaceKiB(sampleArguments());
    ASSERT_GT(peak, 0) << "the program's size cannot be read here: " << measured.output();

    LimitedJob job(kExamples, kSampleFiles);
    writeSampleInput(job, kSampleTimes, /*growing=*/true);
    const LimitedEnd end = runUnderAddressLimit(job, sampleArguments(), peak + kAddressSpaceMarginKiB);

    EXPECT_EQ(end.code, processCodeOf(-9999)) << job.output() << end.log;
    expectEndedCleanly(end, job.output());
    EXPECT_EQ(countOf(end.log, "generated to 'in_C1_Q"), 3u * (kSampleTimes - 1))
        << "the documents before the growing one were printed:\n"
        << end.log;
    EXPECT_EQ(sampleOutputs(job), std::vector<std::string>{}) << "no output under a final name";
}

// RXP reads a comment into a buffer it grows with realloc: out of memory on the way ends the run as
// everywhere else, not in a crash inside the reader nor as an XML file that cannot be read.
TEST(ResourceLimitsRun, AnXmlReaderShortOfMemoryEndsAsOutOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers reserve their shadow memory beyond any address-space limit";
#endif
    constexpr std::size_t kCommentBytes = 30 * 1024 * 1024;
    // Above the start-up size: where the reader has the comment partly read, and where its buffer's
    // last doubling fails.
    constexpr long kLimitsAboveStartUpKiB[] = {8 * 1024, 48 * 1024, 88 * 1024, 128 * 1024};
    const long startUp = startUpKiB();
    ASSERT_GT(startUp, 0) << "the program's size cannot be read here";

    LimitedJob job;
    writeLetters(job.path("in.pdf"), 1, /*growing=*/false);
    {
        std::ofstream xml(job.path("job.xml"), std::ios::binary);
        xml << "<?xml version=\"1.0\"?>\n<pageSelections href=\"in.pdf\">\n<!--"
            << std::string(kCommentBytes, 'x')
            << "-->\n<pageSelection from=\"1\" to=\"1\"/>\n</pageSelections>\n";
    }
    for (const long above : kLimitsAboveStartUpKiB) {
        SCOPED_TRACE("address space " + std::to_string(above) + " KiB above the start-up size");
        const LimitedEnd end =
            runUnderAddressLimit(job, LimitedJob::arguments("job.xml", "XML"), startUp + above);
        EXPECT_EQ(end.code, processCodeOf(-9999)) << job.output() << end.log;
        expectEndedCleanly(end, job.output());
    }
}
