#pragma once
// Runs of the pass-through job (tests/e2e/jobs/passthrough) under a limit of the system, set in
// the program's process before it starts: the address space (RLIMIT_AS) or the size of a file
// (RLIMIT_FSIZE). Its letters are one-page PDFs made here, the last one, if asked, with a page that
// outgrows any address space the program's start leaves a margin over.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "E2EJob.h"

namespace limited {

constexpr long kBytesPerKiB = 1024;

// What a run may take beyond the address space a one-letter run of the same job needs: the
// program's start and its first letter lie below that; a letter that grows past it ends the run.
constexpr long kAddressSpaceMarginKiB = 48 * 1024;
// What each of the two content streams of the letter that outgrows the margin decodes to.
constexpr std::size_t kDecodedStreamBytes = 128 * 1024 * 1024;

// The pass-through job of tests/e2e/jobs/passthrough: every letter printed unchanged.
inline const std::string kPassThrough = std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/passthrough/";
// The sample job of examples/: documents recognised by their first page, whose pages are printed
// with the overlays of an XFA design (the address from the document's fields, the page numbering)
// and a PDF letterhead.
inline const std::string kExamples = std::string(BREVANTIS_SOURCE_DIR) + "/examples/";

// A job of the folder's files, by default the pass-through job.
class LimitedJob : public E2EJob
{
  public:
    explicit LimitedJob(const std::string& source = kPassThrough,
                        const std::vector<std::string>& files = {"brevantis.ini", "job.tci"})
    {
        for (const std::string& file : files)
            write(file, ScratchDirectory::read(source + file));
    }
    ~LimitedJob() { std::filesystem::remove(outputFile()); }
    LimitedJob(const LimitedJob&) = delete;
    LimitedJob& operator=(const LimitedJob&) = delete;

    static std::vector<std::string> arguments(const std::string& input, const std::string& responseType)
    {
        return {"-ALL", "run.log", "-RSP", responseType, "-XTF", "MJ", input, "job.tci"};
    }

    // Runs the program with a limit of the system on its process.
    int runLimited(const std::vector<std::string>& arguments, int resource, rlim_t limit) const
    {
        const WrittenXmlCheck written = writtenXmlCheck();
        const pid_t child = startPrepared(arguments, outputFile(), [=] {
            const rlimit bound{limit, limit};
            if (::setrlimit(resource, &bound) != 0)
                ::_exit(125);
        });
        const int code = finish(child);
        written.expectWellFormed();
        return code;
    }

    // The most address space a run takes, in KiB: the VmPeak of the program as it exits, where
    // ptrace holds it with its memory still there. -1 when it cannot be read.
    long peakAddressSpaceKiB(const std::vector<std::string>& arguments) const
    {
        const pid_t child =
            startPrepared(arguments, outputFile(), [] { ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr); });
        int status = 0;
        ::waitpid(child, &status, 0); // stopped at its exec
        if (!WIFSTOPPED(status))
            return -1;
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
        long peak = -1;
        int signal = 0;
        for (;;) {
            ::ptrace(PTRACE_CONT, child, nullptr, signal);
            ::waitpid(child, &status, 0);
            if (!WIFSTOPPED(status))
                return peak;
            signal = 0;
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
                peak = vmPeakKiB(child);
            else if (WSTOPSIG(status) != SIGTRAP)
                signal = WSTOPSIG(status);
        }
    }

    std::string output() const { return ScratchDirectory::read(outputFile()); }

    // The names of the folder's files that end in one of the endings.
    std::vector<std::string> filesEndingIn(const std::vector<std::string>& endings) const
    {
        std::vector<std::string> found;
        for (const std::string& file : ScratchDirectory::entriesOf(path()))
            for (const std::string& ending : endings)
                if (file.ends_with(ending))
                    found.push_back(file);
        return found;
    }

  private:
    // Standard output and standard error of a run, beside the job's folder.
    std::string outputFile() const { return path().substr(0, path().size() - 1) + ".out"; }

    static long vmPeakKiB(pid_t process)
    {
        std::ifstream status("/proc/" + std::to_string(process) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("VmPeak:"))
                return std::stol(line.substr(7));
        return -1;
    }
};

// A PDF of the objects (numbered from 1, the first the catalog) with its cross-reference table.
inline void writePdf(const std::string& path, const std::vector<std::string>& objects)
{
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream(path, std::ios::binary) << pdf;
}

// `size` bytes of one drawing operator repeated, deflated: a few hundred KB that decode to `size`.
inline std::string deflatedRepetition(std::size_t size)
{
    const std::string piece = [] {
        std::string text;
        while (text.size() < 1024 * 1024)
            text += "0 0 m\n";
        return text;
    }();
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::string out;
    char buffer[64 * 1024];
    for (std::size_t fed = 0; fed < size; fed += piece.size()) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        const int flush = fed + piece.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

inline std::string letterPage(int letter, const std::string& contents)
{
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " + contents +
           " /Resources << /Font << /F1 3 0 R >> >> /Annots [<< /Type /Annot /Subtype /Text "
           "/Rect [0 0 10 10] /T (DOCSTART) /Contents (L-" +
           std::to_string(letter) + ") >>] >>";
}

// One-page letters that share a content stream and a font; with `growing`, a last letter whose
// page joins two content streams that decode to kDecodedStreamBytes each, which the program
// reads whole to print the page.
inline void writeLetters(const std::string& path, int letters, bool growing)
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length 36 >>\nstream\nBT /F1 12 Tf 72 770 Td (Page) Tj ET\nendstream"};
    std::string kids;
    for (int letter = 0; letter < letters; ++letter) {
        kids += std::to_string(objects.size() + 1) + " 0 R ";
        objects.push_back(letterPage(letter, "4 0 R"));
    }
    if (growing) {
        const std::string stream = deflatedRepetition(kDecodedStreamBytes);
        const std::size_t first = objects.size() + 2;
        kids += std::to_string(objects.size() + 1) + " 0 R ";
        objects.push_back(
            letterPage(letters, "[" + std::to_string(first) + " 0 R " + std::to_string(first + 1) + " 0 R]"));
        for (int i = 0; i < 2; ++i)
            objects.push_back("<< /Length " + std::to_string(stream.size()) +
                              " /Filter /FlateDecode >>\nstream\n" + stream + "\nendstream");
    }
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(letters + (growing ? 1 : 0)) + " >>";
    writePdf(path, objects);
}

// The code as a run's process ends with it: the low byte of the program's, taken as E2EJob::finish
// takes it.
inline int processCodeOf(int code)
{
    return static_cast<signed char>(code & 0xFF);
}

} // namespace limited
