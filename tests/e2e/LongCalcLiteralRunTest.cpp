// A Calc value longer than one expression may hold, through the built program: the e-invoice parties
// job (jobs/einvoice-parties) with the Base64 text of its attachment grown. One line holding such a
// value ends the run at once with the syntax error that names the line and the limit; the same
// value assigned in pieces and joined with CONCATS reaches the invoice whole.
#include <string>

#include "EInvoiceJobs.h"

using namespace einvoice_e2e;

namespace {

const std::string kJob = "einvoice-parties";
const std::string kAttachment = "'JVBERi0xLjQK'";
// Far above what the parse of a line takes; a run that reads a long line again per character
// never gets near the end.
constexpr long kCpuBoundMilliseconds = 20000;

// Base64-like text of the given length.
std::string filler(std::size_t length)
{
    static const std::string kAlphabet = "JVBERi0xLjQKJeLjz9MKMSAwIG9iago8PC9UeXBlL0NhdGFsb2c+Pg==";
    std::string text;
    text.reserve(length);
    while (text.size() < length)
        text += kAlphabet.substr(0, std::min(kAlphabet.size() - 2, length - text.size()));
    return text;
}

// The job's control file with the attachment's value replaced and lines put in front of its line.
std::string tciWith(const std::string& value, const std::string& linesBefore = std::string())
{
    std::string tci = ScratchDirectory::read(jobFolder(kJob) + "job.tci");
    const std::size_t at = tci.find(kAttachment);
    EXPECT_NE(at, std::string::npos);
    tci.replace(at, kAttachment.size(), value);
    const std::size_t line = tci.rfind('\n', at) + 1;
    tci.insert(line, linesBefore);
    return tci;
}

} // namespace

// A literal the expression cannot hold: 1 MB, and one character over the limit (the expression
// behind "=" 65,501 characters long). The run ends with -105 and the message at once.
TEST(LongCalcLiteral, ALiteralBeyondTheLimitEndsTheRunAtOnce)
{
    const std::string header = "    LOCAL.P = ";
    const struct
    {
        const char* why;
        std::string line;
    } cases[] = {
        {"a megabyte in the call", ""},
        // " '" + text + "'" behind the "=".
        {"one over the limit alone", header + "'" + filler(65501 - 3) + "'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        E2EJob job;
        const std::string tci =
            c.line.empty() ? tciWith("'" + filler(1 << 20) + "'") : tciWith(kAttachment, c.line);
        prepare(job, kJob, tci);
        const ProgramEnd end = job.run(argumentsOf(kJob));
        EXPECT_EQ(end.code, static_cast<signed char>(-105 & 0xFF)) << end.output;
        EXPECT_LT(end.cpuMilliseconds, kCpuBoundMilliseconds);
        const int line = lineOfFirst(tci, c.line.empty() ? "AttachmentBinaryObject" : "LOCAL.P = ");
        EXPECT_EQ(job.read("jetform.rsp"), "-105\ncalc expression longer than 65500 characters at line " +
                                               std::to_string(line) + " (" + job.path("job.tci") + ")");
        EXPECT_FALSE(job.exists("einvoice-parties.xml"));
    }
}

// The way to pass a longer value: pieces of at most the limit each (the first one exactly at it),
// joined with CONCATS where the value is used. The invoice carries the whole text.
TEST(LongCalcLiteral, PiecesJoinedWithConcatsPassALongerValue)
{
    const std::string first = filler(65500 - 3);
    const std::string second = filler(40000);
    const std::string third = filler(1000);
    E2EJob job;
    prepare(job, kJob,
            tciWith("CONCATS(LOCAL.P1, LOCAL.P2, LOCAL.P3)", "    LOCAL.P1 = '" + first +
                                                                 "'\n    LOCAL.P2 = '" + second +
                                                                 "'\n    LOCAL.P3 = '" + third + "'\n"));
    const ProgramEnd end = job.run(argumentsOf(kJob));
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_LT(end.cpuMilliseconds, kCpuBoundMilliseconds);
    EXPECT_EQ(xpath(job.path("einvoice-parties.xml"),
                    "//ram:AdditionalReferencedDocument/ram:AttachmentBinaryObject"),
              first + second + third);
}
